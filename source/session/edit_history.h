#pragma once

#include "model/melody.h"

#include <cstddef>
#include <vector>

namespace velto
{

// The undo and redo stacks of whole melodies.
class EditHistory
{
  public:
    static constexpr size_t maxUndo = 100;

    // Records the melody before a change: onto undo (the oldest dropped past maxUndo), redo
    // emptied.
    void checkpoint(const tavr::Melody& before);
    // Records the melody that a loaded phrase replaces: onto undo without the limit, redo emptied.
    void replaced(const tavr::Melody& before);
    // One step back or forward: working goes onto the other stack and the newest entry becomes
    // working. False, and nothing changes, when there is no step.
    bool undo(tavr::Melody& working) { return step(undoStack, redoStack, working); }
    bool redo(tavr::Melody& working) { return step(redoStack, undoStack, working); }
    void clear();

    size_t undoCount() const { return undoStack.size(); }
    size_t redoCount() const { return redoStack.size(); }
    // The entry the next undo brings back.
    const tavr::Melody& lastUndo() const { return undoStack.back(); }

  private:
    static bool step(std::vector<tavr::Melody>& source, std::vector<tavr::Melody>& target,
                     tavr::Melody& working);

    std::vector<tavr::Melody> undoStack, redoStack;
};

} // namespace velto
