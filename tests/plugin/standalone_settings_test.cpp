/*
 * Checks where the standalone's settings file lives and what velto's guard does with its text
 * before the framework parses it. isSafeSettingsText judges text alone, while
 * setAsideUnsafeSettings works on the file: true means it stays, perhaps rewritten, and false
 * means it is gone from its place. The disk tests point options.folderName at a fresh temporary
 * folder, so getDefaultFile, the guard and juce::PropertiesFile meet at one path. The guard has to
 * run before a PropertiesFile is built, since building one loads the file.
 */
#include "plugin/standalone_settings.h"
#include "support/deep_nesting.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using velto_test::repeated;

TEST(StandaloneSettings, FileLivesWhereTheFrameworksStandaloneKeepsIt)
{
    const auto options = velto::standaloneSettingsOptions();
    EXPECT_EQ(options.applicationName, "Tavrin VELTO");
    EXPECT_EQ(options.filenameSuffix, ".settings");
    EXPECT_EQ(options.osxLibrarySubFolder, "Application Support");
    // The file name is applicationName followed by filenameSuffix, and juce::File expands the
    // leading ~ to the home folder.
    const auto expected = juce::File("~/.config").getChildFile("Tavrin VELTO.settings");
    EXPECT_EQ(options.getDefaultFile().getFullPathName(), expected.getFullPathName());
}

namespace
{
// A settings file as the framework writes it, with an audio setup holding a MIDI output and
// input: the deepest nesting a settings file of ours has.
juce::String writtenSettings(const juce::File& folder)
{
    auto options = velto::standaloneSettingsOptions();
    // An absolute folder name replaces the usual location, so a test never touches the user's own
    // settings.
    options.folderName = folder.getFullPathName();
    {
        juce::PropertiesFile settings(options);
        juce::XmlElement setup("DEVICESETUP");
        setup.setAttribute("deviceType", "JACK");
        setup.createNewChildElement("MIDIINPUT")->setAttribute("name", "Keys");
        // The element is written as nested markup, not as escaped text: PROPERTIES, VALUE,
        // DEVICESETUP, MIDIINPUT, four levels in all.
        settings.setValue("audioSetup", &setup);
        settings.setValue("filterState", juce::String("AAAA").paddedRight('A', 4000));
        settings.setValue("lastStateFile",
                          juce::String(juce::CharPointer_UTF8("/home/ren\xc3\xa9/take.xml")));
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
        // yields a value.
        EXPECT_TRUE(settings.save());
    }
    return options.getDefaultFile().loadFileAsString();
}
} // namespace

TEST(StandaloneSettings, WhatTheFrameworkWritesIsSafeAndDeepOrHangingTextIsNot)
{
    const juce::File folder = velto_test::uniqueTempFolder("velto-settings");
    const juce::String written = writtenSettings(folder);
    // Proves the nested element is really in the text; without it the acceptance below would not
    // cover the fourth level.
    ASSERT_TRUE(written.contains("<MIDIINPUT"));
    EXPECT_TRUE(velto::isSafeSettingsText(written));
    EXPECT_TRUE(velto::isSafeSettingsText(""));

    // Escaped, this is one flat attribute value; unescaped, it becomes 30000 nested <a> elements
    // once the value itself is parsed as XML.
    const juce::String deepValue = repeated("&lt;a&gt;", 30000);
    // Each text breaks a different rule. The second differs from an accepted file only by <X/>, a
    // fifth level under MIDIINPUT, and the last loses its closing root tag when halved.
    const struct
    {
        const char* what;
        juce::String text;
    } refused[] = {
        {"nested elements", "<PROPERTIES>" + repeated("<VALUE name=\"x\">", 30000)},
        {"one level too deep", "<PROPERTIES><VALUE name=\"audioSetup\"><DEVICESETUP><MIDIINPUT><X/>"
                               "</MIDIINPUT></DEVICESETUP></VALUE></PROPERTIES>"},
        {"a value that parses deep",
         "<PROPERTIES><VALUE name=\"audioSetup\" val=\"" + deepValue + "\"/></PROPERTIES>"},
        {"hanging markup", "<PROPERTIES>text<?pi?></PROPERTIES>"},
        {"cut short", written.substring(0, written.length() / 2)},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(velto::isSafeSettingsText(c.text));
    }
    folder.deleteRecursively();
}

