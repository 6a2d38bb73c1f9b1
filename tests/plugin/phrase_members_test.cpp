/*
 * Follows a melody from a phrase file through the session into the processor and back. A saved
 * phrase must read back equal, an opened one must replace the melody and nothing else, and a
 * refused one must leave no trace in melody, undo history or version. Each test works in a
 * temporary folder of its own, and open() joins the file reader to the session so that either can
 * refuse.
 */
#include "io/phrase_file.h"
#include "plugin/velto_processor.h"
#include "support/local_playback.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

namespace
{
struct Folder
{
    // TemporaryFile only picks a path and later deletes it without descending into a folder, so
    // the destructor body empties the folder before this member goes.
    juce::TemporaryFile dir{"phrases"};
    Folder() { dir.getFile().createDirectory(); }
    ~Folder() { dir.getFile().deleteRecursively(); }
    juce::File operator[](const char* name) const { return dir.getFile().getChildFile(name); }
};

// OPEN PHRASE without the window: the file read, the melody handed to the session.
bool open(VeltoProcessor& p, const juce::File& file)
{
    tavr::Melody loaded;
    return tavr::loadPhraseFile(file, loaded) && p.session().replace(loaded);
}
} // namespace

// Phrase files and the processor: the session takes an opened phrase over, io reads and writes it.

TEST(ProcessorPhrase, SaveWritesTheMelodyThatPlaysToExactlyThatFile)
{
    Folder folder;
    VeltoProcessor p;
    ASSERT_TRUE(p.session().restore(test_melodies::rich()));
    const juce::File file = folder["take.mid"]; // the caller decides the name
    ASSERT_TRUE(tavr::savePhraseFile(p.melody(), file));
    tavr::Melody read;
    ASSERT_TRUE(tavr::loadPhraseFile(file, read));
    EXPECT_EQ(read, test_melodies::rich());
    EXPECT_FALSE(folder["take.velto"].exists());
}

TEST(ProcessorPhrase, LoadReplacesOnlyTheMelody)
{
    Folder folder;
    const juce::File file = folder["phrase.txt"];
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), file));

    VeltoProcessor p;
    p.parameterState().getParameter("level")->setValueNotifyingHost(0.2f);
    p.windowSize().store(1500, 936);
    ASSERT_TRUE(velto_test::playLocally(p, velto::TransportRequest::play));
    const juce::String parameters = p.parameterState().copyState().toXmlString();
    ASSERT_TRUE(open(p, file));
    EXPECT_EQ(p.melody(), test_melodies::rich());
    EXPECT_EQ(p.session().melody(), test_melodies::rich());
    EXPECT_EQ(p.engine().melodies().version(), 2);
    EXPECT_EQ(p.parameterState().copyState().toXmlString(), parameters);
    EXPECT_EQ(p.windowSize().width(), 1500);
    // Opening a phrase posts no transport request, unlike restoring a project state, which leaves
    // followHost waiting.
    EXPECT_EQ(p.engine().requests().waiting(), velto::TransportRequest::play);
    EXPECT_TRUE(p.engine().status().playing());
}

TEST(ProcessorPhrase, RefusedFileChangesNothing)
{
    Folder folder;
    tavr::Melody tooHigh = test_melodies::rich();
    // Saving accepts this degree, so the refusal has to come while opening.
    tooHigh.steps[40].degree = 21;
    const juce::File invalid = folder["invalid.velto"];
    ASSERT_TRUE(tavr::savePhraseFile(tooHigh, invalid));
    const juce::File big = folder["big.velto"];
    ASSERT_TRUE(tavr::savePhraseFile(test_melodies::rich(), big));
    // The padding alone fills the limit, so the valid phrase in front puts the file over it.
    ASSERT_TRUE(big.appendText(juce::String::repeatedString(" ", tavr::maxPhraseFileBytes)));

    for (const juce::File& file : {invalid, big, folder["missing.velto"]})
    {
        SCOPED_TRACE(file.getFileName());
        VeltoProcessor p;
        const tavr::Melody before = p.melody();
        EXPECT_FALSE(open(p, file));
        EXPECT_EQ(p.melody(), before);
        EXPECT_EQ(p.session().history().undoCount(), 0u);
        EXPECT_EQ(p.engine().melodies().version(), 1);
    }
}
