// Starts the built standalone application on the X display the tests run on, as a user would:
// waits for its window, takes a screenshot, closes the window the way a window manager asks it
// to, and checks what the application left in its settings file.

#include "editor/roll_geometry.h"
#include "editor/scaling.h"
#include "io/plugin_state.h"
#include "model/compose.h"
#include "model/initial_melody.h"
#include "model/melody_tree.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_graphics/juce_graphics.h>

#include "standalone_rig.h" // after the framework and the test framework, like Xlib itself

#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>

using tavr::Melody;
using velto_test::Spawned;

namespace
{
using standalone_test::askToClose;
using standalone_test::Display;
using standalone_test::distinctColours;
using standalone_test::OwnXServer;
using standalone_test::screenshot;
using standalone_test::waitForWindow;
using standalone_test::XConnection;

const juce::File application{VELTO_STANDALONE_PATH};

std::unique_ptr<juce::XmlElement> stateXml(const juce::String& base64)
{
    juce::MemoryBlock blob;
    if (!blob.fromBase64Encoding(base64))
        return {};
    return juce::AudioProcessor::getXmlFromBinary(blob.getData(), static_cast<int>(blob.getSize()));
}

bool melodyOf(const juce::String& filterState, Melody& melody)
{
    const auto xml = stateXml(filterState);
    const auto* tree = xml != nullptr ? xml->getChildByName("MELODY") : nullptr;
    return tree != nullptr && tavr::readMelody(juce::ValueTree::fromXml(*tree), melody);
}

// A click where a user draws a note: the centre of the roll cell of this step and degree, as
// the window of the default size shows it.
void drawNote(::Display* x, Window w, const Melody& m, int step, int degree)
{
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x, w, &a));
    // The editor fills the window below the title bar, with the same border on every side.
    const int border = (a.width - tavr::defaultEditorWidth) / 2;
    const int top = a.height - tavr::defaultEditorHeight - border;
    const float columns = static_cast<float>(m.length), rows = static_cast<float>(tavr::degreeCount(m));
    const juce::Point<float> design{
        velto::rollLeft + (static_cast<float>(step) + 0.5f) * velto::rollWidth / columns,
        velto::rollBottom - 1 - (static_cast<float>(degree) + 0.5f) * velto::rollHeight / rows};
    const auto inEditor =
        design.transformedBy(velto::viewFor(tavr::defaultEditorWidth, tavr::defaultEditorHeight));
    int rootX = 0, rootY = 0;
    Window child;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), border + juce::roundToInt(inEditor.x),
                          top + juce::roundToInt(inEditor.y), &rootX, &rootY, &child);
    standalone_test::clickAt(x, rootX, rootY);
}

// The window's raw pixels, for telling whether it has been painted anew.
std::vector<char> pixels(::Display* x, Window w)
{
    const auto shot = velto_test::grab(x, w);
    if (shot == nullptr)
        return {};
    return {shot->data, shot->data + shot->bytes_per_line * shot->height};
}

