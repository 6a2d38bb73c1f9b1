/*
 * Builds the starting phrase over a default-constructed melody, settings first and then the 32
 * live steps, so anything not written here keeps its default.
 */
#include "model/initial_melody.h"

#include <array>
#include <cstddef>

namespace tavr
{

Melody initialMelody()
{
    Melody m;
    m.key = 0;
    m.octave = 1;
    m.scale = 9;   // Phrygian dominant
    m.harmony = 0; // Mono acid
    m.progression = 0;
    m.length = 32;
    m.contour = 1; // Flow / Goa
    m.range = 2;
    m.density = 85;
    m.accents = 35;
    m.slides = 25;
    m.gate = 65;
    m.swing = 0;
    m.tempo = 145;
    m.seed = 1;

    // The index is the step number; steps 32 to 63 stay fresh.
    constexpr std::array<int, 32> degrees{0, 1, 3, 3, 0, 2, 3, 2, 0, 2, 3, 4, 0, 2, 3, 1,
                                          0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    // These lists hold step numbers and may overlap: step 6 is a rest, accented and sliding, and
    // the rest silences it.
    constexpr std::array<int, 6> rests{3, 5, 6, 11, 14, 27};
    constexpr std::array<int, 12> accents{4, 6, 7, 9, 13, 14, 15, 20, 21, 25, 28, 31};
    constexpr std::array<int, 8> slides{1, 4, 6, 8, 17, 22, 29, 31};

    for (std::size_t i = 0; i < degrees.size(); ++i)
        m.steps[i].degree = degrees[i];
    for (int i : rests)
        m.steps[static_cast<std::size_t>(i)].rest = true;
    for (int i : accents)
        m.steps[static_cast<std::size_t>(i)].accent = true;
    for (int i : slides)
        m.steps[static_cast<std::size_t>(i)].slide = true;
    return m;
}

} // namespace tavr
