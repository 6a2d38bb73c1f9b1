#include "compose_cli_rig.h"

#include "io/phrase_file.h"
#include "model/compose.h"
#include "model/initial_melody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace compose_cli
{

Outcome compose(const std::vector<std::string>& args)
{
    juce::StringArray command{VELTO_COMPOSE_PATH};
    for (const auto& a : args)
        command.add(a);
    return runProgram(command);
}

MidoView readWithMido(const juce::File& file)
{
    const juce::String script = juce::String(std::getenv("VELTO_SOURCE_DIR")) + "/tests/tools/midi_notes.py";
    const Outcome run = runProgram({"/usr/bin/python3", script, file.getFullPathName()});
    MidoView view;
    EXPECT_EQ(run.status, 0) << run.output;
    const juce::var json = juce::JSON::parse(juce::String(run.output));
    view.type = json["type"];
    view.tracks = json["tracks"];
    view.ticksPerBeat = json["ticksPerBeat"];
    view.tempo = json["tempo"];
    view.end = json["end"];
    if (const auto* notes = json["notes"].getArray())
        for (const auto& n : *notes)
        {
            view.notes.push_back({n[0], n[1], n[2]});
            view.allOnChannelOne = view.allOnChannelOne && static_cast<int>(n[3]) == 0;
        }
    if (const auto* controllers = json["controllers"].getArray())
        for (const auto& c : *controllers)
        {
            view.controllers.push_back({c[0], c[1], c[2]});
            view.allOnChannelOne = view.allOnChannelOne && static_cast<int>(c[3]) == 0;
        }
    std::sort(view.notes.begin(), view.notes.end());
    return view;
}

std::vector<Note> expectedNotes(const Melody& m, int cycles)
{
    std::vector<Note> out;
    for (int k = 0; k < cycles; ++k)
        for (int n = 0; n < m.length; ++n)
            for (const auto& note : tavr::cycleStepNotes(m, k, n))
            {
                const double at = k * m.length * 0.25;
                out.push_back(
                    {static_cast<int>(std::lround((at + note.start) * 960)), note.pitch, note.velocity});
                out.push_back({static_cast<int>(std::lround((at + note.end) * 960)), note.pitch, 0});
            }
    std::sort(out.begin(), out.end());
    return out;
}

void expectMidiOf(const juce::File& file, const Melody& m)
{
    const MidoView view = readWithMido(file);
    EXPECT_EQ(view.type, 0);
    EXPECT_EQ(view.tracks, 1);
    EXPECT_EQ(view.ticksPerBeat, 960);
    EXPECT_EQ(view.tempo, 60000000 / m.tempo);
    EXPECT_EQ(view.end, 240 * m.length);
    EXPECT_TRUE(view.allOnChannelOne);
    EXPECT_FALSE(view.notes.empty());
    EXPECT_EQ(view.notes, expectedNotes(m));
}

Melody readPhrase(const juce::File& file)
{
    Melody m;
    m.seed = 0; // never valid: stays so if the reader refuses the file
    EXPECT_TRUE(tavr::loadPhraseFile(file, m)) << file.getFullPathName();
    return m;
}

Melody composed(Melody settings, uint32_t seed)
{
    settings.seed = seed;
    tavr::composeSteps(settings, seed, false);
    return settings;
}

Melody openingSettings()
{
    return tavr::initialMelody();
}

Melody editedPhrase()
{
    Melody m = composed(openingSettings(), 97);
    m.harmony = 2;
    m.steps[3] = {12, false, true, true, true};
    m.steps[10] = {4, true, false, false, true};
    m.steps[20] = {13, false, false, false, false};
    m.steps[45].degree = 9;
    return m;
}

Melody varied(const Melody& m)
{
    return afterCommand(m, [](Melody& x) { tavr::vary(x); });
}

Melody transformed(const Melody& m, tavr::Transform t)
{
    return afterCommand(m, [t](Melody& x) { tavr::transformSteps(x, t); });
}

} // namespace compose_cli
