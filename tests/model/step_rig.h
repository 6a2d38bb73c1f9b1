#pragma once

// What the tests of step expression share: a plain phrase and its laid-out notes.

#include "model/melody.h"

#include <gtest/gtest.h>

#include <vector>

namespace step_rig
{
using tavr::Melody;
using tavr::NoteSpan;

// 16 steps of degree 0 in C, octave 1, "Mono acid", gate 50: note 48 on every step.
inline Melody plainSixteen()
{
    Melody m;
    m.length = 16;
    m.gate = 50;
    return m;
}

struct Note
{
    int pitch, velocity;
    double start, end;
};

inline std::vector<Note> notesOf(const tavr::StepNotes& laid)
{
    std::vector<Note> out;
    for (const NoteSpan& n : laid)
        out.push_back({n.pitch, n.velocity, n.start, n.end});
    return out;
}

inline void expectNotes(const std::vector<Note>& actual, const std::vector<Note>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ(actual[i].pitch, expected[i].pitch) << what << ", note " << i;
        EXPECT_EQ(actual[i].velocity, expected[i].velocity) << what << ", note " << i;
        EXPECT_NEAR(actual[i].start, expected[i].start, 1e-12) << what << ", note " << i;
        EXPECT_NEAR(actual[i].end, expected[i].end, 1e-12) << what << ", note " << i;
    }
}
} // namespace step_rig
