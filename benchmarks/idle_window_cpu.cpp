// What the idle window costs: the standalone application, stopped, with the pointer away from
// its window, against an empty framework window of the same size and frame (bare-window/),
// each started on its own and measured the same way: the scheduler time of all its threads
// (/proc/PID/task/*/schedstat) over some seconds of wall time, in points of a core. Rounds
// alternate the two, and the medians are compared. Run under a display (xvfb-run -a); what the
// display server spends is not counted.
#include "support/spawned.h"
#include "support/temp_folder.h"
#include "support/x_windows.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int rounds = 5;
constexpr double settleSeconds = 3.0, measuredSeconds = 6.0;

struct Program
{
    const char* label;
    const char* path;
    const char* title;
    std::vector<double> points;
};

// Nanoseconds all threads of the process have run so far.
double scheduledNanoseconds(pid_t pid)
{
    double sum = 0.0;
    for (const auto& task : juce::File("/proc/" + juce::String(pid) + "/task")
                                .findChildFiles(juce::File::findDirectories, false))
    {
        std::ifstream in(task.getChildFile("schedstat").getFullPathName().toStdString());
        double ran = 0.0;
        if (in >> ran)
            sum += ran;
    }
    return sum;
}

double wallNanoseconds()
{
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The pointer to a corner of the screen that the window does not cover.
void movePointerAway(::Display* x, Window w)
{
    XWindowAttributes a;
    XGetWindowAttributes(x, w, &a);
    const int width = DisplayWidth(x, DefaultScreen(x)), height = DisplayHeight(x, DefaultScreen(x));
    const bool topLeftFree = a.x > 0 || a.y > 0;
    XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, topLeftFree ? 0 : width - 1,
                 topLeftFree ? 0 : height - 1);
    XSync(x, False);
}

// One run of the program: started with a home of its own, measured once its window has settled.
double measure(::Display* x, const Program& program)
{
    const juce::File home = velto_test::uniqueTempFolder("velto-idle-home");
    double points = -1.0;
    {
        velto_test::Spawned app({program.path},
                                {"HOME=" + home.getFullPathName().toStdString(), "XDG_CONFIG_HOME="},
                                home.getChildFile("log").getFullPathName().toStdString());
        Window w = 0;
        for (int t = 0; t < 30000 && w == 0 && app.running(); t += 100)
        {
            w = velto_test::findWindow(x, app.processId(), program.title);
            if (w == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (w != 0)
        {
            movePointerAway(x, w);
            std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
            const double ran = scheduledNanoseconds(app.processId()), since = wallNanoseconds();
            std::this_thread::sleep_for(std::chrono::duration<double>(measuredSeconds));
            points = 100.0 * (scheduledNanoseconds(app.processId()) - ran) / (wallNanoseconds() - since);
        }
        else
            std::fprintf(stderr, "%s: no window titled \"%s\" appeared\n", program.label, program.title);
    }
    home.deleteRecursively();
    return points;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}
} // namespace

int main()
{
    ::Display* x = XOpenDisplay(nullptr);
    if (x == nullptr)
    {
        std::fprintf(stderr, "no X display: run it under xvfb-run -a\n");
        return 1;
    }
    // Windows come and go while the tree is walked. And the atoms a window manager would have
    // made, which the framework only looks up; the connection keeps them while it is open.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    for (const char* atom : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
        XInternAtom(x, atom, False);
    XSync(x, False);

    Program programs[] = {{"standalone, stopped", VELTO_STANDALONE_PATH, "Tavrin VELTO", {}},
                          {"bare framework window", VELTO_BARE_WINDOW_PATH, "Bare framework window", {}}};
    for (int round = 0; round < rounds; ++round)
        for (auto& program : programs)
            if (const double points = measure(x, program); points >= 0.0)
                program.points.push_back(points);
    XCloseDisplay(x);

    std::printf("idle window: points of a core, all threads' scheduler time over %.0f s, median of %d\n",
                measuredSeconds, rounds);
    for (const auto& program : programs)
    {
        std::printf("  %-22s %5.2f  (", program.label, median(program.points));
        for (const double p : program.points)
            std::printf(" %.2f", p);
        std::printf(" )\n");
    }
    if (programs[0].points.empty() || programs[1].points.empty())
        return 1;
    std::printf("  %-22s %+5.2f  (at most +0.30 points)\n", "difference",
                median(programs[0].points) - median(programs[1].points));
    return 0;
}
