#include "model/melody.h"

#include "model/tables.h"

#include <algorithm>

namespace tavr
{
namespace
{
// Degree offsets of each harmony mode's voices; "Octaves" is the one mode that adds semitones.
constexpr int octavesMode = 1;
const std::array<Voices, 8> harmonyOffsets{{
    {{0}, 1},
    {{0, 0}, 2},
    {{0, 2}, 2},
    {{0, 4}, 2},
    {{0, 2, 4}, 3},
    {{0, 2, 4, 6}, 4},
    {{0, 1, 4}, 3},
    {{0, 3, 4}, 3},
}};
} // namespace

int32_t& valueOf(Melody& m, Setting s)
{
    // In the order of the settings.
    static constexpr int32_t Melody::*fields[settingCount] = {
        &Melody::key,    &Melody::octave, &Melody::scale, &Melody::harmony, &Melody::progression,
        &Melody::length, &Melody::style,  &Melody::range, &Melody::density, &Melody::accents,
        &Melody::slides, &Melody::gate,   &Melody::swing, &Melody::tempo};
    return m.*fields[static_cast<size_t>(s)];
}

int32_t valueOf(const Melody& m, Setting s)
{
    return valueOf(const_cast<Melody&>(m), s);
}

bool isValid(const Melody& m)
{
    for (const auto& setting : settingTable)
        if (!accepts(setting.id, valueOf(m, setting.id)))
            return false;
    if (m.seed == 0)
        return false;
    const auto top = static_cast<uint32_t>(degreeCount(m));
    return std::all_of(m.steps.begin(), m.steps.end(),
                       [top](const Step& s) { return static_cast<uint32_t>(s.degree) < top; });
}

int degreeCount(const Melody& m)
{
    return m.range * melodyScales[static_cast<size_t>(m.scale)].count;
}

int degreePitch(const Melody& m, int degree)
{
    const auto& scale = melodyScales[static_cast<size_t>(m.scale)];
    return 36 + 12 * m.octave + m.key + 12 * (degree / scale.count) +
           scale.intervals[static_cast<size_t>(degree % scale.count)];
}

Voices harmonyVoices(const Melody& m, int degree)
{
    Voices voices = harmonyOffsets[static_cast<size_t>(m.harmony)];
    for (int v = 0; v < voices.count; ++v)
        voices.pitches[static_cast<size_t>(v)] =
            degreePitch(m, degree + voices.pitches[static_cast<size_t>(v)]);
    if (m.harmony == octavesMode)
        voices.pitches[1] += 12;
    return voices;
}

double stepOnset(const Melody& m, int i)
{
    return 0.25 * i + ((i % 2 == 1) ? 0.0025 * m.swing : 0.0);
}

StepNotes stepNotes(const Melody& m, int n)
{
    StepNotes out;
    const Step& step = m.steps[static_cast<size_t>(n)];
    if (step.rest)
        return out;

    const double start = stepOnset(m, n);
    const double nextOnset = stepOnset(m, n + 1);
    const bool nextSounds = n + 1 < m.length && !m.steps[static_cast<size_t>(n + 1)].rest;
    const double end =
        (step.slide && nextSounds) ? nextOnset + 0.0125 : std::min(nextOnset, start + 0.0025 * m.gate);

    const Voices voices = harmonyVoices(m, step.degree);
    Voices next;
    if (nextSounds)
        next = harmonyVoices(m, m.steps[static_cast<size_t>(n + 1)].degree);

    for (int v = 0; v < voices.count; ++v)
    {
        NoteSpan& note = out.notes[static_cast<size_t>(v)];
        note.pitch = voices.pitches[static_cast<size_t>(v)];
        note.velocity = step.accent ? 118 : 88;
        note.start = start;
        note.end = end;
        // A slide into the same pitch must not overlap the repeated note.
        for (int w = 0; w < next.count; ++w)
            if (next.pitches[static_cast<size_t>(w)] == note.pitch)
                note.end = std::min(note.end, nextOnset);
    }
    out.count = voices.count;
    return out;
}

} // namespace tavr
