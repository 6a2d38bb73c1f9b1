// Where the window puts its controls, and how it sizes and scales itself.

#include "editor/roll_geometry.h"
#include "editor/scaling.h"
#include "window_controls.h"

using editor_test::choose;
using editor_test::EditorTest;
using window_test::settingIds;

namespace
{
// Where a control lies in the design space: its bounds moved by the places of the components
// between it and the window.
juce::Rectangle<int> designBounds(VeltoEditor& e, juce::Component& c)
{
    auto r = c.getBounds();
    for (auto* p = c.getParentComponent(); p != nullptr && p != &e; p = p->getParentComponent())
        r += p->getPosition();
    return r;
}

// The component IDs of everything in the window.
void collectIds(juce::Component& root, juce::StringArray& ids)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID().isNotEmpty())
            ids.add(child->getComponentID());
        collectIds(*child, ids);
    }
}

// Where every control of the window lies in the design space.
std::vector<std::pair<juce::String, juce::Rectangle<int>>> designTable()
{
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> table{
        {"viewSize", {1004, 34, 172, 30}},      {"transportPlay", {40, 100, 172, 60}},
        {"status", {232, 96, 526, 32}},         {"notice", {232, 134, 526, 26}},
        {"follow", {784, 92, 174, 30}},         {"monitor", {968, 92, 192, 30}},
        {"tone", {784, 142, 174, 30}},          {"level", {968, 142, 192, 30}},
        {"startingPoint", {532, 204, 328, 34}}, {"generate", {876, 204, 140, 34}},
        {"variation", {1028, 204, 128, 34}},    {"help", {246, 508, 714, 28}},
        {"undo", {978, 508, 82, 30}},           {"redo", {1072, 508, 82, 30}},
        {"stepLine", {40, 852, 310, 28}},       {"phraseFile", {250, 912, 370, 24}},
        {"seedCaption", {40, 940, 52, 28}},     {"seed", {96, 940, 108, 28}},
        {"reverse", {232, 940, 118, 28}},       {"rotate", {362, 940, 110, 28}},
        {"degreeUp", {484, 940, 132, 28}},      {"degreeDown", {628, 940, 132, 28}},
        {"openPhrase", {40, 972, 144, 32}},     {"savePhrase", {196, 972, 144, 32}},
        {"saveMidi", {632, 972, 148, 32}},      {"dragMidi", {792, 972, 164, 32}},
        {"exportCycles", {968, 972, 188, 32}},  {"stepLane", {24, 798, 1128, 44}},
        {"laneCaption", {360, 852, 50, 28}},    {"lane", {414, 852, 200, 28}},
        {"ccNumber", {514, 852, 182, 28}}, // shown with the CC lane, which narrows the lane chooser
    };
    for (int i = 0; i < 8; ++i)
    {
        const int x = 40 + 280 * (i % 4);
        const juce::String id = settingIds[i];
        table.push_back({id + "Caption", {x, i < 4 ? 242 : 304, 264, 18}});
        // The phrase length's box shares its place with the step count.
        table.push_back({id, {x, i < 4 ? 262 : 324, id == "length" ? 184 : 264, 30}});
    }
    table.push_back({"lengthSteps", {512, 324, 72, 30}});
    for (int k = 0; k < 6; ++k)
    {
        const juce::String id = settingIds[8 + k];
        table.push_back({id + "Caption", {40 + 187 * k, 424, 176, 20}});
        table.push_back({id, {40 + 187 * k, 446, 176, 28}});
    }
    const char* const toggles[] = {"stepRest", "stepAccent", "stepSlide", "stepLock"};
    for (int k = 0; k < 4; ++k)
        table.push_back({toggles[k], {704 + 112 * k, 852, 104, 28}});
    return table;
}
} // namespace

TEST_F(EditorTest, EveryControlHasItsDesignBoundsAndScalesWithTheWindow)
{
    auto& e = *editor;
    const auto table = designTable();
    // The table holds every control of the window, each once.
    juce::StringArray ids;
    collectIds(e, ids);
    juce::StringArray listed;
    for (const auto& [id, bounds] : table)
        listed.add(id);
    ids.sort(false);
    listed.sort(false);
    EXPECT_EQ(ids, listed);
    EXPECT_EQ(velto::rollRectangle(), juce::Rectangle<int>(92, 562, 1060, 230));

    for (const auto& [w, h] : {std::pair{1080, 936}, std::pair{900, 780}, std::pair{1400, 1040}})
    {
        SCOPED_TRACE(w);
        e.setSize(w, h);
        for (const auto& [id, bounds] : table)
        {
            auto& c = control<juce::Component>(id);
            EXPECT_EQ(designBounds(e, c), bounds) << id;
            // The part that holds it, just below the window, scales with the window's view;
            // nothing in between has a transform of its own.
            for (juce::Component* p = &c; p != &e; p = p->getParentComponent())
            {
                if (p->getParentComponent() == &e)
                {
                    EXPECT_TRUE(p->getTransform() == e.view()) << id;
                }
                else
                {
                    EXPECT_FALSE(p->isTransformed()) << id;
                }
            }
        }
        // Every control appears on screen at the window's scale, none at a fixed pixel size.
        auto& play = control<juce::Component>("transportPlay");
        const auto shown = e.getLocalArea(&play, play.getLocalBounds().toFloat());
        EXPECT_NEAR(shown.getWidth(), 172 * e.viewScale(), 1.0);
        EXPECT_NEAR(shown.getHeight(), 60 * e.viewScale(), 1.0);
    }
}

