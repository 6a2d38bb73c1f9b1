#include "editor_fixture.h"
#include "io/file_commands.h"
#include "io/midi_export.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>

namespace
{
juce::Array<juce::File> dragFiles()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .findChildFiles(juce::File::findFiles, false, "VELTO *.mid");
}

// A written MIDI file as the framework reads it; no track when it does not read.
juce::MidiFile midiOf(const juce::File& file)
{
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (in.openedOk())
        midi.readFrom(in);
    return midi;
}

class DragOut : public editor_test::EditorTest
{
  protected:
    juce::Array<juce::File> existing;
    juce::File folder;
    std::optional<std::string> previousTemp;

    void SetUp() override
    {
        // Other test programs drag at the same time, and their temporary files carry the same
        // name pattern: each test gets a system temporary folder of its own.
        const juce::File systemTemp = juce::File::getSpecialLocation(juce::File::tempDirectory);
        folder = systemTemp.getChildFile("velto-drag-" + juce::String(getpid()));
        ASSERT_TRUE(folder.createDirectory());
        if (const char* temp = std::getenv("TMPDIR"))
            previousTemp = temp;
        setenv("TMPDIR", folder.getFullPathName().toRawUTF8(), 1);
        ASSERT_EQ(juce::File::getSpecialLocation(juce::File::tempDirectory), folder);

        EditorTest::SetUp();
        existing = dragFiles();
        noticeLine().setText("before", juce::dontSendNotification);
    }
    void TearDown() override
    {
        for (const auto& f : newFiles())
            f.deleteFile();
        EditorTest::TearDown();
        if (previousTemp)
            setenv("TMPDIR", previousTemp->c_str(), 1);
        else
            unsetenv("TMPDIR");
        folder.deleteRecursively();
    }

    juce::Array<juce::File> newFiles() const
    {
        juce::Array<juce::File> out;
        for (const auto& f : dragFiles())
            if (!existing.contains(f))
                out.add(f);
        return out;
    }

    juce::Label& noticeLine() { return control<juce::Label>("notice"); }
    VeltoDragButton& dragButton() { return control<VeltoDragButton>("dragMidi"); }

    // One drag-out: the tempo its one new file carries, in beats per minute; -1 without one.
    double draggedTempo()
    {
        editor->fileBar().files().dragOut(dragButton());
        const auto files = newFiles();
        EXPECT_EQ(files.size(), 1);
        juce::FileInputStream in(files.getFirst());
        juce::MidiFile midi;
        if (files.size() != 1 || !midi.readFrom(in) || midi.getTrack(0) == nullptr)
            return -1.0;
        const auto& first = midi.getTrack(0)->getEventPointer(0)->message;
        return first.isTempoMetaEvent() ? 60.0 / first.getTempoSecondsPerQuarterNote() : -1.0;
    }

    // A mouse event on the drag button, dx pixels to the right of where the press began.
    juce::MouseEvent onButton(int dx)
    {
        auto& b = dragButton();
        const juce::Point<float> down(10.0f, 10.0f);
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), down.translated(static_cast<float>(dx), 0.0f),
            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
            0.0f, &b, &b, time, down, time, 1, false);
    }
};
} // namespace

// The window here is not on a desktop, so no external drag can start: the file is still written
// and the user is pointed to SAVE MIDI.
TEST_F(DragOut, SixPixelsStartOneDragPerPress)
{
    auto& b = dragButton();
    b.mouseDown(onButton(0));
    b.mouseDrag(onButton(5));
    EXPECT_FALSE(b.dragStarted());
    EXPECT_EQ(newFiles().size(), 0);
    EXPECT_EQ(noticeLine().getText(), "before");

    b.mouseDrag(onButton(6));
    EXPECT_TRUE(b.dragStarted());
    EXPECT_EQ(newFiles().size(), 1);
    EXPECT_EQ(noticeLine().getText(), "Drag unavailable here. Use SAVE MIDI.");

    b.mouseDrag(onButton(30));
    b.mouseDrag(onButton(60));
    EXPECT_EQ(newFiles().size(), 1);
    static_cast<juce::Component&>(b).mouseUp(onButton(60));

    b.mouseDown(onButton(0));
    EXPECT_FALSE(b.dragStarted());
    b.mouseDrag(onButton(8));
    const auto files = newFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_NE(files[0], files[1]);
    static_cast<juce::Component&>(b).mouseUp(onButton(8));
}

