#include "editor/palette.h"
#include "editor_fixture.h"
#include "io/plugin_state.h"
#include "model/melody_tree.h"

#include <functional>

using editor_test::click;
using editor_test::EditorTest;
using velto::TransportRequest;

namespace
{
// Playback publishes a state: a host at 128 BPM that reports its transport when the state
// follows it, local PLAY or STOP when it overrides it, and one block for the engine to take it.
class PlaybackShown : public EditorTest
{
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        prepare();
    }

    void publish(bool playing, bool localOverride, bool dawSync)
    {
        head.reportsPosition = dawSync;
        head.bpm = 128.0;
        head.isPlaying = playing && !localOverride;
        processor.engine().requests().post(localOverride
                                               ? (playing ? TransportRequest::play : TransportRequest::stop)
                                               : TransportRequest::followHost);
        block();
        ASSERT_EQ(status().playing(), playing);
        ASSERT_EQ(status().localOverride(), localOverride);
        ASSERT_EQ(status().dawSync(), dawSync);
    }
};
} // namespace

TEST_F(PlaybackShown, HeadlineButtonAndTempoFollowThePublishedPlaybackState)
{
    struct Case
    {
        bool playing, localOverride, dawSync;
        const char* button;
        const char* headline;
        const char* tempoSource;
    };
    // Playing without a host to follow is always local playback, so the override is on then.
    const Case cases[] = {
        {false, false, false, "PLAY", "Ready to play", "Internal tempo"},
        {false, false, true, "PLAY", "Ready to play", "DAW tempo"},
        {true, true, false, "STOP", "Preview playing", "Internal tempo"},
        {true, true, true, "STOP", "Preview playing", "DAW tempo"},
        {true, false, true, "STOP", "Playing with your DAW", "DAW tempo"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.headline + juce::String(" ") + c.tempoSource);
        publish(c.playing, c.localOverride, c.dawSync);
        ASSERT_EQ(status().bpm(), c.dawSync ? 128.0 : 145.0);
        editor->timerCallback();

        EXPECT_EQ(control<juce::TextButton>("transportPlay").getButtonText(), c.button);
        EXPECT_EQ(control<juce::Label>("status").getText(), c.headline);
        EXPECT_EQ(control<juce::Slider>("tempo").isEnabled(), !c.dawSync);
        EXPECT_EQ(control<juce::Label>("tempoCaption").isEnabled(), !c.dawSync);
        EXPECT_EQ(control<juce::Label>("notice").getText(), (c.dawSync ? "128.0" : "145.0") +
                                                                juce::String(" BPM  /  ") + c.tempoSource +
                                                                "  /  2 bars");
    }
}

TEST_F(PlaybackShown, PlayButtonIconFollowsThePlayingFlag)
{
    for (const bool playing : {true, false})
    {
        SCOPED_TRACE(playing);
        publish(playing, true, false);
        editor->timerCallback();
        auto& b = control<juce::TextButton>("transportPlay");
        const auto image = b.createComponentSnapshot(b.getLocalBounds(), true, 1.0f);
        // Inside the stop square, outside the play triangle.
        EXPECT_EQ(image.getPixelAt(33, 26), playing ? velto::bg : velto::accent);
        EXPECT_EQ(image.getPixelAt(24, 30), velto::bg);
    }
}

TEST_F(EditorTest, TempoLineGivesWholeBarsInBarsAndAnyOtherLengthInSteps)
{
    for (const auto& [length, bars] :
         {std::pair{16, "1 bars"}, std::pair{32, "2 bars"}, std::pair{64, "4 bars"}, std::pair{48, "3 bars"},
          std::pair{13, "13 steps"}, std::pair{1, "1 step"}, std::pair{63, "63 steps"}})
    {
        auto m = processor.melody();
        m.length = length;
        use(m);
        EXPECT_EQ(control<juce::Label>("notice").getText(),
                  juce::String("145.0 BPM  /  Internal tempo  /  ") + bars);
    }
}

TEST_F(PlaybackShown, PlayPostsStartOrStopAndChangesNothingElseAtOnce)
{
    auto& play = control<juce::TextButton>("transportPlay");
    const auto& requests = processor.engine().requests();
    click(play);
    EXPECT_EQ(requests.waiting(), TransportRequest::play);
    EXPECT_EQ(play.getButtonText(), "PLAY");
    // A second press before the audio thread ran sends the same request again.
    click(play);
    EXPECT_EQ(requests.waiting(), TransportRequest::play);

    // The audio thread takes the request and publishes playing.
    block();
    ASSERT_TRUE(status().playing());
    EXPECT_EQ(requests.waiting(), TransportRequest::none);
    click(play);
    EXPECT_EQ(requests.waiting(), TransportRequest::stop);
}

