#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace velto
{

// Where the standalone application keeps its settings file ("Tavrin VELTO.settings").
juce::PropertiesFile::Options standaloneSettingsOptions();

// Element nesting of a settings file: "PROPERTIES", its "VALUE" entries, the audio setup's
// "DEVICESETUP" inside one, and that element's MIDI device entries.
constexpr int maxSettingsDepth = 4;

// A settings text as the framework's own writer gives it back from what expat read of it, its
// values that are markup likewise; empty when the text is not well-formed XML nested no deeper
// than the file's kind, or a value that is markup is not. The framework parses each value
// again as XML when it saves the file and when it opens the audio setup.
juce::String rewrittenSettingsText(const juce::String& text);
// Whether the framework may read this settings text: blank, or rewritten above.
bool isSafeSettingsText(const juce::String& text);

// The framework parses the settings file as soon as the application asks for its settings, so
// this runs first: a safe file is replaced by its rewritten text (unless it is that already), so
// the framework's parser never sees outside text; any other is renamed to "<name>.refused"
// beside it, kept for the user, and the application starts afresh. Returns false when it set
// the file aside.
bool setAsideUnsafeSettings(const juce::File& settingsFile);

} // namespace velto
