// The ring on a real Wayland compositor: the whole application launched on the Wayland desktop of
// a headless Sway of its own (`platform::wayland::testing::Sway`, run as its unprivileged user
// under root), the hand a virtual pointer of the benchmark's own.
// BM_WaylandChordToFirstFrame: wall time from the trigger command a Sway binding runs ("trigger
// main", sent through the program's instance socket from another thread, as the command line's
// copy sends it) to the compositor having the ring's first frame (a round trip after its
// commit); each iteration closes the ring with Escape (typed on the catcher's keyboard, as the
// user would) and waits until the ring is parked again, outside the timing. Prints the median
// and its ratio to 8.33 ms, and the median until the channel's answer came ("answered_ms": the
// pointer's place asked of the catcher and the chord played to the taps) and until the ring's
// controller showed it ("shown_ms").
// BM_WaylandRingFrame: a frame of the open ring from the hand's move between the hub and the pill
// above it to the compositor having the frames that move drew (the seat's motion, the taps, the
// hover, drawing what changed, copying it into a free buffer where stale, the commit, a round
// trip); "settled_ms" a pass in which nothing changed. Both skip, saying why, where Sway cannot start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandInput.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/testing/Sway.h"
#include "bench/ScratchHome.h"
#include "bench/SessionEnd.h"

namespace {

using WaylandBenchClock = std::chrono::steady_clock;
constexpr double kWaylandFrameMs = 1000.0 / 120;

bool waylandTurnUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = WaylandBenchClock::now() +
                          std::chrono::duration_cast<WaylandBenchClock::duration>(
                              std::chrono::duration<double>(seconds));
    while (!done()) {
        if (WaylandBenchClock::now() > deadline) return false;
        platform::RunLoop::main().runOnce(0.002);
    }
    return true;
}

double waylandMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class WaylandRingSession {
public:
    WaylandRingSession() {
        sway_ = platform::wayland::testing::Sway::start(why);
        if (!sway_) {
            why = "no compositor: " + why;
            return;
        }
        hand_ = platform::wayland::testing::Hand::open(*sway_);
        if (!hand_) {
            why = "cannot drive the compositor's pointer";
            return;
        }
        bench::useScratchHome();
        desktop_ = platform::sim::Desktop::makeStandard();
        platform::sim::Desktop::install(desktop_.get());
        appKit_.emplace(*desktop_);
        appKit_->install();
        wayland_ = platform::wayland::WaylandDesktop::open(
            (sway_->runtimeDir() / sway_->display()).string(), why);
        if (!wayland_) {
            why = "the Wayland desktop cannot start: " + why;
            return;
        }
        wayland_->install(*appKit_);
        channel_ = platform::InstanceChannel::listen([] {});
        if (!channel_) {
            why = "no instance socket";
            return;
        }
        platform::Application::setExitHandler([](int) {});
        auto& configs = kestramond::ConfigManager::shared();
        configs.load();
        kestramond::RadialConfig config = configs.config();
        config.onboardingDone = true;
        config.onboardingVersion = 1;
        configs.save(std::move(config));
        delegate_ =
            std::make_unique<kestramond::AppDelegate>(std::vector<std::string>{"Kestramond"});
        auto& app = platform::Application::shared();
        app.setDelegate(delegate_.get());
        app.finishLaunching();
        hand_->moveTo({640, 400}, 2);
        if (!waylandTurnUntil([&] { return parked(); }, 60)) {
            why = "the ring's panel was never parked";
            return;
        }
        ready_ = true;
    }
    ~WaylandRingSession() {
        if (wayland_) wayland_->windows().onCommit = nullptr;
        if (delegate_) {
            delegate_->applicationWillTerminate();
            platform::Application::shared().setDelegate(nullptr);
            delegate_.reset();
            platform::Application::setExitHandler(nullptr);
        }
        channel_.reset();
        wayland_.reset();
        if (desktop_) platform::sim::Desktop::install(nullptr);
    }

    bool ready() const { return ready_; }
    std::string why;
    kestramond::RadialMenuController& ring() { return delegate_->menuController(); }
    platform::wayland::WaylandDesktop& wayland() { return *wayland_; }
    platform::wayland::testing::Hand& hand() { return *hand_; }
    bool parked() {
        return ring().panel() && !ring().isVisible() && ring().panel()->alphaValue() == 0;
    }
    // Escape on the keyboard that holds the ring's keys, and the ring parked again.
    bool close() {
        if (!sway_->run({"/usr/bin/wtype", "-k", "Escape"})) return false;
        return waylandTurnUntil([&] { return parked(); }, 10);
    }

private:
    std::unique_ptr<platform::wayland::testing::Sway> sway_;
    std::unique_ptr<platform::wayland::testing::Hand> hand_;
    std::unique_ptr<platform::sim::Desktop> desktop_;
    std::optional<platform::sim::SimAppKit> appKit_;
    std::unique_ptr<platform::wayland::WaylandDesktop> wayland_;
    std::unique_ptr<platform::InstanceChannel> channel_;
    std::unique_ptr<kestramond::AppDelegate> delegate_;
    bool ready_ = false;
};

