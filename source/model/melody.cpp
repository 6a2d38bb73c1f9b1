/*
 * Turns a melody's stored settings and steps into timed notes and controller values. For a given
 * cycle, stepPlays decides from the seed whether a step sounds, and cycleStepNotes passes the same
 * decision about the following step to stepNotes, which combines pitches, onsets, gates and
 * slides. The playback functions index tables and steps without range checks, so they need a
 * melody that isValid accepts and a live step number.
 */
#include "model/melody.h"

#include "model/tables.h"

#include <algorithm>

namespace tavr
{
namespace
{
// Degree offsets of each harmony mode's voices; "Octaves" is the one mode that adds semitones.
constexpr int octavesMode = 1;
// The row index is the harmony setting's value. Offsets count scale degrees, not semitones, so a
// chord's intervals follow the scale.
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

// Indexes a table of member pointers by the enum's value, so a reordered Setting needs the same
// reordering here.
int32_t& valueOf(Melody& m, Setting s)
{
    // In the order of the settings.
    static constexpr int32_t Melody::*fields[settingCount] = {
        &Melody::key,    &Melody::octave,  &Melody::scale, &Melody::harmony, &Melody::progression,
        &Melody::length, &Melody::contour, &Melody::range, &Melody::density, &Melody::accents,
        &Melody::slides, &Melody::gate,    &Melody::swing, &Melody::tempo,   &Melody::ccNumber};
    return m.*fields[static_cast<size_t>(s)];
}

int32_t valueOf(const Melody& m, Setting s)
{
    // The cast only reaches the shared table; the result is copied out and nothing is written.
    return valueOf(const_cast<Melody&>(m), s);
}

int32_t& valueOf(Step& step, StepField f)
{
    // In the order of the step fields.
    static constexpr int32_t Step::*fields[stepFieldCount] = {&Step::velocity, &Step::gate,   &Step::chance,
                                                              &Step::ratchet,  &Step::octave, &Step::cc};
    return step.*fields[static_cast<size_t>(f)];
}

int32_t valueOf(const Step& step, StepField f)
{
    return valueOf(const_cast<Step&>(step), f);
}

void clearExpression(Step& step)
{
    // Leaves the degree and the flags alone.
    for (const auto& field : stepFieldTable)
        valueOf(step, field.id) = field.defaultValue;
}

int32_t playedValue(const Melody& m, const Step& step, StepField f)
{
    // For velocity and gate, the default stands for automatic.
    const int32_t value = valueOf(step, f);
    if (value != info(f).defaultValue || (f != StepField::velocity && f != StepField::gate))
        return value;
    return f == StepField::velocity ? (step.accent ? 118 : 88) : m.gate;
}

bool isValid(const Melody& m)
{
    // Settings come first because degreeCount below indexes the scale table with m.scale.
    for (const auto& setting : settingTable)
        if (!accepts(setting.id, valueOf(m, setting.id)))
            return false;
    // A xorshift state of 0 stays 0, so nextRandom could never leave it.
    if (m.seed == 0)
        return false;
    const auto top = static_cast<uint32_t>(degreeCount(m));
    return std::all_of(m.steps.begin(), m.steps.end(),
                       [top](const Step& s)
                       {
                           // The unsigned cast turns a negative degree into a huge number, so one
                           // comparison checks both ends.
                           if (static_cast<uint32_t>(s.degree) >= top)
                               return false;
                           for (const auto& field : stepFieldTable)
                               if (!accepts(field.id, valueOf(s, field.id)))
                                   return false;
                           return true;
                       });
}

int degreeCount(const Melody& m)
{
    return m.range * melodyScales[static_cast<size_t>(m.scale)].count;
}

int degreePitch(const Melody& m, int degree)
{
    // Degrees past the scale's count climb by octaves: in a seven-note scale, degree 9 is one
    // octave plus interval 2. The degree must not be negative, or the remainder would index before
    // the table.
    const auto& scale = melodyScales[static_cast<size_t>(m.scale)];
    return 36 + 12 * m.octave + m.key + 12 * (degree / scale.count) +
           scale.intervals[static_cast<size_t>(degree % scale.count)];
}

Voices harmonyVoices(const Melody& m, int degree)
{
    // The copy's pitches start as degree offsets and are overwritten with MIDI pitches.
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
    // Swing delays odd steps only: at swing 20, step 1 sounds at 0.25 + 0.05 = 0.30 beat while
    // step 2 stays at 0.50.
    return 0.25 * i + ((i % 2 == 1 && i < m.length) ? 0.0025 * m.swing : 0.0);
}

namespace
{
// splitmix64's finaliser: every input bit reaches every output bit.
uint64_t mix(uint64_t x)
{
    // Without this addition an input of 0 would come out as 0.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The pitches step sounds: its harmony voices moved by its octave; those outside MIDI's notes
// are left out.
Voices stepVoices(const Melody& m, const Step& step)
{
    const Voices all = harmonyVoices(m, step.degree);
    Voices out;
    for (int v = 0; v < all.count; ++v)
    {
        const int pitch = all.pitches[static_cast<size_t>(v)] + 12 * step.octave;
        // Voices are dropped rather than clamped, so the count can fall to 0 and the step then
        // yields no notes.
        if (pitch >= 0 && pitch <= 127)
            out.pitches[static_cast<size_t>(out.count++)] = pitch;
    }
    return out;
}
} // namespace

bool stepPlays(const Melody& m, int64_t cycle, int n)
{
    const Step& step = m.steps[static_cast<size_t>(n)];
    if (step.rest || step.chance <= 0)
        return false;
    if (step.chance >= 100)
        return true;
    // Mixing between the XORs makes the order count; plain XOR would give cycle 1, step 2 the same
    // draw as cycle 2, step 1. A chance of 30 plays on remainders 0 to 29.
    const uint64_t draw = mix(mix(mix(m.seed) ^ static_cast<uint64_t>(cycle)) ^ static_cast<uint64_t>(n));
    return static_cast<int>(draw % 100) < step.chance;
}

StepNotes stepNotes(const Melody& m, int n, bool nextPlays)
{
    StepNotes out;
    const Step& step = m.steps[static_cast<size_t>(n)];
    if (step.rest)
        return out;

    const double start = stepOnset(m, n);
    const double nextOnset = stepOnset(m, n + 1);
    // The length test precedes the array access, which would overrun after step 63. It also keeps
    // the last step from sliding across the loop.
    const bool nextSounds = nextPlays && n + 1 < m.length && !m.steps[static_cast<size_t>(n + 1)].rest;
    const int gate = playedValue(m, step, StepField::gate);
    const int velocity = playedValue(m, step, StepField::velocity);
    const int hits = step.ratchet;
    // Hits of a ratchet share the time up to the next onset; a single hit keeps the gate of a
    // whole step, cut at the next onset.
    const double span = nextOnset - start;

    const Voices voices = stepVoices(m, step);
    Voices next;
    // Stays empty when the next step is silent, so the same-pitch trim below has nothing to match.
    if (nextSounds)
        next = stepVoices(m, m.steps[static_cast<size_t>(n + 1)]);

    for (int hit = 0; hit < hits; ++hit)
    {
        const double hitStart = hits == 1 ? start : start + span * hit / hits;
        // At gate 65 without swing, a single hit lasts 0.1625 beat; with two hits each gets a
        // 0.125 beat slot and lasts 0.08125.
        double hitEnd =
            hits == 1 ? std::min(nextOnset, start + 0.0025 * gate) : hitStart + span / hits * gate * 0.01;
        // Only the last hit slides into the next step.
        if (hit == hits - 1 && step.slide && nextSounds)
            hitEnd = nextOnset + 0.0125;
        for (int v = 0; v < voices.count; ++v)
        {
            // The array holds maxVoices x maxRatchet notes, so a ratchet above maxRatchet could
            // overrun it.
            NoteSpan& note = out.notes[static_cast<size_t>(out.count++)];
            note.pitch = voices.pitches[static_cast<size_t>(v)];
            note.velocity = velocity;
            note.start = hitStart;
            note.end = hitEnd;
            // A slide into the same pitch must not overlap the repeated note.
            for (int w = 0; w < next.count; ++w)
                if (next.pitches[static_cast<size_t>(w)] == note.pitch)
                    note.end = std::min(note.end, nextOnset);
        }
    }
    return out;
}

StepNotes cycleStepNotes(const Melody& m, int64_t cycle, int n)
{
    if (!stepPlays(m, cycle, n))
        return {};
    // Both steps are judged in the same cycle, so a slide never reaches for a note that chance
    // leaves out.
    return stepNotes(m, n, n + 1 < m.length && stepPlays(m, cycle, n + 1));
}

int32_t cycleStepController(const Melody& m, int64_t cycle, int n)
{
    const int32_t value = m.steps[static_cast<size_t>(n)].cc;
    // 0 is a value to send, so only negative ones count as none.
    return value >= 0 && stepPlays(m, cycle, n) ? value : -1;
}

} // namespace tavr
