/*
 * Saves the processor's state as one binary blob, restores it elsewhere and compares. Most tests
 * take the blob of a distinct source processor, edit its tree or damage its bytes, and hand the
 * result to another processor. An accepted state brings in parameters, melody and window size and
 * leaves a followHost request waiting; a refused one must leave everything in ProcessorSnapshot as
 * it was. The last test restores on a second thread, after which the message queue has to run
 * before the session shows the melody.
 */
#include "support/local_playback.h"
#include "support/processor_snapshot.h"
#include "support/state_cases.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <thread>

namespace juce
{
// The framework's one step of its message loop (what its plug-in message threads run).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
const char* const parameterIds[] = {"follow", "monitor", "level", "tone", "transpose"};

using velto_test::ProcessorSnapshot;

// Field by field, so a failure names what changed.
void expectSame(const ProcessorSnapshot& after, const ProcessorSnapshot& before)
{
    EXPECT_EQ(after.parameters, before.parameters);
    EXPECT_EQ(after.parameterState, before.parameterState);
    EXPECT_EQ(after.melody, before.melody);
    EXPECT_EQ(after.melodyVersion, before.melodyVersion);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_EQ(after.transportRequest, before.transportRequest);
    EXPECT_EQ(after.playing, before.playing);
    EXPECT_EQ(after.localOverride, before.localOverride);
}

// Takes a plain value and converts it, because setValueNotifyingHost() expects 0 to 1. With the
// level range of 0 to 0.5, a plain 0.37 is sent as 0.74.
void setParameter(VeltoProcessor& p, const char* id, float plain)
{
    auto* parameter = p.parameterState().getParameter(id);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(plain));
}

float raw(VeltoProcessor& p, const char* id)
{
    return p.parameterState().getRawParameterValue(id)->load();
}

// A processor far from its defaults in every stored respect, with a local transport override.
void makeDistinct(VeltoProcessor& p)
{
    // The defaults are on, on, 0.18, 0 and 0, so a parameter that a restore leaves out shows up as
    // a difference.
    setParameter(p, "follow", 0.0f);
    setParameter(p, "monitor", 0.0f);
    setParameter(p, "level", 0.37f);
    setParameter(p, "tone", 2.0f);
    setParameter(p, "transpose", 1.0f);
    ASSERT_TRUE(p.session().restore(test_melodies::rich()));
    p.windowSize().store(1500, 1300);
    ASSERT_TRUE(velto_test::playLocally(p, velto::TransportRequest::play));
}

std::vector<char> stateOf(VeltoProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    const char* bytes = static_cast<const char*>(block.getData());
    return {bytes, bytes + block.getSize()};
}

// Bytes that hold no readable XML give an invalid tree instead of a crash, so callers that depend
// on the content check isValid() first.
juce::ValueTree treeOf(const std::vector<char>& blob)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary(blob.data(), static_cast<int>(blob.size()));
    return xml == nullptr ? juce::ValueTree() : juce::ValueTree::fromXml(*xml);
}

void restore(VeltoProcessor& p, const std::vector<char>& blob)
{
    p.setStateInformation(blob.data(), static_cast<int>(blob.size()));
}

// The state a fresh processor would get from a saved, distinct one.
std::vector<char> savedDistinctState()
{
    VeltoProcessor source;
    makeDistinct(source);
    // Differs from the 1500 by 1300 of makeDistinct(). The refusal test applies makeDistinct() to
    // its targets as well, so a size leaking out of a refused state is visible there.
    source.windowSize().store(1234, 999);
    return stateOf(source);
}
} // namespace