TEST_F(EditorTest, ANoticeHoldsTheLineForFiveSecondsAndANewOneRestartsTheHold)
{
    auto& line = control<juce::Label>("notice");
    const double t = now;
    editor->showNotice("first");
    EXPECT_EQ(line.getText(), "first");

    now = t + 3000.0;
    editor->timerCallback();
    EXPECT_EQ(line.getText(), "first");
    editor->showNotice("second");

    for (const double at : {t + 5001.0, t + 8000.0})
    {
        now = at;
        editor->timerCallback();
        EXPECT_EQ(line.getText(), "second") << at - t;
    }
    now = t + 8001.0;
    editor->timerCallback();
    EXPECT_EQ(line.getText(), "145.0 BPM  /  Internal tempo  /  2 bars");
}

TEST_F(EditorTest, AMelodyRestoredOutsideIsShownAtOnceButNotDuringADrag)
{
    auto& session = processor.session();
    auto nudge = [](tavr::Melody& m) { m.density = m.density < 100 ? m.density + 1 : 10; };
    session.apply(nudge);
    session.apply(nudge);
    session.undo();
    ASSERT_GT(history().undoCount(), 0u);
    ASSERT_GT(history().redoCount(), 0u);

    // Outside, with undo and redo steps to lose.
    auto outside = processor.melody();
    outside.steps[50].degree = 7; // dormant step only
    ASSERT_TRUE(processor.session().restore(outside));
    EXPECT_EQ(working(), outside);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(history().redoCount(), 0u);
    EXPECT_FALSE(control<juce::TextButton>("undo").isEnabled());
    EXPECT_FALSE(control<juce::TextButton>("redo").isEnabled());

    // Outside again, while a slider drag runs.
    auto& density = control<juce::Slider>("density");
    density.onDragStart();
    const auto dragged = working();
    outside.steps[51].degree = 6;
    ASSERT_TRUE(processor.session().restore(outside));
    EXPECT_EQ(working(), dragged);
    EXPECT_GT(history().undoCount(), 0u);

    density.onDragEnd();
    EXPECT_EQ(working(), outside);
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_FALSE(control<juce::TextButton>("undo").isEnabled());
}

namespace
{
// The standalone application's window while no audio device is open: no block runs.
class NoAudioDevice : public EditorTest
{
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        deviceOpen = false;
        openStandalone();
    }
};

const juce::String noDeviceNotice = "No audio device: choose one under Options > Audio/MIDI Settings.";
} // namespace

// Regression: with no audio device PLAY and Space posted a request that no block would ever
// take, and the window went on saying "Ready to play".
TEST_F(NoAudioDevice, PlayAndSpaceShowTheNoticeForFiveSecondsAndRequestNothing)
{
    auto& line = control<juce::Label>("notice");
    const auto& requests = processor.engine().requests();
    const std::pair<const char*, std::function<void()>> gestures[] = {
        {"PLAY", [this] { click(control<juce::TextButton>("transportPlay")); }},
        {"Space", [this] { editor->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)); }},
    };
    for (const auto& [name, gesture] : gestures)
    {
        SCOPED_TRACE(name);
        const double t = now;
        gesture();
        EXPECT_EQ(line.getText(), noDeviceNotice);
        EXPECT_EQ(requests.waiting(), TransportRequest::none);

        now = t + 5000.0;
        editor->timerCallback();
        EXPECT_EQ(line.getText(), noDeviceNotice);
        now = t + 5001.0;
        editor->timerCallback();
        EXPECT_EQ(line.getText(), "145.0 BPM  /  Internal tempo  /  2 bars");
    }
    // Had a request been posted, the device's first block would start playback unasked.
    block();
    EXPECT_FALSE(status().playing());
}

