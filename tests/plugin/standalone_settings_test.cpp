#include "plugin/standalone_settings.h"

#include <gtest/gtest.h>

TEST(StandaloneSettings, FileLivesWhereTheFrameworksStandaloneKeepsIt)
{
    const auto options = velto::standaloneSettingsOptions();
    EXPECT_EQ(options.applicationName, "Tavrin VELTO");
    EXPECT_EQ(options.filenameSuffix, ".settings");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    const auto expected = juce::File("~/.config").getChildFile("Tavrin VELTO.settings");
    EXPECT_EQ(options.getDefaultFile().getFullPathName(), expected.getFullPathName());
}
