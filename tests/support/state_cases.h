/*
 * Supplies tables of named edits that turn one valid plugin state into states a loader must refuse
 * or accept. A test builds a valid tree from parameterState() plus a melody, a folder, a version
 * and a window size, applies one TreeEdit, and serialises the result with pack(). The blob cases
 * start from those packed bytes instead and damage them directly. The tables share no data, but a
 * ValueTree is a handle to shared nodes, so each edit needs its own createCopy() of the valid tree
 * or the changes pile up.
 */
#pragma once

// Damaged and borderline state blobs, shared by the codec tests and the processor tests.

#include "io/plugin_state.h"
#include "model/melody_tree.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace state_cases
{

using TreeEdit = std::function<void(juce::ValueTree&)>;

// The four parameters as the processor's parameter state keeps them.
inline juce::ValueTree parameterState()
{
    juce::ValueTree state("VELTO");
    // Each value lies within what the case tables treat as valid, so a refusal comes from the edit
    // alone.
    const std::pair<const char*, juce::var> values[] = {
        {"follow", 1.0f}, {"monitor", 0.0f}, {"level", 0.18f}, {"tone", 1.0f}, {"transpose", 1.0f}};
    for (const auto& [id, value] : values)
    {
        // A new node for each parameter: ValueTree copies share one node, and a node has only one
        // parent.
        juce::ValueTree child("PARAM");
        child.setProperty("id", id, nullptr);
        child.setProperty("value", value, nullptr);
        state.appendChild(child, nullptr);
    }
    return state;
}

// Returns a handle to the node inside the tree, not a copy, so setting a property on the result
// changes the state itself. With duplicate ids the first match wins.
inline juce::ValueTree paramChild(juce::ValueTree& state, const juce::String& id)
{
    for (auto child : state)
        if (child["id"].toString() == id)
            return child;
    // An invalid tree when no child has the id. Setting a property on it changes nothing, so a
    // misspelt id would leave the state valid.
    return {};
}

// The returned edit keeps the name as a bare pointer, so pass a string literal or something that
// outlives the edit. The value is copied.
inline TreeEdit setRoot(const char* name, const juce::var& value)
{
    return [name, value](juce::ValueTree& s) { s.setProperty(name, value, nullptr); };
}

inline TreeEdit dropRoot(const char* name)
{
    return [name](juce::ValueTree& s) { s.removeProperty(name, nullptr); };
}

inline TreeEdit setValue(const char* id, const juce::var& value)
{
    // The child is looked up when the edit runs, so one edit can be applied to several trees.
    return [id, value](juce::ValueTree& s) { paramChild(s, id).setProperty("value", value, nullptr); };
}

inline std::vector<char> pack(const juce::ValueTree& tree)
{
    juce::MemoryBlock block;
    tavr::packState(tree, block);
    const char* p = static_cast<const char*>(block.getData());
    // Copies the bytes out, since the block frees its memory on return. Two pointers in the braces
    // select the vector's range constructor, not a two-element list.
    return {p, p + block.getSize()};
}

struct TreeCase
{
    std::string name;
    TreeEdit edit;
};

// Window sizes and parameter values out of range or not written canonically.
inline std::vector<TreeCase> refusedValues()
{
    // Sizes just outside the limits pair with the accepted 720 to 1800 by 624 to 1560. Text values
    // reach the tree exactly as spelled: "+1080" is refused as a width, although "+0.25" is
    // accepted as a level.
    return {
        {"width without height", dropRoot("editorHeight")},
        {"height without width", dropRoot("editorWidth")},
        {"width 719", setRoot("editorWidth", 719)},
        {"width 1801", setRoot("editorWidth", 1801)},
        {"height 623", setRoot("editorHeight", 623)},
        {"height 1561", setRoot("editorHeight", 1561)},
        {"width 1080.0", setRoot("editorWidth", "1080.0")},
        {"width +1080", setRoot("editorWidth", "+1080")},
        {"width with a leading blank", setRoot("editorWidth", " 1080")},
        {"width with a leading zero", setRoot("editorWidth", "01080")},
        {"width with trailing letters", setRoot("editorWidth", "1080px")},
        {"empty height", setRoot("editorHeight", "")},
        {"level 1e400", setValue("level", "1e400")},
        {"level nan", setValue("level", "nan")},
        {"level inf", setValue("level", "inf")},
        {"level -inf", setValue("level", "-inf")},
        {"level above its range", setValue("level", "0.51")},
        {"level below its range", setValue("level", "-0.01")},
        {"level with a comma", setValue("level", "0,25")},
        {"level with a dangling exponent", setValue("level", "0.25e")},
        {"level with a second sign", setValue("level", "0.25-")},
        {"level a lone minus", setValue("level", "-")},
        {"level empty", setValue("level", "")},
        {"level in hex", setValue("level", "0x0")},
        {"follow 0.5", setValue("follow", "0.5")},
        {"monitor 0.5", setValue("monitor", "0.5")},
        {"tone 0.5", setValue("tone", "0.5")},
        {"tone 3", setValue("tone", "3")},
        {"follow 2", setValue("follow", "2")},
    };
}

// Children missing, doubled, of another type or of a newer format.
inline std::vector<TreeCase> refusedShapes()
{
    // The first two cases rename an id instead of removing a child, so the number of children
    // stays right and only the ids can give the damage away.
    return {
        {"duplicate id",
         [](juce::ValueTree& s) { paramChild(s, "monitor").setProperty("id", "follow", nullptr); }},
        {"missing parameter",
         [](juce::ValueTree& s) { paramChild(s, "tone").setProperty("id", "colour", nullptr); }},
        {"third PARAM property",
         [](juce::ValueTree& s) { paramChild(s, "level").setProperty("extra", 1, nullptr); }},
        {"PARAM with a child",
         [](juce::ValueTree& s) { paramChild(s, "level").appendChild(juce::ValueTree("X"), nullptr); }},
        {"parameter id on another type",
         [](juce::ValueTree& s)
         {
             auto child = paramChild(s, "tone");
             // A node's type is fixed at creation, so changing it means moving the properties to a
             // new node. The child count is unchanged.
             auto copy = juce::ValueTree("SETTING");
             copy.copyPropertiesFrom(child, nullptr);
             s.removeChild(child, nullptr);
             s.addChild(copy, 0, nullptr);
         }},
        {"sixth child", [](juce::ValueTree& s) { s.appendChild(juce::ValueTree("NOTE"), nullptr); }},
        {"no melody", [](juce::ValueTree& s) { s.removeChild(s.getChildWithName("MELODY"), nullptr); }},
        {"melody replaced by a parameter",
         [](juce::ValueTree& s)
         {
             s.removeChild(s.getChildWithName("MELODY"), nullptr);
             // The copy is needed because the original already sits in this parent; appending the
             // same node again would not add a second one.
             s.appendChild(paramChild(s, "level").createCopy(), nullptr);
         }},
        {"melody with seed 0",
         [](juce::ValueTree& s) { s.getChildWithName("MELODY").setProperty("seed", 0, nullptr); }},
        {"melody with a degree above its range", [](juce::ValueTree& s)
         { s.getChildWithName("MELODY").getChild(40).setProperty("degree", 99, nullptr); }},
        {"no folder for the file dialogs", dropRoot("lastFolder")},
        {"a folder longer than any path", setRoot("lastFolder", juce::String::repeatedString("/a", 2049))},
        {"state version 0", setRoot("version", 0)},
        {"state version 1.0", setRoot("version", "1.0")},
        {"state version empty", setRoot("version", "")},
        {"state of a newer format", setRoot("version", tavr::stateFormat + 1)},
        {"melody of a newer format", [](juce::ValueTree& s)
         { s.getChildWithName("MELODY").setProperty("version", tavr::melodyFormat + 1, nullptr); }},
        {"other root type",
         [](juce::ValueTree& s)
         {
             juce::ValueTree other("VELTO2");
             other.copyPropertiesAndChildrenFrom(s, nullptr);
             // Reassigns the caller's handle, which is why edits take the tree by reference. Other
             // handles to the old root still see the old type.
             s = other;
         }},
    };
}

// Each of these turns a valid state tree into one that must be refused as a whole.
inline std::vector<TreeCase> refusedTrees()
{
    // Values come first, then shapes; both lists are rebuilt on each call, so a caller may change
    // its own.
    std::vector<TreeCase> all = refusedValues();
    for (auto& c : refusedShapes())
        all.push_back(std::move(c));
    return all;
}

struct BlobCase
{
    std::string name;
    // Takes and returns the bytes by value, so the same valid blob can serve every case.
    std::function<std::vector<char>(std::vector<char>)> damage;
};

// Damage done to the packed bytes of a valid state.
inline std::vector<BlobCase> refusedBlobs()
{
    // The cases treat bytes 0 to 3 as the magic, 4 to 7 as the length and the text as starting at
    // byte 8. They index without checks, so they need a full packed state.
    return {
        {"empty", [](std::vector<char>) { return std::vector<char>{}; }},
        {"one byte over the limit",
         [](std::vector<char> b)
         {
             b.resize(tavr::maxStateBytes + 1, 0);
             return b;
         }},
        {"wrong magic",
         [](std::vector<char> b)
         {
             b[0] = 0x57;
             return b;
         }},
        {"zero length",
         [](std::vector<char> b)
         {
             // The text stays in place; only the length denies it.
             b[4] = b[5] = b[6] = b[7] = 0;
             return b;
         }},
        {"header only", [](std::vector<char> b) { return std::vector<char>(b.begin(), b.begin() + 8); }},
        {"cut in half",
         [](std::vector<char> b)
         {
             // The length field is untouched, so it now promises more text than follows.
             b.resize(b.size() / 2);
             return b;
         }},
        {"malformed UTF-8",
         [](std::vector<char> b)
         {
             // The byte 0xff occurs nowhere in valid UTF-8. The middle falls within the text once
             // the blob has at least 16 bytes.
             b[b.size() / 2] = static_cast<char>(0xff);
             return b;
         }},
        {"text that is no XML",
         [](std::vector<char> b)
         {
             // The header and the last byte stay as they were, so the length still fits and only
             // parsing the text can fail.
             for (size_t i = 8; i + 1 < b.size(); ++i)
                 b[i] = 'x';
             return b;
         }},
    };
}

// Each of these is a valid edit: the state must be accepted with it.
struct AcceptedCase
{
    // Width and height are the editor size expected after loading. Edits that leave the size alone
    // expect 1000 by 800, so the tree they start from must carry that size.
    std::string name;
    TreeEdit edit;
    int width;
    int height;
};

inline std::vector<AcceptedCase> acceptedTrees()
{
    // Builds an edit that sets both dimensions, since one without the other is refused.
    const auto size = [](int w, int h)
    {
        return [w, h](juce::ValueTree& s)
        {
            s.setProperty("editorWidth", w, nullptr);
            s.setProperty("editorHeight", h, nullptr);
        };
    };
    return {
        {"smallest size", size(720, 624), 720, 624},
        {"largest size", size(1800, 1560), 1800, 1560},
        {"size given as text digits",
         [](juce::ValueTree& s)
         {
             s.setProperty("editorWidth", "1234", nullptr);
             s.setProperty("editorHeight", "999", nullptr);
         },
         1234, 999},
        {"no size at all",
         [](juce::ValueTree& s)
         {
             // Dropping both is valid and gives 1080 by 936, whereas dropping either one alone is
             // among the refused values.
             s.removeProperty("editorWidth", nullptr);
             s.removeProperty("editorHeight", nullptr);
         },
         1080, 936},
        {"follow 1.0", [](juce::ValueTree& s) { setValue("follow", "1.0")(s); }, 1000, 800},
        {"level 0.5", [](juce::ValueTree& s) { setValue("level", "0.5")(s); }, 1000, 800},
        {"level in exponent form", [](juce::ValueTree& s) { setValue("level", "2.5e-1")(s); }, 1000, 800},
        {"level with a plus sign", [](juce::ValueTree& s) { setValue("level", "+0.25")(s); }, 1000, 800},
        {"tone 2", [](juce::ValueTree& s) { setValue("tone", "2")(s); }, 1000, 800},
        {"parameters in another order",
         [](juce::ValueTree& s)
         {
             auto follow = paramChild(s, "follow");
             // With the order of parameterState(), follow moves from index 0 to 3, giving monitor,
             // level, tone, follow, transpose. Lookup must therefore go by id, not position.
             s.moveChild(s.indexOf(follow), 3, nullptr);
         },
         1000, 800},
        {"an unknown root property", setRoot("colour", "blue"), 1000, 800},
        // As the first release wrote a state: no version, and no parameters added since.
        {"a state of the first format",
         [](juce::ValueTree& s)
         {
             // A missing version is accepted, while an empty one is refused. Likewise transpose
             // may be absent here, but a state without tone is refused.
             s.removeProperty("version", nullptr);
             s.removeChild(paramChild(s, "transpose"), nullptr);
         },
         1000, 800},
    };
}

} // namespace state_cases