TEST(ProcessorState, SaveThenRestoreReproducesParametersMelodyAndSize)
{
    VeltoProcessor source;
    makeDistinct(source);
    source.windowSize().store(1234, 999);
    const std::vector<char> blob = stateOf(source);

    VeltoProcessor target;
    // Gives the target a local stop, so that the followHost request found after the restore can
    // only come from the restore.
    ASSERT_TRUE(velto_test::playLocally(target, velto::TransportRequest::stop));
    restore(target, blob);
    for (const char* id : parameterIds)
        EXPECT_EQ(raw(target, id), raw(source, id)) << id;
    // Compared exactly: the value was normalised, written as text and read again, and has to come
    // back as the same float.
    EXPECT_EQ(raw(target, "level"), 0.37f);
    EXPECT_EQ(target.melody(), test_melodies::rich());
    EXPECT_EQ(target.engine().melodies().version(), 2);
    EXPECT_EQ(target.windowSize().width(), 1234);
    EXPECT_EQ(target.windowSize().height(), 999);
    EXPECT_EQ(target.engine().requests().waiting(), velto::TransportRequest::followHost);
    // Playback follows the host again from the next block on.
    velto_test::runBlock(target);
    EXPECT_FALSE(target.engine().status().playing());
    EXPECT_FALSE(target.engine().status().localOverride());

    // Saving the restored processor gives the same bytes again.
    EXPECT_EQ(stateOf(target), blob);
}

TEST(ProcessorState, APhraseOfAnyLengthIsKeptInTheProject)
{
    // 1 is the shortest length a melody may have. 13 and 47 are odd, so rounding to an even number
    // of steps would be noticed.
    for (const int length : {1, 13, 47})
    {
        SCOPED_TRACE(length);
        tavr::Melody m = test_melodies::rich();
        m.length = length;
        VeltoProcessor source;
        ASSERT_TRUE(source.session().restore(m));
        VeltoProcessor target;
        restore(target, stateOf(source));
        EXPECT_EQ(target.melody(), m);
    }
}

TEST(ProcessorState, BlobHoldsTheVeltoTreeWithSizeDigitsAndTheMelodyLast)
{
    VeltoProcessor p;
    p.windowSize().store(1111, 777);
    const std::vector<char> blob = stateOf(p);
    // Eight header bytes and one closing zero surround the XML text. The range cut out below, from
    // 8 to the end less one, is only valid when the blob is longer than those nine bytes.
    ASSERT_GT(blob.size(), 9u);
    EXPECT_EQ(std::memcmp(blob.data(), "\x56\x43\x32\x21", 4), 0);
    EXPECT_EQ(blob.back(), 0);
    const std::string text(blob.begin() + 8, blob.end() - 1);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("editorWidth=\"1111\""), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("editorHeight=\"777\""), std::string::npos);

    const juce::ValueTree tree = treeOf(blob);
    EXPECT_TRUE(tree.hasType("VELTO"));
    // Five PARAM children, one for each parameter, and the melody behind them at index 5.
    ASSERT_EQ(tree.getNumChildren(), 6);
    juce::StringArray ids;
    for (int i = 0; i < 5; ++i)
    {
        const auto child = tree.getChild(i);
        EXPECT_TRUE(child.hasType("PARAM"));
        EXPECT_EQ(child.getNumProperties(), 2);
        ids.add(child["id"].toString());
    }
    // Sorted first, so the check covers which ids are present and not the order in which the
    // parameter state stores them.
    ids.sort(false);
    EXPECT_EQ(ids.joinIntoString(","), "follow,level,monitor,tone,transpose");
    EXPECT_TRUE(tree.getChild(5).hasType("MELODY"));
    tavr::Melody read;
    EXPECT_TRUE(tavr::readMelody(tree.getChild(5), read));
    EXPECT_EQ(read, p.melody());
}

