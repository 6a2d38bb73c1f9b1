#include "plugin/standalone_settings.h"

#include "io/xml_text.h"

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
    const auto xml = tavr::parseXmlText(text, maxSettingsDepth);
    if (xml == nullptr)
        return text.trim().isEmpty(); // an empty file is a fresh start for the framework too
    for (const auto* value : xml->getChildIterator())
        for (int i = 0; i < value->getNumAttributes(); ++i)
            if (!tavr::isSafeXmlText(value->getAttributeValue(i), maxSettingsDepth))
                return false;
    return true;
}

bool setAsideUnsafeSettings(const juce::File& settingsFile)
{
    if (!settingsFile.existsAsFile())
        return true;
    juce::MemoryBlock bytes;
    const bool safe =
        settingsFile.loadFileAsData(bytes) && tavr::isWellFormedUtf8(bytes.getData(), bytes.getSize()) &&
        isSafeSettingsText(
            juce::String::createStringFromData(bytes.getData(), static_cast<int>(bytes.getSize())));
    if (safe)
        return true;
    const juce::File aside = settingsFile.getSiblingFile(settingsFile.getFileName() + ".refused");
    if (!settingsFile.moveFileTo(aside))
        settingsFile.deleteFile(); // never handed to the parser, whatever else happens
    return false;
}

} // namespace velto
