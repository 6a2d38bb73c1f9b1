#include "workarounds/x_connection_loss.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD

#include <dlfcn.h>
#include <unistd.h>

namespace velto
{
namespace
{
void (*beforeExit)() = nullptr;

// Xlib ends the process after this returns, and nothing else can run on without the display.
int connectionLost(void*)
{
    if (beforeExit != nullptr)
        beforeExit();
    _exit(1);
}
} // namespace

void onXConnectionLoss(void (*lastWords)())
{
    // Xlib as the framework loaded it; it links nothing of X itself.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr)
        return;
    beforeExit = lastWords;
    using Handler = int (*)(void*);
    if (auto* setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetIOErrorHandler")))
        setHandler(connectionLost);
    dlclose(xlib); // the framework's own handle keeps it loaded
}

} // namespace velto

#else

namespace velto
{
void onXConnectionLoss(void (*)()) {}
} // namespace velto

#endif
