#include "plugin/standalone_settings.h"

#include "io/xml_reader.h"

#include <algorithm>

namespace velto
{

juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Tavrin VELTO";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    // On Linux an empty folder name would put the file straight into the home folder; the
    // framework's own standalone application keeps it under ~/.config.
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options;
}

bool isSafeSettingsText(const juce::String& text)
{
    if (text.trim().isEmpty())
        return true; // an empty file is a fresh start for the framework too
    const juce::ValueTree settings =
        tavr::readXmlTree(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxSettingsDepth);
    if (!settings.isValid())
        return false;
    // The framework's parser gives up at once on a value that does not begin with markup.
    for (const auto& value : settings)
        for (int i = 0; i < value.getNumProperties(); ++i)
        {
            const juce::String v = value[value.getPropertyName(i)].toString();
            if (v.trimStart().startsWithChar('<') &&
                !tavr::isSafeXml(v.toRawUTF8(), v.getNumBytesAsUTF8(), maxSettingsDepth))
                return false;
        }
    return true;
}

bool setAsideUnsafeSettings(const juce::File& settingsFile)
{
    if (!settingsFile.existsAsFile())
        return true;
    juce::MemoryBlock bytes;
    const bool loaded = settingsFile.loadFileAsData(bytes);
    const auto* begin = static_cast<const char*>(bytes.getData());
    const bool blank =
        std::all_of(begin, begin + bytes.getSize(), [](char c) { return c == ' ' || (c >= 9 && c <= 13); });
    // Well-formed UTF-8 (expat checks it) before the bytes become text: the framework's strings
    // trust their bytes.
    const bool safe =
        loaded &&
        (blank || (tavr::isSafeXml(begin, bytes.getSize(), maxSettingsDepth) &&
                   isSafeSettingsText(juce::String::fromUTF8(begin, static_cast<int>(bytes.getSize())))));
    if (safe)
        return true;
    const juce::File aside = settingsFile.getSiblingFile(settingsFile.getFileName() + ".refused");
    if (!settingsFile.moveFileTo(aside))
        settingsFile.deleteFile(); // never handed to the parser, whatever else happens
    return false;
}

} // namespace velto
