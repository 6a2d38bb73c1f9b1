#include "model/melody_tree.h"

#include <array>

namespace tavr
{
namespace
{
const juce::Identifier melodyType{"MELODY"};
const juce::Identifier stepType{"STEP"};
const juce::Identifier versionId{"version"};
const juce::Identifier seedId{"seed"};

struct FlagField
{
    const char* name;
    bool Step::*field;
};

const FlagField flagFields[] = {
    {"rest", &Step::rest}, {"accent", &Step::accent}, {"slide", &Step::slide}, {"locked", &Step::locked}};

// Canonical decimal: the text equals the decimal text of the integer it parses to.
bool readInt64(const juce::ValueTree& tree, const juce::Identifier& id, juce::int64& out)
{
    if (!tree.hasProperty(id))
        return false;
    const juce::String text = tree[id].toString();
    const juce::String digits = text.startsWithChar('-') ? text.substring(1) : text;
    if (digits.isEmpty() || digits.length() > 18 || !digits.containsOnly("0123456789"))
        return false;
    const juce::int64 value = text.getLargeIntValue();
    if (juce::String(value) != text)
        return false;
    out = value;
    return true;
}

bool readInt32(const juce::ValueTree& tree, const juce::Identifier& id, int32_t& out)
{
    juce::int64 value = 0;
    if (!readInt64(tree, id, value) || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool readFlag(const juce::ValueTree& tree, const juce::Identifier& id, bool& out)
{
    if (!tree.hasProperty(id))
        return false;
    const juce::String text = tree[id].toString();
    if (text != "0" && text != "1")
        return false;
    out = text == "1";
    return true;
}

struct AddedAttribute
{
    const char* name;
    int32_t value;
};

// Gives an element the attributes at the values that play it as before. One that already holds
// any of them was never written by the version before: it gets none, and the strict reading
// judges what it holds.
template <size_t n> void addAttributes(juce::ValueTree& element, const AddedAttribute (&added)[n])
{
    for (const auto& a : added)
        if (element.hasProperty(a.name))
            return;
    for (const auto& a : added)
        element.setProperty(a.name, a.value, nullptr);
}

// Version 1 to 2: every step gets velocity, gate, chance, ratchet and octave.
void addStepFields(juce::ValueTree& tree)
{
    static const AddedAttribute added[] = {
        {"velocity", 0}, {"gate", 0}, {"chance", 100}, {"ratchet", 1}, {"octave", 0}};
    for (juce::ValueTree step : tree)
        if (step.hasType(stepType))
            addAttributes(step, added);
}

// Version 2 to 3: every step gets a controller value of none, the melody the filter cutoff as
// the controller it sends.
void addControllerLane(juce::ValueTree& tree)
{
    static const AddedAttribute melodyAdded[] = {{"ccNumber", 74}};
    static const AddedAttribute stepAdded[] = {{"cc", -1}};
    addAttributes(tree, melodyAdded);
    for (juce::ValueTree step : tree)
        if (step.hasType(stepType))
            addAttributes(step, stepAdded);
}

// The format's history, one step per version after the first: steps[n - 1] turns a tree of
// version n into one of version n + 1. A step writes its values out, never through the tables,
// which follow the newest version.
constexpr std::array<UpgradeStep, melodyFormat - 1> melodyUpgrades{addStepFields, addControllerLane};

constexpr int stepProperties = 1 + 4 + stepFieldCount; // degree, the flags, the step fields

// The strict reading of a tree in the newest format.
bool readNewest(const juce::ValueTree& tree, Melody& melody)
{
    // Every setting, the version and the seed.
    if (tree.getNumChildren() != maxSteps || tree.getNumProperties() != settingCount + 2)
        return false;

    Melody scratch;
    for (const auto& setting : settingTable)
        if (!readInt32(tree, setting.name, valueOf(scratch, setting.id)))
            return false;

    juce::int64 seed = 0;
    if (!readInt64(tree, seedId, seed) || seed < 1 || seed > 4294967295LL)
        return false;
    scratch.seed = static_cast<uint32_t>(seed);

    for (int i = 0; i < maxSteps; ++i)
    {
        const juce::ValueTree child = tree.getChild(i);
        if (!child.hasType(stepType) || child.getNumChildren() != 0 ||
            child.getNumProperties() != stepProperties)
            return false;
        Step& step = scratch.steps[static_cast<size_t>(i)];
        if (!readInt32(child, "degree", step.degree))
            return false;
        for (const auto& f : flagFields)
            if (!readFlag(child, f.name, step.*(f.field)))
                return false;
        for (const auto& field : stepFieldTable)
            if (!readInt32(child, field.name, valueOf(step, field.id)))
                return false;
    }

    if (!isValid(scratch))
        return false;
    melody = scratch;
    return true;
}
} // namespace

juce::ValueTree melodyTree(const Melody& melody)
{
    juce::ValueTree tree(melodyType);
    tree.setProperty(versionId, melodyFormat, nullptr);
    tree.setProperty(seedId, static_cast<juce::int64>(melody.seed), nullptr);
    for (const auto& setting : settingTable)
        tree.setProperty(setting.name, valueOf(melody, setting.id), nullptr);
    for (const auto& step : melody.steps)
    {
        juce::ValueTree child(stepType);
        child.setProperty("degree", step.degree, nullptr);
        for (const auto& f : flagFields)
            child.setProperty(f.name, step.*(f.field), nullptr);
        for (const auto& field : stepFieldTable)
            child.setProperty(field.name, valueOf(step, field.id), nullptr);
        tree.appendChild(child, nullptr);
    }
    return tree;
}

ReadResult readMelody(const juce::ValueTree& tree, Melody& melody)
{
    if (!tree.hasType(melodyType))
        return ReadResult::damaged();
    // The version as the framework converts a value: the text "1" counts as 1, a missing one as 0.
    const int version = static_cast<int>(tree[versionId]);
    const FormatHistory history{melodyUpgrades.data(), static_cast<int>(melodyUpgrades.size())};
    juce::ValueTree newest = version == melodyFormat ? tree : tree.createCopy();
    const ReadResult upgraded = upgradeToNewest(newest, version, history);
    if (!upgraded)
        return upgraded;
    return readNewest(newest, melody) ? ReadResult::read() : ReadResult::damaged();
}

} // namespace tavr
