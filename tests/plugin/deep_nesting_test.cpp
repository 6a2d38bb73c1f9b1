// A state or phrase nested tens of thousands of levels deep, handed to the processor on a host's
// worker thread with a small stack, is refused before the framework's recursive XML parser sees
// it and changes nothing; the stack overflow would end the test program otherwise.

#include "io/phrase_file.h"
#include "support/deep_nesting.h"
#include "support/processor_snapshot.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

using velto_test::repeated;

TEST(DeepNesting, ProcessorRefusesStateAndPhraseOnASmallStackAndChangesNothing)
{
    const juce::MemoryBlock bare = velto_test::stateBlobOf(repeated("<a>", 30000));
    const juce::MemoryBlock rooted =
        velto_test::stateBlobOf("<VELTO editorWidth=\"1080\">" + repeated("<a>", 30000));
    const juce::File folder = velto_test::uniqueTempFolder("velto-deep");
    const juce::File phrase = folder.getChildFile("deep.velto");
    ASSERT_TRUE(phrase.replaceWithText(velto_test::deepPhraseText()));

    VeltoProcessor processor;
    const velto_test::ProcessorSnapshot before(processor);
    juce::MemoryBlock good;
    processor.getStateInformation(good);
    const juce::File goodPhrase = folder.getChildFile("good.velto");
    ASSERT_TRUE(tavr::savePhraseFile(processor.melody(), goodPhrase));

    bool refused = false, validOnesRead = false;
    tavr::Melody read;
    ASSERT_TRUE(velto_test::onSmallStack(
        [&]
        {
            processor.setStateInformation(bare.getData(), static_cast<int>(bare.getSize()));
            processor.setStateInformation(rooted.getData(), static_cast<int>(rooted.getSize()));
            refused = !tavr::loadPhraseFile(phrase, read);
            // The valid ones still read on the same small stack. (Hosts create processors on
            // the heap, as this one is: its voices' tables alone would not fit this stack.)
            const auto other = std::make_unique<VeltoProcessor>();
            other->setStateInformation(good.getData(), static_cast<int>(good.getSize()));
            validOnesRead = other->engine().requests().waiting() == velto::TransportRequest::followHost &&
                            tavr::loadPhraseFile(goodPhrase, read);
        }));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(velto_test::ProcessorSnapshot(processor) == before);
    EXPECT_TRUE(validOnesRead);
    folder.deleteRecursively();
}
