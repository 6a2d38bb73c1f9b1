// The framework's GUI runtime (message manager, desktop, fonts) for the whole test program.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "support/bare_display.h" // after the test framework, whose names its macros would clash with

#include <memory>

namespace
{
class GuiEnvironment : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        display = std::make_unique<velto_test::BareDisplay>();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        gui.reset();
        display.reset();
    }

  private:
    std::unique_ptr<velto_test::BareDisplay> display;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);
} // namespace