TEST(StandaloneSettings, TheFrameworkParsesOnlyWhatItsOwnWriterWroteFromWhatExpatRead)
{
    const juce::File folder = velto_test::uniqueTempFolder("velto-settings");
    auto options = velto::standaloneSettingsOptions();
    options.folderName = folder.getFullPathName();
    const juce::File file = options.getDefaultFile();
    // Well-formed, but no text the framework's writer makes: a comment, character data, an
    // entity, single quotes, and an audio setup as a value that is markup.
    const juce::String handWritten = "<?xml version='1.0'?><!-- kept by hand --><PROPERTIES>text"
                                     "<VALUE name='lastStateFile' val='/tmp/a&amp;b.xml'/>"
                                     "<VALUE name='audioSetup' val='  &lt;DEVICESETUP "
                                     "deviceType=\"JACK\"&gt;&lt;MIDIINPUT name=\"Keys\"/&gt;"
                                     "&lt;/DEVICESETUP&gt;'/></PROPERTIES>";
    ASSERT_TRUE(file.replaceWithText(handWritten));

    // True although the file changes: its content is acceptable and only its form is replaced.
    EXPECT_TRUE(velto::setAsideUnsafeSettings(file));
    const juce::String rewritten = file.loadFileAsString();
    EXPECT_NE(rewritten, handWritten);
    EXPECT_FALSE(rewritten.contains("kept by hand") || rewritten.contains("text"));
    // Rewriting is a fixed point: a second pass over its own output alters nothing, so repeated
    // starts leave the file stable.
    EXPECT_EQ(velto::rewrittenSettingsText(rewritten), rewritten); // the framework's form is kept as it is

    // Opened only now, so it reads the rewritten file; the values must have survived with their
    // escapes resolved once, &amp; giving a single &.
    juce::PropertiesFile settings(options);
    EXPECT_EQ(settings.getValue("lastStateFile"), "/tmp/a&b.xml");
    const auto setup = settings.getXmlValue("audioSetup");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->getStringAttribute("deviceType"), "JACK");
    ASSERT_NE(setup->getChildByName("MIDIINPUT"), nullptr);
    EXPECT_EQ(setup->getChildByName("MIDIINPUT")->getStringAttribute("name"), "Keys");
    folder.deleteRecursively();
}

TEST(StandaloneSettings, AnUnsafeFileIsSetAsideBeforeTheFrameworkParsesItOnASmallStack)
{
    const juce::File folder = velto_test::uniqueTempFolder("velto-settings");
    const juce::String written = writtenSettings(folder);
    auto options = velto::standaloneSettingsOptions();
    options.folderName = folder.getFullPathName();
    const juce::File file = options.getDefaultFile();
    const juce::File aside = file.getSiblingFile("Tavrin VELTO.settings.refused");

    // A file in the framework's own form passes through with its text unchanged and leaves no
    // .refused sibling.
    EXPECT_TRUE(velto::setAsideUnsafeSettings(file));
    EXPECT_EQ(file.loadFileAsString(), written);
    EXPECT_FALSE(aside.exists());

    const juce::String deep = "<PROPERTIES>" + repeated("<VALUE name=\"x\">", 30000);
    ASSERT_TRUE(file.replaceWithText(deep));
    bool setAside = true;
    // The guard and the framework's read share the small stack, so recursion as deep as the 30000
    // open elements in either would exhaust it.
    ASSERT_TRUE(velto_test::onSmallStack(
        [&]
        {
            setAside = !velto::setAsideUnsafeSettings(file);
            // What the application does next: the framework reads the settings, now none.
            juce::PropertiesFile settings(options);
            EXPECT_EQ(settings.getAllProperties().size(), 0);
        }));
    EXPECT_TRUE(setAside);
    EXPECT_EQ(aside.loadFileAsString(), deep); // kept for the user, unread

    // Bytes that are no UTF-8 text (the framework's binary format among them) are no file of ours.
    const char binary[] = {'P', 'R', 'O', 'P', 1, 0, 0, 0, '\xff'};
    // Creates the file anew, since the refusal above moved it away. The byte 0xff occurs nowhere
    // in valid UTF-8.
    ASSERT_TRUE(file.replaceWithData(binary, sizeof(binary)));
    EXPECT_FALSE(velto::setAsideUnsafeSettings(file));
    // The .refused file from the first refusal still exists here, and must not keep the second bad
    // file in place.
    EXPECT_FALSE(file.exists());
    folder.deleteRecursively();
}
