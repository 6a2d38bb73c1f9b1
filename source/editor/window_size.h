#pragma once

#include <atomic>
#include <cstdint>

namespace velto
{

// The window's last size: written by the window on every layout, kept with the plug-in state
// and read when the window opens again. Any thread.
class WindowSize
{
  public:
    int32_t width() const { return w.load(); }
    int32_t height() const { return h.load(); }
    void store(int32_t width, int32_t height)
    {
        w.store(width);
        h.store(height);
    }

  private:
    std::atomic<int32_t> w{1080};
    std::atomic<int32_t> h{936};
};

} // namespace velto
