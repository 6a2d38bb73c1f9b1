#pragma once

#include "model/settings.h"

#include <array>

namespace velto
{

// How the window presents a setting: its caption and tooltip. What values it takes and what
// they are called comes from the setting itself (tavr::settingTable, tavr::labels).
struct SettingControl
{
    tavr::Setting setting;
    const char* caption;
    const char* tooltip;
};

// The eight boxes of COMPOSE, in their order on screen.
inline constexpr std::array<SettingControl, 8> settingBoxes{{
    {tavr::Setting::key, "ROOT NOTE", "Root note for the entire melody."},
    {tavr::Setting::octave, "REGISTER", "Low, middle or high register. Note labels use C4 = MIDI 60."},
    {tavr::Setting::scale, "SCALE", "Pitch collection used by generation and editing."},
    {tavr::Setting::harmony, "HARMONY", "Add scale-based voices to each melody note."},
    {tavr::Setting::progression, "CHORD PROGRESSION",
     "Chord movement used when you generate the next phrase."},
    {tavr::Setting::length, "PHRASE LENGTH", "One, two or four bars in 4/4, with sixteenth-note steps."},
    {tavr::Setting::contour, "MELODY CONTOUR", "Pitch movement used by the next generation."},
    {tavr::Setting::range, "PITCH RANGE", "Number of octaves available to the melody."},
}};

// The six sliders of SHAPE THE GROOVE.
inline constexpr std::array<SettingControl, 6> settingSliders{{
    {tavr::Setting::density, "NOTE DENSITY", "How many notes the next generation contains."},
    {tavr::Setting::accents, "ACCENTS", "Chance of louder notes in the next generation."},
    {tavr::Setting::slides, "LEGATO / SLIDES",
     "Chance of overlapping notes. Your synth must support legato for glide."},
    {tavr::Setting::gate, "NOTE LENGTH", "Duration of existing notes as a percentage of one step."},
    {tavr::Setting::swing, "SWING", "Delay alternate steps for a swung groove."},
    {tavr::Setting::tempo, "MANUAL TEMPO", "Used when DAW tempo sync is unavailable or switched off."},
}};

} // namespace velto
