#pragma once

#include "model/melody.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace tavr
{

// The editor's size as the processor keeps it, and the bounds a restored size must keep.
constexpr int defaultEditorWidth = 1080;
constexpr int defaultEditorHeight = 936;
constexpr int minEditorWidth = 720;
constexpr int maxEditorWidth = 1800;
constexpr int minEditorHeight = 624;
constexpr int maxEditorHeight = 1560;

// Larger blobs are not looked at.
constexpr int maxStateBytes = 262144;

// Element nesting of a state: "VELTO", its "PARAM" and "MELODY" children, and the melody's
// "STEP" children. Anything deeper is no state and is refused before it is parsed.
constexpr int maxStateDepth = 3;

// One host parameter as the state reader must judge it: the range the parameter object
// reports, and whether only whole numbers are meaningful (switches and choices).
struct StateParameter
{
    juce::String id;
    double start = 0.0;
    double end = 1.0;
    bool wholeNumbers = true;
};

// In the order the reader checks them: "follow", "monitor", "level", "tone".
using StateParameters = std::array<StateParameter, 4>;

// What a blob holds once every check has passed; nothing of it is applied yet.
struct RestoredState
{
    juce::ValueTree parameters; // the whole restored tree without its "MELODY" child
    Melody melody;
    int editorWidth = defaultEditorWidth;
    int editorHeight = defaultEditorHeight;
};

// The "VELTO" tree: a copy of the parameter state with the editor size as plain integers and
// the melody tree appended as the last child.
juce::ValueTree stateTree(const juce::ValueTree& parameterState, int editorWidth, int editorHeight,
                          const Melody& melody);

// Replaces the block's content with the framework's XML-in-binary packing of the tree.
void packState(const juce::ValueTree& state, juce::MemoryBlock& destination);

// Checks a blob completely. On true, out holds everything to apply; on false, out is untouched.
bool readState(const void* data, int sizeInBytes, const StateParameters& parameters, RestoredState& out);

} // namespace tavr