TEST_F(NoAudioDevice, StatusLineSaysSoUntilADeviceOpensAndNeverClaimsToPlay)
{
    auto& headline = control<juce::Label>("status");
    auto& play = control<juce::TextButton>("transportPlay");
    EXPECT_EQ(headline.getText(), "No audio device");
    EXPECT_EQ(play.getButtonText(), "PLAY");

    // A device opens, which prepares playback: the first poll shows the usual texts, and PLAY
    // plays.
    deviceOpen = true;
    prepare();
    editor->timerCallback();
    EXPECT_EQ(headline.getText(), "Ready to play");
    click(play);
    EXPECT_EQ(processor.engine().requests().waiting(), TransportRequest::play);
    block();
    editor->timerCallback();
    EXPECT_EQ(headline.getText(), "Preview playing");
    EXPECT_EQ(play.getButtonText(), "STOP");

    // It closes while playing: what playback last published no longer holds.
    deviceOpen = false;
    editor->timerCallback();
    EXPECT_EQ(headline.getText(), "No audio device");
    EXPECT_EQ(play.getButtonText(), "PLAY");
    click(play);
    EXPECT_EQ(control<juce::Label>("notice").getText(), noDeviceNotice);
    EXPECT_EQ(processor.engine().requests().waiting(), TransportRequest::none);
}

namespace
{
// A saved state with its format version (or its melody's) raised past this build's, or cut short.
std::vector<char> stateFrom(VeltoProcessor& p, const std::function<void(juce::ValueTree&)>& edit)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    auto tree = juce::ValueTree::fromXml(*xml);
    edit(tree);
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(*tree.createXml(), out);
    const char* bytes = static_cast<const char*>(out.getData());
    return {bytes, bytes + out.getSize()};
}
} // namespace

TEST_F(EditorTest, AStateTheHostCouldNotHaveReadIsExplainedOnceTheWindowIsOpen)
{
    const juce::String newest = juce::String(tavr::stateFormat);
    const struct
    {
        const char* what;
        std::function<void(juce::ValueTree&)> edit;
        juce::String said;
    } cases[] = {
        {"newer state", [](juce::ValueTree& t) { t.setProperty("version", 7, nullptr); },
         "Saved state not read: a newer VELTO saved it (format 7); this version reads up to format " +
             newest + "."},
        {"newer melody",
         [](juce::ValueTree& t) { t.getChildWithName("MELODY").setProperty("version", 9, nullptr); },
         "Saved state not read: a newer VELTO saved it (format 9); this version reads up to format " +
             juce::String(tavr::melodyFormat) + "."},
        {"damaged", [](juce::ValueTree& t) { t.getChildWithName("MELODY").removeChild(0, nullptr); },
         "Saved state not read: it is damaged. VELTO kept its phrase and settings."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        editor.reset();
        const tavr::Melody kept = processor.melody();
        const auto blob = stateFrom(processor, c.edit);
        processor.setStateInformation(blob.data(), static_cast<int>(blob.size()));
        EXPECT_EQ(processor.melody(), kept);
        open(); // the window opens after the host restored the project
        auto& opened = control<juce::Label>("notice");
        EXPECT_EQ(opened.getText(), c.said);
        // Said once: the next tick after the hold shows the tempo line again.
        now = editor->transportBar().noticeHeldUntil() + 1.0;
        editor->timerCallback();
        EXPECT_NE(opened.getText(), c.said);
    }

    // A state refused while the window is open is explained at its next tick.
    const auto blob = stateFrom(processor, cases[0].edit);
    processor.setStateInformation(blob.data(), static_cast<int>(blob.size()));
    editor->timerCallback();
    EXPECT_EQ(control<juce::Label>("notice").getText(), cases[0].said);
}

TEST_F(EditorTest, TheTempoLineShowsTheTranspositionAKeyboardSet)
{
    auto* transpose = processor.parameterState().getParameter("transpose");
    transpose->setValueNotifyingHost(1.0f);
    prepare();
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 51, 0.7f), 10); // D# into the C phrase: +3
    processor.processBlock(buffer, midi);
    editor->timerCallback();
    EXPECT_TRUE(control<juce::Label>("notice").getText().endsWith("  /  Transpose +3 (D#)"))
        << control<juce::Label>("notice").getText();

    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOn(1, 45, 0.7f), 0); // A below: -3
    processor.processBlock(buffer, midi);
    editor->timerCallback();
    EXPECT_TRUE(control<juce::Label>("notice").getText().endsWith("  /  Transpose -3 (A)"));

    // "Off" returns to the phrase as written at once.
    transpose->setValueNotifyingHost(0.0f);
    midi.clear();
    processor.processBlock(buffer, midi);
    editor->timerCallback();
    EXPECT_FALSE(control<juce::Label>("notice").getText().contains("Transpose"));
}
