#pragma once

// What the sequencer's tests share: a plain phrase, the events of a call, random phrases.

#include "engine/sequencer.h"
#include "model/compose.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace velto
{
inline void PrintTo(const Event& e, std::ostream* os)
{
    *os << "{" << e.sample << ", " << e.note << ", " << e.velocity << "}";
}
} // namespace velto

namespace sequencer_rig
{
using velto::Event;
using velto::Sequencer;
using Events = std::vector<Event>;

constexpr double b120 = 1.0 / 24000.0; // 120 BPM at 48 kHz

// 16 steps of degree 0 in C, octave 1, "Mono acid": note 48 on every step.
inline tavr::Melody plainSixteen(int gate = 50)
{
    tavr::Melody m;
    m.length = 16;
    m.gate = gate;
    return m;
}

inline Events eventsOf(const Sequencer& s)
{
    Events out;
    for (int i = 0; i < s.eventCount(); ++i)
        out.push_back(s.event(i));
    return out;
}

inline int soundingCount(const Sequencer& s)
{
    int n = 0;
    for (int note = 0; note < 128; ++note)
        n += s.isSounding(note) ? 1 : 0;
    return n;
}

inline tavr::Melody randomMelody(std::mt19937& rng)
{
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    tavr::Melody m;
    m.key = pick(0, 11);
    m.octave = pick(0, 2);
    m.scale = pick(0, 11);
    m.harmony = pick(0, 7);
    m.length = pick(1, 64);
    m.range = pick(1, 3);
    m.density = pick(10, 100);
    m.slides = pick(0, 100);
    m.accents = pick(0, 100);
    m.gate = pick(10, 95);
    m.swing = pick(0, 60);
    m.tempo = pick(40, 240);
    m.seed = static_cast<uint32_t>(pick(1, 1 << 30));
    tavr::composeSteps(m, m.seed, false);
    return m;
}

// Every step gets a velocity, a length, a chance, a ratchet and an octave, some automatic.
inline void addExpression(tavr::Melody& m, unsigned seed)
{
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (auto& step : m.steps)
    {
        step.velocity = pick(0, 1) == 0 ? 0 : pick(1, 127);
        step.gate = pick(0, 1) == 0 ? 0 : pick(10, 95);
        const int kind = pick(0, 3); // always, half of the cycles, or any chance
        step.chance = kind == 0 ? 100 : kind == 1 ? 50 : pick(0, 100);
        step.ratchet = pick(1, 4);
        step.octave = pick(-1, 1);
    }
}
} // namespace sequencer_rig
