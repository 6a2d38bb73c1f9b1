#pragma once

#include "model/settings.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tavr
{

// One sixteenth-note step of a phrase.
struct Step
{
    int32_t degree = 0;
    bool rest = false;
    bool accent = false;
    bool slide = false;
    bool locked = false;

    bool operator==(const Step& o) const
    {
        return degree == o.degree && rest == o.rest && accent == o.accent && slide == o.slide &&
               locked == o.locked;
    }
    bool operator!=(const Step& o) const { return !(*this == o); }
};

constexpr int maxSteps = 64;

// The whole phrase as one plain value: copied by value across owners and threads. A fresh
// melody holds every setting's default.
struct Melody
{
    int32_t key = info(Setting::key).defaultValue;
    int32_t octave = info(Setting::octave).defaultValue;
    int32_t scale = info(Setting::scale).defaultValue;
    int32_t harmony = info(Setting::harmony).defaultValue;
    int32_t progression = info(Setting::progression).defaultValue;
    int32_t length = info(Setting::length).defaultValue;
    int32_t style = info(Setting::style).defaultValue;
    int32_t range = info(Setting::range).defaultValue;
    int32_t density = info(Setting::density).defaultValue;
    int32_t accents = info(Setting::accents).defaultValue;
    int32_t slides = info(Setting::slides).defaultValue;
    int32_t gate = info(Setting::gate).defaultValue;
    int32_t swing = info(Setting::swing).defaultValue;
    int32_t tempo = info(Setting::tempo).defaultValue;
    uint32_t seed = 1;
    std::array<Step, maxSteps> steps{};

    bool operator==(const Melody& o) const
    {
        return key == o.key && octave == o.octave && scale == o.scale && harmony == o.harmony &&
               progression == o.progression && length == o.length && style == o.style && range == o.range &&
               density == o.density && accents == o.accents && slides == o.slides && gate == o.gate &&
               swing == o.swing && tempo == o.tempo && seed == o.seed && steps == o.steps;
    }
    bool operator!=(const Melody& o) const { return !(*this == o); }
};

static_assert(std::is_trivially_copyable<Melody>::value, "a melody is copied as one block under a lock");

// One timed note of a step; times in beats from the phrase start.
struct NoteSpan
{
    int pitch = 0;
    int velocity = 0;
    double start = 0.0;
    double end = 0.0;
};

// Up to four voices per step (the largest harmony mode).
struct StepNotes
{
    std::array<NoteSpan, 4> notes{};
    int count = 0;

    const NoteSpan* begin() const { return notes.data(); }
    const NoteSpan* end() const { return notes.data() + count; }
};

struct Voices
{
    std::array<int, 4> pitches{};
    int count = 0;
};

// The melody's value of a setting.
int32_t& valueOf(Melody& m, Setting s);
int32_t valueOf(const Melody& m, Setting s);

bool isValid(const Melody& m);

// Number of degrees available to the melody: range x the scale's degrees per octave.
int degreeCount(const Melody& m);

int degreePitch(const Melody& m, int degree);
Voices harmonyVoices(const Melody& m, int degree);

// Beat at which step i sounds, swing included; stepOnset(m, length) is the phrase end.
double stepOnset(const Melody& m, int i);

// The timed notes of live step n of a valid melody; allocation-free for the audio thread.
StepNotes stepNotes(const Melody& m, int n);

} // namespace tavr
