// The standalone application against a running JACK server (on its dummy driver), as the
// troubleshooting advice has it: JACK is a device type beside ALSA, the application opens the
// JACK device chosen in its settings and plays through it, and Options > "Audio/MIDI
// Settings..." opens a dialog with its title and close button on a display without a window
// manager.

#include "support/jack_server.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_graphics/juce_graphics.h>

#include "standalone_rig.h" // after the framework and the test framework, like Xlib itself

#include <cstdlib>

using namespace standalone_test;

namespace
{
const juce::File application{VELTO_STANDALONE_PATH};

class StandaloneOnJack : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        home = velto_test::uniqueTempFolder("velto-jack");
        ASSERT_TRUE(home.isDirectory());
        server = velto_test::jackServerName("velto-standalone");
        jack = velto_test::startJackServer(server, home.getChildFile("jackd.log"));
        ASSERT_NE(jack, nullptr) << home.getChildFile("jackd.log").loadFileAsString();
    }
    void TearDown() override
    {
        jack = nullptr;
        home.deleteRecursively();
    }

    // The JACK clients that Tavrin VELTO's first output feeds, once it feeds the first playback
    // port, or after ten seconds.
    juce::String firstOutputConnections() const
    {
        juce::String connections;
        for (int t = 0; t < 10000 && !connections.contains("system:playback_1"); t += 200)
        {
            juce::Thread::sleep(200);
            connections = ("\n" + velto_test::jackPorts(server, "-c"))
                              .fromFirstOccurrenceOf("\nTavrin VELTO:out_1\n", false, false)
                              .upToFirstOccurrenceOf("Tavrin VELTO:out_2", false, false);
        }
        return connections;
    }

    juce::File home;
    std::string server;
    std::unique_ptr<velto_test::Spawned> jack;
};

// The settings as the Audio/MIDI dialog leaves them after choosing JACK's "system".
bool writeJackSettings(const juce::File& settings)
{
    return settings.getParentDirectory().createDirectory() &&
           settings.replaceWithText(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
               "name=\"audioSetup\"><DEVICESETUP "
               "deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"\" "
               "audioDeviceRate=\"48000\" "
               "audioDeviceBufferSize=\"256\"/></VALUE></PROPERTIES>\n");
}

// The dialog's title in its title bar, and the open device's settings, which the dialog shows only
// while a device is open (read where tesseract is installed).
void expectDialogText(const juce::Image& shot, const juce::File& home)
{
    if (std::system("command -v tesseract >/dev/null") != 0)
        return;
    const juce::String title =
        textIn(shot.getClippedImage({0, 0, shot.getWidth(), 30}), home.getChildFile("t.png"));
    EXPECT_TRUE(title.contains("Audio/MIDI Settings")) << title;
    const juce::String body = textIn(shot, home.getChildFile("d.png"));
    EXPECT_TRUE(body.contains("Sample rate")) << body;
}

// Whether the application's window of that title is gone within five seconds.
bool closesWithin5s(::Display* x, const Spawned& app, const char* title)
{
    for (int t = 0; t < 5000; t += 100)
    {
        juce::Thread::sleep(100);
        if (findWindow(x, app.processId(), title) == 0)
            return true;
    }
    return false;
}
} // namespace

// Regression: the build had no JACK audio, so a running JACK server offered no device type.
TEST_F(StandaloneOnJack, JackIsADeviceTypeBesideAlsaAndListsTheServersPorts)
{
    setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    juce::AudioDeviceManager devices;
    juce::StringArray types;
    juce::AudioIODeviceType* jackType = nullptr;
    for (auto* type : devices.getAvailableDeviceTypes())
    {
        types.add(type->getTypeName());
        if (type->getTypeName() == "JACK")
            jackType = type;
    }
    EXPECT_TRUE(types.contains("ALSA")) << types.joinIntoString(", ");
    ASSERT_NE(jackType, nullptr) << types.joinIntoString(", ");
    jackType->scanForDevices();
    EXPECT_TRUE(jackType->getDeviceNames(false).contains("system"))
        << jackType->getDeviceNames(false).joinIntoString(", ");
    unsetenv("JACK_DEFAULT_SERVER");
    unsetenv("JACK_NO_START_SERVER");
}

TEST_F(StandaloneOnJack, OpensTheJackDeviceAndItsAudioMidiDialogHasATitleAndACloseButton)
{
    const juce::File settings = home.getChildFile(".config/Tavrin VELTO.settings");
    ASSERT_TRUE(writeJackSettings(settings));
    // No ALSA device to fall back on.
    const juce::File noSound = home.getChildFile("asound.conf");
    ASSERT_TRUE(noSound.replaceWithText(""));

    OwnXServer x11(home.getChildFile("xvfb.log"));
    ASSERT_NE(x11.server, nullptr) << "cannot start an X server of our own";
    XConnection display(x11.name.c_str());
    ASSERT_NE(display.x, nullptr);
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
        XInternAtom(display.x, atom, False);
    XSync(display.x, False);

    const juce::File log = home.getChildFile("app.log");
    Spawned app({application.getFullPathName().toStdString()},
                {"HOME=" + home.getFullPathName().toStdString(), "XDG_CONFIG_HOME=", "DISPLAY=" + x11.name,
                 "ALSA_CONFIG_PATH=" + noSound.getFullPathName().toStdString(),
                 "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1"},
                log.getFullPathName().toStdString());
    const Window window = waitForWindow(display.x, app, "Tavrin VELTO", 30000);
    ASSERT_NE(window, 0u) << "no window titled \"Tavrin VELTO\" appeared\n" << log.loadFileAsString();

    // The application is a JACK client whose outputs feed the server's playback ports.
    EXPECT_TRUE(firstOutputConnections().contains("system:playback_1"))
        << velto_test::jackPorts(server, "-c");

    // Options, then its first item: the menu opens where the pointer pressed the button. The
    // dialog is a window of its own, titled, with a close button drawn in its own title bar.
    XWindowAttributes a{};
    XGetWindowAttributes(display.x, window, &a);
    clickAt(display.x, a.x + 30, a.y + 12, 200);
    juce::Thread::sleep(500);
    clickAt(display.x, a.x + 30 + 80, a.y + 12 + 11, 200);
    const Window dialog = waitForWindow(display.x, app, "Audio/MIDI Settings", 10000);
    ASSERT_NE(dialog, 0u) << "no window titled \"Audio/MIDI Settings\" appeared";
    juce::Thread::sleep(800);
    const juce::Image shot = screenshot(display.x, dialog);
    ASSERT_TRUE(shot.isValid());
    expectDialogText(shot, home);
    // The close button, drawn at the right end of the title bar, closes it.
    XWindowAttributes d{};
    XGetWindowAttributes(display.x, dialog, &d);
    clickAt(display.x, d.x + d.width - 14, d.y + 12, 200);
    EXPECT_TRUE(closesWithin5s(display.x, app, "Audio/MIDI Settings"))
        << "the close button did not close the dialog";

    askToClose(display.x, window);
    EXPECT_EQ(app.wait(20000), 0) << log.loadFileAsString();
    EXPECT_TRUE(settings.loadFileAsString().contains("deviceType=\"JACK\"")) << settings.loadFileAsString();
}
