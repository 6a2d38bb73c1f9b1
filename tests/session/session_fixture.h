#pragma once

// An editing session on its own, handing over to a melody exchange as the processor's does, and
// what its listeners hear. No window, no processor.

#include "model/initial_melody.h"
#include "session/editing_session.h"
#include "session/history_entries.h"

#include <gtest/gtest.h>

#include <vector>

namespace session_test
{

struct Heard : velto::EditingSession::Listener
{
    int changes = 0;
    std::vector<juce::String> notices;

    void sessionChanged() override { ++changes; }
    void sessionNotice(const juce::String& text) override { notices.push_back(text); }
};

class SessionTest : public ::testing::Test
{
  protected:
    SessionTest() { session.addListener(&heard); }
    ~SessionTest() override { session.removeListener(&heard); }

    const tavr::Melody& working() const { return session.melody(); }
    const velto::EditHistory& history() const { return session.history(); }

    // A melody of this test's own, as if it had come from outside: no history before it.
    void use(const tavr::Melody& m)
    {
        ASSERT_TRUE(session.restore(m));
        ASSERT_EQ(working(), m);
        heard = {};
    }

    velto::MelodyExchange exchange{tavr::initialMelody()};
    velto::EditingSession session{exchange};
    Heard heard;
};

// A command that changes the melody every time: NOTE DENSITY moved by one.
inline void nudgeDensity(tavr::Melody& m)
{
    m.density = m.density < 100 ? m.density + 1 : 10;
}

} // namespace session_test
