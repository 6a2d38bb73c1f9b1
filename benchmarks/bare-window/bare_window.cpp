// An empty framework window: a document window with a minimise and a close button, as the
// standalone application's frame has, around an empty component of the standalone's default
// size, centred on the display. It only idles, so that its cost is what the framework's window
// costs by itself.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class BareWindow : public juce::DocumentWindow
{
  public:
    BareWindow()
        : juce::DocumentWindow("Bare framework window", juce::Colours::black,
                               juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
        content.setSize(1080, 936);
        setContentNonOwned(&content, true);
        centreWithSize(getWidth(), getHeight());
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }

  private:
    juce::Component content;
};

class BareApplication : public juce::JUCEApplication
{
  public:
    const juce::String getApplicationName() override { return "Bare framework window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override { window = std::make_unique<BareWindow>(); }
    void shutdown() override { window = nullptr; }

  private:
    std::unique_ptr<BareWindow> window;
};
} // namespace

// Built with the plug-in's framework definitions, under which the framework's macro leaves the
// entry point to us.
START_JUCE_APPLICATION(BareApplication)

int main(int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
