// Outside XML is read with expat straight into trees: well-formed XML of our kinds reads as the
// framework's trees hold it, and everything else is refused whole, also what would make the
// framework's own parser hang, read past its text or recurse without end.

#include "io/phrase_file.h"
#include "io/plugin_state.h"
#include "io/xml_reader.h"
#include "model/melody_tree.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::ValueTree read(const std::string& text, int maxDepth = 3)
{
    return tavr::readXmlTree(text.data(), text.size(), maxDepth);
}

// A processing instruction after character data inside an element (the framework's parser never
// returns from one), also inside an entity's value.
const char* const hangingTexts[] = {
    "<a> <?p?>y</a>",
    "<?xml version=\"1.0\"?><MELODY version=\"1\">x<?p?>y</MELODY>",
    "<!DOCTYPE a [<!ENTITY x \"<b> <?p?>y</b>\">]><a>&x;</a>",
};
} // namespace

TEST(XmlReader, WhatWeWriteReadsAsTheFrameworksTreeOfIt)
{
    tavr::Melody m;
    m.key = 9;
    m.steps[5].accent = true;
    const auto xml = tavr::melodyTree(m).createXml();
    for (const auto& text : {xml->toString(), xml->toString(juce::XmlElement::TextFormat().singleLine())})
    {
        const juce::ValueTree tree = read(text.toStdString(), tavr::maxPhraseDepth);
        ASSERT_TRUE(tree.isValid());
        EXPECT_TRUE(tree.isEquivalentTo(juce::ValueTree::fromXml(*xml)));
        tavr::Melody back;
        EXPECT_TRUE(tavr::readMelody(tree, back));
        EXPECT_EQ(back, m);
    }
    // Comments and text carry nothing of ours and are skipped.
    const juce::ValueTree skipped = read("<!-- note --><a x=\"&lt;1&#62;\"> y<b/><!-- c --></a>");
    ASSERT_TRUE(skipped.hasType("a"));
    EXPECT_EQ(skipped["x"].toString(), "<1>");
    EXPECT_EQ(skipped.getNumChildren(), 1);
}

TEST(XmlReader, MalformedTextAndDocumentTypesAreRefused)
{
    const char* const refused[] = {
        "",
        "text only",
        "<a>",                              // never closed
        "<r></x>",                          // the wrong end tag
        "<r><a/></r>\n<b/>",                // a second document element
        "<r a=b/>",                         // an unquoted value
        "<r a/>",                           // an attribute without a value
        "<r a='1' a='2'/>",                 // the same attribute twice
        "< a/>",                            // a blank after '<'
        "<r>&nbsp;</r>",                    // an entity nobody declared
        "<r>&#xd800;</r>",                  // no character
        "<r x=\"&#123456789;\"/>",          // nor beyond the last one
        "<MELODY version=\"1\" seed=\"&#x", // references cut short at the end
        "<MELODY>&#x",
        "<VELTO><PARAM id=\"tone\" value=\"&#xacc",
        "<!DOCTYPE a><a/>", // a document type, where entities are declared
        hangingTexts[0],    // a processing instruction inside an element
        hangingTexts[1],
        hangingTexts[2],
    };
    for (const char* text : refused)
        EXPECT_FALSE(read(text).isValid()) << text;
}

TEST(XmlReader, OnlyWellFormedUtf8IsRead)
{
    const std::pair<const char*, bool> values[] = {
        {"plain", true},
        {"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x8e\xb9", true}, // two, three and four bytes
        {"\xff\xff\xff\x04", false},
        {"\xc0\xaf", false},         // overlong
        {"\xe0\x80\xaf", false},     // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"ok \xe2\x82", false},      // cut short
        {"\x80", false},             // a lone continuation byte
    };
    for (const auto& [value, valid] : values)
    {
        const juce::ValueTree tree = read(std::string("<a x=\"") + value + "\"/>");
        EXPECT_EQ(tree.isValid(), valid) << value;
        if (valid)
            EXPECT_EQ(tree["x"].toString(), juce::String::fromUTF8(value));
    }
    EXPECT_TRUE(read("\xef\xbb\xbf<a/>").isValid());                  // a byte order mark
    EXPECT_FALSE(read(std::string("<a x=\"a\0b\"/>", 12)).isValid()); // zero bytes belong to no XML

    juce::TemporaryFile file(".velto");
    const juce::String good = tavr::melodyTree({}).createXml()->toString();
    juce::MemoryBlock bytes(good.toRawUTF8(), good.getNumBytesAsUTF8());
    static_cast<char*>(bytes.getData())[60] = static_cast<char>(0xf8);
    ASSERT_TRUE(file.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
    tavr::Melody melody;
    melody.key = 3;
    EXPECT_FALSE(tavr::loadPhraseFile(file.getFile(), melody));
    EXPECT_EQ(melody.key, 3);
}

TEST(XmlReader, PhraseFilesAndStateBlobsOfHangingTextAreRefusedAndChangeNothing)
{
    juce::TemporaryFile file(".velto");
    for (const char* text : hangingTexts)
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(file.getFile().replaceWithText(text));
        tavr::Melody melody;
        melody.key = 3;
        EXPECT_FALSE(tavr::loadPhraseFile(file.getFile(), melody));
        EXPECT_EQ(melody.key, 3);

        juce::MemoryBlock blob;
        juce::MemoryOutputStream out(blob, false);
        out.writeInt(0x21324356);
        out.writeInt(static_cast<int>(std::strlen(text)));
        out.write(text, std::strlen(text));
        out.writeByte(0);
        out.flush();
        tavr::RestoredState restored;
        restored.editorWidth = 7;
        EXPECT_FALSE(tavr::readState(blob.getData(), static_cast<int>(blob.getSize()), restored));
        EXPECT_EQ(restored.editorWidth, 7);
    }
}
