#pragma once

#include <array>
#include <cstddef>

namespace tavr
{

// The instrument's host parameters, in the order hosts list them.
enum class HostParameter
{
    follow,
    monitor,
    level,
    tone,
    transpose,
};

constexpr int hostParameterCount = 5;

// One host parameter as every part of the instrument builds it: the processor's layout, the
// state reader's checks, the window's attachments and the engine's view of the values. A
// switch takes 0 and 1, a choice the indices of its labels; only a continuous parameter takes
// fractions of its range.
struct HostParameterInfo
{
    enum class Kind
    {
        toggle,
        continuous,
        choice,
    };

    HostParameter parameter;
    const char* id; // in stored states and for hosts' automation; never changes
    const char* name;
    Kind kind;
    float low, high, defaultValue;
    const char* const* labels = nullptr; // a choice's names for hosts, in index order
    int labelCount = 0;

    bool wholeNumbers() const { return kind != Kind::continuous; }
};

inline constexpr const char* toneLabels[] = {"Soft pluck", "Bright pluck", "Pure sine"};
inline constexpr const char* transposeLabels[] = {"Off", "Follow keys"};

inline constexpr std::array<HostParameterInfo, hostParameterCount> hostParameterTable{{
    {HostParameter::follow, "follow", "Follow DAW", HostParameterInfo::Kind::toggle, 0.0f, 1.0f, 1.0f},
    {HostParameter::monitor, "monitor", "Preview sound", HostParameterInfo::Kind::toggle, 0.0f, 1.0f, 1.0f},
    {HostParameter::level, "level", "Preview level", HostParameterInfo::Kind::continuous, 0.0f, 0.5f, 0.18f},
    {HostParameter::tone, "tone", "Preview tone", HostParameterInfo::Kind::choice, 0.0f, 2.0f, 0.0f,
     toneLabels, 3},
    {HostParameter::transpose, "transpose", "Transpose", HostParameterInfo::Kind::choice, 0.0f, 1.0f, 0.0f,
     transposeLabels, 2},
}};

// Every row is there, in the order of HostParameter.
constexpr bool tableIsComplete()
{
    for (size_t i = 0; i < hostParameterTable.size(); ++i)
        if (hostParameterTable[i].parameter != static_cast<HostParameter>(i) ||
            hostParameterTable[i].id == nullptr)
            return false;
    return true;
}
static_assert(tableIsComplete(), "one row per host parameter, in order");

constexpr const HostParameterInfo& info(HostParameter p)
{
    return hostParameterTable[static_cast<size_t>(p)];
}

} // namespace tavr
