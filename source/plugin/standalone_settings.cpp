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

namespace
{
// What expat read of markup, written out again by the framework's writer, in its settings
// file form; empty when the markup is not safe or not ours.
juce::String rewrittenMarkup(const juce::String& markup, juce::XmlElement::TextFormat format)
{
    const juce::ValueTree tree =
        tavr::readXmlTree(markup.toRawUTF8(), markup.getNumBytesAsUTF8(), maxSettingsDepth);
    if (!tree.isValid())
        return {};
    const auto xml = tree.createXml();
    return xml != nullptr ? xml->toString(format) : juce::String();
}
} // namespace

juce::String rewrittenSettingsText(const juce::String& text)
{
    // Well-formed UTF-8 first (expat checks it): the framework's strings trust their bytes.
    if (!tavr::isSafeXml(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxSettingsDepth))
        return {};
    juce::ValueTree settings =
        tavr::readXmlTree(text.toRawUTF8(), text.getNumBytesAsUTF8(), maxSettingsDepth);
    // The framework parses each value again as XML when it saves the file and when it opens the
    // audio setup, and gives up at once on one that does not begin with markup.
    for (auto value : settings)
        for (int i = 0; i < value.getNumProperties(); ++i)
        {
            const juce::Identifier name = value.getPropertyName(i);
            const juce::String v = value[name].toString();
            if (!v.trimStart().startsWithChar('<'))
                continue;
            const juce::String rewritten =
                rewrittenMarkup(v, juce::XmlElement::TextFormat().singleLine().withoutHeader());
            if (rewritten.isEmpty())
                return {};
            value.setProperty(name, rewritten, nullptr);
        }
    const auto xml = settings.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

bool isSafeSettingsText(const juce::String& text)
{
    return text.trim().isEmpty() || rewrittenSettingsText(text).isNotEmpty();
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
    if (loaded && blank)
        return true; // an empty file is a fresh start for the framework too
    const juce::String rewritten =
        loaded && tavr::isSafeXml(begin, bytes.getSize(), maxSettingsDepth)
            ? rewrittenSettingsText(juce::String::fromUTF8(begin, static_cast<int>(bytes.getSize())))
            : juce::String();
    // The framework then parses only what its own writer wrote from what expat read: a file
    // the framework wrote reads back unchanged and is left as it is.
    if (rewritten.isNotEmpty() &&
        (juce::String::fromUTF8(begin, static_cast<int>(bytes.getSize())) == rewritten ||
         settingsFile.replaceWithText(rewritten)))
        return true;
    const juce::File aside = settingsFile.getSiblingFile(settingsFile.getFileName() + ".refused");
    if (!settingsFile.moveFileTo(aside))
        settingsFile.deleteFile(); // never handed to the parser, whatever else happens
    return false;
}

} // namespace velto
