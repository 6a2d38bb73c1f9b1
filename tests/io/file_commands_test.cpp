/*
 * Checks what the save, open and drag commands do around the file itself: dialog texts, forced
 * extensions, the tempo written and the notice returned to the user. Saved and dragged files are
 * parsed back into a small summary, so the checks rest on the bytes on disk and not on the melody
 * passed in. The drag is a callback supplied by the test, which lets it see the file at the moment
 * the drag would start and choose whether the drag succeeds.
 */
#include "io/file_commands.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// A folder that lives as long as one test. It is emptied recursively in the destructor, since
// TemporaryFile by itself deletes a plain file or an empty folder but not one with files in it.
struct Folder
{
    juce::TemporaryFile dir{"commands"};
    Folder() { dir.getFile().createDirectory(); }
    ~Folder() { dir.getFile().deleteRecursively(); }
    juce::File operator[](const char* name) const { return dir.getFile().getChildFile(name); }
};

// Tempo and ticks of a written MIDI file, read back through the framework's reader.
struct MidiSummary
{
    bool ok = false;
    double microsecondsPerBeat = 0.0;
    int metaEventsAtZero = 0;
    int notes = 0;
    double endOfTrack = -1.0;
};

// Anything but a readable file with one track at 960 ticks per quarter returns with ok still
// false, so callers check ok before they trust the other fields.
MidiSummary summarise(const juce::File& file)
{
    MidiSummary s;
    juce::FileInputStream in(file);
    juce::MidiFile midi;
    if (!in.openedOk() || !midi.readFrom(in) || midi.getNumTracks() != 1 || midi.getTimeFormat() != 960)
        return s;
    s.ok = true;
    for (const auto* holder : *midi.getTrack(0))
    {
        const auto& m = holder->message;
        if (m.isTempoMetaEvent())
            s.microsecondsPerBeat = m.getTempoSecondsPerQuarterNote() * 1.0e6;
        // The reader keeps times in ticks as doubles, and tick 0 is exact, so comparing with == is
        // sound. The end of track is left out because it would otherwise count in an empty phrase
        // of no length.
        if (m.isMetaEvent() && !m.isEndOfTrackMetaEvent() && m.getTimeStamp() == 0.0)
            ++s.metaEventsAtZero;
        if (m.isNoteOn())
            ++s.notes;
        if (m.isEndOfTrackMetaEvent())
            s.endOfTrack = m.getTimeStamp();
    }
    return s;
}
} // namespace

TEST(FileCommands, DialogsOfTheThreeCommands)
{
    // The window turns `saves` into the file browser's save or open mode.
    const struct
    {
        tavr::FileAction action;
        const char* title;
        const char* pattern;
        bool saves;
    } cases[] = {
        {tavr::FileAction::saveMidi, "Save MIDI", "*.mid", true},
        {tavr::FileAction::savePhrase, "Save VELTO phrase", "*.velto", true},
        {tavr::FileAction::openPhrase, "Open VELTO phrase", "*.velto", false},
    };
    for (const auto& c : cases)
    {
        const tavr::FileDialogSettings dialog = tavr::fileDialogSettings(c.action);
        EXPECT_STREQ(dialog.title, c.title);
        EXPECT_STREQ(dialog.pattern, c.pattern);
        EXPECT_EQ(dialog.saves, c.saves);
    }
}

TEST(FileCommands, SavePhraseForcesTheVeltoExtension)
{
    // This maps names and writes nothing, so the folder need not exist. Just the last extension is
    // replaced: a.b.txt keeps its a.b part.
    const juce::File folder("/tmp/phrases");
    const std::pair<const char*, const char*> cases[] = {{"take", "take.velto"},
                                                         {"take.mid", "take.velto"},
                                                         {"take.velto", "take.velto"},
                                                         {"a.b.txt", "a.b.velto"}};
    for (const auto& [chosen, written] : cases)
        EXPECT_EQ(tavr::phraseFileFor(folder.getChildFile(chosen)), folder.getChildFile(written)) << chosen;
}

