#include "model/note_names.h"

#include "model/settings.h"
#include "model/tables.h"

#include <array>
#include <cstdlib>

namespace tavr
{
namespace
{
constexpr std::array<int, 7> naturalPitch{0, 2, 4, 5, 7, 9, 11};
const char* const flatNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

// The sharp names are the ROOT NOTE box's.
const char* sharpName(int pc)
{
    return labels(Setting::key).names[pc];
}

bool isWhiteKey(int pc)
{
    return flatNames[pc][1] == 0;
}

int pitchClass(int pitch)
{
    return ((pitch % 12) + 12) % 12;
}

// How far a pitch class lies above a letter's natural note, in -6..5.
int accidentalOf(int pc, int letter)
{
    const int up = pitchClass(pc - naturalPitch[static_cast<size_t>(letter)]);
    return up > 5 ? up - 12 : up;
}

// For every pitch class: its accidental on the letter it is spelled with (-1, 0, 1), or 2 where
// the scale does not spell it.
struct Spelling
{
    std::array<int, 12> accidental{};
    bool flats = false;
};

// A seven-note scale on a root letter; false when a note would need a double accidental.
bool spell(int key, const Scale& scale, int rootLetter, Spelling& out, int& cost)
{
    out.accidental.fill(2);
    cost = 0;
    int sharps = 0, flats = 0;
    for (int i = 0; i < 7; ++i)
    {
        const int letter = (rootLetter + i) % 7;
        const int pc = pitchClass(key + scale.intervals[static_cast<size_t>(i)]);
        const int acc = accidentalOf(pc, letter);
        if (std::abs(acc) > 1)
            return false;
        out.accidental[static_cast<size_t>(pc)] = acc;
        cost += std::abs(acc);
        sharps += acc > 0;
        flats += acc < 0;
    }
    out.flats = flats > sharps;
    return true;
}

// A scale of fewer than seven notes is spelled as the seven-note scale that holds most of its
// notes, and of those the one that holds its lowest notes (whole tone as Lydian: C D E F#).
const Scale& parentScale(const Scale& scale)
{
    if (scale.count == 7)
        return scale;
    const Scale* best = &melodyScales[0];
    int bestShared = -1, bestWeight = -1;
    for (const auto& candidate : melodyScales)
    {
        if (candidate.count != 7)
            continue;
        int shared = 0, weight = 0;
        for (int i = 0; i < scale.count; ++i)
            for (int j = 0; j < 7; ++j)
                if (candidate.intervals[static_cast<size_t>(j)] == scale.intervals[static_cast<size_t>(i)])
                {
                    ++shared;
                    weight += 1 << (scale.count - 1 - i);
                }
        if (shared > bestShared || (shared == bestShared && weight > bestWeight))
        {
            best = &candidate;
            bestShared = shared;
            bestWeight = weight;
        }
    }
    return *best;
}

Spelling spellingOf(const Melody& m)
{
    const Scale& scale = parentScale(melodyScales[static_cast<size_t>(juce::jlimit(0, 11, m.scale))]);
    const int key = pitchClass(m.key);
    Spelling best;
    int bestCost = 1000;
    // A white key is its own letter; a black one the sharp of the letter below or the flat of
    // the letter above. The sharp comes first and so wins a tie, as the ROOT NOTE box names it.
    const bool white = isWhiteKey(key);
    for (int letter = 0; letter < 7; ++letter)
    {
        const int acc = accidentalOf(key, letter);
        if (white ? acc != 0 : std::abs(acc) != 1)
            continue;
        Spelling s;
        int cost = 0;
        if (spell(key, scale, letter, s, cost) && cost < bestCost)
        {
            best = s;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace

juce::String pitchClassName(const Melody& m, int pc)
{
    pc = pitchClass(pc);
    const Spelling s = spellingOf(m);
    const int acc = s.accidental[static_cast<size_t>(pc)];
    // A white key keeps its own letter (E#, B#, Cb and Fb read as F, C, B and E).
    if (isWhiteKey(pc))
        return flatNames[pc];
    if (acc == 2) // outside the scale
        return s.flats ? flatNames[pc] : sharpName(pc);
    return acc < 0 ? flatNames[pc] : sharpName(pc);
}

juce::String noteName(const Melody& m, int midiNote)
{
    return pitchClassName(m, midiNote) + juce::String(midiNote / 12 - 1);
}

} // namespace tavr
