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

void composeSteps(Melody& melody, uint32_t state, bool variation)
{
    const int count = melodyScales[static_cast<size_t>(melody.scale)].count;
    const int range = melody.range;
    const int degrees = range * count;
    const int top = degrees - 1;
    const int length = melody.length;
    const auto& roots = progressionRoots[static_cast<size_t>(melody.progression)];
    const auto draw = [&state] { return nextRandom(state); };

    int walk = 0; // running degree of the "Flow / Goa" contour; may dip below 0 before clamping
    for (int i = 0; i < length; ++i)
    {
        const int quarter = std::min((4 * i) / length, 3);
        const int root = roots[static_cast<size_t>(quarter)] % count;
        const bool beat = i % 4 == 0;

        int d = root;
        switch (static_cast<Contour>(melody.style))
        {
        case Contour::arpeggio:
        {
            const uint32_t r1 = draw();
            if (!beat)
            {
                d = root + 2 * static_cast<int>(r1 % 3);
                if (draw() % 5 == 0)
                    d += count;
            }
            break;
        }
        case Contour::flow:
        {
            const uint32_t r1 = draw();
            if (!beat)
                d = std::clamp(walk + static_cast<int>(r1 % 5) - 2, 0, top);
            break;
        }
        case Contour::scatter:
        {
            const uint32_t r1 = draw();
            if (!beat)
                d = static_cast<int>(r1 % static_cast<uint32_t>(degrees));
            break;
        }
        case Contour::spiral: // no draw
            d = beat ? root + count * ((i / count) % range) : (root + (i % degrees)) % degrees;
            break;
        }

        const uint32_t rRest = draw();
        const uint32_t rAccent = draw();
        const uint32_t rSlide = draw();

        Step& step = melody.steps[static_cast<size_t>(i)];
        // Locked steps consume their draws all the same, so a lock never shifts the other steps.
        if (step.locked)
        {
            walk = step.degree;
            continue;
        }
        if (variation && draw() % 100 > 44)
        {
            walk = step.degree;
            continue;
        }
        step.degree = std::clamp(d, 0, top);
        step.rest = rRest % 100 >= static_cast<uint32_t>(melody.density) && i != 0;
        step.accent = rAccent % 100 < static_cast<uint32_t>(melody.accents);
        step.slide = rSlide % 100 < static_cast<uint32_t>(melody.slides);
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
        melody.style = p.style;
        melody.harmony = p.harmony;
        melody.progression = p.progression;
        melody.density = p.density;
        melody.accents = p.accents;
        melody.slides = p.slides;
        melody.gate = p.gate;
    }
}

} // namespace tavr
