// DRAG MIDI for real on the X display the tests run on: the window is on the desktop, a separate
// X client presses the mouse on the button, drags onto its own XDND-aware window and releases;
// the file it receives must be the phrase as a MIDI file.

#include "editor_fixture.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Runs the message loop until the child process has finished (or 20 seconds have passed).
class UntilFinished : private juce::Timer
{
  public:
    explicit UntilFinished(juce::ChildProcess& c) : child(c)
    {
        started = juce::Time::getMillisecondCounter();
        startTimer(20);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

  private:
    void timerCallback() override
    {
        if (!child.isRunning() || juce::Time::getMillisecondCounter() - started > 20000)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }
    juce::ChildProcess& child;
    juce::uint32 started = 0;
};

using ExternalDrag = editor_test::EditorTest;
} // namespace

TEST_F(ExternalDrag, DragMidiDropsThePhraseOnAnotherXClient)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";
    use(test_melodies::rich());
    head.bpm = 300.0; // the host's, which playback follows
    block();
    ASSERT_EQ(status().bpm(), 300.0);
    ASSERT_EQ(editor->transportBar().noticeHeldUntil(), 0.0); // no notice yet
    editor->setTopLeftPosition(0, 0);
    editor->addToDesktop(0);
    editor->setVisible(true);
    ASSERT_NE(editor->getPeer(), nullptr);

    auto& dragButton = control<VeltoDragButton>("dragMidi");
    const auto press = dragButton.getScreenBounds().getCentre();
    const juce::Point<int> target(press.x + 150, press.y - 300);
    juce::ChildProcess dropTarget;
    ASSERT_TRUE(dropTarget.start(juce::StringArray{juce::String(VELTO_XDND_TARGET), juce::String(press.x),
                                                   juce::String(press.y), juce::String(target.x),
                                                   juce::String(target.y)}));
    {
        UntilFinished loop(dropTarget);
    }
    const juce::String uris = dropTarget.readAllProcessOutput();
    EXPECT_EQ(dropTarget.getExitCode(), 0u) << "no drop arrived; received: " << uris;

    // One file, in the temporary folder, named after the phrase.
    ASSERT_TRUE(uris.startsWith("file://")) << uris;
    const juce::File dropped(
        uris.fromFirstOccurrenceOf("file://", false, false).upToFirstOccurrenceOf("\r", false, false));
    EXPECT_EQ(dropped.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
    EXPECT_TRUE(dropped.getFileName().startsWith("VELTO G Phrygian dominant 240 - seed 4294967295"))
        << dropped.getFullPathName();
    juce::FileInputStream in(dropped);
    juce::MidiFile midi;
    ASSERT_TRUE(in.openedOk() && midi.readFrom(in));
    EXPECT_DOUBLE_EQ(midi.getTrack(0)->getEventPointer(0)->message.getTempoSecondsPerQuarterNote(), 0.25);
    EXPECT_TRUE(dragButton.dragStarted());
    EXPECT_EQ(editor->transportBar().noticeHeldUntil(), 0.0); // a drag that starts shows no notice
    dropped.deleteFile();
}
