#pragma once

// The window on a real processor, and the user's gestures as the framework delivers them.

#include "editor/velto_editor.h"
#include "plugin/velto_processor.h"
#include "session/history_entries.h"
#include "support/midi_capture.h"
#include "support/text_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace editor_test
{

// Delivers a click the way the framework does for a click message: enabled buttons only, toggle
// buttons flip first, then the click handler runs. Synchronous, so no message loop is needed.
inline void click(juce::Button& b)
{
    constexpr int frameworkClickMessage = 0x2f3f4f99;
    static_cast<juce::Component&>(b).handleCommandMessage(frameworkClickMessage);
}

// A user's pick in a combo box: the change handler runs at once. Without posting a message, which
// fails for good once a test has run and quit a message loop.
inline void choose(juce::ComboBox& box, int id)
{
    if (box.getSelectedId() == id)
        return; // no change, no notification
    box.setSelectedId(id, juce::dontSendNotification);
    box.handleAsyncUpdate();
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

// A mouse event at a design point, as the framework hands it to a part of the window: the point
// goes through the window's view onto the window, and from there into the part's own
// coordinates through the placement and transform of every component in between.
inline juce::MouseEvent mouseAt(juce::Component& part, juce::Point<float> design, juce::ModifierKeys mods,
                                juce::Point<float> downAt = {}, int clicks = 1)
{
    auto* window = part.findParentComponentOfClass<VeltoEditor>();
    if (window == nullptr)
        throw std::runtime_error("the part is not in a window");
    const auto inPart = [&](juce::Point<float> p)
    { return part.getLocalPoint(window, p.transformedBy(window->view())); };
    const auto local = inPart(design);
    const auto down = downAt.isOrigin() ? local : inPart(downAt);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &part, &part,
                            now, down, now, clicks, false);
}

class EditorTest : public ::testing::Test
{
  protected:
    void SetUp() override { open(); }
    void TearDown() override { editor.reset(); }

    void open()
    {
        editor.reset(dynamic_cast<VeltoEditor*>(processor.createEditor()));
        editor->transportBar().setClock([this] { return now; });
    }

    // The window as the standalone application opens it: it asks whether an audio device is
    // open, and `deviceOpen` answers.
    void openStandalone()
    {
        editor.reset();
        editor = std::make_unique<VeltoEditor>(
            processor,
            velto::EditorContext{processor.session(), processor.engine(), processor.parameterState(),
                                 processor.windowSize(), processor.fileMemory(), processor.exportCycles(),
                                 [this] { return deviceOpen; }});
        editor->transportBar().setClock([this] { return now; });
    }

    // Makes a melody the processor's as if it came from outside (a restored project): the
    // session shows it in the window at once, the next poll in the tempo line.
    void use(const tavr::Melody& m)
    {
        ASSERT_TRUE(processor.session().restore(m));
        ASSERT_EQ(working(), m);
        editor->timerCallback();
    }

    // Moves the selection to a step with the arrow keys, as the user does.
    void select(int step)
    {
        for (int i = 0; i < 64 && editor->selectedStep() != step; ++i)
            editor->keyPressed(juce::KeyPress(editor->selectedStep() < step ? juce::KeyPress::rightKey
                                                                            : juce::KeyPress::leftKey));
        ASSERT_EQ(editor->selectedStep(), step);
    }

    // The processor made ready to play as a host does it, with `head` as the host's transport.
    void prepare()
    {
        processor.setPlayHead(&head);
        processor.prepareToPlay(48000.0, 512);
        prepared = true;
    }

    // One block of playback (prepared first if need be): what the audio thread then publishes is
    // what the window polls.
    void block()
    {
        if (!prepared)
            prepare();
        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        processor.processBlock(buffer, midi);
    }

    // Types into SEED as the user does: a click opens its text editor with the seed selected, the
    // typing replaces it, and Return enters it.
    void typeSeed(const juce::String& typed)
    {
        auto& field = control<juce::Label>("seed");
        field.showEditor();
        auto* typing = field.getCurrentTextEditor();
        ASSERT_NE(typing, nullptr);
        typing->insertTextAtCaret(typed);
        velto_test::endTyping(*typing, velto_test::TypingEnds::returnKey);
    }

    const tavr::Melody& working() { return processor.session().melody(); }
    const velto::EditHistory& history() { return processor.session().history(); }
    const velto::PlaybackStatus& status() const { return processor.engine().status(); }

    template <typename Control> Control& control(const juce::String& id)
    {
        return editor_test::control<Control>(*editor, id);
    }

    velto_test::TestPlayHead head;
    VeltoProcessor processor;
    std::unique_ptr<VeltoEditor> editor;
    double now = 10000.0;
    bool deviceOpen = true;

  private:
    bool prepared = false;
};

} // namespace editor_test
