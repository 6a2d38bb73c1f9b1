#include "editor/palette.h"
#include "editor_fixture.h"

using editor_test::click;
using editor_test::EditorTest;

TEST_F(EditorTest, HeadlineButtonAndTempoFollowThePublishedPlaybackState)
{
    struct Case
    {
        bool playing, localOverride, dawSync;
        const char* button;
        const char* headline;
        const char* tempoSource;
    };
    const Case cases[] = {
        {false, false, false, "PLAY", "Ready to play", "Internal tempo"},
        {false, false, true, "PLAY", "Ready to play", "DAW tempo"},
        {true, false, false, "STOP", "Preview playing", "Internal tempo"},
        {true, true, true, "STOP", "Preview playing", "DAW tempo"},
        {true, false, true, "STOP", "Playing with your DAW", "DAW tempo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.headline + juce::String(" ") + c.tempoSource);
        processor.playing.store(c.playing);
        processor.localOverride.store(c.localOverride);
        processor.dawSync.store(c.dawSync);
        processor.currentBpm.store(c.dawSync ? 128.0 : 145.0);
        editor->timerCallback();

        EXPECT_EQ(editor->playButton.getButtonText(), c.button);
        EXPECT_EQ(editor->statusLabel.getText(), c.headline);
        EXPECT_EQ(editor->settingSliders[5].isEnabled(), !c.dawSync);
        EXPECT_EQ(editor->settingLabels[13].isEnabled(), !c.dawSync);
        EXPECT_EQ(editor->noticeLabel.getText(), (c.dawSync ? "128.0" : "145.0") + juce::String(" BPM  /  ") +
                                                     c.tempoSource + "  /  2 bars");
    }
}

TEST_F(EditorTest, PlayButtonIconFollowsThePlayingFlag)
{
    for (const bool playing : {true, false})
    {
        SCOPED_TRACE(playing);
        processor.playing.store(playing);
        editor->timerCallback();
        const auto& b = editor->playButton;
        const auto image = editor->playButton.createComponentSnapshot(b.getLocalBounds(), true, 1.0f);
        // Inside the stop square, outside the play triangle.
        EXPECT_EQ(image.getPixelAt(33, 26), playing ? velto::bg : velto::accent);
        EXPECT_EQ(image.getPixelAt(24, 30), velto::bg);
    }
}

TEST_F(EditorTest, TempoLineUsesBarsForEveryLength)
{
    for (const auto& [length, bars] :
         {std::pair{16, "1 bars"}, std::pair{32, "2 bars"}, std::pair{64, "4 bars"}})
    {
        auto m = processor.melody();
        m.length = length;
        use(m);
        EXPECT_EQ(editor->noticeLabel.getText(), juce::String("145.0 BPM  /  Internal tempo  /  ") + bars);
    }
}

TEST_F(EditorTest, PlayPostsStartOrStopAndChangesNothingElseAtOnce)
{
    click(editor->playButton);
    EXPECT_EQ(processor.transportRequest.load(), 1);
    EXPECT_EQ(editor->playButton.getButtonText(), "PLAY");
    // A second press before the audio thread ran sends the same request again.
    click(editor->playButton);
    EXPECT_EQ(processor.transportRequest.load(), 1);

    processor.transportRequest.store(0);
    processor.playing.store(true);
    click(editor->playButton);
    EXPECT_EQ(processor.transportRequest.load(), 2);
}

TEST_F(EditorTest, ANoticeHoldsTheLineForFiveSecondsAndANewOneRestartsTheHold)
{
    const double t = now;
    editor->showNotice("first");
    EXPECT_EQ(editor->noticeLabel.getText(), "first");

    now = t + 3000.0;
    editor->timerCallback();
    EXPECT_EQ(editor->noticeLabel.getText(), "first");
    editor->showNotice("second");

    for (const double at : {t + 5001.0, t + 8000.0})
    {
        now = at;
        editor->timerCallback();
        EXPECT_EQ(editor->noticeLabel.getText(), "second") << at - t;
    }
    now = t + 8001.0;
    editor->timerCallback();
    EXPECT_EQ(editor->noticeLabel.getText(), "145.0 BPM  /  Internal tempo  /  2 bars");
}

TEST_F(EditorTest, AMelodyChangedOutsideIsAdoptedAtTheNextTickButNotDuringADrag)
{
    editor->checkpoint();
    editor->checkpoint();
    editor->history(false);
    ASSERT_FALSE(editor->undo.empty());
    ASSERT_FALSE(editor->redo.empty());

    auto outside = processor.melody();
    outside.steps[50].degree = 7; // dormant step only
    ASSERT_TRUE(processor.setMelody(outside));

    editor->dragging = true;
    editor->timerCallback();
    EXPECT_NE(editor->working, outside);
    EXPECT_FALSE(editor->undo.empty());

    editor->dragging = false;
    editor->timerCallback();
    EXPECT_EQ(editor->working, outside);
    EXPECT_TRUE(editor->undo.empty());
    EXPECT_TRUE(editor->redo.empty());
    EXPECT_FALSE(editor->undoButton.isEnabled());
    EXPECT_FALSE(editor->redoButton.isEnabled());
}
