/*
 * Holds the constant tables of scales, harmonies, progressions and contours. An entry's position
 * is the value its setting takes, so reordering entries changes what a stored value names.
 */
#include "model/tables.h"

namespace tavr
{

// Intervals are semitones above the root, ascending. Only the first count entries belong to the
// scale: the two zeros ending "Whole tone" are padding.
const std::array<Scale, 12> melodyScales{{
    {"Natural minor", {0, 2, 3, 5, 7, 8, 10, 0}, 7},
    {"Major / Ionian", {0, 2, 4, 5, 7, 9, 11, 0}, 7},
    {"Dorian", {0, 2, 3, 5, 7, 9, 10, 0}, 7},
    {"Phrygian", {0, 1, 3, 5, 7, 8, 10, 0}, 7},
    {"Lydian", {0, 2, 4, 6, 7, 9, 11, 0}, 7},
    {"Mixolydian", {0, 2, 4, 5, 7, 9, 10, 0}, 7},
    {"Locrian", {0, 1, 3, 5, 6, 8, 10, 0}, 7},
    {"Harmonic minor", {0, 2, 3, 5, 7, 8, 11, 0}, 7},
    {"Melodic minor", {0, 2, 3, 5, 7, 9, 11, 0}, 7},
    {"Phrygian dominant", {0, 1, 4, 5, 7, 8, 10, 0}, 7},
    {"Minor pentatonic", {0, 3, 5, 7, 10, 0, 0, 0}, 5},
    {"Whole tone", {0, 2, 4, 6, 8, 10, 0, 0}, 6},
}};

const std::array<const char*, 8> harmonyNames{
    "Mono acid",       "Octaves",           "Scale thirds", "Scale fifths",
    "Diatonic triads", "Diatonic sevenths", "Sus 2",        "Sus 4"};

const std::array<const char*, 5> progressionNames{"Root pedal", "i - VI - III - VII", "i - iv - v - i",
                                                  "i - VII - VI - VII", "i - II - v - i"};

// Rows run parallel to progressionNames and hold scale degrees counted from 0, so "i - VI - III -
// VII" is 0, 5, 2, 6.
const std::array<std::array<int, 4>, 5> progressionRoots{{
    {0, 0, 0, 0},
    {0, 5, 2, 6},
    {0, 3, 4, 0},
    {0, 6, 5, 6},
    {0, 1, 4, 0},
}};

const std::array<const char*, 4> contourNames{"Arpeggio", "Flow / Goa", "Psy scatter", "Scale spiral"};

} // namespace tavr