WaylandRingSession& waylandSession() {
    static std::unique_ptr<WaylandRingSession> kept;
    if (kept && kept->ready() && kept->parked()) return *kept;
    kept.reset();
    kept = std::make_unique<WaylandRingSession>();
    static const bool endsAfterRun = (bench::endAfterRun([] { kept.reset(); }), true);
    (void)endsAfterRun;
    return *kept;
}

void BM_WaylandChordToFirstFrame(benchmark::State& state) {
    WaylandRingSession& session = waylandSession();
    if (!session.ready()) {
        state.SkipWithError(session.why.c_str());
        return;
    }
    auto& ring = session.ring();
    auto& wayland = session.wayland();
    bool committed = false;
    WaylandBenchClock::time_point committedAt;
    wayland.windows().onCommit = [&](int number) {
        if (committed || !ring.panel() || number != ring.panel()->windowNumber()) return;
        wayland.connection().roundtrip();
        committedAt = WaylandBenchClock::now();
        committed = true;
    };
    std::vector<double> samples, shown, answered;
    for (auto _ : state) {
        committed = false;
        std::optional<double> shownAt;
        std::optional<double> answeredAt;
        const auto start = WaylandBenchClock::now();
        std::thread binding([&] {
            platform::InstanceChannel::sendCommand(::getpid(), "trigger", "main");
            answeredAt = std::chrono::duration<double>(WaylandBenchClock::now() - start).count();
        });
        const bool opened = waylandTurnUntil(
            [&] {
                if (!shownAt && ring.isVisible())
                    shownAt = std::chrono::duration<double>(WaylandBenchClock::now() - start).count();
                return committed;
            },
            10);
        binding.join();
        if (!opened) {
            state.SkipWithError("the trigger showed no ring");
            break;
        }
        const double seconds = std::chrono::duration<double>(committedAt - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        shown.push_back(shownAt.value_or(seconds) * 1000);
        answered.push_back(answeredAt.value_or(seconds) * 1000);
        if (!session.close()) {
            state.SkipWithError("Escape left the ring open");
            break;
        }
    }
    wayland.windows().onCommit = nullptr;
    if (samples.empty()) return;
    const double median = waylandMedian(samples);
    state.counters["median_ms"] = median;
    state.counters["shown_ms"] = waylandMedian(shown);
    state.counters["answered_ms"] = waylandMedian(answered);
    state.counters["x_8.33ms"] = median / kWaylandFrameMs;
    std::printf("Wayland trigger command to the ring's first frame: median %.2f ms, %.2f x 8.33 ms\n",
                median, median / kWaylandFrameMs);
}

void BM_WaylandRingFrame(benchmark::State& state) {
    WaylandRingSession& session = waylandSession();
    if (!session.ready()) {
        state.SkipWithError(session.why.c_str());
        return;
    }
    auto& ring = session.ring();
    auto& wayland = session.wayland();
    wayland.input().command("trigger", "main");
    if (!waylandTurnUntil([&] { return ring.isVisible(); }, 10)) {
        state.SkipWithError("the trigger showed no ring");
        return;
    }
    // The emergence done: the frames that follow are the open ring's.
    const auto settle = WaylandBenchClock::now();
    waylandTurnUntil([&] { return WaylandBenchClock::now() - settle > std::chrono::seconds(1); },
                     2);
    std::vector<double> settled, frames;
    bool toPill = true;
    for (auto _ : state) {
        const std::uint64_t before = wayland.windows().commits();
        const auto start = WaylandBenchClock::now();
        session.hand().moveTo(toPill ? platform::Point(640, 290) : platform::Point(640, 400));
        toPill = !toPill;
        // The move's first frame committed and taken by the compositor.
        waylandTurnUntil([&] { return wayland.windows().commits() > before; }, 2);
        wayland.connection().roundtrip();
        const double seconds = std::chrono::duration<double>(WaylandBenchClock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000);
        // The hover's animation played out, then a pass that finds nothing to do.
        const auto quietSince = WaylandBenchClock::now();
        waylandTurnUntil(
            [&] { return WaylandBenchClock::now() - quietSince > std::chrono::milliseconds(400); },
            1);
        const auto quiet = WaylandBenchClock::now();
        wayland.windows().sync();
        settled.push_back(std::chrono::duration<double>(WaylandBenchClock::now() - quiet).count() *
                          1000);
    }
    state.counters["median_ms"] = waylandMedian(frames);
    state.counters["settled_ms"] = waylandMedian(settled);
    session.close();
}

}  // namespace

BENCHMARK(BM_WaylandChordToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_WaylandRingFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
