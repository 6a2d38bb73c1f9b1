#pragma once

// What the tests of velto-compose share: running it, reading what it wrote with mido and the
// phrase reader, and the phrases the instrument would make of the same settings.

#include "model/commands.h"
#include "model/melody.h"
#include "model/transforms.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>
#include <tuple>
#include <vector>

namespace compose_cli
{
using tavr::Melody;

using Outcome = velto_test::ProgramRun;
using velto_test::runProgram;
Outcome compose(const std::vector<std::string>& args);

struct Note
{
    int tick, pitch, velocity;
    bool operator<(const Note& o) const
    {
        return std::tie(tick, pitch, velocity) < std::tie(o.tick, o.pitch, o.velocity);
    }
    bool operator==(const Note& o) const
    {
        return tick == o.tick && pitch == o.pitch && velocity == o.velocity;
    }
};

// What mido sees in a MIDI file.
struct MidoView
{
    int type = -1, tracks = -1, ticksPerBeat = -1, tempo = -1, end = -1;
    std::vector<Note> notes;       // velocity 0 for a note-off
    std::vector<Note> controllers; // as a note: tick, controller number, value
    bool allOnChannelOne = true;
};

MidoView readWithMido(const juce::File& file);

// The notes the phrase must sound in its first cycles, from the shared step layout.
std::vector<Note> expectedNotes(const Melody& m, int cycles = 1);
void expectMidiOf(const juce::File& file, const Melody& m);
Melody readPhrase(const juce::File& file);
Melody composed(Melody settings, uint32_t seed);
Melody openingSettings();
// A phrase as a user leaves it: chords, a locked note, a locked rest, a note at the top of the
// range and a dormant step.
Melody editedPhrase();

// What the window's session does with a command: the change, then the steps above the range
// lowered.
template <typename Change> Melody afterCommand(Melody m, Change change)
{
    change(m);
    EXPECT_TRUE(tavr::lowerToRange(m));
    return m;
}

Melody varied(const Melody& m);
Melody transformed(const Melody& m, tavr::Transform t);

class ComposeCli : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = velto_test::uniqueTempFolder("velto-compose-test");
        ASSERT_TRUE(dir.isDirectory());
    }
    void TearDown() override { dir.deleteRecursively(); }

    std::string path(const char* name) const
    {
        return dir.getChildFile(name).getFullPathName().toStdString();
    }

    juce::StringArray listing() const
    {
        juce::StringArray names;
        for (const auto& f : dir.findChildFiles(juce::File::findFilesAndDirectories, true))
            names.add(f.getRelativePathFrom(dir));
        names.sort(false);
        return names;
    }

    juce::File dir;
};

} // namespace compose_cli
