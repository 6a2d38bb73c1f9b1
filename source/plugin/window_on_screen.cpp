/*
 * Brings a window back inside its display's user area after a size change. The listener callback
 * filters the events, then the window is measured with its native frame, its editor is shrunk if
 * the window is larger than the area, and the window is moved if it still sticks out.
 */
#include "plugin/window_on_screen.h"

#include "editor/scaling.h"
#include "editor/velto_editor.h"

namespace velto
{
namespace
{
// The window on screen with its native frame, where a window manager draws one.
juce::Rectangle<int> outerBounds(juce::Component& window)
{
    // Without a peer, or while the peer does not know its frame size, these are the bounds without
    // a frame.
    auto bounds = window.getScreenBounds();
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            frame->addTo(bounds);
    return bounds;
}

const juce::Displays::Display* displayFor(juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (const auto* display = displays.getDisplayForRect(bounds))
        return display;
    return displays.getPrimaryDisplay();
}

// Searches depth first, since the editor may sit several components below the window. With null
// the caller skips the shrinking and only moves the window.
VeltoEditor* editorIn(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* editor = dynamic_cast<VeltoEditor*>(child))
            return editor;
        if (auto* editor = editorIn(*child))
            return editor;
    }
    return nullptr;
}
} // namespace

juce::Rectangle<int> keptInside(juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    // The inner maximum keeps the upper limit from falling below the lower one. In an area from 0
    // to 1000, a window 400 wide at 700 moves to 600, while one 1200 wide has the limits 0 and 0
    // and goes to 0.
    const int x = juce::jlimit(area.getX(), juce::jmax(area.getX(), area.getRight() - window.getWidth()),
                               window.getX());
    const int y = juce::jlimit(area.getY(), juce::jmax(area.getY(), area.getBottom() - window.getHeight()),
                               window.getY());
    return window.withPosition(x, y);
}

WindowOnScreen::WindowOnScreen(juce::ResizableWindow& w) : window(w)
{
    window.addComponentListener(this);
}

WindowOnScreen::~WindowOnScreen()
{
    // The window keeps a plain pointer to this listener, so the window must still exist here.
    window.removeComponentListener(this);
}

void WindowOnScreen::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    // Only size changes: a window the user moves partly off the screen stays where it was put.
    if (!wasResized || placing || !window.isOnDesktop())
        return;
    // Scaling or moving the window below can trigger this callback again; the flag makes that
    // nested call return early.
    const juce::ScopedValueSetter<bool> busy(placing, true);
    place();
}

void WindowOnScreen::place()
{
    auto outer = outerBounds(window);
    const auto* display = displayFor(outer);
    if (display == nullptr)
        return;
    const auto area = display->userArea;

    if (outer.getWidth() > area.getWidth() || outer.getHeight() > area.getHeight())
        if (auto* editor = editorIn(window))
        {
            // Everything around the editor (title bar, borders, frame) stays as it is.
            const auto inner = editor->getScreenBounds();
            // If the window is 1040 wide around an editor of 1000, the surrounding 40 is kept, and
            // an area of 900 leaves 860 for the editor.
            const int roomWidth = area.getWidth() - (outer.getWidth() - inner.getWidth());
            const int roomHeight = area.getHeight() - (outer.getHeight() - inner.getHeight());
            // The smaller ratio wins, so that both width and height fit.
            editor->setViewScale(
                juce::jmin(static_cast<float>(roomWidth) / static_cast<float>(designWidth),
                           static_cast<float>(roomHeight) / static_cast<float>(designHeight)));
            // Measured again because the new scale may have resized the window.
            outer = outerBounds(window);
        }

    const auto inside = keptInside(outer, area);
    // The window's own position leaves out the frame, so it is shifted by the difference: an outer
    // edge going from 700 to 600 takes a window at 704 to 604.
    if (inside != outer)
        window.setTopLeftPosition(window.getPosition() + (inside.getPosition() - outer.getPosition()));
}

} // namespace velto