TEST(FileCommands, SaveMidiForcesTheMidExtensionAndTheTempoInUse)
{
    Folder folder;
    const struct
    {
        const char* chosen;
        const char* written;
        double bpm;
        int tempo;
    } cases[] = {
        {"take.velto", "take.mid", 174.6, 175},
        {"fast", "fast.mid", 250.0, 240},
        {"slow.mid", "slow.mid", 30.0, 40},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chosen);
        ASSERT_TRUE(tavr::saveMidiAs(test_melodies::rich(), c.bpm, folder[c.chosen]));
        const MidiSummary s = summarise(folder[c.written]);
        ASSERT_TRUE(s.ok);
        // The file holds whole microseconds per quarter note. For 174.6 the tempo is 175, and
        // 60000000 / 175 cuts to 342857; rounding the value read back removes the error of its
        // trip through seconds.
        EXPECT_EQ(static_cast<int>(std::lround(s.microsecondsPerBeat)), 60000000 / c.tempo);
        if (juce::String(c.chosen) != c.written)
        {
            // The corrected name replaces the chosen one, so no second file may appear under the
            // name the user typed.
            EXPECT_FALSE(folder[c.chosen].exists());
        }
    }
}

TEST(DragOutWriting, WritesANewFileAtTheTempoInUseBeforeTheDragStarts)
{
    std::vector<juce::File> dragged;
    const auto startDrag = [&dragged](const juce::File& file)
    {
        // The file is complete by the time the drag starts.
        EXPECT_TRUE(summarise(file).ok);
        dragged.push_back(file);
        return true;
    };
    tavr::Melody m = test_melodies::rich();
    m.seed = static_cast<uint32_t>(getpid()); // other test programs drag at the same time
    // An empty string means there is nothing to tell the user. The second identical call must find
    // the first file still there and pick another name.
    EXPECT_EQ(tavr::dragOutMidi(m, 300.0, startDrag), "");
    EXPECT_EQ(tavr::dragOutMidi(m, 300.0, startDrag), "");
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_NE(dragged[0], dragged[1]);
    for (const auto& file : dragged)
    {
        EXPECT_EQ(file.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
        // The limit is applied before the name is made: 300 shows up as 240 in the name as well as
        // in the tempo event.
        EXPECT_TRUE(
            file.getFileName().startsWith("VELTO G Phrygian dominant 240 - seed " + juce::String(m.seed)));
        EXPECT_EQ(summarise(file).microsecondsPerBeat, 250000.0); // limited to 240 BPM
        EXPECT_TRUE(file.existsAsFile());                         // left in place after the drag
        file.deleteFile();
    }
}

TEST(DragOutWriting, NoticesWhereTheDragCannotHappen)
{
    tavr::Melody rests = test_melodies::rich();
    for (auto& step : rests.steps)
        step.rest = true;
    juce::File written;
    EXPECT_EQ(tavr::dragOutMidi(rests, 145.0,
                                [&written](const juce::File& f)
                                {
                                    written = f;
                                    return false;
                                }),
              "Drag unavailable here. Use SAVE MIDI.");
    const MidiSummary s = summarise(written);
    ASSERT_TRUE(s.ok) << "the file is written even when the drag is unavailable";
    // Tempo, time signature and track name stay at tick 0 even when there is no note to play.
    EXPECT_EQ(s.metaEventsAtZero, 3);
    EXPECT_EQ(s.notes, 0);
    // A step is 240 ticks, a quarter of a beat of 960, so the end marks the full phrase length and
    // keeps trailing silence.
    EXPECT_EQ(s.endOfTrack, 240.0 * rests.length);
    written.deleteFile();

    // A degree of 400 is out of range, so the export fails first and the callback must not run: a
    // drag would otherwise offer a file that was never written.
    tavr::Melody invalid = test_melodies::rich();
    invalid.steps[60].degree = 400;
    bool started = false;
    EXPECT_EQ(tavr::dragOutMidi(invalid, 145.0,
                                [&started](const juce::File&)
                                {
                                    started = true;
                                    return true;
                                }),
              "MIDI export failed");
    EXPECT_FALSE(started);
}