TEST(ProcessorState, EveryRefusedStateChangesNothing)
{
    const std::vector<char> good = savedDistinctState();
    const juce::ValueTree goodTree = treeOf(good);
    ASSERT_TRUE(goodTree.isValid());

    std::vector<std::pair<std::string, std::vector<char>>> blobs;
    for (const auto& c : state_cases::refusedTrees())
    {
        // A ValueTree is a reference to shared data. Without the copy, the edit of one case would
        // stay in goodTree and spoil the cases after it.
        juce::ValueTree tree = goodTree.createCopy();
        c.edit(tree);
        blobs.emplace_back(c.name, state_cases::pack(tree));
    }
    for (const auto& c : state_cases::refusedBlobs())
        blobs.emplace_back(c.name, c.damage(good));

    for (const auto& [name, blob] : blobs)
    {
        SCOPED_TRACE(name);
        VeltoProcessor p;
        makeDistinct(p);
        // Taken after makeDistinct(), so it includes the local play request. A refused state that
        // still posted followHost would therefore fail the comparison.
        const ProcessorSnapshot before(p);
        restore(p, blob);
        expectSame(ProcessorSnapshot(p), before);
    }

    VeltoProcessor p;
    makeDistinct(p);
    const ProcessorSnapshot before(p);
    // A null pointer with no bytes and good bytes with a negative size are both refused. One
    // snapshot serves for the two calls, since neither may change anything.
    p.setStateInformation(nullptr, 0);
    p.setStateInformation(good.data(), -5);
    expectSame(ProcessorSnapshot(p), before);
}

TEST(ProcessorState, AcceptedVariantsRestoreTheirSize)
{
    const juce::ValueTree goodTree = treeOf(savedDistinctState());
    for (auto c : state_cases::acceptedTrees())
    {
        SCOPED_TRACE(c.name);
        juce::ValueTree tree = goodTree.createCopy();
        c.edit(tree);
        VeltoProcessor p;
        restore(p, state_cases::pack(tree));
        // The cases use 1000 and 800 to mean an unchanged size, which in this tree is 1234 by 999.
        // A new case whose own result is 1000 wide could not be told from one that keeps the size.
        const int width = c.width == 1000 ? 1234 : c.width; // the saved size where the case keeps it
        const int height = c.height == 800 ? 999 : c.height;
        EXPECT_EQ(p.windowSize().width(), width);
        EXPECT_EQ(p.windowSize().height(), height);
        EXPECT_EQ(p.melody(), test_melodies::rich());
        EXPECT_EQ(p.engine().requests().waiting(), velto::TransportRequest::followHost);
    }
}

TEST(ProcessorState, ValuesAtTheEdgesOfTheirRanges)
{
    const juce::ValueTree goodTree = treeOf(savedDistinctState());
    // Level is tried at both ends of its range, 0 and 0.5, and tone at its first and last index, 0
    // and 2. The switches show that "1" and "1.0" are both read as on.
    const struct
    {
        const char* id;
        const char* text;
        float expected;
    } cases[] = {
        {"level", "0.5", 0.5f}, {"level", "0", 0.0f}, {"level", "0.25", 0.25f}, {"follow", "1.0", 1.0f},
        {"monitor", "1", 1.0f}, {"tone", "0", 0.0f},  {"tone", "2", 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + c.text);
        juce::ValueTree tree = goodTree.createCopy();
        // setValue() only builds the edit; the second pair of parentheses applies it to this copy
        // of the tree.
        state_cases::setValue(c.id, c.text)(tree);
        VeltoProcessor p;
        restore(p, state_cases::pack(tree));
        EXPECT_EQ(raw(p, c.id), c.expected);
        EXPECT_EQ(p.melody(), test_melodies::rich());
    }
}

TEST(ProcessorState, BlobOfExactlyTheLimitIsRestored)
{
    std::vector<char> blob = savedDistinctState();
    // The zeros lie behind the text length recorded in the header, so the XML is read as before
    // and only the blob's size changes.
    blob.resize(tavr::maxStateBytes, 0);
    VeltoProcessor p;
    restore(p, blob);
    EXPECT_EQ(p.melody(), test_melodies::rich());
    EXPECT_EQ(p.windowSize().width(), 1234);

    // One byte over the limit with the same content, so size is the only reason left to refuse it.
    blob.push_back(0);
    VeltoProcessor q;
    const ProcessorSnapshot before(q);
    restore(q, blob);
    expectSame(ProcessorSnapshot(q), before);
}

