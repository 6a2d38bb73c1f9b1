/*
 * Keeps whole melodies on two stacks, newest at the back. Recording a new change empties redo,
 * whose entries no longer follow from the current melody.
 */
#include "session/edit_history.h"

namespace velto
{

void EditHistory::checkpoint(const tavr::Melody& before)
{
    undoStack.push_back(before);
    if (undoStack.size() > maxUndo)
        undoStack.erase(undoStack.begin());
    redoStack.clear();
}

void EditHistory::replaced(const tavr::Melody& before)
{
    undoStack.push_back(before);
    redoStack.clear();
}

void EditHistory::clear()
{
    undoStack.clear();
    redoStack.clear();
}

bool EditHistory::step(std::vector<tavr::Melody>& source, std::vector<tavr::Melody>& target,
                       tavr::Melody& working)
{
    if (source.empty())
        return false;
    // The current melody is saved first, because the next line overwrites it.
    target.push_back(working);
    working = source.back();
    source.pop_back();
    return true;
}

} // namespace velto
