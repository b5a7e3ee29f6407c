// The ring's frames on a real X server, the whole application on the X11 desktop of an Xvfb of its
// own with a compositing manager and without one (`bench::x11Session`): each from its tick
// (the frame clock's display link firing) to the server having its pixels (a round trip after the
// copy), while the ring emerges after the chord, while the pointer hovers from pill to pill, and
// while the open ring sits still. Prints the median and 95th percentile in ms with their share of
// 8.33 ms (one frame at 120 Hz), and per frame the pixels drawn again and the bytes sent; skips,
// saying why, where Xvfb cannot start. `BM_X11RingCpu` reads this process's processor time from
// /proc over 5 s of the main loop, the ring open and still (case 0) and the program idle with the
// ring parked (case 1), and counts the loop's turns that ran something (its wake-ups).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/x11/X11Desktop.h"
#include "bench/X11RingSession.h"

namespace {

enum class X11FrameCase { emerging, hovering, settled };

// Seconds after the launch by which its warm-ups are over.
constexpr double kLaunchSettled = 15;

// What the frames of a stretch of time cost.
struct X11Frames {
    std::vector<double> ms;  // each ticked frame, from its tick to the server having it
    std::uint64_t pixels = 0;
    std::uint64_t bytes = 0;
    double seconds = 0;
};

// Turns the main loop for `seconds`, timing every frame ticked meanwhile: from its tick to the
// server having what the loop's turn drew and copied for it (a round trip after the copies, the
// X11 desktop's copy observer having run). The turn's wait for the next tick is not counted.
void x11MeasureFrames(bench::X11RingSession& session, double seconds, X11Frames& out) {
    auto& windows = session.x11().windows();
    auto& clock = platform::Clock::shared();
    const double end = clock.uptime() + seconds;
    const std::uint64_t pixels = windows.pixelsDrawn(), bytes = windows.imageBytes();
    double lastTick = -1;
    if (const auto& link = session.ring().ringClock().frameLink()) lastTick = link->timestamp();
    const auto timed = platform::RunLoop::main().addBeforeWaitingObserver(
        platform::x11::X11Desktop::kCopyOrder + 1, [&] {
            const auto& link = session.ring().ringClock().frameLink();
            if (!link || link->timestamp() == lastTick) return;
            lastTick = link->timestamp();
            windows.waitForServer();
            out.ms.push_back((clock.uptime() - lastTick) * 1000);
        });
    while (clock.uptime() < end) platform::RunLoop::main().runOnce(0.02);
    platform::RunLoop::main().removeObserver(timed);
    out.pixels += windows.pixelsDrawn() - pixels;
    out.bytes += windows.imageBytes() - bytes;
    out.seconds += seconds;
}

double x11Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

void BM_X11RingFrame(benchmark::State& state) {
    const auto kind = static_cast<X11FrameCase>(state.range(0));
    const bool composited = state.range(1) != 0;
    bench::X11RingSession& session = bench::x11Session(composited);
    if (!session.ready()) {
        state.SkipWithError(session.why.c_str());
        return;
    }
    kestramond::RadialMenuController& ring = session.ring();
    const auto openRing = [&] {
        session.typeChord();
        return bench::x11TurnUntil([&] { return ring.isVisible(); }, 10);
    };
    if (kind != X11FrameCase::emerging) {
        if (!openRing()) {
            state.SkipWithError("the chord showed no ring");
            return;
        }
        X11Frames settle;
        x11MeasureFrames(session, 1.5, settle);
    }
    X11Frames all;
    int pill = 0;
    for (auto _ : state) {
        X11Frames these;
        if (kind == X11FrameCase::emerging) {
            if (!openRing()) {
                state.SkipWithError("the chord showed no ring");
                break;
            }
            x11MeasureFrames(session, 0.4, these);
            state.PauseTiming();
            if (!session.close()) state.SkipWithError("Escape left the ring open");
            state.ResumeTiming();
        } else if (kind == X11FrameCase::hovering) {
            // From pill to pill around the ring (screen points are y up from the bottom).
            const auto at = ring.ringGeometry().pillScreenPoint(pill++ % 4);
            if (!at) {
                state.SkipWithError("no pill to hover");
                break;
            }
            session.client().moveTo(static_cast<int>(at->x), static_cast<int>(1080 - at->y));
            x11MeasureFrames(session, 0.3, these);
        } else {
            x11MeasureFrames(session, 1.0, these);
        }
        state.SetIterationTime(x11Percentile(these.ms, 0.5) / 1000);
        all.ms.insert(all.ms.end(), these.ms.begin(), these.ms.end());
        all.pixels += these.pixels;
        all.bytes += these.bytes;
        all.seconds += these.seconds;
    }
    // Parked again for the next benchmark on the session.
    if (ring.isVisible() && !session.close()) state.SkipWithError("Escape left the ring open");
    const double median = x11Percentile(all.ms, 0.5), p95 = x11Percentile(all.ms, 0.95);
    const double frames = static_cast<double>(std::max<std::size_t>(all.ms.size(), 1));
    state.counters["ms_median"] = median;
    state.counters["ms_p95"] = p95;
    state.counters["share_median"] = median / bench::kX11FrameMs;
    state.counters["share_p95"] = p95 / bench::kX11FrameMs;
    state.counters["frames_per_s"] =
        static_cast<double>(all.ms.size()) / std::max(all.seconds, 1e-9);
    state.counters["pixels_per_frame"] = static_cast<double>(all.pixels) / frames;
    state.counters["bytes_per_frame"] = static_cast<double>(all.bytes) / frames;
    std::printf(
        "X11 ring frame (%s, %s): median %.3f ms (%.1f %% of 8.33 ms), p95 %.3f ms, %zu frames, "
        "%llu pixels drawn, %llu bytes sent\n",
        kind == X11FrameCase::emerging   ? "emerging"
        : kind == X11FrameCase::hovering ? "hovering"
                                         : "settled",
        composited ? "compositor" : "screen snapshot", median, 100 * median / bench::kX11FrameMs, p95, all.ms.size(),
        static_cast<unsigned long long>(all.pixels), static_cast<unsigned long long>(all.bytes));
}

// This process's user and system time so far, seconds, from /proc/self/stat (all its threads).
double x11ProcCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void BM_X11RingCpu(benchmark::State& state) {
    const bool still = state.range(0) == 0;
    bench::X11RingSession& session = bench::x11Session(true);
    if (!session.ready()) {
        state.SkipWithError(session.why.c_str());
        return;
    }
    kestramond::RadialMenuController& ring = session.ring();
    if (still) {
        session.typeChord();
        if (!bench::x11TurnUntil([&] { return ring.isVisible(); }, 10)) {
            state.SkipWithError("the chord showed no ring");
            return;
        }
    }
    // Settled: the emergence played out; idle, the launch's warm-ups over (the last of them
    // starts 3 s in and steps the ring's states for a few seconds).
    bench::x11TurnUntil([] { return false; },
                        still ? 2.0 : std::max(2.0, kLaunchSettled - session.sinceLaunch()));
    constexpr double kSeconds = 5;
    double share = 0, wakes = 0;
    for (auto _ : state) {
        const double cpu = x11ProcCpuSeconds();
        const auto start = bench::X11BenchClock::now();
        int turns = 0;
        while (std::chrono::duration<double>(bench::X11BenchClock::now() - start).count() <
               kSeconds)
            turns += platform::RunLoop::main().runOnce(0.25) ? 1 : 0;
        share = (x11ProcCpuSeconds() - cpu) / kSeconds;
        wakes = turns / kSeconds;
        state.SetIterationTime(kSeconds);
    }
    if (still && !ring.isVisible()) state.SkipWithError("the ring closed");
    if (ring.isVisible() && !session.close()) state.SkipWithError("Escape left the ring open");
    state.counters["cpu_share"] = share;
    state.counters["wakeups_per_s"] = wakes;
    std::printf("X11 CPU over 5 s (%s): %.2f %% of a core, %.1f wake-ups a second\n",
                still ? "ring open and still" : "idle", 100 * share, wakes);
}

}  // namespace

BENCHMARK(BM_X11RingCpu)
    ->ArgName("idle")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// With a compositing manager first, then without one (each a launch of its own).
BENCHMARK(BM_X11RingFrame)
    ->ArgNames({"case", "composited"})
    ->Args({static_cast<int>(X11FrameCase::emerging), 1})
    ->Args({static_cast<int>(X11FrameCase::hovering), 1})
    ->Args({static_cast<int>(X11FrameCase::settled), 1})
    ->Args({static_cast<int>(X11FrameCase::emerging), 0})
    ->Args({static_cast<int>(X11FrameCase::hovering), 0})
    ->Args({static_cast<int>(X11FrameCase::settled), 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);
