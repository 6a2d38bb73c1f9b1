#pragma once

// A program run to its end, with what it printed.
#include <juce_core/juce_core.h>

#include <string>

namespace velto_test
{

struct ProgramRun
{
    int status = -1;    // -1: it did not start, or did not end in time
    std::string output; // stdout and stderr together
};

inline ProgramRun runProgram(const juce::StringArray& command, int timeoutMs = 60000)
{
    juce::ChildProcess process;
    ProgramRun run;
    if (!process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput().toStdString();
    if (process.waitForProcessToFinish(timeoutMs))
        run.status = static_cast<int>(process.getExitCode());
    return run;
}

} // namespace velto_test
