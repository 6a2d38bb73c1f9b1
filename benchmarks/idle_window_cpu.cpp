// What the idle window costs: the standalone application, stopped, with the pointer away from
// its window, against an empty framework window of the same size and frame (bare-window/), both
// running at once and measured the same way over the same seconds: the scheduler time of all
// their threads (/proc/PID/task/*/schedstat) over some seconds of wall time, in points of a core.
// Each round starts both afresh; the median of the rounds' differences is the figure. Run under
// a display (xvfb-run -a); what the display server spends is not counted. The two windows share
// the display and one covers the other, which changes nothing while neither paints.
#include "support/spawned.h"
#include "support/temp_folder.h"
#include "support/x_windows.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int rounds = 7;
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

// The pointer to a corner of the screen that none of the windows covers.
void movePointerAway(::Display* x, const std::vector<Window>& windows)
{
    const int width = DisplayWidth(x, DefaultScreen(x)), height = DisplayHeight(x, DefaultScreen(x));
    bool topLeftFree = true;
    for (const Window w : windows)
    {
        XWindowAttributes a;
        XGetWindowAttributes(x, w, &a);
        topLeftFree = topLeftFree && (a.x > 0 || a.y > 0);
    }
    XWarpPointer(x, 0, DefaultRootWindow(x), 0, 0, 0, 0, topLeftFree ? 0 : width - 1,
                 topLeftFree ? 0 : height - 1);
    XSync(x, False);
}

Window windowOf(::Display* x, velto_test::Spawned& app, const Program& program)
{
    for (int t = 0; t < 30000 && app.running(); t += 100)
    {
        if (const Window w = velto_test::findWindow(x, app.processId(), program.title); w != 0)
            return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "%s: no window titled \"%s\" appeared\n", program.label, program.title);
    return 0;
}

// One round: both programs started, each with a home of its own, and measured over the same
// seconds once their windows have settled, so that whatever else the machine does in those
// seconds weighs on both alike. False when a window did not appear.
bool measureRound(::Display* x, std::vector<Program>& programs)
{
    std::vector<juce::File> homes;
    std::vector<std::unique_ptr<velto_test::Spawned>> apps;
    std::vector<Window> windows;
    for (const auto& program : programs)
    {
        homes.push_back(velto_test::uniqueTempFolder("velto-idle-home"));
        apps.push_back(std::make_unique<velto_test::Spawned>(
            std::vector<std::string>{program.path},
            std::vector<std::string>{"HOME=" + homes.back().getFullPathName().toStdString(),
                                     "XDG_CONFIG_HOME="},
            homes.back().getChildFile("log").getFullPathName().toStdString()));
    }
    for (size_t i = 0; i < programs.size(); ++i)
        windows.push_back(windowOf(x, *apps[i], programs[i]));
    const bool shown = std::find(windows.begin(), windows.end(), Window{0}) == windows.end();
    if (shown)
    {
        movePointerAway(x, windows);
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        std::vector<double> ran;
        for (const auto& app : apps)
            ran.push_back(scheduledNanoseconds(app->processId()));
        const double since = wallNanoseconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(measuredSeconds));
        const double wall = wallNanoseconds() - since;
        for (size_t i = 0; i < programs.size(); ++i)
            programs[i].points.push_back(100.0 * (scheduledNanoseconds(apps[i]->processId()) - ran[i]) /
                                         wall);
    }
    apps.clear();
    for (const auto& home : homes)
        home.deleteRecursively();
    return shown;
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

    std::vector<Program> programs{
        {"standalone, stopped", VELTO_STANDALONE_PATH, "Tavrin VELTO", {}},
        {"bare framework window", VELTO_BARE_WINDOW_PATH, "Bare framework window", {}}};
    for (int round = 0; round < rounds; ++round)
        if (!measureRound(x, programs))
        {
            XCloseDisplay(x);
            return 1;
        }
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
    std::vector<double> differences;
    for (size_t r = 0; r < programs[0].points.size(); ++r)
        differences.push_back(programs[0].points[r] - programs[1].points[r]);
    std::printf("  %-22s %+5.2f  (median of the rounds' differences; at most +0.30 points)\n", "difference",
                median(differences));
    return 0;
}