TEST(ProcessorState, UnknownRootPropertiesPassIntoTheParameterState)
{
    juce::ValueTree tree = treeOf(savedDistinctState());
    tree.setProperty("colour", "blue", nullptr);
    VeltoProcessor p;
    restore(p, state_cases::pack(tree));
    // A restore that copied known fields one by one would lose this property; it has to be there
    // in the state that is copied out again.
    EXPECT_EQ(p.parameterState().copyState()["colour"].toString(), "blue");
    EXPECT_EQ(p.windowSize().width(), 1234);
}

// The fuzz targets start from these; each must be a state the processor accepts (the damaged
// seeds beside them have other names).
TEST(ProcessorState, KeptFuzzCorpusStatesAreAccepted)
{
    const juce::File folder = juce::File(juce::SystemStats::getEnvironmentVariable("VELTO_SOURCE_DIR", {}))
                                  .getChildFile("tests/fuzz/corpus/state");
    const auto files = folder.findChildFiles(juce::File::findFiles, false, "*.bin");
    // With the variable unset or the folder missing the list is empty, and the loop below would
    // pass without having checked a single state.
    ASSERT_GE(files.size(), 3);
    for (const auto& f : files)
    {
        SCOPED_TRACE(f.getFileName());
        juce::MemoryBlock blob;
        ASSERT_TRUE(f.loadFileAsData(blob));
        VeltoProcessor p;
        p.setStateInformation(blob.getData(), static_cast<int>(blob.getSize()));
        EXPECT_EQ(p.engine().requests().waiting(), velto::TransportRequest::followHost);
    }
}

TEST(ProcessorState, AStateOfTheNewestFormatKeepsEveryStepFieldAndTheExportsCycles)
{
    VeltoProcessor source;
    const auto m = test_melodies::withExpression(test_melodies::rich());
    ASSERT_TRUE(source.session().restore(m));
    // The cycle count is kept outside the melody, so comparing melodies does not cover it and it
    // gets a check of its own.
    ASSERT_TRUE(source.exportCycles().store(8));
    const std::vector<char> blob = stateOf(source);

    VeltoProcessor target;
    restore(target, blob);
    EXPECT_EQ(target.melody(), m);
    EXPECT_EQ(target.exportCycles().cycles(), 8);
    EXPECT_EQ(stateOf(target), blob);
}

// Hosts restore on a thread of their own (the LV2 wrapper always does), run blocks and may save
// again at once: the restored melody plays and is saved from the start, and reaches the window's
// session on the message thread.
TEST(ProcessorState, AStateRestoredOnAHostThreadPlaysAndSavesAtOnceAndReachesTheSessionLater)
{
    // The thread that creates the manager becomes the message thread, so this has to come before
    // the host thread starts.
    juce::MessageManager::getInstance(); // this thread is the message thread
    const std::vector<char> blob = savedDistinctState();
    VeltoProcessor target;
    const tavr::Melody before = target.session().melody();
    std::vector<char> savedRightAfter;
    std::thread host(
        [&]
        {
            restore(target, blob);
            savedRightAfter = stateOf(target);
        });
    host.join();
    // The session still holds the old melody here, so a save cannot take its melody from there: it
    // would write the phrase that was just replaced.
    EXPECT_EQ(savedRightAfter, blob);
    EXPECT_EQ(target.engine().melodies().melody(), test_melodies::rich());
    EXPECT_EQ(target.session().melody(), before);

    // Each call handles one message and returns false once none is waiting. The bound of 100 ends
    // the loop even if messages keep arriving.
    for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
    EXPECT_EQ(target.session().melody(), test_melodies::rich());
    // A restored project is not an edit, so UNDO must not lead back to the melody from before it.
    EXPECT_EQ(target.session().history().undoCount(), 0u);
    EXPECT_EQ(stateOf(target), blob);
}
