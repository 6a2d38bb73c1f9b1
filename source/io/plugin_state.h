#pragma once

#include "model/melody.h"
#include "model/stored_format.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace tavr
{

// The editor's size as the processor keeps it, and its limits: the window's resize limits (60 %
// to 150 % of its design size), which a restored size must keep too.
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

// The format version the state tree is written in; every earlier one is read through its
// upgrade steps (plugin_state.cpp). A state without a version is of version 1; version 2 added
// the host parameter "transpose", version 3 "exportCycles", the cycles SAVE MIDI and DRAG MIDI
// write, version 4 "lastFolder", where the file dialogs start.
constexpr int stateFormat = 4;

// What a blob holds once every check has passed; nothing of it is applied yet.
struct RestoredState
{
    juce::ValueTree parameters; // the whole restored tree without its "MELODY" child
    Melody melody;
    int editorWidth = defaultEditorWidth;
    int editorHeight = defaultEditorHeight;
    int exportCycles = 1;
    juce::String lastFolder; // where the file dialogs start; empty for nowhere yet
};

// The "VELTO" tree: a copy of the parameter state with the format version, the editor size and
// the export's cycle count as plain integers, the file dialogs' folder, and the melody tree
// appended as the last child.
juce::ValueTree stateTree(const juce::ValueTree& parameterState, int editorWidth, int editorHeight,
                          const Melody& melody, int exportCycles = 1, const juce::String& lastFolder = {});

// Replaces the block's content with the framework's XML-in-binary packing of the tree.
void packState(const juce::ValueTree& state, juce::MemoryBlock& destination);

// Checks a blob of any format version up to stateFormat completely, its host parameters against
// tavr::hostParameterTable. When read, out holds everything to apply, in the newest format;
// otherwise out is untouched.
ReadResult readState(const void* data, int sizeInBytes, RestoredState& out);

} // namespace tavr
