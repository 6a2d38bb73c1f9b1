#pragma once

// What successive undos (or redos) of a history would bring back, newest first.

#include "session/edit_history.h"

#include <vector>

namespace session_test
{

inline std::vector<tavr::Melody> undoEntries(velto::EditHistory h)
{
    std::vector<tavr::Melody> out;
    tavr::Melody m;
    while (h.undo(m))
        out.push_back(m);
    return out;
}

inline std::vector<tavr::Melody> redoEntries(velto::EditHistory h)
{
    std::vector<tavr::Melody> out;
    tavr::Melody m;
    while (h.redo(m))
        out.push_back(m);
    return out;
}

} // namespace session_test
