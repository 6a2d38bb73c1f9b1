/*
 * Turns the model's tables of settings, labels, starting points and transforms into lists of names
 * with values, which the option parser matches typed words against. The option names, ranges and
 * labels are read from the model at each call, so the lists follow it; the help lines, the extra
 * key and scale spellings and the transform names are kept here. A setting is looked up in
 * choices(), and its entry is then passed to the other functions to learn what it takes. Nothing
 * here changes after it is built.
 */
#include "compose_choices.h"

#include "model/compose.h"

namespace velto
{
namespace
{
// Flat spellings of the black keys, accepted besides the sharp names of the table.
const NamedValue flatKeyNames[] = {{"Db", 1}, {"Eb", 3}, {"Gb", 6}, {"Ab", 8}, {"Bb", 10}};

// Other names producers give scales, accepted besides the table's.
const NamedValue scaleAliases[] = {{"Aeolian", 0}};
} // namespace

const TransformName transformNames[4] = {
    {"reverse", tavr::Transform::reverse, "REVERSE: the phrase backwards"},
    {"rotate", tavr::Transform::rotate, "ROTATE: each step one step later, the last one first"},
    {"up", tavr::Transform::degreeUp, "+ DEGREE: each step a scale degree higher, within the range"},
    {"down", tavr::Transform::degreeDown, "- DEGREE: each step a scale degree lower, down to the root"},
};

const std::vector<Choice>& choices()
{
    using tavr::Setting;
    // Built at the first call and kept for the whole run. Callers rely on getting the same vector
    // each time: the parser takes begin() and end() from two separate calls.
    static const std::vector<Choice> table{
        {Setting::key, "root note; flat names (Db, Eb, ...) work too"},
        {Setting::octave, "register"},
        {Setting::scale, "scale"},
        {Setting::harmony, "extra voices of every note"},
        {Setting::progression, "chord progression (used when composing)"},
        {Setting::length, "steps; 16, 32 and 64 are one, two and four bars"},
        {Setting::contour, "melodic contour"},
        {Setting::range, "octaves available to the melody"},
        {Setting::density, "percent of steps that sound"},
        {Setting::accents, "percent chance of an accent"},
        {Setting::slides, "percent chance of a slide"},
        {Setting::gate, "note length in percent of a step"},
        {Setting::swing, "delay of odd steps in percent of a step"},
        {Setting::tempo, "beats per minute, written into the MIDI file"},
        {Setting::ccNumber, "controller the steps' CC values are sent to (74: filter cutoff)"},
    };
    return table;
}

const char* optionOf(const Choice& c)
{
    return tavr::info(c.id).name;
}

bool takesNames(const Choice& c)
{
    return tavr::labels(c.id).count > 0 && c.id != tavr::Setting::length && c.id != tavr::Setting::range &&
           c.id != tavr::Setting::ccNumber;
}

std::string rangeText(const Choice& c)
{
    const auto& info = tavr::info(c.id);
    std::string text = std::to_string(info.low) + ".." + std::to_string(info.high);
    if (takesNames(c))
        text += " or a name";
    return text;
}

std::vector<NamedValue> namesOf(const Choice& c)
{
    std::vector<NamedValue> names;
    const auto labels = tavr::labels(c.id);
    for (int k = 0; k < labels.count; ++k)
        names.push_back({labels.names[k], tavr::labelledValue(c.id, k)});
    // The extra spellings come after the labels and repeat values: "Db" gives 1, the same key as
    // its sharp name.
    if (c.id == tavr::Setting::key)
        names.insert(names.end(), std::begin(flatKeyNames), std::end(flatKeyNames));
    if (c.id == tavr::Setting::scale)
        names.insert(names.end(), std::begin(scaleAliases), std::end(scaleAliases));
    return names;
}

std::vector<NamedValue> startingPointNames()
{
    std::vector<NamedValue> names;
    // The value is the starting point's own id, not its place in the table.
    for (const auto& p : tavr::startingPoints)
        names.push_back({p.name, p.id});
    return names;
}

std::vector<NamedValue> transformChoices()
{
    std::vector<NamedValue> names;
    for (const auto& t : transformNames)
        names.push_back({t.name, static_cast<int32_t>(t.transform)});
    return names;
}

std::vector<std::string> justNames(const std::vector<NamedValue>& names)
{
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(n.name);
    return out;
}

} // namespace velto
