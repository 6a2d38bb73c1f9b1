#pragma once

// What successive undos (or redos) of a history would bring back, newest first.

#include "session/edit_history.h"

#include <vector>

namespace session_test
{

inline std::vector<tavr::Melody> entries(velto::EditHistory h,
                                         bool (velto::EditHistory::*step)(tavr::Melody&))
{
    std::vector<tavr::Melody> out;
    tavr::Melody m;
    while ((h.*step)(m))
        out.push_back(m);
    return out;
}

inline std::vector<tavr::Melody> undoEntries(const velto::EditHistory& h)
{
    return entries(h, &velto::EditHistory::undo);
}

inline std::vector<tavr::Melody> redoEntries(const velto::EditHistory& h)
{
    return entries(h, &velto::EditHistory::redo);
}

} // namespace session_test
