#include "io/plugin_state.h"
#include "model/melody_tree.h"
#include "support/state_cases.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

using tavr::Melody;
using tavr::RestoredState;

namespace
{
using state_cases::parameterState;

juce::ValueTree baseTree()
{
    return tavr::stateTree(parameterState(), 1000, 800, test_melodies::rich());
}

bool read(const std::vector<char>& blob, RestoredState& out)
{
    return static_cast<bool>(tavr::readState(blob.data(), static_cast<int>(blob.size()), out));
}

RestoredState sentinel()
{
    RestoredState s;
    s.editorWidth = -1;
    s.editorHeight = -2;
    s.melody.seed = 99;
    return s;
}

void expectUntouched(const RestoredState& out)
{
    EXPECT_EQ(out.editorWidth, -1);
    EXPECT_EQ(out.editorHeight, -2);
    EXPECT_EQ(out.melody, sentinel().melody);
    EXPECT_FALSE(out.parameters.isValid());
}
} // namespace

TEST(StateBlob, LayoutIsMagicLengthSingleLineXmlAndZero)
{
    const std::vector<char> blob = state_cases::pack(baseTree());
    ASSERT_GT(blob.size(), 9u);
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(blob[i]); };
    EXPECT_EQ(byte(0), 0x56);
    EXPECT_EQ(byte(1), 0x43);
    EXPECT_EQ(byte(2), 0x32);
    EXPECT_EQ(byte(3), 0x21);
    const size_t length = byte(4) | (byte(5) << 8) | (byte(6) << 16) | (static_cast<size_t>(byte(7)) << 24);
    EXPECT_EQ(length, blob.size() - 9);
    EXPECT_EQ(blob.back(), 0);

    const std::string text(blob.begin() + 8, blob.end() - 1);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_NE(text.find("editorWidth=\"1000\""), std::string::npos);
    EXPECT_NE(text.find("editorHeight=\"800\""), std::string::npos);

    const auto xml = juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "VELTO");
    ASSERT_EQ(xml->getNumChildElements(), 6);
    for (int i = 0; i < 5; ++i)
    {
        const auto* param = xml->getChildElement(i);
        EXPECT_EQ(param->getTagName(), "PARAM");
        EXPECT_EQ(param->getNumAttributes(), 2);
        EXPECT_TRUE(param->hasAttribute("id"));
        EXPECT_TRUE(param->hasAttribute("value"));
    }
    EXPECT_EQ(xml->getChildElement(5)->getTagName(), "MELODY");
    EXPECT_EQ(xml->getChildElement(5)->getNumChildElements(), 64);
}

TEST(StateBlob, PackingReplacesTheBlocksContent)
{
    juce::MemoryBlock block("leftover bytes that must go", 27);
    tavr::packState(baseTree(), block);
    const std::vector<char> fresh = state_cases::pack(baseTree());
    ASSERT_EQ(block.getSize(), fresh.size());
    EXPECT_EQ(std::memcmp(block.getData(), fresh.data(), fresh.size()), 0);
}

TEST(StateBlob, RoundTripReproducesEverything)
{
    RestoredState out;
    ASSERT_TRUE(read(state_cases::pack(baseTree()), out));
    EXPECT_EQ(out.melody, test_melodies::rich());
    EXPECT_EQ(out.editorWidth, 1000);
    EXPECT_EQ(out.editorHeight, 800);
    EXPECT_EQ(out.parameters.getType().toString(), "VELTO");
    EXPECT_EQ(out.parameters.getNumChildren(), 5);
    EXPECT_FALSE(out.parameters.getChildWithName("MELODY").isValid());
    EXPECT_EQ(static_cast<float>(state_cases::paramChild(out.parameters, "level")["value"]), 0.18f);
    EXPECT_EQ(static_cast<int>(state_cases::paramChild(out.parameters, "tone")["value"]), 1);
}

