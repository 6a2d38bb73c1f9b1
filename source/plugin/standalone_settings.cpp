#include "plugin/standalone_settings.h"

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

} // namespace velto
