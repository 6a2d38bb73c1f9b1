#pragma once

// JACK servers of the tests' own, on the dummy driver.

#include "support/spawned.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace velto_test
{

// A JACK server name of this test's own for this build: the same at every run, since JACK keeps
// a slot for every server name in a registry of eight and takes a slot back only for the same
// name (a server killed before it could leave must not leave its slot behind for ever); and
// another for every build tree, so that two checkouts testing at once on one machine never
// share a server and its client names.
inline std::string jackServerName(const std::string& base)
{
    const auto tree = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    return base + "-" + juce::String::toHexString(tree.getFullPathName().hashCode()).toStdString();
}

// What jack_lsp lists on a server (with its options, "-c" for the connections); empty when it
// fails.
inline juce::String jackPorts(const std::string& server, const juce::String& options = {})
{
    juce::StringArray command{"/usr/bin/env", "JACK_DEFAULT_SERVER=" + server, "JACK_NO_START_SERVER=1",
                              "jack_lsp"};
    if (options.isNotEmpty())
        command.add(options);
    juce::ChildProcess lsp;
    if (!lsp.start(command))
        return {};
    const juce::String out = lsp.readAllProcessOutput();
    return lsp.waitForProcessToFinish(20000) && lsp.getExitCode() == 0 ? out : juce::String();
}

// JACK 1.9 (Debian 12) keeps every server name it ever ran in the eight slots of its shared
// registry, and a server that ends keeps its slot: only a server of the same name takes it
// back. Every build tree runs its servers under names of its own, so a machine with a few
// checkouts fills the registry and every new server fails ("Too many servers already active").
// This frees the slots of the tests' own servers ("velto-...") whose process is gone; the
// registry's layout is checked first (a header of 24 bytes, eight slots of a process ID and a
// 257-byte name), and a registry of another layout is left alone.
inline void freeSlotsOfEndedTestServers()
{
    const int fd = ::open("/dev/shm/jack-shm-registry", O_RDWR);
    if (fd < 0)
        return;
    constexpr int slots = 8, header = 24, slot = 264;
    uint32_t layout[6] = {};
    if (::pread(fd, layout, sizeof(layout), 0) == static_cast<ssize_t>(sizeof(layout)) &&
        std::memcmp(layout, "KCAJ", 4) == 0 && layout[4] == header + slots * slot && layout[5] == 268)
        for (int i = 0; i < slots; ++i)
        {
            char entry[slot] = {};
            const off_t at = header + i * slot;
            if (::pread(fd, entry, sizeof(entry), at) != static_cast<ssize_t>(sizeof(entry)))
                break;
            int32_t pid = 0;
            std::memcpy(&pid, entry, sizeof(pid));
            const bool ours = std::strstr(entry + 4, ":velto-") != nullptr;
            if (ours && pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            {
                const char empty[slot] = {};
                (void)::pwrite(fd, empty, sizeof(empty), at);
            }
        }
    ::close(fd);
}

// A JACK server on its dummy driver under the given name. Null when it does not come up (the log then says
// why). Its clients get 20 s per cycle before they are thrown out, so a host starved of the processor by
// other tests keeps running.
inline std::unique_ptr<Spawned> startJackServer(const std::string& server, const juce::File& log)
{
    // One server comes up at a time on this machine: two that start at once on a fresh machine
    // both set up JACK's shared registry, and their clients then fail to open.
    juce::InterProcessLock starting("velto-jack-server-start");
    const juce::InterProcessLock::ScopedLockType oneAtATime(starting);
    freeSlotsOfEndedTestServers();
    auto jack =
        std::make_unique<Spawned>(std::vector<std::string>{"jackd", "--no-realtime", "-t", "20000", "-n",
                                                           server, "-d", "dummy", "-r", "48000", "-p", "256"},
                                  std::vector<std::string>{}, log.getFullPathName().toStdString());
    for (int i = 0; i < 100 && jack->running(); ++i)
    {
        if (jackPorts(server).isNotEmpty())
            return jack;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

} // namespace velto_test
