/*
 * Turns the text of one option into a number, a named value or an output file name. On failure
 * parseNamed and outputName also word the error message, while parseNumber just returns nothing
 * and leaves the message to its caller.
 */
#include "option_values.h"

#include "compose_choices.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velto
{

std::optional<int64_t> parseNumber(const std::string& text)
{
    // Digits only, so a sign, a space or a decimal point is refused. Twelve digits, leading zeros
    // included, always fit in int64_t.
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string badValue(const std::string& option, const std::string& value, const std::string& valid)
{
    return "--" + option + ": \"" + value + "\" is not valid; expected " + valid;
}

std::optional<int32_t> parseNamed(const std::string& option, const std::string& text,
                                  const std::vector<NamedValue>& names,
                                  const std::function<bool(int64_t)>& numbers, const std::string& valid,
                                  std::string& error)
{
    // When numbers are accepted, a text parsed as one is judged by that test alone and not looked
    // up as a name. The test sees the int64_t value and must refuse what int32_t cannot hold,
    // because the cast follows.
    if (const auto n = parseNumber(text); n && numbers != nullptr)
    {
        if (numbers(*n))
            return static_cast<int32_t>(*n);
    }
    else if (const auto match = matchName(text, names); match.kind == NameMatch::Kind::unique)
        return match.value;
    else if (match.kind == NameMatch::Kind::ambiguous)
    {
        error = "--" + option + ": \"" + text +
                "\" fits more than one name: " + quotedList(match.candidates) +
                "; type more of the one you mean";
        return std::nullopt;
    }
    error = badValue(option, text, valid + (names.empty() ? "" : ": " + quotedList(justNames(names))));
    return std::nullopt;
}

bool outputName(const std::string& option, const std::string& value, const std::string& ext, std::string& out,
                std::string& error)
{
    // The dot is searched for in the last part of the path only, so "v1.2/ideas" has no extension
    // and becomes "v1.2/ideas.mid" when ext is "mid".
    const auto slash = value.find_last_of('/');
    const std::string base = slash == std::string::npos ? value : value.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
    {
        error = badValue(option, value, "a file name ending in ." + ext);
        return false;
    }
    const auto dot = base.find_last_of('.');
    // A dot in first place begins a name, not an extension: ".ideas" gets one added, while
    // "take.2" is refused.
    if (dot == std::string::npos || dot == 0)
        out = value + "." + ext;
    else if (lowerCase(base.substr(dot + 1)) == ext)
        out = value;
    else
    {
        error = badValue(option, value, "a file name ending in ." + ext);
        return false;
    }
    return true;
}

} // namespace velto
