#include "editor/palette.h"
#include "editor_fixture.h"

using editor_test::EditorTest;

namespace
{
// Every control below a part, with its bounds in the part's own coordinates.
void collectPlaces(juce::Component& part, juce::Component& c,
                   std::map<juce::Component*, juce::Rectangle<int>>& out)
{
    for (auto* child : c.getChildren())
    {
        out[child] = part.getLocalArea(child->getParentComponent(), child->getBounds());
        collectPlaces(part, *child, out);
    }
}
} // namespace

// A part given another rectangle by the window takes everything in it along: its controls keep
// their places inside it, and the window paints its face where it now lies, and the background
// where it was.
TEST_F(EditorTest, APartMovedToAnotherRectangleTakesItsControlsAndItsFaceAlong)
{
    editor->setSize(1200, 1040);
    auto& files = editor->fileBar();
    std::map<juce::Component*, juce::Rectangle<int>> before;
    collectPlaces(files, files, before);
    ASSERT_GT(before.size(), 10u);
    const auto open = control<juce::Component>("openPhrase").getScreenBounds();

    files.setBounds(files.getBounds().translated(0, 20)); // 24, 920: into the footer's space
    std::map<juce::Component*, juce::Rectangle<int>> after;
    collectPlaces(files, files, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(control<juce::Component>("openPhrase").getScreenBounds(), open.translated(0, 20));

    const auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(image.getPixelAt(600, 906), velto::bg);     // where the face began
    EXPECT_EQ(image.getPixelAt(600, 1026), velto::panel); // where it now ends
}

// A part lays its controls out from its own bounds: a narrower transport bar keeps PLAY at its
// left edge and the sound controls against its right edge.
TEST_F(EditorTest, APartOfAnotherWidthLaysItsControlsOutAgainstItsOwnEdges)
{
    auto& transport = editor->transportBar();
    auto& play = control<juce::Component>("transportPlay");
    auto& monitor = control<juce::Component>("monitor");
    auto& volume = control<juce::Component>("level");
    const auto playBefore = play.getBounds();
    ASSERT_EQ(monitor.getRight(), transport.getWidth() - 16);

    transport.setSize(transport.getWidth() - 100, transport.getHeight());
    EXPECT_EQ(play.getBounds(), playBefore);
    EXPECT_EQ(monitor.getRight(), transport.getWidth() - 16);
    EXPECT_EQ(volume.getRight(), transport.getWidth() - 16);
}
