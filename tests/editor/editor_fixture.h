#pragma once

#include "editor/velto_editor.h"
#include "engine/processor.h"

#include <gtest/gtest.h>

#include <memory>

namespace editor_test
{

// Delivers a click the way the framework does for a click message: enabled buttons only, toggle
// buttons flip first, then the click handler runs. Synchronous, so no message loop is needed.
inline void click(juce::Button& b)
{
    constexpr int frameworkClickMessage = 0x2f3f4f99;
    static_cast<juce::Component&>(b).handleCommandMessage(frameworkClickMessage);
}

// A user's pick in a combo box: the change handler runs at once.
inline void choose(juce::ComboBox& box, int id)
{
    box.setSelectedId(id, juce::sendNotificationSync);
}

// A mouse event at a design point, mapped into the window through the editor's view.
inline juce::MouseEvent mouseAt(VeltoEditor& ed, juce::Point<float> design, juce::ModifierKeys mods,
                                juce::Point<float> downAt = {})
{
    const auto window = design.transformedBy(ed.view);
    const auto down = downAt.isOrigin() ? window : downAt.transformedBy(ed.view);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), window, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &ed, &ed, now,
                            down, now, 1, false);
}

class EditorTest : public ::testing::Test
{
  protected:
    void SetUp() override { open(); }
    void TearDown() override { editor.reset(); }

    void open()
    {
        editor = std::make_unique<VeltoEditor>(processor);
        editor->clock = [this] { return now; };
    }

    // Commits a melody as if the editor had produced it, and shows it.
    void use(const tavr::Melody& m)
    {
        ASSERT_TRUE(processor.setMelody(m));
        editor->timerCallback();
        ASSERT_EQ(editor->working, m);
    }

    VeltoProcessor processor;
    std::unique_ptr<VeltoEditor> editor;
    double now = 10000.0;
};

} // namespace editor_test
