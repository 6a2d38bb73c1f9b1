#pragma once

#include "model/melody.h"

#include <cstddef>
#include <vector>

namespace velto
{

constexpr size_t maxUndo = 100;

// Records the melody before a change: appended to undo (oldest dropped past maxUndo), redo
// emptied.
void recordCheckpoint(std::vector<tavr::Melody>& undo, std::vector<tavr::Melody>& redo,
                      const tavr::Melody& working);

// One undo or redo step: working goes onto target and the newest entry of source becomes working.
// Returns false, and changes nothing, when source is empty.
bool stepHistory(std::vector<tavr::Melody>& source, std::vector<tavr::Melody>& target, tavr::Melody& working);

} // namespace velto
