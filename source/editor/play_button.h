#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velto
{

// PLAY, which turns into STOP while the phrase plays. The look draws its transport icon from
// what it shows: a square while playing, a triangle otherwise.
class PlayButton : public juce::TextButton
{
  public:
    PlayButton() : juce::TextButton("PLAY") {}

    void showPlaying(bool isPlaying)
    {
        if (isPlaying == playing)
            return;
        playing = isPlaying;
        setButtonText(playing ? "STOP" : "PLAY");
    }
    bool showsPlaying() const { return playing; }

  private:
    bool playing = false;
};

} // namespace velto
