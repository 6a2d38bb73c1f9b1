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
    m.contour = 2;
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

// Every step, dormant ones too, with a value of its own in every step field, some automatic:
// velocities, lengths in steps of 5 %, chances of 25 to 75, ratchets 1 to 4, octaves -1 to +1.
inline tavr::Melody withExpression(tavr::Melody m)
{
    for (int i = 0; i < tavr::maxSteps; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.velocity = i % 3 == 0 ? 0 : 20 + (7 * i) % 108;
        s.gate = i % 4 == 0 ? 0 : 15 + 5 * (i % 15);
        s.chance = 25 + ((i * 50) / 15) % 51;
        s.ratchet = 1 + i % 4;
        s.octave = i % 3 - 1;
    }
    return m;
}

// 16 steps using every step field, with slides, accents, a rest and "Scale thirds". No swing and
// lengths in steps of 5 %, so that every note time falls on a MIDI tick.
inline tavr::Melody everyField()
{
    tavr::Melody m;
    m.length = 16;
    m.harmony = 2;
    m.gate = 65;
    m.seed = 4242;
    for (int i = 0; i < m.length; ++i)
    {
        auto& s = m.steps[static_cast<size_t>(i)];
        s.degree = (i * 3) % 14;
        s.accent = i % 5 == 0;
        s.slide = i % 6 == 2;
    }
    m.steps[9].rest = true;
    return withExpression(m);
}

} // namespace test_melodies
