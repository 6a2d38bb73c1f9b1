// The framework's GUI runtime (message manager, desktop, fonts) for the whole test program.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h> // after the test framework, whose names its macros would clash with
#undef None

namespace
{
class GuiEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        // Other test programs share the display, and their windows come and go while the
        // framework walks the window tree; like the framework's own standalone app, these tests
        // ignore the errors that brings, instead of Xlib's default of ending the process.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // A window manager would have made these atoms; the framework only looks them up, once,
        // and a window it puts on a bare test display fails without them. The connection stays
        // open so that the display keeps them.
        if ((display = XOpenDisplay(nullptr)) != nullptr)
            for (const char* atom :
                 {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                  "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_FRAME_EXTENTS",
                  "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS"})
                XInternAtom(display, atom, False);
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        gui.reset();
        if (display != nullptr)
            XCloseDisplay(display);
    }

  private:
    Display* display = nullptr;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
