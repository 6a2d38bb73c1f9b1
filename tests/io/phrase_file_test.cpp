#include "io/phrase_file.h"
#include "model/compose.h"

#include <gtest/gtest.h>

using tavr::Melody;

namespace
{
Melody sample()
{
    Melody m;
    m.scale = 10;
    m.range = 3;
    m.length = 16;
    m.seed = 4294967295u;
    tavr::composeSteps(m, 99, false);
    m.steps[20] = {14, true, true, false, true}; // dormant steps are kept too
    m.steps[63].degree = 7;
    return m;
}

Melody untouched()
{
    Melody m;
    m.key = 5;
    m.tempo = 99;
    return m;
}

class PhraseFile : public ::testing::Test
{
  protected:
    juce::TemporaryFile dir;
    juce::File file;

    void SetUp() override
    {
        ASSERT_TRUE(dir.getFile().createDirectory());
        file = dir.getFile().getChildFile("phrase.velto");
    }
    void TearDown() override { dir.getFile().deleteRecursively(); }

    // The written document padded with blanks before its root element to exactly `size` bytes.
    void writePadded(int size)
    {
        juce::MemoryOutputStream out;
        ASSERT_TRUE(tavr::writePhrase(sample(), out));
        const juce::String text = out.toString();
        const int pad = size - static_cast<int>(out.getDataSize());
        ASSERT_GE(pad, 0);
        ASSERT_TRUE(
            file.replaceWithText(text.replace("<MELODY", juce::String::repeatedString(" ", pad) + "<MELODY"),
                                 false, false, nullptr));
        ASSERT_EQ(file.getSize(), size);
    }
};
} // namespace

TEST_F(PhraseFile, SavedPhraseReadsBackWholeAndStartsWithItsDeclaration)
{
    ASSERT_TRUE(tavr::savePhraseFile(sample(), file));
    Melody read = untouched();
    ASSERT_TRUE(tavr::loadPhraseFile(file, read));
    EXPECT_EQ(read, sample());

    const juce::String text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const auto xml = juce::XmlDocument::parse(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "MELODY");
    EXPECT_EQ(xml->getNumChildElements(), 64);
    EXPECT_EQ(xml->getStringAttribute("seed"), "4294967295");
}

// A phrase keeps any length from 1 to 64 steps, with every dormant step behind it.
TEST_F(PhraseFile, APhraseOfAnyLengthReopensWithItsLength)
{
    for (const int length : {1, 13, 47, 63})
    {
        SCOPED_TRACE(length);
        Melody m = sample();
        m.length = length;
        ASSERT_TRUE(tavr::savePhraseFile(m, file));
        EXPECT_TRUE(file.loadFileAsString().contains("length=\"" + juce::String(length) + "\""));
        Melody read = untouched();
        ASSERT_TRUE(tavr::loadPhraseFile(file, read));
        EXPECT_EQ(read, m);
    }
}

TEST_F(PhraseFile, SizeLimitIsExactly65536Bytes)
{
    for (const int size : {65536, 65537})
    {
        SCOPED_TRACE(size);
        writePadded(size);
        Melody read = untouched();
        EXPECT_EQ(static_cast<bool>(tavr::loadPhraseFile(file, read)), size == 65536);
        EXPECT_EQ(read, size == 65536 ? sample() : untouched());
    }
}

TEST_F(PhraseFile, RefusedFilesLeaveTheTargetUntouched)
{
    ASSERT_TRUE(tavr::savePhraseFile(sample(), file));
    const juce::String good = file.loadFileAsString();
    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        {"empty", ""},
        {"not xml", "MELODY"},
        {"cut short", good.substring(0, good.length() / 2)},
        {"degree beyond the range", good.replace("range=\"3\"", "range=\"1\"")},
        {"other root element", good.replace("MELODY", "PHRASE")},
        {"number not canonical", good.replace("tempo=\"145\"", "tempo=\"0145\"")},
        {"no steps", good.replace("length=\"16\"", "length=\"0\"")},
        {"more steps than a phrase holds", good.replace("length=\"16\"", "length=\"65\"")},
        {"length not canonical", good.replace("length=\"16\"", "length=\"013\"")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(file.replaceWithText(c.text, false, false, nullptr));
        Melody read = untouched();
        EXPECT_FALSE(tavr::loadPhraseFile(file, read));
        EXPECT_EQ(read, untouched());
    }
    Melody read = untouched();
    EXPECT_FALSE(tavr::loadPhraseFile(dir.getFile().getChildFile("missing.velto"), read));
    EXPECT_FALSE(tavr::loadPhraseFile(dir.getFile(), read)); // a folder
    EXPECT_EQ(read, untouched());
}
