#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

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
    contour, // stored and on the command line as "style"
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
// command line, the values it takes (every integer from low to high) and the value of a fresh
// melody. A chosen setting's labels name its values from low up, unless it lists the values
// they name (the phrase length names its bars: 16, 32 and 64 steps).
struct SettingInfo
{
    Setting id;
    const char* name;
    int32_t low, high;
    int32_t defaultValue;
    const int32_t* labelled = nullptr;
    int labelledCount = 0;
};

inline constexpr int32_t barLengths[] = {16, 32, 64};

inline constexpr std::array<SettingInfo, settingCount> settingTable{{
    {Setting::key, "key", 0, 11, 0},
    {Setting::octave, "octave", 0, 2, 1},
    {Setting::scale, "scale", 0, 11, 0},
    {Setting::harmony, "harmony", 0, 7, 0},
    {Setting::progression, "progression", 0, 4, 0},
    {Setting::length, "length", 1, 64, 32, barLengths, 3},
    {Setting::contour, "style", 0, 3, 0},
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
    return info(s).high - info(s).low + 1;
}

constexpr int32_t valueAt(Setting s, int index)
{
    return info(s).low + index;
}

constexpr int indexOf(Setting s, int64_t value)
{
    const auto& i = info(s);
    return value >= i.low && value <= i.high ? static_cast<int>(value - i.low) : -1;
}

constexpr bool accepts(Setting s, int64_t value)
{
    return indexOf(s, value) >= 0;
}

// The value that label k of a chosen setting names, and the label that names a value (-1 when
// none does: a phrase of 13 steps has no name among the bars).
constexpr int32_t labelledValue(Setting s, int k)
{
    const auto& i = info(s);
    return i.labelled != nullptr ? i.labelled[k] : valueAt(s, k);
}

constexpr int labelIndex(Setting s, int64_t value)
{
    const auto& i = info(s);
    if (i.labelled == nullptr)
        return indexOf(s, value);
    for (int k = 0; k < i.labelledCount; ++k)
        if (i.labelled[k] == value)
            return k;
    return -1;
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

// A phrase length as the window's lines give it: whole bars as "2 bars" (also "1 bars"), any
// other length in steps ("13 steps", "1 step").
std::string lengthText(int32_t length);

} // namespace tavr
