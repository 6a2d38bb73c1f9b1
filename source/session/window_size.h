#pragma once

#include "io/plugin_state.h"

#include <atomic>
#include <cstdint>

namespace velto
{

// The window's last size: written by the window on every layout, kept with the plug-in state
// and read when the window opens again. Any thread: width and height travel as one value, so a
// host saving meanwhile never stores the width of one size with the height of another.
class WindowSize
{
  public:
    struct Size
    {
        int32_t width;
        int32_t height;
    };

    Size size() const
    {
        const uint64_t v = packed.load();
        return {static_cast<int32_t>(v >> 32), static_cast<int32_t>(v & 0xffffffffu)};
    }
    int32_t width() const { return size().width; }
    int32_t height() const { return size().height; }
    void store(int32_t width, int32_t height) { packed.store(pack(width, height)); }

  private:
    static uint64_t pack(int32_t width, int32_t height)
    {
        return static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height);
    }

    std::atomic<uint64_t> packed{pack(tavr::defaultEditorWidth, tavr::defaultEditorHeight)};
};

} // namespace velto
