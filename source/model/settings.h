#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavr
{

// The fifteen settings of a melody, in the order of the melody record, of stored data
// and of the window's controls.
enum class Setting
{
    key,
    octave,
    scale,
    harmony,
    progression,
    length,
    style,
    range,
    density,
    accents,
    slides,
    gate,
    swing,
    tempo,
    ccNumber, // the controller the steps' cc values are sent to
};

constexpr int settingCount = 15;

// One setting as every part of the instrument reads it: its name in stored data and on the
// command line, the values it takes and the value of a fresh melody. A setting takes every
// integer from low to high, unless it lists its values (the phrase length: 16, 32 or 64).
struct SettingInfo
{
    Setting id;
    const char* name;
    int32_t low, high;
    int32_t defaultValue;
    const int32_t* listed = nullptr;
    int listedCount = 0;
};

inline constexpr int32_t lengthValues[] = {16, 32, 64};

inline constexpr std::array<SettingInfo, settingCount> settingTable{{
    {Setting::key, "key", 0, 11, 0},
    {Setting::octave, "octave", 0, 2, 1},
    {Setting::scale, "scale", 0, 11, 0},
    {Setting::harmony, "harmony", 0, 7, 0},
    {Setting::progression, "progression", 0, 4, 0},
    {Setting::length, "length", 16, 64, 32, lengthValues, 3},
    {Setting::style, "style", 0, 3, 0},
    {Setting::range, "range", 1, 3, 2},
    {Setting::density, "density", 10, 100, 85},
    {Setting::accents, "accents", 0, 100, 35},
    {Setting::slides, "slides", 0, 100, 25},
    {Setting::gate, "gate", 10, 95, 65},
    {Setting::swing, "swing", 0, 60, 0},
    {Setting::tempo, "tempo", 40, 240, 145},
    {Setting::ccNumber, "ccNumber", 1, 119, 74},
}};

constexpr const SettingInfo& info(Setting s)
{
    return settingTable[static_cast<size_t>(s)];
}

// How many values the setting takes, the value at an index (in ascending order) and the index
// of a value (-1 when the setting does not take it).
constexpr int valueCount(Setting s)
{
    const auto& i = info(s);
    return i.listed != nullptr ? i.listedCount : i.high - i.low + 1;
}

constexpr int32_t valueAt(Setting s, int index)
{
    const auto& i = info(s);
    return i.listed != nullptr ? i.listed[index] : i.low + index;
}

constexpr int indexOf(Setting s, int64_t value)
{
    const auto& i = info(s);
    if (i.listed == nullptr)
        return value >= i.low && value <= i.high ? static_cast<int>(value - i.low) : -1;
    for (int k = 0; k < i.listedCount; ++k)
        if (i.listed[k] == value)
            return k;
    return -1;
}

constexpr bool accepts(Setting s, int64_t value)
{
    return indexOf(s, value) >= 0;
}

// The names of a chosen setting's values, in value order, as the window lists them; a setting
// measured in numbers (density, tempo, ...) has none.
struct SettingLabels
{
    const char* const* names = nullptr;
    int count = 0;

    const char* const* begin() const { return names; }
    const char* const* end() const { return names + count; }
};

SettingLabels labels(Setting s);

} // namespace tavr
