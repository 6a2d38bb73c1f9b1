#pragma once

#include "model/settings.h"
#include "model/step_fields.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tavr
{

// One sixteenth-note step of a phrase: its pitch, its flags and its expression. A fresh step
// holds every step field's default.
struct Step
{
    int32_t degree = 0;
    bool rest = false;
    bool accent = false;
    bool slide = false;
    bool locked = false;
    int32_t velocity = info(StepField::velocity).defaultValue;
    int32_t gate = info(StepField::gate).defaultValue;
    int32_t chance = info(StepField::chance).defaultValue;
    int32_t ratchet = info(StepField::ratchet).defaultValue;
    int32_t octave = info(StepField::octave).defaultValue;
    int32_t cc = info(StepField::cc).defaultValue;

    bool operator==(const Step& o) const
    {
        return degree == o.degree && rest == o.rest && accent == o.accent && slide == o.slide &&
               locked == o.locked && velocity == o.velocity && gate == o.gate && chance == o.chance &&
               ratchet == o.ratchet && octave == o.octave && cc == o.cc;
    }
    bool operator!=(const Step& o) const { return !(*this == o); }
};

constexpr int maxSteps = 64;

// The whole phrase as one plain value: copied by value across owners and threads. A fresh
// melody holds every setting's default.
struct Melody
{
    // Not an aggregate: GCC 12 builds some value-initialised aggregate melodies (Melody{}) with
    // all but the first few steps at zero instead of a fresh step's values.
    Melody() noexcept {}

    int32_t key = info(Setting::key).defaultValue;
    int32_t octave = info(Setting::octave).defaultValue;
    int32_t scale = info(Setting::scale).defaultValue;
    int32_t harmony = info(Setting::harmony).defaultValue;
    int32_t progression = info(Setting::progression).defaultValue;
    int32_t length = info(Setting::length).defaultValue;
    int32_t contour = info(Setting::contour).defaultValue; // the window's MELODY CONTOUR
    int32_t range = info(Setting::range).defaultValue;
    int32_t density = info(Setting::density).defaultValue;
    int32_t accents = info(Setting::accents).defaultValue;
    int32_t slides = info(Setting::slides).defaultValue;
    int32_t gate = info(Setting::gate).defaultValue;
    int32_t swing = info(Setting::swing).defaultValue;
    int32_t tempo = info(Setting::tempo).defaultValue;
    int32_t ccNumber = info(Setting::ccNumber).defaultValue;
    uint32_t seed = 1;
    std::array<Step, maxSteps> steps{};

    bool operator==(const Melody& o) const
    {
        return key == o.key && octave == o.octave && scale == o.scale && harmony == o.harmony &&
               progression == o.progression && length == o.length && contour == o.contour &&
               range == o.range && density == o.density && accents == o.accents && slides == o.slides &&
               gate == o.gate && swing == o.swing && tempo == o.tempo && ccNumber == o.ccNumber &&
               seed == o.seed && steps == o.steps;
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

constexpr int maxVoices = 4;  // the largest harmony mode
constexpr int maxRatchet = 4; // hits of one step

// The notes of one step: its hits in time order, each with its voices in voice order.
struct StepNotes
{
    std::array<NoteSpan, maxVoices * maxRatchet> notes{};
    int count = 0;

    const NoteSpan* begin() const { return notes.data(); }
    const NoteSpan* end() const { return notes.data() + count; }
};

struct Voices
{
    std::array<int, maxVoices> pitches{};
    int count = 0;
};

// The melody's value of a setting, the step's value of a step field.
int32_t& valueOf(Melody& m, Setting s);
int32_t valueOf(const Melody& m, Setting s);
int32_t& valueOf(Step& step, StepField f);
int32_t valueOf(const Step& step, StepField f);

// A step with its expression back at the fresh values: what composing writes.
void clearExpression(Step& step);

// The value a step plays a field with: an automatic velocity or gate resolved (the accent's
// velocity, the phrase's NOTE LENGTH), every other value as it is (-1: no controller).
int32_t playedValue(const Melody& m, const Step& step, StepField f);

bool isValid(const Melody& m);

// Number of degrees available to the melody: range x the scale's degrees per octave.
int degreeCount(const Melody& m);

int degreePitch(const Melody& m, int degree);
Voices harmonyVoices(const Melody& m, int degree);

// Beat at which step i sounds, swing included. stepOnset(m, length) is the phrase end, length x
// 0.25 beat unswung whatever the length, so a phrase of an odd length loops on the grid.
double stepOnset(const Melody& m, int i);

// Whether live step n plays in cycle k of the looping phrase (cycle k lasts from beat k x length / 4
// to the next): never for a rest; else by the step's chance, decided by the seed, the cycle and
// the step alone, so that every playback, render and export of a cycle gives the same take.
bool stepPlays(const Melody& m, int64_t cycle, int n);

// The timed notes of live step n of a valid melody when it plays, given whether step n + 1 plays
// in the same cycle (a step that does not play counts as a rest for the one before it).
// Allocation-free for the audio thread.
StepNotes stepNotes(const Melody& m, int n, bool nextPlays = true);

// The notes of live step n in cycle k, times from the cycle's start: none when it does not play.
StepNotes cycleStepNotes(const Melody& m, int64_t cycle, int n);

// The value live step n sends to the phrase's controller at its onset in cycle k, once however
// many hits it has: -1 when it holds none or does not play in that cycle (a rest, or its chance
// leaves it out), so that the controller follows the notes it shapes.
int32_t cycleStepController(const Melody& m, int64_t cycle, int n);

} // namespace tavr