TEST_F(EditorTest, OpensAtTheStoredSizeShrunkOnlyToFitTheDisplay)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    const float fit = velto::fitScreenScale(display->userArea, 0.9f, true);
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), velto::windowSizeForScale(fit));
    EXPECT_EQ(processor.windowSize().width(), editor->getWidth());

    // A 1080 by 936 window lays out at nine tenths of the design size.
    editor->setSize(1080, 936);
    EXPECT_FLOAT_EQ(editor->viewScale(), 0.9f);
    auto& sizeBox = control<juce::ComboBox>("viewSize");
    EXPECT_EQ(sizeBox.getSelectedId(), 4);
    const auto shown = editor->getLocalArea(&sizeBox, sizeBox.getLocalBounds().toFloat());
    EXPECT_NEAR(shown.getX(), 903.6f, 1e-3f);
    EXPECT_NEAR(shown.getY(), 30.6f, 1e-3f);
    EXPECT_NEAR(shown.getWidth(), 154.8f, 1e-3f);
    EXPECT_NEAR(shown.getHeight(), 27.0f, 1e-3f);
}

TEST_F(EditorTest, SizeBoxChoicesResizeTheWindowAndCornerDragsShowThePercentage)
{
    auto& sizeBox = control<juce::ComboBox>("viewSize");
    const auto& stored = processor.windowSize();
    const std::tuple<int, int, int> cases[] = {{2, 720, 624},   {3, 900, 780},   {4, 1080, 936},
                                               {5, 1200, 1040}, {6, 1500, 1300}, {7, 1800, 1560}};
    for (const auto& [id, w, h] : cases)
    {
        SCOPED_TRACE(id);
        choose(sizeBox, id);
        EXPECT_EQ(editor->getWidth(), w);
        EXPECT_EQ(editor->getHeight(), h);
        EXPECT_EQ(sizeBox.getSelectedId(), id);
        EXPECT_EQ(stored.width(), w);
        EXPECT_EQ(stored.height(), h);
    }

    editor->setSize(1000, 867);
    EXPECT_NEAR(editor->viewScale(), 0.8333f, 1e-4f);
    EXPECT_EQ(sizeBox.getSelectedId(), 0);
    EXPECT_EQ(sizeBox.getText(), "83%");

    // A host that ignores the aspect ratio: the design is centred at 1.0.
    editor->setSize(1400, 1040);
    EXPECT_FLOAT_EQ(editor->viewScale(), 1.0f);
    EXPECT_EQ(juce::Point<float>(92.0f, 562.0f).transformedBy(editor->view()),
              juce::Point<float>(192.0f, 562.0f));

    // A host that forces a width below the limit: the stored width is still the minimum.
    editor->setSize(700, 624);
    EXPECT_EQ(stored.width(), 720);
    EXPECT_EQ(stored.height(), 624);

    // Fit screen from the box follows the display and may grow the window.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    choose(sizeBox, 1);
    const auto fitted = velto::windowSizeForScale(velto::fitScreenScale(display->userArea, 1.0f, false));
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), fitted);
}

// The framework lays the window out once while the constructor sets the size limits, before
// the stored size has been read: that layout must neither store the minimum size over the
// stored one nor scale anything.
TEST_F(EditorTest, ResizedBeforeConstructionEndsLaysOutNothing)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(display, nullptr);
    // 75 %, unless the display is too small even for that.
    const auto expected = velto::windowSizeForScale(velto::fitScreenScale(display->userArea, 0.75f, true));

    editor.reset();
    processor.windowSize().store(900, 780);
    open();
    EXPECT_EQ(juce::Point<int>(editor->getWidth(), editor->getHeight()), expected);
    EXPECT_FLOAT_EQ(editor->viewScale(), velto::viewScaleFor(expected.x, expected.y));
    EXPECT_EQ(processor.windowSize().width(), expected.x);
    EXPECT_EQ(processor.windowSize().height(), expected.y);
}

TEST_F(EditorTest, CornerDragsKeepTheAspectRatioWithinTheSizeLimits)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1200.0 / 1040.0);
    EXPECT_EQ(constrainer->getMinimumWidth(), 720);
    EXPECT_EQ(constrainer->getMinimumHeight(), 624);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1800);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1560);
    EXPECT_TRUE(editor->isResizable());
}
