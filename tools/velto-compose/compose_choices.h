#pragma once

// The settings and names the composer's options take, shared by the option parser and the help.

#include "name_match.h"

#include "model/settings.h"
#include "model/transforms.h"

#include <string>
#include <vector>

namespace velto
{

// A setting given on the command line: by its value or, for the named ones, by its label (any
// letter case). What it takes comes from the setting itself; only the help line is the
// composer's own.
struct Choice
{
    tavr::Setting id;
    const char* unit; // shown after the values in --help
};

const std::vector<Choice>& choices();
const char* optionOf(const Choice& c);
// Labels name values only where they are not numbers already (the phrase length, the pitch
// range and the controller are given as numbers).
bool takesNames(const Choice& c);
std::string rangeText(const Choice& c);
// The labels of the setting and the other names it takes (a key's flat spellings).
std::vector<NamedValue> namesOf(const Choice& c);

// The four reshaping commands by the names --transform takes, with the window's buttons.
struct TransformName
{
    const char* name;
    tavr::Transform transform;
    const char* help;
};
extern const TransformName transformNames[4];

std::vector<NamedValue> startingPointNames();
std::vector<NamedValue> transformChoices();
std::vector<std::string> justNames(const std::vector<NamedValue>& names);

} // namespace velto
