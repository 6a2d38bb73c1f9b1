// A state or phrase file nested tens of thousands of levels deep, well inside the size limits,
// is refused, also on a host's worker thread with a small stack: a reader that recursed once per
// level would end the test program with a stack overflow.

#include "io/phrase_file.h"
#include "io/plugin_state.h"
#include "io/xml_reader.h"
#include "model/melody_tree.h"
#include "support/deep_nesting.h"
#include "support/state_cases.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using velto_test::repeated;

namespace
{
// Units that each open one level; some hide look-alike end tags in places that are no markup.
const char* const nestingUnits[] = {
    "<a>",
    "<a x=\"/>\">",            // "/>" inside a value
    "<a x='&lt;/a>'>",         // an end tag inside a value
    "<a><!-- </a> -->",        // and inside a comment
    "<a><![CDATA[</a>]]>",     // and in character data
    "<a>&lt;/a&gt;",           // and as escaped text
    "<a  b = \"1\"\n c='2' >", // blanks around attributes
};

bool safe(const juce::String& text, int maxDepth)
{
    return tavr::readXmlTree(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxDepth).isValid();
}
} // namespace

TEST(DeepNesting, TheReaderCountsLevelsThroughEveryKindOfMarkup)
{
    for (const char* unit : nestingUnits)
    {
        SCOPED_TRACE(unit);
        // Three levels read at a limit of three, not at two.
        const juce::String shallow = "<r>" + repeated(unit, 2) + repeated("</a>", 2) + "</r>";
        EXPECT_TRUE(safe(shallow, 3));
        EXPECT_FALSE(safe(shallow, 2));
        EXPECT_EQ(tavr::readXmlTree(shallow.toRawUTF8(), shallow.getNumBytesAsUTF8(), 3)
                      .getChild(0)
                      .getChild(0)
                      .getType(),
                  juce::Identifier("a"));
        // Deep: refused as soon as the limit is passed, closed or not.
        const juce::String deep = repeated(unit, 30000);
        EXPECT_FALSE(safe(deep, tavr::maxStateDepth));
        EXPECT_FALSE(safe(deep + repeated("</a>", 30000), tavr::maxStateDepth));
    }
    // 30000 siblings are no nesting at all.
    const juce::String wide = "<MELODY>" + repeated("<STEP/>", 30000) + "</MELODY>";
    EXPECT_TRUE(safe(wide, 2));
    // What we write passes with the depth of its kind.
    EXPECT_TRUE(safe(tavr::melodyTree({}).createXml()->toString(), tavr::maxPhraseDepth));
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
