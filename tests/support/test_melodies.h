#pragma once

#include "model/melody.h"

namespace test_melodies
{

// A valid melody that differs from the defaults in every field, dormant steps included.
inline tavr::Melody rich()
{
    tavr::Melody m;
    m.key = 7;
    m.octave = 2;
    m.scale = 9;
    m.harmony = 3;
    m.progression = 2;
    m.length = 16;
    m.style = 2;
    m.range = 3;
    m.density = 70;
    m.accents = 20;
    m.slides = 40;
    m.gate = 80;
    m.swing = 40;
    m.tempo = 174;
    m.seed = 4294967295u;
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = (i * 5) % 21;
        s.rest = i % 7 == 0;
        s.accent = i % 3 == 0;
        s.slide = i % 4 == 1;
        s.locked = i % 9 == 2;
    }
    return m;
}

// 16 steps climbing C natural minor from C3 (note 48), no rests, gate 65: at 120 BPM and 48 kHz
// a step every 6000 samples, each note 3900 samples long.
inline tavr::Melody climbingSixteen()
{
    tavr::Melody m;
    m.length = 16;
    for (int i = 0; i < 16; ++i)
        m.steps[static_cast<size_t>(i)].degree = i % 7;
    return m;
}

} // namespace test_melodies
