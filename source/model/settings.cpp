/*
 * Supplies the display names of the settings chosen by name and words a phrase length. A request
 * goes through labels(), which picks the table for the setting, and of(), which wraps it as a
 * pointer and a count. Callers therefore get a view, and since every table has static storage the
 * view stays valid while the program runs. Scale and controller names are put together on first
 * request.
 */
#include "model/settings.h"

#include "model/tables.h"

#include <string>

namespace tavr
{
namespace
{
const char* const keyNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
const char* const octaveNames[] = {"Low / C2", "Mid / C3", "High / C4"};
// In the order of barLengths, which holds the value each label names: index 1 is 32 steps.
const char* const lengthNames[] = {"1 bar / 16 steps", "2 bars / 32 steps", "4 bars / 64 steps"};
const char* const rangeNames[] = {"1 octave", "2 octaves", "3 octaves"};

// The count is deduced from the array, so it follows when a name is added or removed.
template <size_t n> SettingLabels of(const char* const (&names)[n])
{
    return {names, static_cast<int>(n)};
}

template <size_t n> SettingLabels of(const std::array<const char*, n>& names)
{
    return {names.data(), static_cast<int>(n)};
}

// Collects the names out of the Scale records, because SettingLabels needs the pointers side by
// side in one array.
const std::array<const char*, 12>& scaleNames()
{
    static const auto names = []
    {
        std::array<const char*, 12> out{};
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = melodyScales[i].name;
        return out;
    }();
    return names;
}

// The controller numbers 1..119, the common ones by what they usually control.
const std::array<const char*, 119>& controllerNames()
{
    static const auto names = []
    {
        struct Named
        {
            int number;
            const char* name;
        };
        const Named named[] = {{1, "Mod wheel (1)"},    {7, "Volume (7)"},         {10, "Pan (10)"},
                               {11, "Expression (11)"}, {71, "Resonance (71)"},    {72, "Release (72)"},
                               {73, "Attack (73)"},     {74, "Filter cutoff (74)"}};
        // Static because the returned pointers lead into these strings, which must outlive the
        // lambda.
        static std::array<std::string, 119> texts;
        std::array<const char*, 119> out{};
        for (size_t i = 0; i < out.size(); ++i)
        {
            // Controller numbers start at 1, so index 73 first gets "CC 74" and is then
            // overwritten with "Filter cutoff (74)".
            texts[i] = "CC " + std::to_string(i + 1);
            for (const auto& n : named)
                if (n.number == static_cast<int>(i + 1))
                    texts[i] = n.name;
            // Taken once the text is final, since assigning to a string can invalidate its earlier
            // c_str().
            out[i] = texts[i].c_str();
        }
        return out;
    }();
    return names;
}
} // namespace

SettingLabels labels(Setting s)
{
    switch (s)
    {
    case Setting::key:
        return of(keyNames);
    case Setting::octave:
        return of(octaveNames);
    case Setting::scale:
        return of(scaleNames());
    case Setting::harmony:
        return of(harmonyNames);
    case Setting::progression:
        return of(progressionNames);
    case Setting::length:
        return of(lengthNames);
    case Setting::contour:
        return of(contourNames);
    case Setting::range:
        return of(rangeNames);
    case Setting::density:
    case Setting::accents:
    case Setting::slides:
    case Setting::gate:
    case Setting::swing:
    case Setting::tempo:
        break;
    case Setting::ccNumber:
        return of(controllerNames());
    }
    return {};
}

std::string lengthText(int32_t length)
{
    // 48 gives "3 bars", while 24 is no whole number of bars and gives "24 steps".
    if (length % 16 == 0)
        return std::to_string(length / 16) + " bars";
    return std::to_string(length) + (length == 1 ? " step" : " steps");
}

} // namespace tavr