class Standalone : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display: run the tests under xvfb-run (make test does)";
        ASSERT_NE(display.x, nullptr) << "cannot open the X display " << std::getenv("DISPLAY");
        // Windows of other programs come and go while this test looks at them; a request about
        // one that has just gone must not end the test.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        // A window manager would have made these atoms; the framework only looks them up, and
        // without them a bare test server's windows could not be asked to close.
        for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
            XInternAtom(display.x, atom, False);
        XSync(display.x, False);
        home = velto_test::uniqueTempFolder("velto-home");
        ASSERT_TRUE(home.isDirectory());
    }
    void TearDown() override { home.deleteRecursively(); }

    juce::File settingsFile() const { return home.getChildFile(".config/Tavrin VELTO.settings"); }

    // One session: start, wait for the window, take its picture, close it, wait for the exit.
    juce::Image session(const char* name)
    {
        const juce::File log = home.getChildFile(juce::String(name) + ".log");
        Spawned app({application.getFullPathName().toStdString()},
                    {"HOME=" + home.getFullPathName().toStdString(), "XDG_CONFIG_HOME="},
                    log.getFullPathName().toStdString());
        EXPECT_TRUE(app.started());
        const Window w = waitForWindow(display.x, app, "Tavrin VELTO", 30000);
        if (w == 0)
        {
            ADD_FAILURE() << "no window titled \"Tavrin VELTO\" appeared\n" << log.loadFileAsString();
            return {};
        }
        // On top (the picture is read from the screen), then time for the first paint and the
        // editor's first timer ticks.
        XRaiseWindow(display.x, w);
        XSync(display.x, False);
        juce::Thread::sleep(1500);
        juce::Image shot = screenshot(display.x, w);
        askToClose(display.x, w);
        const int status = app.wait(20000);
        EXPECT_EQ(status, 0) << "the application did not end after its window was closed\n"
                             << log.loadFileAsString()
                             << (app.running() ? standalone_test::stacksOf(app.processId()) : "");
        return shot;
    }

    // The phrase the settings file holds; the default melody when there is none.
    Melody savedMelody() const
    {
        Melody m;
        const auto settings = juce::XmlDocument::parse(settingsFile());
        const auto* entry =
            settings != nullptr ? settings->getChildByAttribute("name", "filterState") : nullptr;
        if (entry == nullptr || !melodyOf(entry->getStringAttribute("val"), m))
            return {};
        return m;
    }

    struct Running
    {
        std::unique_ptr<Spawned> app;
        Window window = 0;
        juce::File log;
    };

    // Starts the application on a display and waits until its window is up and painted.
    Running start(const char* name, ::Display* x, const std::string& displayName)
    {
        Running r;
        r.log = home.getChildFile(juce::String(name) + ".log");
        r.app =
            std::make_unique<Spawned>(std::vector<std::string>{application.getFullPathName().toStdString()},
                                      std::vector<std::string>{"HOME=" + home.getFullPathName().toStdString(),
                                                               "XDG_CONFIG_HOME=", "DISPLAY=" + displayName},
                                      r.log.getFullPathName().toStdString());
        EXPECT_TRUE(r.app->started());
        r.window = waitForWindow(x, *r.app, "Tavrin VELTO", 30000);
        if (r.window == 0)
            ADD_FAILURE() << "no window titled \"Tavrin VELTO\" appeared\n" << r.log.loadFileAsString();
        else
            juce::Thread::sleep(1500);
        return r;
    }

    // One note drawn into the running window, and the phrase that should follow from it. Returns
    // once the window shows the note: the application has taken the edit.
    Melody edit(::Display* x, const Running& r, Melody m, int step)
    {
        auto& s = m.steps[static_cast<size_t>(step)];
        const int degree = (s.degree + 3) % tavr::degreeCount(m);
        const std::vector<char> before = pixels(x, r.window);
        drawNote(x, r.window, m, step, degree);
        for (int t = 0; t < 5000 && pixels(x, r.window) == before; t += 10)
            juce::Thread::sleep(10);
        EXPECT_NE(pixels(x, r.window), before) << "the window never showed the note";
        s.degree = degree;
        s.rest = false;
        return m;
    }

    Display display;
    juce::File home;
};

using XConnection = Display;

// The settings file with its plug-in state's phrase replaced by `melody`, written to `file`.
bool writeWithMelody(const juce::XmlElement& settings, const Melody& melody, const juce::File& file)
{
    const auto* entry = settings.getChildByAttribute("name", "filterState");
    const auto xml = entry != nullptr ? stateXml(entry->getStringAttribute("val")) : nullptr;
    if (xml == nullptr)
        return false;
    xml->replaceChildElement(xml->getChildByName("MELODY"), tavr::melodyTree(melody).createXml().release());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(*xml, blob);
    auto changed = std::make_unique<juce::XmlElement>(settings);
    changed->getChildByAttribute("name", "filterState")->setAttribute("val", blob.toBase64Encoding());
    return changed->writeTo(file);
}

// Of every other pixel in every other row.
int differingPixels(const juce::Image& first, const juce::Image& second)
{
    int differing = 0;
    for (int y = 0; y < first.getHeight(); y += 2)
        for (int x = 0; x < first.getWidth(); x += 2)
            differing += first.getPixelAt(x, y) != second.getPixelAt(x, y);
    return differing;
}

} // namespace

TEST_F(Standalone, StartsShowsItsWindowSavesItsStateOnCloseAndRestoresItNextTime)
{
    ASSERT_TRUE(application.existsAsFile()) << application.getFullPathName();

    const juce::Image first = session("first");
    ASSERT_TRUE(first.isValid());
    EXPECT_GE(first.getWidth(), 720);
    EXPECT_GE(first.getHeight(), 624);
    EXPECT_GT(distinctColours(first), 20) << "the window looks empty";
    const juce::File picture = juce::File(VELTO_SCREENSHOT_PATH);
    {
        picture.deleteFile();
        juce::FileOutputStream out(picture);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(first, out));
    }

    // The settings file holds the plug-in state with the phrase the application opened with.
    ASSERT_TRUE(settingsFile().existsAsFile());
    const auto settings = juce::XmlDocument::parse(settingsFile());
    ASSERT_NE(settings, nullptr);
    const auto* entry = settings->getChildByAttribute("name", "filterState");
    ASSERT_NE(entry, nullptr) << settings->toString();
    Melody saved;
    ASSERT_TRUE(melodyOf(entry->getStringAttribute("val"), saved)) << entry->getStringAttribute("val");
    EXPECT_EQ(saved, tavr::initialMelody());

    // Another phrase in the file, as if edited in the first session: the second start plays it
    // and saves it back unchanged.
    Melody edited = saved;
    tavr::applyStartingPointSettings(edited, 2);
    edited.key = 7;
    edited.seed = 31337;
    tavr::composeSteps(edited, edited.seed, false);
    ASSERT_TRUE(writeWithMelody(*settings, edited, settingsFile()));

    const juce::Image second = session("second");
    ASSERT_TRUE(second.isValid());
    const auto after = juce::XmlDocument::parse(settingsFile());
    ASSERT_NE(after, nullptr);
    const auto* state = after->getChildByAttribute("name", "filterState");
    ASSERT_NE(state, nullptr);
    Melody restored;
    ASSERT_TRUE(melodyOf(state->getStringAttribute("val"), restored));
    EXPECT_EQ(restored, edited);

    // The window shows the other phrase.
    ASSERT_EQ(second.getBounds(), first.getBounds());
    EXPECT_GT(differingPixels(first, second), 200);
}