TEST_F(DragOut, FileCarriesTheWorkingPhraseAtTheTempoInUse)
{
    use(test_melodies::rich());
    head.bpm = 300.0; // the host's, which playback follows
    block();
    ASSERT_EQ(status().bpm(), 300.0);
    EXPECT_DOUBLE_EQ(draggedTempo(), 240.0);     // the highest a file carries
    EXPECT_EQ(working(), test_melodies::rich()); // nothing changes in the window
    EXPECT_EQ(processor.melody(), test_melodies::rich());
}

// Regression: with no audio device the drag-out wrote the tempo playback last published (its
// 145 at start) instead of MANUAL TEMPO.
TEST_F(DragOut, WithNoAudioDeviceTheFileCarriesManualTempo)
{
    deviceOpen = false;
    openStandalone();
    control<juce::Slider>("tempo").setValue(138, juce::sendNotificationSync);
    ASSERT_EQ(working().tempo, 138);
    ASSERT_EQ(status().bpm(), 145.0);
    EXPECT_NEAR(draggedTempo(), 138.0, 0.001); // whole microseconds per quarter note
}

// The window drags out the session's melody, which never holds an invalid phrase: a locked
// step pushed out of range is refused, an unlocked one lowered to the top. The drag-out itself
// writes nothing for an invalid phrase and says so.
TEST_F(DragOut, InvalidPhraseIsNotExported)
{
    auto& session = processor.session();
    const auto before = working();
    auto lockedHigh = [](tavr::Melody& m) { m.steps[63] = {500, false, false, false, true}; };
    EXPECT_FALSE(session.apply(lockedHigh));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(history().undoCount(), 0u);
    ASSERT_TRUE(session.apply([](tavr::Melody& m) { m.steps[63].degree = 500; }));
    EXPECT_TRUE(tavr::isValid(working()));
    EXPECT_EQ(working().steps[63].degree, tavr::degreeCount(working()) - 1);

    auto invalid = working();
    invalid.steps[63].degree = 500;
    bool started = false;
    const auto text =
        tavr::dragOutMidi(invalid, status().bpm(), [&started](const juce::File&) { return started = true; });
    EXPECT_EQ(text, "MIDI export failed");
    EXPECT_FALSE(started);
    EXPECT_EQ(newFiles().size(), 0);
}

TEST_F(DragOut, PressAndReleaseWithoutMovementDoesNothing)
{
    auto& b = dragButton();
    b.mouseDown(onButton(0));
    static_cast<juce::Component&>(b).mouseUp(onButton(0));
    EXPECT_FALSE(b.dragStarted());
    EXPECT_EQ(newFiles().size(), 0);
    EXPECT_EQ(noticeLine().getText(), "before");
}

TEST_F(DragOut, FileHoldsTheCyclesChosenNextToTheButton)
{
    auto m = test_melodies::rich();
    m.steps[1].chance = 40;
    m.steps[2].ratchet = 3;
    use(m);
    editor_test::choose(control<juce::ComboBox>("exportCycles"), 8);
    ASSERT_EQ(processor.exportCycles().cycles(), 8);
    editor->fileBar().files().dragOut(dragButton());
    const auto files = newFiles();
    ASSERT_EQ(files.size(), 1);
    const juce::MidiFile midi = midiOf(files[0]);
    ASSERT_NE(midi.getTrack(0), nullptr);
    const auto expected = tavr::melodySequence(tavr::melodyForExport(m, status().tempoInUse(m.tempo)), 8);
    ASSERT_EQ(midi.getTrack(0)->getNumEvents(), expected.getNumEvents());
    for (int i = 0; i < expected.getNumEvents(); ++i)
    {
        const auto& a = midi.getTrack(0)->getEventPointer(i)->message;
        const auto& b = expected.getEventPointer(i)->message;
        EXPECT_EQ(a.getTimeStamp(), b.getTimeStamp()) << i;
        EXPECT_EQ(a.getRawDataSize(), b.getRawDataSize()) << i;
        EXPECT_EQ(std::memcmp(a.getRawData(), b.getRawData(), static_cast<size_t>(b.getRawDataSize())), 0)
            << i;
    }
}
