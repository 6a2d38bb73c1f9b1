/*
 * Checks the MIDI files written from a melody, down to single ticks, and what happens to the
 * target when writing fails. Most tests build a plain 16-step melody, change a few steps, write it
 * through the fixture and read it back as JSON from a separate Python reader, so an error shared
 * by writer and reader in one library cannot hide. The failure tests look at the folder instead:
 * old content must survive and no temporary file may stay. The last test covers rounding and
 * limiting of the tempo.
 */
#include "io/midi_export.h"
#include "io/safe_write.h"
#include "support/test_melodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using tavr::Melody;

namespace
{
// The events of one file as parsed JSON. If the reader failed, json is void and the event list is
// empty, so tests fail on their counts and do not crash.
struct Dumped
{
    juce::var json;
    const juce::Array<juce::var>& events() const
    {
        // The function returns a reference, so the empty list must outlive the call; a local one
        // would dangle.
        static const juce::Array<juce::var> none;
        const auto* list = json["events"].getArray();
        return list != nullptr ? *list : none;
    }

    std::vector<juce::var> ofKind(const juce::String& kind) const
    {
        std::vector<juce::var> out;
        for (const auto& e : events())
            if (e["kind"].toString() == kind)
                out.push_back(e);
        return out;
    }
};

// Reads a written file back with an independent reader (python3-mido).
Dumped readWithMido(const juce::File& file)
{
    const juce::File script = juce::File(juce::SystemStats::getEnvironmentVariable("VELTO_SOURCE_DIR", {}))
                                  .getChildFile("tests/io/midi_dump.py");
    if (!script.existsAsFile())
    {
        ADD_FAILURE() << "no " << script.getFullPathName() << " (ctest sets VELTO_SOURCE_DIR)";
        return {};
    }
    juce::ChildProcess child;
    const juce::StringArray args{"/usr/bin/python3", script.getFullPathName(), file.getFullPathName()};
    if (!child.start(args))
        return {};
    // Output is drained before waiting: a child blocked on a full pipe would never finish. Text
    // that is no JSON parses to a void value, which callers see as an empty dump.
    const juce::String output = child.readAllProcessOutput();
    child.waitForProcessToFinish(10000);
    return {juce::JSON::parse(output)};
}

// The base for the worked numbers below. The length is set here; the rest are defaults, which the
// tests show as C natural minor, tempo 145, seed 1 and gate 65.
Melody mono16()
{
    Melody m;
    m.length = 16;
    return m;
}

class MidiExport : public ::testing::Test
{
  protected:
    juce::TemporaryFile dir;
    juce::File target;

    void SetUp() override
    {
        ASSERT_TRUE(dir.getFile().createDirectory());
        target = dir.getFile().getChildFile("phrase.mid");
    }
    void TearDown() override { dir.getFile().deleteRecursively(); }

    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failed write the dump is still attempted.
    Dumped write(const Melody& m)
    {
        EXPECT_TRUE(tavr::writeMelodyMidi(m, target));
        return readWithMido(target);
    }
};
} // namespace

TEST_F(MidiExport, HeaderMetaEventsAndEndOfTrack)
{
    const auto d = write(mono16());
    ASSERT_TRUE(d.json.isObject()) << "mido could not read the file";
    EXPECT_EQ(static_cast<int>(d.json["type"]), 0);
    EXPECT_EQ(static_cast<int>(d.json["tracks"]), 1);
    EXPECT_EQ(static_cast<int>(d.json["ticksPerBeat"]), 960);

    const auto& events = d.events();
    ASSERT_GE(events.size(), 4);
    EXPECT_EQ(events[0]["kind"].toString(), "set_tempo");
    // Microseconds per quarter note: 60000000 / 145 = 413793.1, stored as a whole number.
    EXPECT_EQ(static_cast<int>(events[0]["tempo"]), 413793);
    EXPECT_EQ(events[1]["kind"].toString(), "time_signature");
    EXPECT_EQ(static_cast<int>(events[1]["numerator"]), 4);
    EXPECT_EQ(static_cast<int>(events[1]["denominator"]), 4);
    // The standard 24 MIDI clocks per click and eight 32nd notes per quarter.
    EXPECT_EQ(static_cast<int>(events[1]["clocks_per_click"]), 24);
    EXPECT_EQ(static_cast<int>(events[1]["notated_32nd_notes_per_beat"]), 8);
    EXPECT_EQ(events[2]["kind"].toString(), "track_name");
    EXPECT_EQ(events[2]["name"].toString(), "VELTO C Natural minor 145 - seed 1"); // what the phrase is
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<int>(events[i]["tick"]), 0);
    EXPECT_EQ(events.getLast()["kind"].toString(), "end_of_track");
    // 16 steps of 240 ticks. The last note ends earlier, so the end comes from the phrase length
    // and a loop of the file keeps its timing.
    EXPECT_EQ(static_cast<int>(events.getLast()["tick"]), 3840);
}

