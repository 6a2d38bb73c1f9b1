/*
 * Keeps undo and redo as two stacks of whole melodies, newest at the back, where a new edit clears
 * redo and a step swaps the working melody between them.
 */
#include "editor/edit_history.h"

namespace velto
{

void recordCheckpoint(std::vector<tavr::Melody>& undo, std::vector<tavr::Melody>& redo,
                      const tavr::Melody& working)
{
    undo.push_back(working);
    if (undo.size() > maxUndo)
        undo.erase(undo.begin());
    redo.clear();
}

bool stepHistory(std::vector<tavr::Melody>& source, std::vector<tavr::Melody>& target, tavr::Melody& working)
{
    if (source.empty())
        return false;
    // The current melody is saved before it is overwritten, so the opposite step can return to it.
    target.push_back(working);
    working = source.back();
    source.pop_back();
    return true;
}

} // namespace velto
