#pragma once

#include "model/melody.h"
#include "model/transforms.h"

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
    int cycles = 1;      // cycles of the looping phrase in the MIDI file
    std::string midFile; // as typed, extension added when missing
    std::string veltoFile;
    std::string midTyped, veltoTyped; // exactly as typed
    // What the run took a name to mean where another reading was possible ("minor").
    std::vector<std::string> notes;
    std::optional<int32_t> keyScale; // the scale a key's quality names ("Am"), unless --scale is given
    bool help = false;
    bool list = false; // --list: the names of every named value

    // The window's commands, in the order given, applied after the phrase is read or composed.
    struct Command
    {
        bool variation;            // VARIATION; else the transform
        tavr::Transform transform; // REVERSE, ROTATE, + DEGREE or - DEGREE
    };
    std::vector<Command> commands;

    // Explicit settings, applied after the starting point; unset ones stay as they are.
    struct Setting
    {
        tavr::Setting id;
        int32_t value;
    };
    std::vector<Setting> settings;

    bool varies() const
    {
        for (const auto& c : commands)
            if (c.variation)
                return true;
        return false;
    }

    // New steps are composed unless a phrase file is only being converted, re-set or changed by
    // commands. A variation keeps the file's steps: --seed and --count then only say which seed
    // it follows.
    bool composes() const
    {
        return inFile.empty() || startingPoint != 0 || ((seed.has_value() || countGiven) && !varies());
    }

    // Steps above a narrower range are lowered, as the window does before any command runs;
    // a file only converted must fit as it is.
    bool reshapes() const { return composes() || !commands.empty(); }
};

// Parses the arguments (without the program name). On failure returns false and sets the message,
// which names the option and its valid values.
bool parseComposeArguments(const std::vector<std::string>& args, ComposeRequest& request, std::string& error);

// The full --help text: every option with its valid values.
std::string composeUsage();

// The --list text: every value that has a name, with all its names, setting by setting.
std::string composeNameList();

constexpr int maxComposeCount = 1000;

} // namespace velto
