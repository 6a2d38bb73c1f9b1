#include "editor/velto_editor.h"

#include "editor/palette.h"
#include "editor/scaling.h"
#include "io/plugin_state.h"
#include "workarounds/window_image_cache.h"

using velto::accent;
using velto::bg;
using velto::ink;

namespace
{
// Where each part of the window lies in the design space; every part lays itself out inside.
const juce::Rectangle<int> sizeBoxArea{1004, 34, 172, 30};
const juce::Rectangle<int> transportArea{24, 80, 1152, 104};
const juce::Rectangle<int> composeArea{24, 196, 1152, 172};
const juce::Rectangle<int> grooveArea{24, 384, 1152, 104};
const juce::Rectangle<int> notesArea{24, 496, 1152, 396};
const juce::Rectangle<int> filesArea{24, 900, 1152, 110};

// The footer: the build's version, then what the instrument sends.
const juce::String footer = juce::String(JucePlugin_VersionString) +
                            "  /  PRODUCER PREVIEW    |    MIDI OUT: CHANNEL 1    |    960 PPQ";
} // namespace

VeltoEditor::VeltoEditor(juce::AudioProcessor& owner, velto::EditorContext c)
    : juce::AudioProcessorEditor(owner), context(c),
      transport(c.parameters, c.playback.status(), c.playback.requests(), c.audioDeviceOpen),
      compose(c.session), groove(c.session), notes(c.session, selection),
      files(c.session, c.playback.status(), c.files, c.exportCycles,
            [this](const juce::String& t) { showNotice(t); })
{
    setOpaque(true);
    // Between repaints the window keeps its picture: the poll below repaints only what moved.
    setCachedComponentImage(new velto::WindowImageCache(*this));
    setWantsKeyboardFocus(true);
    setResizable(true, true);
    setResizeLimits(tavr::minEditorWidth, tavr::minEditorHeight, tavr::maxEditorWidth, tavr::maxEditorHeight);
    if (auto* aspect = getConstrainer())
        aspect->setFixedAspectRatio(static_cast<double>(velto::designWidth) / velto::designHeight);

    for (juce::Component* part :
         std::initializer_list<juce::Component*>{&sizeBox, &transport, &compose, &groove, &notes, &files})
        addAndMakeVisible(part);
    // Once the parts are in place, so that every control takes the look over, also the ones that
    // copy its colours when they are set up (the sliders' text boxes).
    setLookAndFeel(&look);

    sizeBox.setName("Display size");
    sizeBox.setComponentID("viewSize");
    sizeBox.setTooltip(
        "Scale the entire interface, including text. Fit Screen adapts it to this display. You "
        "can also drag the window corner.");
    sizeBox.addItem("Fit screen", 1);
    for (const int percent : velto::sizePercents)
        sizeBox.addItem(juce::String(percent) + "%", sizeBox.getNumItems() + 1);
    sizeBox.onChange = [this]
    {
        const int id = sizeBox.getSelectedId();
        if (id == 1)
            fitScreen(false);
        else if (id >= 2 && id <= 7)
            setViewScale(static_cast<float>(velto::sizePercents[static_cast<size_t>(id - 2)]) / 100.0f);
    };

    selection.onChange = [this] { showMelody(); };
    notes.lane().onNotice = [this](const juce::String& t) { showNotice(t); };
    context.session.addListener(this);
    addMouseListener(this, true);

    ready = true;
    const auto stored = context.windowSize.size();
    setSize(stored.width, stored.height);
    resized();
    fitScreen(true);
    showMelody();
    timerCallback();
}

VeltoEditor::~VeltoEditor()
{
    stopTimer();
    removeMouseListener(this);
    context.session.removeListener(this);
    setLookAndFeel(nullptr);
}

void VeltoEditor::paint(juce::Graphics& g)
{
    g.addTransform(transform);
    // The panels' faces are opaque: under them the background would only be painted over.
    for (const velto::SectionPanel* panel :
         std::initializer_list<const velto::SectionPanel*>{&transport, &compose, &groove, &notes, &files})
        for (const auto& face : panel->opaqueFace())
            g.excludeClipRegion(face + panel->getPosition());
    g.fillAll(bg);
    g.setGradientFill(juce::ColourGradient(velto::headerGlow, 0.0f, 0.0f, bg, 0.0f, 420.0f, false));
    g.fillRect(0, 0, velto::designWidth, 420);

    const auto text = [&g](const juce::String& s, juce::Colour c, float height, juce::Rectangle<int> r)
    {
        g.setColour(c);
        g.setFont(height);
        g.drawText(s, r, juce::Justification::centredLeft, true);
    };
    g.setFont(juce::Font(36.0f, juce::Font::bold));
    text("VELTO", accent, 36.0f, {24, 18, 184, 44});
    text("TAVRIN", ink, 15.0f, {212, 22, 270, 22});
    text("Trance & Goa melody instrument", velto::captionColour, 14.0f, {212, 46, 370, 22});
    text("DISPLAY SIZE", velto::captionColour, 12.0f, {1004, 12, 172, 18});
    text(footer, velto::captionColour, 12.0f, {40, 1014, 900, 20});
}

