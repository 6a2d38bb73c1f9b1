#pragma once

// Reading one option's value: numbers, names, file names; and the option as typed.

#include "name_match.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velto
{

// Plain decimal digits only: no sign, blank, fraction or exponent.
std::optional<int64_t> parseNumber(const std::string& text);

// "--option: "value" is not valid; expected <valid>".
std::string badValue(const std::string& option, const std::string& value, const std::string& valid);

// A value typed as a number (when `numbers` takes it) or as a name of the list.
std::optional<int32_t> parseNamed(const std::string& option, const std::string& text,
                                  const std::vector<NamedValue>& names,
                                  const std::function<bool(int64_t)>& numbers, const std::string& valid,
                                  std::string& error);

// Adds the extension when the name has none; another extension is refused.
bool outputName(const std::string& option, const std::string& value, const std::string& ext, std::string& out,
                std::string& error);

// One option as typed: its name, and its value after '=' or, when it needs one, in the next
// argument.
struct OptionArgument
{
    const std::vector<std::string>& args;
    size_t& index;
    std::string option;
    std::string value;
    bool hasValue = false;

    bool takeValue(std::string& error)
    {
        if (hasValue)
            return true;
        // A following option is never taken as the value ("--seed --mid x" lacks a seed).
        if (index + 1 >= args.size() || args[index + 1].rfind("--", 0) == 0)
        {
            error = "--" + option + " needs a value (see --help)";
            return false;
        }
        value = args[++index];
        return true;
    }
};

} // namespace velto
