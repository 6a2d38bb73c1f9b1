#include "model/compose.h"

#include "model/tables.h"

#include <algorithm>

namespace tavr
{

uint32_t nextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

uint32_t nextSeed(uint32_t seed)
{
    return seed == 0xffffffffu ? 1u : seed + 1u;
}

namespace
{
// Where a step of the phrase stands for the contours, and what they draw from.
struct StepPlace
{
    int index; // step number
    int root;  // degree of the chord root of its quarter of the phrase
    bool beat; // the step starts a beat
    int walk;  // the degree the "Flow / Goa" walk has reached
};

// The degree a contour gives a step, before clamping to the range; draws as many random
// numbers as the contour needs, so every step of a composition consumes the same draws.
int contourDegree(Contour contour, const StepPlace& at, int count, int range, uint32_t& state)
{
    const int degrees = range * count;
    switch (contour)
    {
    case Contour::arpeggio:
    {
        const uint32_t r1 = nextRandom(state);
        if (at.beat)
            return at.root;
        const int d = at.root + 2 * static_cast<int>(r1 % 3);
        return nextRandom(state) % 5 == 0 ? d + count : d;
    }
    case Contour::flow:
    {
        const uint32_t r1 = nextRandom(state);
        return at.beat ? at.root : std::clamp(at.walk + static_cast<int>(r1 % 5) - 2, 0, degrees - 1);
    }
    case Contour::scatter:
    {
        const uint32_t r1 = nextRandom(state);
        return at.beat ? at.root : static_cast<int>(r1 % static_cast<uint32_t>(degrees));
    }
    case Contour::spiral: // no draw
        return at.beat ? at.root + count * ((at.index / count) % range)
                       : (at.root + (at.index % degrees)) % degrees;
    }
    return at.root;
}
} // namespace

void composeSteps(Melody& melody, uint32_t state, bool variation)
{
    const int count = melodyScales[static_cast<size_t>(melody.scale)].count;
    const int top = melody.range * count - 1;
    const int length = melody.length;
    const auto& roots = progressionRoots[static_cast<size_t>(melody.progression)];

    int walk = 0; // running degree of the "Flow / Goa" contour; may dip below 0 before clamping
    for (int i = 0; i < length; ++i)
    {
        const int quarter = std::min((4 * i) / length, 3);
        const StepPlace at{i, roots[static_cast<size_t>(quarter)] % count, i % 4 == 0, walk};
        const int d = contourDegree(static_cast<Contour>(melody.contour), at, count, melody.range, state);

        const uint32_t rRest = nextRandom(state);
        const uint32_t rAccent = nextRandom(state);
        const uint32_t rSlide = nextRandom(state);

        Step& step = melody.steps[static_cast<size_t>(i)];
        // Locked steps consume their draws all the same, so a lock never shifts the other steps.
        if (step.locked || (variation && nextRandom(state) % 100 > 44))
        {
            walk = step.degree;
            continue;
        }
        step.degree = std::clamp(d, 0, top);
        step.rest = rRest % 100 >= static_cast<uint32_t>(melody.density) && i != 0;
        step.accent = rAccent % 100 < static_cast<uint32_t>(melody.accents);
        step.slide = rSlide % 100 < static_cast<uint32_t>(melody.slides);
        // A composed step plays as the seed gives it: its expression starts afresh.
        clearExpression(step);
        walk = step.degree;
    }
}

const std::array<StartingPoint, 4> startingPoints{{
    {1, "Goa spiral", 9, 1, 0, 0, 95, 35, 40, 65},
    {2, "Psy acid", 3, 2, 0, 0, 85, 55, 25, 45},
    {3, "Uplifting trance", 0, 0, 2, 1, 85, 35, 25, 65},
    {4, "Progressive pulse", 7, 1, 0, 0, 65, 35, 25, 55},
}};

void applyStartingPointSettings(Melody& melody, int id)
{
    melody.range = 2;
    melody.density = 85;
    melody.accents = 35;
    melody.slides = 25;
    melody.harmony = 0;
    melody.progression = 0;
    melody.gate = 65;
    melody.swing = 0;
    for (const auto& p : startingPoints)
    {
        if (p.id != id)
            continue;
        melody.scale = p.scale;
        melody.contour = p.contour;
        melody.harmony = p.harmony;
        melody.progression = p.progression;
        melody.density = p.density;
        melody.accents = p.accents;
        melody.slides = p.slides;
        melody.gate = p.gate;
    }
}

} // namespace tavr