void VeltoEditor::resized()
{
    if (!ready)
        return;

    scale = velto::viewScaleFor(getWidth(), getHeight());
    transform = velto::viewFor(getWidth(), getHeight());

    sizeBox.setBounds(sizeBoxArea);
    transport.setBounds(transportArea);
    compose.setBounds(composeArea);
    groove.setBounds(grooveArea);
    notes.setBounds(notesArea);
    files.setBounds(filesArea);
    for (juce::Component* part :
         std::initializer_list<juce::Component*>{&sizeBox, &transport, &compose, &groove, &notes, &files})
        part->setTransform(transform);

    const auto stored = velto::storedWindowSize(getWidth(), getHeight());
    context.windowSize.store(stored.x, stored.y);

    const auto choice = velto::sizeChoiceFor(scale);
    sizeBox.setSelectedId(choice.itemId, juce::dontSendNotification);
    if (choice.itemId == 0)
        sizeBox.setText(choice.text, juce::dontSendNotification);
}

void VeltoEditor::setViewScale(float newScale)
{
    const auto size = velto::windowSizeForScale(newScale);
    setSize(size.x, size.y);
}

void VeltoEditor::fitScreen(bool onlyShrink)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    setViewScale(velto::fitScreenScale(display->userArea, scale, onlyShrink));
}

void VeltoEditor::timerCallback()
{
    const auto& status = context.playback.status();
    transport.show(context.session.melody());
    if (context.refusedStateNotice)
        if (const juce::String refused = context.refusedStateNotice(); refused.isNotEmpty())
            showNotice(refused);
    groove.setManualTempoEnabled(!status.dawSync());
    notes.roll().setPlayPosition(status.phrasePosition());
    files.showCycles();
    // A made-up move may have shown tooltips while the window was still being placed.
    if (tooltips != nullptr && !pointerOver())
        tooltips = nullptr;

    lastPollAt = transport.now();
    if (!moving())
        stopTimer();
    else if (getTimerInterval() != movingPollMs)
        startTimer(movingPollMs);
}

void VeltoEditor::displayFrame()
{
    if (!isTimerRunning() && transport.now() - lastPollAt >= idlePollMs)
        timerCallback();
}

bool VeltoEditor::moving() const
{
    const auto& status = context.playback.status();
    // Without an audio device no block runs, and what playback last published stays as it was.
    const bool playing = status.playing() && (!context.audioDeviceOpen || context.audioDeviceOpen());
    const double now = transport.now();
    return playing || now <= transport.noticeHeldUntil() || now < wokenUntil || context.session.inGesture() ||
           isMouseButtonDown(true);
}

void VeltoEditor::wake()
{
    // Long enough for the audio thread to take a PLAY request and publish that it plays.
    constexpr double momentMs = 1000.0;
    wokenUntil = transport.now() + momentMs;
    if (getTimerInterval() != movingPollMs)
        startTimer(movingPollMs);
}

void VeltoEditor::showNotice(const juce::String& text)
{
    transport.showNotice(text);
    wake();
}

void VeltoEditor::sessionChanged()
{
    showMelody();
    wake(); // the tempo line shows the melody's tempo and length
}

void VeltoEditor::mouseMove(const juce::MouseEvent&)
{
    // The display says where the pointer is: the framework makes a move over the window up from
    // the X events of a window being mapped while the pointer is elsewhere, and no exit follows
    // until the pointer moves.
    if (tooltips == nullptr && pointerOver())
        tooltips = std::make_unique<juce::TooltipWindow>(this, 650);
}

bool VeltoEditor::pointerOver() const
{
    return getScreenBounds().contains(juce::Desktop::getMousePosition());
}

void VeltoEditor::mouseExit(const juce::MouseEvent&)
{
    // The parts' exits arrive here too: from one part into another the pointer stays over the
    // window. The framework copes with the tooltip window going during its own exit.
    if (!isMouseOverOrDragging(true))
        tooltips = nullptr;
}

void VeltoEditor::mouseDown(const juce::MouseEvent&)
{
    wake();
}

void VeltoEditor::mouseDrag(const juce::MouseEvent&)
{
    wake();
}

void VeltoEditor::mouseUp(const juce::MouseEvent&)
{
    wake();
}

void VeltoEditor::sessionNotice(const juce::String& text)
{
    showNotice(text);
}

void VeltoEditor::showMelody()
{
    const tavr::Melody& m = context.session.melody();
    selection.select(selection.index(), m.length);
    compose.show(m);
    groove.show(m);
    notes.show(m);
    files.show(m);
}

bool VeltoEditor::keyPressed(const juce::KeyPress& key)
{
    wake();
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
    {
        // Ctrl+Z arrives here with the control character 26 as its text, not the letter.
        const auto c = key.getTextCharacter();
        const bool z = c == 'z' || c == 'Z' || c == 26 || code == 'z' || code == 'Z';
        if (!(mods.isCtrlDown() && z))
            return false;
        if (mods.isShiftDown())
            context.session.redo();
        else
            context.session.undo();
        return true;
    }

    const int length = context.session.melody().length;
    if (code == juce::KeyPress::spaceKey)
        transport.play();
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        selection.select(selection.index() + (code == juce::KeyPress::leftKey ? -1 : 1), length);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        editSelectedPitch(code == juce::KeyPress::upKey ? 1 : -1);
    else
        return false;
    return true;
}

bool VeltoEditor::editSelectedPitch(int direction)
{
    const auto index = static_cast<size_t>(selection.index());
    if (context.session.melody().steps[index].locked)
    {
        showNotice(velto::EditingSession::lockedStepNotice);
        return false;
    }
    return context.session.apply(
        [index, direction](tavr::Melody& m)
        {
            auto& step = m.steps[index];
            step.degree = juce::jlimit(0, tavr::degreeCount(m) - 1, step.degree + direction);
        });
}
