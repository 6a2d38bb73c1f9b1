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
// A tree as the framework's writer writes it.
juce::String written(const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    const auto xml = tree.isValid() ? tree.createXml() : nullptr;
    return xml != nullptr ? xml->toString(format) : juce::String();
}

// What expat read of settings bytes (well-formed UTF-8 included: the framework's strings trust
// their bytes), written out again by the framework's writer, the values that are markup
// likewise; empty when the bytes or such a value are not safe.
juce::String rewrittenSettings(const char* data, size_t size)
{
    juce::ValueTree settings = tavr::readXmlTree(data, size, maxSettingsDepth);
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
                written(tavr::readXmlTree(v.toRawUTF8(), v.getNumBytesAsUTF8(), maxSettingsDepth),
                        juce::XmlElement::TextFormat().singleLine().withoutHeader());
            if (rewritten.isEmpty())
                return {};
            value.setProperty(name, rewritten, nullptr);
        }
    return written(settings, {});
}
} // namespace

juce::String rewrittenSettingsText(const juce::String& text)
{
    return rewrittenSettings(text.toRawUTF8(), text.getNumBytesAsUTF8());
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
    const juce::String rewritten = loaded ? rewrittenSettings(begin, bytes.getSize()) : juce::String();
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