TEST_F(MidiExport, TempoTable)
{
    for (auto [tempo, micros] : {std::pair{145, 413793}, {240, 250000}, {40, 1500000}})
    {
        Melody m = mono16();
        m.tempo = tempo;
        const auto tempos = write(m).ofKind("set_tempo");
        ASSERT_EQ(tempos.size(), 1u) << tempo;
        EXPECT_EQ(static_cast<int>(tempos[0]["tempo"]), micros) << tempo;
    }
}

TEST_F(MidiExport, OnlyRestsWriteMetaEventsAndEndOfTrack)
{
    for (int length : {16, 32, 64})
    {
        Melody m;
        m.length = length;
        for (auto& s : m.steps)
            s.rest = true;
        const auto d = write(m);
        // Three meta events and the end of track, whatever the length; 32 steps end at 240 * 32 =
        // 7680.
        EXPECT_EQ(d.events().size(), 4);
        EXPECT_EQ(static_cast<int>(d.events().getLast()["tick"]), 240 * length);
    }
}

TEST_F(MidiExport, WorkedNoteTimings)
{
    struct Case
    {
        const char* what;
        int swing;
        bool slide;
        int nextDegree;
        int firstOff;
        int secondOn;
    };
    // Gate 65 holds 0.65 * 240 = 156 ticks. Swing 60 moves step 1 by 144 ticks, from 240 to 384. A
    // slide reaches 12 ticks past the next onset, to 252, unless the next pitch is the same: then
    // it stops at 240, because the late note-off would cut the new note.
    const Case cases[] = {
        {"gate 65", 0, false, 0, 156, 240},
        {"swing 60 delays step 1", 60, false, 0, 156, 384},
        {"slide into another pitch", 0, true, 2, 252, 240},
        {"slide into the same pitch", 0, true, 0, 240, 240},
    };
    for (const auto& c : cases)
    {
        Melody m = mono16();
        m.swing = c.swing;
        m.steps[0].slide = c.slide;
        m.steps[1].degree = c.nextDegree;
        // The accent lifts step 1 to velocity 118, while the plain step 0 stays at 88.
        m.steps[1].accent = true;
        const auto d = write(m);
        const auto ons = d.ofKind("note_on");
        const auto offs = d.ofKind("note_off");
        ASSERT_EQ(ons.size(), 16u) << c.what;
        ASSERT_EQ(offs.size(), 16u) << c.what;
        EXPECT_EQ(static_cast<int>(ons[0]["tick"]), 0) << c.what;
        EXPECT_EQ(static_cast<int>(offs[0]["tick"]), c.firstOff) << c.what;
        EXPECT_EQ(static_cast<int>(ons[1]["tick"]), c.secondOn) << c.what;
        EXPECT_EQ(static_cast<int>(ons[0]["velocity"]), 88);
        EXPECT_EQ(static_cast<int>(ons[1]["velocity"]), 118);
        EXPECT_EQ(static_cast<int>(ons[0]["note"]), 48);
        for (const auto& e : ons)
            EXPECT_EQ(static_cast<int>(e["channel"]), 0); // mido counts channel 1 as 0
        for (const auto& e : offs)
            EXPECT_EQ(static_cast<int>(e["velocity"]), 0);
    }
}

TEST_F(MidiExport, NoteOffPrecedesNoteOnOnASharedTick)
{
    Melody m = mono16();
    m.harmony = 1; // Octaves: the upper voice of step 0 meets the lower voice of step 1
    m.steps[0].slide = true;
    // Step 0 sounds 48 and 60, and degree 7 is one octave up, so step 1 sounds 60 and 72. Pitch 60
    // therefore ends and starts again on tick 240, while 48 has no successor of its own pitch.
    m.steps[1].degree = 7;
    const auto d = write(m);
    const auto& events = d.events();
    int offAt240 = -1, onAt240 = -1;
    for (int i = 0; i < events.size(); ++i)
    {
        if (static_cast<int>(events[i]["tick"]) != 240 || static_cast<int>(events[i]["note"]) != 60)
            continue;
        if (events[i]["kind"].toString() == "note_off" && offAt240 < 0)
            offAt240 = i;
        if (events[i]["kind"].toString() == "note_on" && onAt240 < 0)
            onAt240 = i;
    }
    ASSERT_GE(offAt240, 0);
    ASSERT_GE(onAt240, 0);
    // Both events have the same tick, so their order in the file decides. A note-off placed second
    // would silence the note that has just started.
    EXPECT_LT(offAt240, onAt240);
    // the lower voice slides into a different pitch and keeps its overlap
    const auto offs = d.ofKind("note_off");
    bool lowerOverlap = false;
    for (const auto& e : offs)
        lowerOverlap |= static_cast<int>(e["note"]) == 48 && static_cast<int>(e["tick"]) == 252;
    EXPECT_TRUE(lowerOverlap);
}

