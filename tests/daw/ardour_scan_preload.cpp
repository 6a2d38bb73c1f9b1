// Loaded into Ardour's headless Lua session tool with LD_PRELOAD: that tool never scans plug-ins,
// so it would not find the bundles under test. Ardour ships no headers on Debian, so the two
// entry points used here are declared by hand; their mangled names are those of libardour.so.3.

#include <dlfcn.h>

#include <cstdio>

namespace ARDOUR
{
class PluginManager
{
  public:
    static PluginManager& instance();
    void refresh(bool cacheOnly);
};

bool init(bool tryOptimization, const char* localeDir, bool withGui);
} // namespace ARDOUR

// Interposes ARDOUR::init: the real one runs first, then a full scan of VST3_PATH and LV2_PATH.
bool ARDOUR::init(bool tryOptimization, const char* localeDir, bool withGui)
{
    using Init = bool (*)(bool, const char*, bool);
    const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "_ZN6ARDOUR4initEbPKcb"));
    if (real == nullptr)
    {
        std::fprintf(stderr, "ardour_scan_preload: libardour's init not found\n");
        return false;
    }
    if (!real(tryOptimization, localeDir, withGui))
        return false;
    ARDOUR::PluginManager::instance().refresh(false);
    return true;
}
