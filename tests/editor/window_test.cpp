// The window's fields and parameter controls, and what opening it does to the phrase.

#include "window_controls.h"

using editor_test::choose;
using editor_test::EditorTest;

// Opening the editor selects the old text, so the insertion replaces it and the field holds
// nothing but what was typed. Letters are dropped ("12ab3" leaves 123) and digits after the tenth
// are cut off.
TEST_F(EditorTest, SeedFieldTakesOnlyUpToTenDigits)
{
    auto& seed = control<juce::Label>("seed");
    for (const auto& [typed, entered] : {std::pair{"12ab3", "123"}, std::pair{"12345678901", "1234567890"}})
    {
        seed.showEditor();
        ASSERT_NE(seed.getCurrentTextEditor(), nullptr);
        seed.getCurrentTextEditor()->insertTextAtCaret(typed);
        EXPECT_EQ(seed.getCurrentTextEditor()->getText(), entered);
        // True discards the typed text, so neither string becomes the seed.
        seed.hideEditor(true);
    }
}

// The text is the value's share of the 0 to 0.5 range: 0.18 / 0.5 gives 36%. Typed text goes the
// other way, with or without the percent sign: 37 becomes 0.37 * 0.5 = 0.185.
TEST_F(EditorTest, VolumeShowsPercentOfTheRangeAndReadsTypedPercentages)
{
    auto& v = control<juce::Slider>("level");
    EXPECT_EQ(v.getMinimum(), 0.0);
    EXPECT_EQ(v.getMaximum(), 0.5);
    EXPECT_EQ(v.getTextFromValue(0.5), "100%");
    EXPECT_EQ(v.getTextFromValue(0.0), "0%");
    EXPECT_NEAR(v.getValueFromText("37"), 0.185, 1e-9);
    EXPECT_NEAR(v.getValueFromText("50%"), 0.25, 1e-9);
    EXPECT_EQ(v.getTextFromValue(v.getValue()), "36%"); // the default level 0.18

    // Attached to "level": moving the slider moves the parameter.
    v.setValue(0.25, juce::sendNotificationSync);
    EXPECT_NEAR(processor.parameterState().getRawParameterValue("level")->load(), 0.25f, 1e-6f);
}

TEST_F(EditorTest, ParameterControlsFollowTheirParameters)
{
    auto& state = processor.parameterState();
    auto* follow = state.getParameter("follow");
    auto* monitor = state.getParameter("monitor");
    auto* tone = state.getParameter("tone");
    EXPECT_TRUE(control<juce::ToggleButton>("follow").getToggleState());
    EXPECT_TRUE(control<juce::ToggleButton>("monitor").getToggleState());
    EXPECT_EQ(control<juce::ComboBox>("tone").getSelectedId(), 1);

    follow->setValueNotifyingHost(0.0f);
    monitor->setValueNotifyingHost(0.0f);
    // Values set this way are normalised to 0..1, so 1.0 picks the last of the three sounds, which
    // is item id 3.
    tone->setValueNotifyingHost(1.0f);
    // Parameter changes reach the controls asynchronously on the message thread; reopen to read them.
    editor.reset();
    open();
    EXPECT_FALSE(control<juce::ToggleButton>("follow").getToggleState());
    EXPECT_FALSE(control<juce::ToggleButton>("monitor").getToggleState());
    EXPECT_EQ(control<juce::ComboBox>("tone").getSelectedId(), 3);

    editor_test::click(control<juce::ToggleButton>("follow"));
    EXPECT_GT(state.getRawParameterValue("follow")->load(), 0.5f);
    choose(control<juce::ComboBox>("tone"), 2);
    // The raw value is the zero-based choice index, one less than the item id: id 2 reads back as
    // 1.
    EXPECT_EQ(static_cast<int>(state.getRawParameterValue("tone")->load()), 1);
}

TEST_F(EditorTest, OpeningAndClosingLeavesTheProcessorMelodyAlone)
{
    const auto before = processor.melody();
    // Compared as well as the contents, because handing over an equal melody again would not show
    // in the melody itself.
    const int version = processor.engine().melodies().version();
    for (int i = 0; i < 100; ++i)
    {
        editor.reset();
        open();
        // Looked up again in each pass, since the reset destroyed the previous window's controls.
        auto& startingPoint = control<juce::ComboBox>("startingPoint");
        EXPECT_EQ(startingPoint.getSelectedId(), 1);
        EXPECT_EQ(startingPoint.getText(), "Goa spiral");
    }
    EXPECT_EQ(processor.melody(), before);
    EXPECT_EQ(processor.engine().melodies().version(), version);
    EXPECT_EQ(working(), before);
    EXPECT_EQ(history().undoCount(), 0u);
}
