// The framework's XML parser recurses once per nesting level. A state or phrase file nested
// tens of thousands of levels deep, well inside the size limits, must be refused before it is
// parsed, also on a host's worker thread with a small stack: each refusal here would end the
// test program with a stack overflow if the text reached the parser.

#include "io/phrase_file.h"
#include "io/plugin_state.h"
#include "io/xml_text.h"
#include "model/melody_tree.h"
#include "support/deep_nesting.h"
#include "support/state_cases.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using velto_test::repeated;

namespace
{
int treeDepth(const juce::XmlElement& e)
{
    int deepest = 0;
    for (const auto* child : e.getChildIterator())
        if (!child->isTextElement())
            deepest = std::max(deepest, treeDepth(*child));
    return deepest + 1;
}

// Units that each open one level for the parser; some hide look-alike end tags in places the
// parser does not read as markup.
const char* const nestingUnits[] = {
    "<a>",
    "<a x=\"/>\">",            // "/>" inside a value
    "<a x='</a>'>",            // an end tag inside a value
    "<a><!-- </a> -->",        // and inside a comment
    "<a><![CDATA[</a>]]>",     // and in character data
    "<a>&lt;/a&gt;",           // and as escaped text
    "<a  b = \"1\"\n c='2' >", // blanks around attributes
    "< a>",                    // a blank after '<'
    "<a <!-- c --> x='1'>",    // a comment inside the tag
};
} // namespace

TEST(DeepNesting, DepthFollowsTheParserThroughEveryKindOfMarkup)
{
    for (const char* unit : nestingUnits)
    {
        SCOPED_TRACE(unit);
        // Shallow: the parser's own result has the nesting the check reports.
        const juce::String shallow = "<r>" + repeated(unit, 2) + repeated("</a>", 2) + "</r>";
        EXPECT_EQ(tavr::xmlElementDepth(shallow), 3);
        const auto xml = juce::parseXML(shallow);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(treeDepth(*xml), 3);
        // Deep: refused whatever the size limit would allow.
        const juce::String deep = repeated(unit, 30000);
        EXPECT_EQ(tavr::xmlElementDepth(deep), 30000);
        EXPECT_FALSE(tavr::isSafeXmlText(deep, tavr::maxStateDepth));
        EXPECT_EQ(tavr::parseXmlText(deep, tavr::maxStateDepth), nullptr);
    }

    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"text only", 0},
        {"<a/>", 1},
        {"<r><a/><a/><a/></r>", 2},
        {"<r><a b=c><a b=c></r>", 2},     // an unquoted value ends the element at once
        {"<r><a b><a b></r>", 2},         // so does an attribute without a value
        {"<r></x><a><a>", 1},             // any end tag closes the open element
        {"<r><a><!-- unterminated", 2},   // the parser reads nothing after it
        {"<\n<!---", 1},                  // but a name where the comment began
        {"<r><a/></r>\n<b><b><b><b>", 2}, // nor after the document element
        {"<r><a><=x><b><b>", 3},          // a '<' without a name ends the open element only
        {"<r><a><=x>&#xac", -1},          // and the parser reads on, here past the text's end
        {"<r a='&#x", -1},
        {"<r><a>&#1</a></a><b><b>", -1}, // would swallow "</a>" with the reference
        {"<r><a>&nbsp;</a>", -1},        // an entity nobody declared
        {"<r><a>&#xd800;</a>", -1},      // no character
        {"<r x=\"&#123456789;\"/>", -1}, // nor beyond the last one
        {"<r>\xc3\xa4 text</r>", 1},     // letters beyond ASCII in text and values are fine
        {"<r x='\xc3\xa4'/>", 1},
        {"<r \xc3\xa4='1'><a>", -1}, // but not in names, where the parser judges them itself
        {"<\xc3\xa4><a>", -1},
        {"\xe3\x80\x80<r><a>", -1},          // a blank to the parser in some locales
        {"<r><a x=\xe3\x80\x80'</a>'>", -1}, // and so a quoted value follows
    };
    for (const auto& [text, depth] : cases)
        EXPECT_EQ(tavr::xmlElementDepth(juce::String::fromUTF8(text)), depth) << text;

    // 30000 siblings are no nesting at all.
    const juce::String wide = "<MELODY>" + repeated("<STEP/>", 30000) + "</MELODY>";
    EXPECT_EQ(tavr::xmlElementDepth(wide), 2);
    // What we write passes with the depth of its kind.
    EXPECT_TRUE(tavr::isSafeXmlText(tavr::melodyTree({}).createXml()->toString(), tavr::maxPhraseDepth));
}

TEST(DeepNesting, StateAndPhraseAreRefusedOnASmallStackAndChangeNothing)
{
    // 90 KB of nested elements behind the state's header, bare and inside the state's root.
    const juce::MemoryBlock bare = velto_test::stateBlobOf(repeated("<a>", 30000));
    const juce::MemoryBlock rooted =
        velto_test::stateBlobOf("<VELTO editorWidth=\"1080\">" + repeated("<a>", 30000));
    const juce::String phraseText = velto_test::deepPhraseText();
    ASSERT_LE(phraseText.getNumBytesAsUTF8(), static_cast<size_t>(tavr::maxPhraseFileBytes));
    ASSERT_GT(phraseText.getNumBytesAsUTF8(), static_cast<size_t>(tavr::maxPhraseFileBytes - 8));
    const juce::File folder = velto_test::uniqueTempFolder("velto-deep");
    const juce::File phrase = folder.getChildFile("deep.velto");
    ASSERT_TRUE(phrase.replaceWithText(phraseText));

    juce::MemoryBlock good;
    tavr::packState(tavr::stateTree(state_cases::parameterState(), 1080, 936, tavr::Melody{}), good);
    const juce::File goodPhrase = folder.getChildFile("good.velto");
    ASSERT_TRUE(tavr::savePhraseFile(tavr::Melody{}, goodPhrase));

    bool refused = false, validOnesRead = false;
    ASSERT_TRUE(velto_test::onSmallStack(
        [&]
        {
            const auto read = [](const juce::MemoryBlock& blob, tavr::RestoredState& out)
            { return tavr::readState(blob.getData(), static_cast<int>(blob.getSize()), out); };
            tavr::RestoredState untouched;
            untouched.editorWidth = 777;
            tavr::Melody melody;
            melody.key = 5;
            refused = !read(bare, untouched) && !read(rooted, untouched) && untouched.editorWidth == 777 &&
                      !untouched.parameters.isValid() && !tavr::loadPhraseFile(phrase, melody) &&
                      melody.key == 5;
            // The valid ones still read on the same small stack.
            tavr::RestoredState restored;
            tavr::Melody loaded;
            loaded.key = 5;
            validOnesRead = read(good, restored) && restored.parameters.isValid() &&
                            tavr::loadPhraseFile(goodPhrase, loaded) && loaded == tavr::Melody{};
        }));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(validOnesRead);
    folder.deleteRecursively();
}