TEST(StateBlob, RefusedTreesLeaveTheTargetUntouched)
{
    for (const auto& c : state_cases::refusedTrees())
    {
        SCOPED_TRACE(c.name);
        juce::ValueTree tree = baseTree();
        c.edit(tree);
        RestoredState out = sentinel();
        EXPECT_FALSE(read(state_cases::pack(tree), out));
        expectUntouched(out);
    }
}

TEST(StateBlob, RefusedBlobsLeaveTheTargetUntouched)
{
    for (const auto& c : state_cases::refusedBlobs())
    {
        SCOPED_TRACE(c.name);
        const std::vector<char> blob = c.damage(state_cases::pack(baseTree()));
        RestoredState out = sentinel();
        EXPECT_FALSE(read(blob, out));
        expectUntouched(out);
    }
    RestoredState out = sentinel();
    EXPECT_FALSE(tavr::readState(nullptr, 100, out));
    const std::vector<char> blob = state_cases::pack(baseTree());
    EXPECT_FALSE(tavr::readState(blob.data(), -1, out));
    expectUntouched(out);
}

TEST(StateBlob, BordersAndOptionalSizesAreAccepted)
{
    for (const auto& c : state_cases::acceptedTrees())
    {
        SCOPED_TRACE(c.name);
        juce::ValueTree tree = baseTree();
        c.edit(tree);
        RestoredState out = sentinel();
        ASSERT_TRUE(read(state_cases::pack(tree), out));
        EXPECT_EQ(out.editorWidth, c.width);
        EXPECT_EQ(out.editorHeight, c.height);
        EXPECT_EQ(out.melody, test_melodies::rich());
    }
}

TEST(StateBlob, BlobOfExactlyTheLimitIsExamined)
{
    std::vector<char> blob = state_cases::pack(baseTree());
    blob.resize(tavr::maxStateBytes, 0);
    RestoredState out;
    EXPECT_TRUE(read(blob, out));
    EXPECT_EQ(out.melody, test_melodies::rich());
}

TEST(StateBlob, TheExportsCycleCountIsKeptAndAStateOfAnEarlierFormatHasOne)
{
    for (const int cycles : {1, 2, 4, 8})
    {
        RestoredState out;
        ASSERT_TRUE(read(
            state_cases::pack(tavr::stateTree(parameterState(), 1000, 800, test_melodies::rich(), cycles)),
            out))
            << cycles;
        EXPECT_EQ(out.exportCycles, cycles);
    }

    // What a build of format 2 wrote: no cycle count. One of format 1: no version of its own,
    // no "transpose" either, and a melody of format 1.
    juce::ValueTree second = baseTree();
    second.setProperty("version", 2, nullptr);
    second.removeProperty("exportCycles", nullptr);
    juce::ValueTree first = second.createCopy();
    first.removeProperty("version", nullptr);
    first.removeChild(state_cases::paramChild(first, "transpose"), nullptr);
    juce::ValueTree melody = first.getChildWithName("MELODY");
    melody.setProperty("version", 1, nullptr);
    melody.removeProperty("ccNumber", nullptr);
    for (juce::ValueTree step : melody)
        for (const auto& field : tavr::stepFieldTable)
            step.removeProperty(field.name, nullptr);
    for (const auto& old : {second, first})
    {
        RestoredState out = sentinel();
        out.exportCycles = 8;
        ASSERT_TRUE(read(state_cases::pack(old), out));
        EXPECT_EQ(out.exportCycles, 1);
        EXPECT_EQ(out.melody, test_melodies::rich()); // its steps had only their defaults
        EXPECT_EQ(static_cast<int>(out.parameters["version"]), tavr::stateFormat);
    }

    for (const char* bad : {"3", "0", "04", "", "2.0", "16"})
    {
        juce::ValueTree tree = baseTree();
        tree.setProperty("exportCycles", juce::String(bad), nullptr);
        RestoredState refused = sentinel();
        EXPECT_FALSE(read(state_cases::pack(tree), refused)) << bad;
        expectUntouched(refused);
    }
    juce::ValueTree missing = baseTree();
    missing.removeProperty("exportCycles", nullptr);
    RestoredState refused = sentinel();
    EXPECT_FALSE(read(state_cases::pack(missing), refused));
}
