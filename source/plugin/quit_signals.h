#pragma once

#include <functional>

namespace velto
{

// SIGINT, SIGTERM and SIGHUP (a terminal's Ctrl+C, a session's logout or shutdown, a closed
// terminal) become one call of onQuit on the message thread, so that the application can end in
// order and keep its state. The handlers only write a byte into a pipe, the one thing a signal
// handler may safely do here; the message loop watches the other end. One instance at a time.
class QuitSignals
{
  public:
    explicit QuitSignals(std::function<void()> onQuit);
    ~QuitSignals();

    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

  private:
    std::function<void()> quit;
    int readEnd = -1;
};

} // namespace velto