TEST_F(MidiExport, LastStepSlideHasNoEffect)
{
    Melody m = mono16();
    m.steps[15].slide = true;
    const auto offs = write(m).ofKind("note_off");
    // Step 15 starts at 3600 and ends at 3756, its normal gate. With no next step in the phrase
    // there is nothing to slide into.
    EXPECT_EQ(static_cast<int>(offs.back()["tick"]), 15 * 240 + 156);
}

TEST_F(MidiExport, InvalidMelodyWritesNothing)
{
    Melody m = mono16();
    m.steps[40].degree = 14; // dormant, yet out of range
    // Steps beyond the length of 16 are checked too, so a value that would never sound still
    // refuses the whole export. The empty folder shows that not even a temporary file was left.
    EXPECT_FALSE(tavr::writeMelodyMidi(m, target));
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(MidiExport, OverwritesAnExistingFileWhole)
{
    // The old file is far longer than the new one, so leftover old bytes would push the size over
    // 1000.
    ASSERT_TRUE(target.replaceWithText(juce::String::repeatedString("x", 100000)));
    write(mono16());
    EXPECT_LT(target.getSize(), 1000);
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFiles), 1);
}

TEST_F(MidiExport, FailedWriteLeavesExistingTargetUnchanged)
{
    ASSERT_TRUE(target.replaceWithText("precious"));
    // The writer callback reports failure after some output, so this shows that bytes already
    // written do not reach the target until the callback has returned true.
    const bool ok = tavr::replaceFileSafely(target,
                                            [](juce::OutputStream& out)
                                            {
                                                out.writeString("half a file");
                                                return false; // the writer gives up midway
                                            });
    EXPECT_FALSE(ok);
    EXPECT_EQ(target.loadFileAsString(), "precious");
    EXPECT_EQ(dir.getFile().getNumberOfChildFiles(juce::File::findFiles), 1) << "temporary file left behind";
}

TEST_F(MidiExport, FolderThatTakesNoNewFileFailsAndKeepsTarget)
{
    ASSERT_TRUE(target.replaceWithText("precious"));
    const juce::String folder = dir.getFile().getFullPathName().quoted();
    // An immutable folder refuses new files even to root, which permission bits do not.
    if (std::system(("chattr +i " + folder + " 2>/dev/null").toRawUTF8()) != 0)
        GTEST_SKIP() << "this file system cannot make a folder immutable";
    const bool ok = tavr::writeMelodyMidi(mono16(), target);
    // The flag is cleared before the checks and before TearDown, which could not delete the folder
    // while it is immutable.
    std::system(("chattr -i " + folder).toRawUTF8());
    EXPECT_FALSE(ok);
    EXPECT_EQ(target.loadFileAsString(), "precious");
}

TEST_F(MidiExport, TargetInsideARegularFileFails)
{
    const juce::File notAFolder = dir.getFile().getChildFile("plain");
    ASSERT_TRUE(notAFolder.replaceWithText("x"));
    EXPECT_FALSE(tavr::writeMelodyMidi(mono16(), notAFolder.getChildFile("phrase.mid")));
    EXPECT_EQ(notAFolder.loadFileAsString(), "x");
}

namespace
{
// Times are in ticks. An off of -1 marks a note that is still open while notes are being paired.
struct TickNote
{
    int on, off, note, velocity;
    bool operator==(const TickNote& o) const
    {
        return on == o.on && off == o.off && note == o.note && velocity == o.velocity;
    }
};

// Note-ons paired with the next note-off of their pitch, in file order.
std::vector<TickNote> pairedNotes(const Dumped& d)
{
    std::vector<TickNote> out;
    for (const auto& e : d.events())
    {
        const int note = e["note"];
        if (e["kind"].toString() == "note_on")
            out.push_back({e["tick"], -1, note, e["velocity"]});
        else if (e["kind"].toString() == "note_off")
            for (auto& n : out)
                if (n.note == note && n.off < 0)
                {
                    // The break closes just the earliest open note of this pitch. Without it one
                    // note-off would end several notes, and repeated hits would get wrong lengths.
                    n.off = e["tick"];
                    break;
                }
    }
    return out;
}
} // namespace

