// The standalone application: the framework's standalone window around a VeltoProcessor, with
// the settings storage of our own name. The plug-in state reaches the settings file within a
// second of every change and once more on every way out: the window's close button, SIGINT,
// SIGTERM, SIGHUP, and the loss of the X connection. Only the standalone build references this
// file.

#include "plugin/quit_signals.h"
#include "plugin/standalone_audio_dialog.h"
#include "plugin/standalone_keeper.h"
#include "plugin/standalone_settings.h"
#include "plugin/state_inputs.h"
#include "plugin/window_on_screen.h"
#include "workarounds/x_connection_loss.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <iostream>

#if JucePlugin_Build_Standalone

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
// The framework's window with the framework's Options menu, whose "Audio/MIDI Settings..." opens
// a dialog that shows its title and close button everywhere.
class VeltoStandaloneWindow : public juce::StandaloneFilterWindow
{
  public:
    using StandaloneFilterWindow::StandaloneFilterWindow;

  private:
    void buttonClicked(juce::Button*) override
    {
        juce::PopupMenu m;
        m.addItem(1, TRANS("Audio/MIDI Settings..."));
        m.addSeparator();
        m.addItem(2, TRANS("Save current state..."));
        m.addItem(3, TRANS("Load a saved state..."));
        m.addSeparator();
        m.addItem(4, TRANS("Reset to default state"));
        m.showMenuAsync(juce::PopupMenu::Options(),
                        [window = juce::Component::SafePointer<VeltoStandaloneWindow>(this)](int result)
                        {
                            if (window == nullptr || result == 0)
                                return;
                            if (result == 1)
                                window->showAudioSettings();
                            else
                                window->handleMenuResult(result);
                        });
    }

    void showAudioSettings()
    {
        auto* processor = getAudioProcessor();
        const int outputs = processor != nullptr ? processor->getTotalNumOutputChannels() : 2;
        velto::openAudioSettingsDialog(getDeviceManager(), outputs);
    }
};

class VeltoStandaloneApp;
VeltoStandaloneApp* liveApp = nullptr;
void writeStateOnXConnectionLoss();

class VeltoStandaloneApp : public juce::JUCEApplication
{
  public:
    VeltoStandaloneApp()
    {
        const auto options = velto::standaloneSettingsOptions();
        const juce::File file = options.getDefaultFile();
        if (!velto::setAsideUnsafeSettings(file))
            std::cerr << "Tavrin VELTO: " << file.getFullPathName()
                      << " could not be read safely; it is kept as " << file.getFileName()
                      << ".refused and the application starts afresh." << std::endl;
        appProperties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8(JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted(const juce::String&) override {}

    void initialise(const juce::String&) override
    {
        mainWindow = std::make_unique<VeltoStandaloneWindow>(
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);
        mainWindow->setVisible(true);
        onScreen = std::make_unique<velto::WindowOnScreen>(*mainWindow);
        keeper = std::make_unique<velto::StandaloneStateKeeper>(
            *mainWindow, [this] { return stateMayHaveChanged(); }, [this] { return currentState(); },
            [this](const juce::String& state) { writeState(state); },
            appProperties.getUserSettings()->getValue("filterState"));
        quitSignals = std::make_unique<velto::QuitSignals>([this] { systemRequestedQuit(); });
        liveApp = this;
        velto::onXConnectionLoss(writeStateOnXConnectionLoss);
    }

    void shutdown() override
    {
        liveApp = nullptr;
        quitSignals = nullptr;
        keeper = nullptr;
        onScreen = nullptr;
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay(100,
                                        []
                                        {
                                            if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                app->systemRequestedQuit();
                                        });
        }
        else
        {
            quit();
        }
    }

    // Whether what the plug-in state is made of differs from when this was last asked; true
    // while there is no processor (a reset of the state builds a new one).
    bool stateMayHaveChanged()
    {
        auto* processor =
            mainWindow != nullptr ? dynamic_cast<VeltoProcessor*>(mainWindow->getAudioProcessor()) : nullptr;
        if (processor == nullptr)
            return true;
        auto now = velto::stateInputsOf(*processor);
        const bool changed = now != lastInputs;
        lastInputs = std::move(now);
        return changed;
    }

    // The plug-in state as the settings file holds it; empty while there is no processor.
    juce::String currentState() const
    {
        juce::MemoryBlock data;
        if (mainWindow == nullptr || mainWindow->getAudioProcessor() == nullptr)
            return {};
        mainWindow->getAudioProcessor()->getStateInformation(data);
        return data.toBase64Encoding();
    }

    // Into the settings file at once; the file is replaced whole by a completely written one.
    void writeState(const juce::String& state)
    {
        auto* settings = appProperties.getUserSettings();
        settings->setValue("filterState", state);
        settings->saveIfNeeded();
    }

    void writeStateNow()
    {
        const juce::String state = currentState();
        if (state.isNotEmpty())
            writeState(state);
    }

  private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<VeltoStandaloneWindow> mainWindow;
    std::unique_ptr<velto::WindowOnScreen> onScreen;
    std::unique_ptr<velto::StandaloneStateKeeper> keeper;
    std::unique_ptr<velto::QuitSignals> quitSignals;
    velto::StateInputs lastInputs;
};

// The last thing the application does when it loses its display.
void writeStateOnXConnectionLoss()
{
    if (liveApp != nullptr)
        liveApp->writeStateNow();
}

} // namespace

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new VeltoStandaloneApp();
}

#if JUCE_WINDOWS && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_ENTRYPOINT
int __stdcall WinMain(struct HINSTANCE__*, struct HINSTANCE__*, char*, int)
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main();
}
#endif

#endif
