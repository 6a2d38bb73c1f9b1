#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto
{

// One name the composer accepts for a value.
struct NamedValue
{
    std::string name;
    int32_t value;
};

// What a typed name picks among a list of names: one value, several (the names are listed) or
// none.
struct NameMatch
{
    enum class Kind
    {
        none,
        unique,
        ambiguous,
    };
    Kind kind = Kind::none;
    int32_t value = 0;
    std::vector<std::string> candidates; // when ambiguous, in the order of the list
};

// Any letter case. A name typed whole picks its value; otherwise the typed text may be the start
// of any word of a name ("phrygian d", "ionian"), and it picks a value only when every name it
// fits has that value. A word starts at a letter or digit after anything else.
NameMatch matchName(const std::string& typed, const std::vector<NamedValue>& names);

std::string lowerCase(std::string s);

// "a", "a or b", "a, b or c", each in double quotes.
std::string quotedList(const std::vector<std::string>& names);

// The name a mistyped one was most likely meant to be: the nearest by letters changed, added,
// dropped or swapped, when at most two are and fewer than half the typed ones; else empty.
std::string nearestName(const std::string& typed, const std::vector<std::string>& names);

} // namespace velto
