// The ring on a real X server: wall time from the main lane's chord typed through XTest to the
// ring's first frame copied into its X window, the whole application launched on the X11
// desktop of an Xvfb of its own. Each iteration closes the ring with Escape and waits until it is
// parked again, outside the timing. Prints the median in ms and its ratio to 8.33 ms (one frame
// at 120 Hz), and the median time until the ring's controller showed it ("shown_ms": the rest is
// the reveal's wait for its first frames and the copy); skips, saying why, where Xvfb cannot
// start. BM_X11ChordToFirstFrame runs with a compositing manager (xcompmgr), the windows
// translucent on the server; BM_X11OpenWithSnapshot without one, where each open reads the
// screen to draw over ("snapshot_ms": the median read).
#include <benchmark/benchmark.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/AppDelegate.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/testing/Xvfb.h"
#include "bench/ScratchHome.h"

namespace {

using BenchClock = std::chrono::steady_clock;

// One frame at the ring's fastest pace.
constexpr double kX11FrameMs = 1000.0 / 120;

// Turns the main loop until `done` holds or `seconds` pass; returns whether it held.
bool x11TurnUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = BenchClock::now() + std::chrono::duration_cast<BenchClock::duration>(
                                                  std::chrono::duration<double>(seconds));
    while (!done()) {
        if (BenchClock::now() > deadline) return false;
        platform::RunLoop::main().runOnce(0.002);
    }
    return true;
}

// A compositing manager on `display` while it lives.
class X11Compositor {
public:
    explicit X11Compositor(const std::string& display) {
        const std::string variable = "DISPLAY=" + display;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).substr(0, 8) != "DISPLAY=") env.push_back(*e);
        env.push_back(const_cast<char*>(variable.c_str()));
        env.push_back(nullptr);
        char name[] = "xcompmgr";
        char* argv[] = {name, nullptr};
        if (::posix_spawn(&pid_, "/usr/bin/xcompmgr", nullptr, nullptr, argv, env.data()) != 0)
            pid_ = 0;
    }
    ~X11Compositor() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    X11Compositor(const X11Compositor&) = delete;
    X11Compositor& operator=(const X11Compositor&) = delete;
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = 0;
};

void x11ChordToFirstFrame(benchmark::State& state, bool composited) {
    std::string why;
    auto server = platform::x11::testing::Xvfb::start(why);
    if (!server) {
        state.SkipWithError(("no X server: " + why).c_str());
        return;
    }
    std::optional<X11Compositor> compositor;
    if (composited) {
        compositor.emplace(server->display());
        auto watcher = platform::x11::testing::Client::open(server->display());
        if (!compositor->started() || !watcher ||
            !x11TurnUntil([&] { return watcher->composited(); }, 30)) {
            state.SkipWithError("xcompmgr did not start: bash scripts/setup installs it");
            return;
        }
    }
    bench::useScratchHome();
    auto desktop = platform::sim::Desktop::makeStandard();
    platform::sim::Desktop::install(desktop.get());
    platform::sim::SimAppKit appKit(*desktop);
    appKit.install();
    auto x11 = platform::x11::X11Desktop::open(server->display(), why);
    auto client = platform::x11::testing::Client::open(server->display());
    if (!x11 || !client) {
        state.SkipWithError(("the X11 desktop cannot start: " + why).c_str());
        platform::sim::Desktop::install(nullptr);
        return;
    }
    x11->install(appKit);
    client->moveTo(960, 540);
    if (x11->windows().composited() != composited) {
        state.SkipWithError("the server's compositing manager is not as asked");
        platform::sim::Desktop::install(nullptr);
        return;
    }

    auto& app = platform::Application::shared();
    platform::Application::setExitHandler([](int) {});
    auto delegate =
        std::make_unique<kestramond::AppDelegate>(std::vector<std::string>{"Kestramond"});
    app.setDelegate(delegate.get());
    app.finishLaunching();
    kestramond::RadialMenuController& ring = delegate->menuController();
    // Launched once the panel was warmed and parked.
    auto parked = [&] {
        return ring.panel() && !ring.isVisible() && ring.panel()->alphaValue() == 0 &&
               x11->windows().xWindow(ring.panel()->windowNumber());
    };
    if (!x11TurnUntil(parked, 60)) state.SkipWithError("the ring's panel was never parked");

    bool copied = false;
    x11->windows().onCopy = [&](int number) {
        if (ring.panel() && number == ring.panel()->windowNumber()) copied = true;
    };
    std::vector<double> samples;
    std::vector<double> shown;
    std::vector<double> snapshots;
    for (auto _ : state) {
        copied = false;
        std::optional<double> shownAt;
        const auto start = BenchClock::now();
        client->chord(
            {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
        auto firstFrame = [&] {
            if (!shownAt && ring.isVisible())
                shownAt = std::chrono::duration<double>(BenchClock::now() - start).count();
            return copied;
        };
        if (!x11TurnUntil(firstFrame, 10)) {
            state.SkipWithError("the chord showed no ring");
            break;
        }
        const double seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        shown.push_back(shownAt.value_or(seconds) * 1000);
        snapshots.push_back(x11->windows().snapshotSeconds() * 1000);
        client->key(XKB_KEY_Escape, true);
        client->key(XKB_KEY_Escape, false);
        if (!x11TurnUntil(parked, 10)) {
            state.SkipWithError("Escape left the ring open");
            break;
        }
    }
    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        std::sort(shown.begin(), shown.end());
        const double median = samples[samples.size() / 2];
        state.counters["median_ms"] = median;
        state.counters["shown_ms"] = shown[shown.size() / 2];
        state.counters["x_8.33ms"] = median / kX11FrameMs;
        std::sort(snapshots.begin(), snapshots.end());
        if (!composited) state.counters["snapshot_ms"] = snapshots[snapshots.size() / 2];
        std::printf("X11 chord to the ring's first frame (%s): median %.2f ms, %.2f x 8.33 ms\n",
                    composited ? "compositor" : "screen snapshot", median, median / kX11FrameMs);
    }

    x11->windows().onCopy = nullptr;
    delegate->hotkeyManager().stop();
    app.setDelegate(nullptr);
    delegate.reset();
    platform::Application::setExitHandler(nullptr);
    x11.reset();
    platform::sim::Desktop::install(nullptr);
}

void BM_X11ChordToFirstFrame(benchmark::State& state) {
    x11ChordToFirstFrame(state, true);
}

void BM_X11OpenWithSnapshot(benchmark::State& state) {
    x11ChordToFirstFrame(state, false);
}

}  // namespace

BENCHMARK(BM_X11ChordToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_X11OpenWithSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
