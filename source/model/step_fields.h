#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavr
{

// The expression of one step beyond its pitch and flags, in the order of the step record and
// of stored data.
enum class StepField
{
    velocity, // of the step's notes
    gate,     // the step's note length, in percent of a step
    chance,   // percent of the cycles in which the step plays
    ratchet,  // hits the step is split into
    octave,   // shift of the step's notes, in octaves
    cc,       // value of the phrase's controller sent at the step's onset
};

constexpr int stepFieldCount = 6;

// One step field as every part of the instrument reads it: its name in stored data, the values
// it takes and the value of a fresh step. The fresh value of velocity and gate (0) lies outside
// their range and means automatic: the accent's velocity, the phrase's NOTE LENGTH; that of the
// controller (-1) means none is sent. The fresh value of every field plays the step exactly as a
// step without the field.
struct StepFieldInfo
{
    StepField id;
    const char* name;
    int32_t low, high;
    int32_t defaultValue;
};

inline constexpr std::array<StepFieldInfo, stepFieldCount> stepFieldTable{{
    {StepField::velocity, "velocity", 1, 127, 0},
    {StepField::gate, "gate", 10, 95, 0},
    {StepField::chance, "chance", 0, 100, 100},
    {StepField::ratchet, "ratchet", 1, 4, 1},
    {StepField::octave, "octave", -1, 1, 0},
    {StepField::cc, "cc", 0, 127, -1},
}};

constexpr const StepFieldInfo& info(StepField f)
{
    return stepFieldTable[static_cast<size_t>(f)];
}

// Whether the field's fresh value lies outside its range: a value the phrase decides (velocity,
// gate) or none at all (cc).
constexpr bool hasAutomatic(StepField f)
{
    return info(f).defaultValue < info(f).low || info(f).defaultValue > info(f).high;
}

constexpr bool accepts(StepField f, int64_t value)
{
    const auto& i = info(f);
    return value == i.defaultValue || (value >= i.low && value <= i.high);
}

} // namespace tavr
