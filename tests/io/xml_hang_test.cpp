// The framework's XML parser loops for ever on a processing instruction after character data
// inside an element. Files and blobs with one must be refused without reaching the parser; each
// case here would hang the test if it did.

#include "io/phrase_file.h"
#include "io/plugin_state.h"
#include "io/xml_text.h"
#include "model/melody_tree.h"

#include <gtest/gtest.h>

namespace
{
const char* const hangingTexts[] = {
    "<a> <?p?>y</a>",
    "<?xml version=\"1.0\"?><MELODY version=\"1\">x<?p?>y</MELODY>",
    "<!DOCTYPE a [<!ENTITY x \"<b> <?p?>y</b>\">]><a>&x;</a>",
};
} // namespace

TEST(XmlParserHang, UnsafeTextIsRefusedBeforeParsing)
{
    for (const char* text : hangingTexts)
    {
        EXPECT_FALSE(tavr::hasNoHangingMarkup(text)) << text;
        EXPECT_EQ(tavr::parseXmlText(text, tavr::maxPhraseDepth), nullptr) << text;
    }
    // What we write ourselves passes: a declaration, then the element.
    const auto xml = tavr::melodyTree({}).createXml();
    EXPECT_TRUE(tavr::isSafeXmlText(xml->toString(), tavr::maxPhraseDepth));
    EXPECT_TRUE(tavr::isSafeXmlText(xml->toString(juce::XmlElement::TextFormat().singleLine()),
                                    tavr::maxPhraseDepth));
    EXPECT_TRUE(tavr::hasNoHangingMarkup("  <!-- note --><MELODY/>"));
    EXPECT_FALSE(tavr::hasNoHangingMarkup("<?xml version=\"1.0\""));
}

TEST(XmlParserHang, PhraseFileWithAProcessingInstructionInsideIsRefused)
{
    juce::TemporaryFile file(".velto");
    for (const char* text : hangingTexts)
    {
        ASSERT_TRUE(file.getFile().replaceWithText(text));
        tavr::Melody melody;
        melody.key = 3;
        EXPECT_FALSE(tavr::loadPhraseFile(file.getFile(), melody)) << text;
        EXPECT_EQ(melody.key, 3);
    }
}

TEST(XmlParserHang, StateBlobWithAProcessingInstructionInsideIsRefused)
{
    for (const char* text : hangingTexts)
    {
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

TEST(MalformedUtf8, IsRefusedBeforeItBecomesText)
{
    const std::pair<const char*, bool> cases[] = {
        {"plain <MELODY/>", true},
        {"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x8e\xb9", true}, // two, three and four bytes
        {"\xef\xbb\xbf<a/>", true},                       // a byte order mark
        {"\xff\xff\xff\x04", false},
        {"\xc0\xaf", false},         // overlong
        {"\xe0\x80\xaf", false},     // overlong
        {"\xed\xa0\x80", false},     // surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"ok \xe2\x82", false},      // cut short at the end
        {"\x80", false},             // a lone continuation byte
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(tavr::isWellFormedUtf8(text, std::strlen(text)), valid) << text;
    EXPECT_FALSE(tavr::isWellFormedUtf8("a\0b", 3)); // zero bytes belong to no XML text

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

// Regression: the framework's parser reads past the end of its text when a numeric character
// reference is cut short there ("&#x" as the last bytes), inside a value or in text.
TEST(XmlParserOverrun, ReferenceCutShortAtTheEndIsRefusedBeforeParsing)
{
    for (const char* text : {"<MELODY version=\"1\" seed=\"&#x", "<MELODY>&#x", "<MELODY>&#12",
                             "<VELTO><PARAM id=\"tone\" value=\"&#xacc"})
    {
        EXPECT_EQ(tavr::xmlElementDepth(text), -1) << text;
        EXPECT_FALSE(tavr::isSafeXmlText(text, tavr::maxStateDepth)) << text;
    }
}
