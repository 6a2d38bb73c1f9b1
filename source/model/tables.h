/*
 * Declares the constant tables that the settings refer to by position.
 */
#pragma once

#include <array>

namespace tavr
{

struct Scale
{
    const char* name;
    std::array<int, 8> intervals;
    // The number of leading intervals in use; the rest are filler.
    int count;
};

extern const std::array<Scale, 12> melodyScales;
extern const std::array<const char*, 8> harmonyNames;
extern const std::array<const char*, 5> progressionNames;
extern const std::array<std::array<int, 4>, 5> progressionRoots;
extern const std::array<const char*, 4> contourNames;

} // namespace tavr