// Regression: the framework parsed the settings file at start, recursively, and a file nested a
// hundred thousand levels deep ended the application before its window showed.
TEST_F(Standalone, ADeeplyNestedSettingsFileIsSetAsideAndTheApplicationStartsAfresh)
{
    ASSERT_TRUE(settingsFile().getParentDirectory().createDirectory());
    std::string deep = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>";
    for (int i = 0; i < 100000; ++i)
        deep += "<VALUE name=\"x\">";
    ASSERT_TRUE(settingsFile().replaceWithData(deep.data(), deep.size()));

    const juce::Image shot = session("deep");
    ASSERT_TRUE(shot.isValid());
    EXPECT_GT(distinctColours(shot), 20) << "the window looks empty";
    const auto aside = settingsFile().getSiblingFile("Tavrin VELTO.settings.refused");
    EXPECT_TRUE(aside.loadFileAsString().toStdString() == deep) << "the refused file is not kept as it was";
    EXPECT_EQ(savedMelody(), tavr::initialMelody()); // a fresh settings file, written on close
}

// Regression: SIGTERM ended the application with nothing written, SIGINT wrote the settings
// without the phrase, and a kill or a lost display lost everything since the start. Each session
// here draws one note and ends another way; the next one starts from what the last one kept.
TEST_F(Standalone, KeepsTheEditedPhraseThroughSignalsAKillAndTheLossOfItsDisplay)
{
    ASSERT_TRUE(application.existsAsFile()) << application.getFullPathName();
    const std::string ownDisplay = std::getenv("DISPLAY");
    Melody expected = tavr::initialMelody();

    const std::pair<const char*, int> signals[] = {
        {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    int step = 1;
    for (const auto& [name, signal] : signals)
    {
        SCOPED_TRACE(name);
        Running r = start(name, display.x, ownDisplay);
        ASSERT_NE(r.window, 0u);
        expected = edit(display.x, r, expected, step++);
        kill(r.app->processId(), signal); // before the poll would have written the edit
        EXPECT_EQ(r.app->wait(20000), 0) << "no orderly end\n" << r.log.loadFileAsString();
        EXPECT_EQ(savedMelody(), expected);
    }

    {
        SCOPED_TRACE("SIGKILL a second after the edit");
        Running r = start("kill", display.x, ownDisplay);
        ASSERT_NE(r.window, 0u);
        expected = edit(display.x, r, expected, step++);
        juce::Thread::sleep(1000);
        kill(r.app->processId(), SIGKILL);
        r.app->wait(5000);
        EXPECT_EQ(savedMelody(), expected);
    }

    {
        SCOPED_TRACE("the display goes away");
        OwnXServer server(home.getChildFile("xvfb.log"));
        ASSERT_NE(server.server, nullptr) << "cannot start an X server of our own";
        XConnection own(server.name.c_str());
        ASSERT_NE(own.x, nullptr);
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        Running r = start("lost-display", own.x, server.name);
        ASSERT_NE(r.window, 0u);
        expected = edit(own.x, r, expected, step++);
        own.close(); // the test's own connection must not see the server go
        kill(server.server->processId(), SIGKILL);
        EXPECT_GE(r.app->wait(20000), 0) << "still running without its display";
        EXPECT_EQ(savedMelody(), expected) << r.log.loadFileAsString();
    }

    // The last start shows it and keeps it on an ordinary close.
    Running r = start("last", display.x, ownDisplay);
    ASSERT_NE(r.window, 0u);
    askToClose(display.x, r.window);
    EXPECT_EQ(r.app->wait(20000), 0);
    EXPECT_EQ(savedMelody(), expected);
}
