#pragma once

// The window on a real processor, and the user's gestures as the framework delivers them.

#include "editor/velto_editor.h"
#include "plugin/velto_processor.h"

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

// The window's control with this component ID, wherever it sits among the window's parts.
inline juce::Component* findControl(juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findControl(*child, id))
            return found;
    }
    return nullptr;
}

template <typename Control> Control& control(juce::Component& root, const juce::String& id)
{
    auto* found = dynamic_cast<Control*>(findControl(root, id));
    if (found == nullptr)
        throw std::runtime_error(("no control " + id).toStdString());
    return *found;
}

// A mouse event at a design point for a part of the window that lies at its design area (the
// phrase roll): the framework hands the part positions in its own design units.
inline juce::MouseEvent mouseAt(velto::WindowPart& part, juce::Point<float> design, juce::ModifierKeys mods,
                                juce::Point<float> downAt = {})
{
    const auto origin = part.designArea().getPosition().toFloat();
    const auto local = design - origin;
    const auto down = downAt.isOrigin() ? local : downAt - origin;
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &part, &part,
                            now, down, now, 1, false);
}

class EditorTest : public ::testing::Test
{
  protected:
    void SetUp() override { open(); }
    void TearDown() override { editor.reset(); }

    void open()
    {
        editor.reset(dynamic_cast<VeltoEditor*>(processor.createEditor()));
        editor->transportBar().clock = [this] { return now; };
    }

    // Makes a melody the processor's as if it came from outside, and lets the window adopt it.
    void use(const tavr::Melody& m)
    {
        ASSERT_TRUE(processor.setMelody(m));
        editor->timerCallback();
        ASSERT_EQ(working(), m);
    }

    const tavr::Melody& working() const { return processor.session().melody(); }
    const velto::EditHistory& history() const { return processor.session().history(); }

    template <typename Control> Control& control(const juce::String& id)
    {
        return editor_test::control<Control>(*editor, id);
    }

    VeltoProcessor processor;
    std::unique_ptr<VeltoEditor> editor;
    double now = 10000.0;
};

} // namespace editor_test
