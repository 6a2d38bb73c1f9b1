#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace velto
{

// Where the standalone application keeps its settings file ("Tavrin VELTO.settings").
juce::PropertiesFile::Options standaloneSettingsOptions();

// Element nesting of a settings file: "PROPERTIES", its "VALUE" entries, the audio setup's
// "DEVICESETUP" inside one, and that element's MIDI device entries.
constexpr int maxSettingsDepth = 4;

// Whether the framework may read this settings text: well-formed XML nested no deeper than the
// file's kind, as outside XML is read everywhere, and so is every value in it that is markup,
// since the framework parses each value again as XML when it saves the file and when it opens
// the audio setup.
bool isSafeSettingsText(const juce::String& text);

// The framework parses the settings file as soon as the application asks for its settings, so
// this runs first: a file that is not safe text is renamed to "<name>.refused" beside it, kept
// for the user, and the application starts afresh. Returns false when it set the file aside.
bool setAsideUnsafeSettings(const juce::File& settingsFile);

} // namespace velto