TEST_F(MidiExport, StepVelocityLengthRatchetsAndOctavesAreWrittenAsLaidOut)
{
    // The first six steps each try one feature or a mix, and the rest are silent. The phrase gate
    // of 50 gives 120 ticks; the gate of 20 on step 1 overrides it with 48.
    Melody m = mono16();
    m.gate = 50;
    m.steps[0] = {0, false, true, false, false, 100}; // explicit velocity over the accent
    m.steps[1].gate = 20;
    // Hits share the step evenly: two start 120 ticks apart, three 80 and four 60, and the gate
    // applies to that shorter span, giving 60, 40 and 30 ticks.
    m.steps[2].ratchet = 2;
    m.steps[3].ratchet = 3;
    m.steps[3].gate = 50;
    m.steps[4].ratchet = 4;
    m.steps[4].octave = 1;
    // With several hits just the last one slides: it starts at 1140 and ends at 1212, 12 ticks
    // past the onset of step 5 at 1200. The earlier hits keep their 30 ticks.
    m.steps[4].slide = true;
    m.steps[5].degree = 2;
    m.steps[5].octave = -1;
    for (int i = 6; i < 16; ++i)
        m.steps[static_cast<size_t>(i)].rest = true;
    const std::vector<TickNote> expected{
        {0, 120, 48, 100},                                              // 0.125 beat
        {240, 288, 48, 88},                                             // 20 % of a step
        {480, 540, 48, 88},   {600, 660, 48, 88},                       // two hits of half a step, at 50 %
        {720, 760, 48, 88},   {800, 840, 48, 88},   {880, 920, 48, 88}, // three hits
        {960, 990, 60, 88},   {1020, 1050, 60, 88}, {1080, 1110, 60, 88},
        {1140, 1212, 60, 88}, // the last of four hits slides over the next onset
        {1200, 1320, 39, 88}, // degree 2 of C minor one octave down
    };
    const auto written = pairedNotes(write(m));
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(written[i] == expected[i])
            << "note " << i << ": " << written[i].on << "-" << written[i].off << " pitch " << written[i].note
            << " velocity " << written[i].velocity;
}

TEST_F(MidiExport, SeveralCyclesRepeatThePhraseAndEndAfterTheLast)
{
    Melody m = mono16();
    // One rest leaves 15 notes a cycle, so the note count differs from the step count and a mix-up
    // of the two would show.
    m.steps[1].rest = true;
    ASSERT_TRUE(tavr::writeMelodyMidi(m, target, 4));
    const auto d = readWithMido(target);
    const auto notes = pairedNotes(d);
    ASSERT_EQ(notes.size(), 4u * 15u);
    // Each note is compared with its twin in the first cycle. Note 31 is the second note of the
    // third cycle, so it must lie 2 * 3840 = 7680 ticks after note 1.
    for (size_t i = 0; i < notes.size(); ++i)
        EXPECT_EQ(notes[i].on - notes[i % 15].on, static_cast<int>(i / 15) * 3840) << i;
    const auto ends = d.ofKind("end_of_track");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(static_cast<int>(ends[0]["tick"]), 4 * 3840);

    // Zero cycles and 257 are both refused before a file appears.
    for (const int cycles : {0, 257})
        EXPECT_FALSE(tavr::writeMelodyMidi(m, dir.getFile().getChildFile("none.mid"), cycles)) << cycles;
    EXPECT_FALSE(dir.getFile().getChildFile("none.mid").exists());
}

TEST(ExportTempo, IsTheTempoInUseRoundedAndLimited)
{
    // The value is rounded to the nearest whole tempo with halves going up, then kept within 40 to
    // 240: 240.4 gives 240 and 30 gives 40.
    const std::pair<double, int> cases[] = {
        {174.6, 175}, {174.5, 175}, {174.49, 174}, {250.0, 240}, {300.0, 240},
        {30.0, 40},   {39.5, 40},   {240.4, 240},  {145.0, 145}, {-10.0, 40},
    };
    for (const auto& [bpm, tempo] : cases)
    {
        SCOPED_TRACE(bpm);
        EXPECT_EQ(tavr::exportTempo(bpm), tempo);
        const tavr::Melody exported = tavr::melodyForExport(test_melodies::rich(), bpm);
        EXPECT_EQ(exported.tempo, tempo);
        // Undoing the tempo must give back the source melody, which shows that steps, key and seed
        // pass through untouched.
        tavr::Melody rest = exported;
        rest.tempo = test_melodies::rich().tempo;
        EXPECT_EQ(rest, test_melodies::rich());
    }
    // NaN compares false with everything, so limits alone would not catch it; the melody's own
    // tempo of 174 is kept.
    EXPECT_EQ(tavr::melodyForExport(test_melodies::rich(), std::nan("")).tempo, 174);
}
