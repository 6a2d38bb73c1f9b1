/*
 * Turns quit signals into a callback on JUCE's event loop by way of a pipe. The constructor opens
 * the pipe, registers its reader and only then installs the handlers; the destructor restores the
 * earlier handlers before it takes the pipe down. The write end is shared at file scope, where a
 * plain signal handler can reach it. On platforms other than Linux and BSD the callback is stored
 * but not called.
 */
#include "plugin/quit_signals.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace velto
{
namespace
{
constexpr std::array<int, 3> quitSignals{SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t writeEnd = -1;
std::array<struct sigaction, quitSignals.size()> previous{};

void onSignal(int signal)
{
    // write() may change errno, and the interrupted code may be about to read its own value.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    if (writeEnd >= 0)
        (void)!::write(writeEnd, &byte, 1); // a full pipe already holds a request
    errno = savedErrno;
}
} // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit) : quit(std::move(onQuit))
{
    int fds[2];
    // Non-blocking at both ends: the handler cannot stall on a full pipe, and the reading loop
    // ends once the pipe is empty. On failure readEnd stays -1, which tells the destructor that
    // nothing was installed.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd = fds[1];
    juce::LinuxEventLoop::registerFdCallback(readEnd,
                                             [this](int fd)
                                             {
                                                 char bytes[16];
                                                 // Empties the pipe first, so signals that arrived
                                                 // together lead to one call.
                                                 while (::read(fd, bytes, sizeof(bytes)) > 0)
                                                 {
                                                 }
                                                 if (quit)
                                                     quit();
                                             });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < quitSignals.size(); ++i)
        sigaction(quitSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals()
{
    if (readEnd < 0)
        return;
    for (size_t i = 0; i < quitSignals.size(); ++i)
        sigaction(quitSignals[i], &previous[i], nullptr);
    juce::LinuxEventLoop::unregisterFdCallback(readEnd);
    const int w = writeEnd;
    // Cleared before closing, so a handler that starts later skips the write.
    writeEnd = -1;
    ::close(w);
    ::close(readEnd);
}

} // namespace velto

#else

namespace velto
{
QuitSignals::QuitSignals(std::function<void()> onQuit) : quit(std::move(onQuit)) {}
QuitSignals::~QuitSignals() = default;
} // namespace velto

#endif
