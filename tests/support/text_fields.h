#pragma once

// The framework's text editor as a user ends typing in it, and the desktop's pointer poll that
// every text editor keeps running.
#include <juce_gui_basics/juce_gui_basics.h>

namespace velto_test
{

// The three ways typing ends. A text editor posts each as a command message to itself; a test
// delivers it at once, as the message loop would.
enum class TypingEnds
{
    returnKey = 0x10003002,
    escapeKey = 0x10003003,
    focusLost = 0x10003004,
};

inline void endTyping(juce::TextEditor& typing, TypingEnds how)
{
    static_cast<juce::Component&>(typing).handleCommandMessage(static_cast<int>(how));
}

// Whether the desktop polls the pointer (ten times a second, an X round trip each), which it does
// while any component listens to the whole desktop's mouse. The desktop keeps its timer as a
// private base; the C-style cast is the one cast that reaches it.
inline bool desktopPollsThePointer()
{
    return ((juce::Timer&)juce::Desktop::getInstance()).isTimerRunning();
}

} // namespace velto_test
