#pragma once

#include "model/melody.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto
{

// What one run of the command-line composer is asked to do, before anything is read or written.
struct ComposeRequest
{
    std::string inFile;    // phrase file to start from; empty: the instrument's opening settings
    int startingPoint = 0; // 1..4; 0 none
    std::optional<uint32_t> seed;
    int count = 1;
    bool countGiven = false;
    std::string midFile; // as typed, extension added when missing
    std::string veltoFile;
    bool help = false;

    // Explicit settings, applied after the starting point; unset ones stay as they are.
    struct Setting
    {
        tavr::Setting id;
        int32_t value;
    };
    std::vector<Setting> settings;

    // New steps are composed unless a phrase file is only being converted or re-set.
    bool composes() const { return inFile.empty() || seed.has_value() || startingPoint != 0 || countGiven; }
};

// Parses the arguments (without the program name). On failure returns false and sets the message,
// which names the option and its valid values.
bool parseComposeArguments(const std::vector<std::string>& args, ComposeRequest& request, std::string& error);

// The full --help text: every option with its valid values.
std::string composeUsage();

constexpr int maxComposeCount = 1000;

} // namespace velto
