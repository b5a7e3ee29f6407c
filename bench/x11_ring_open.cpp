// The ring on a real X server: wall time from the main lane's chord typed through XTest to the
// server having the ring's first frame (a round trip after its copy into its X window), the
// whole application launched on the X11 desktop of an Xvfb of its own (one for every
// repetition: `bench::x11Session`). Each iteration closes the ring with Escape and waits until
// it is parked again and its X window unmapped, outside the timing. Prints the median in
// ms and its ratio to 8.33 ms (one frame at 120 Hz), the slowest ("worst_ms"; the printed line
// lists each open in order, its time and, after a slash, when the ring was shown), and the
// median times until the chord's ten XTest events were typed ("typed_ms", each a round trip),
// until the ring's controller showed it ("shown_ms") and until its first frame was drawn and its
// copy sent ("sent_ms": the rest is the server taking the copy in), and the bytes of pixels sent
// until then ("bytes_to_first"); skips, saying why, where Xvfb cannot start.
// BM_X11ChordToFirstFrame runs with a compositing manager (xcompmgr), the windows translucent on
// the server; BM_X11OpenWithSnapshot without one, where each open reads the screen to draw over
// ("snapshot_ms": the median read); BM_X11ChordAfterIdle and BM_X11OpenAfterIdle are those two
// with each open coming after the program let go of what only shown windows need (idle for half
// a minute: slow to run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/overlays/GrainView.h"
#include "bench/X11RingSession.h"

namespace {

using bench::kX11FrameMs;
using bench::x11TurnUntil;
using BenchClock = bench::X11BenchClock;

// `afterIdle`: each open waits first until what only shown windows need was let go of.
void x11ChordToFirstFrame(benchmark::State& state, bool composited, bool afterIdle = false) {
    bench::X11RingSession& session = bench::x11Session(composited);
    if (!session.ready()) {
        state.SkipWithError(session.why.c_str());
        return;
    }
    kestramond::RadialMenuController& ring = session.ring();
    auto& x11 = session.x11();
    // The server has the ring's first frame when a round trip after its copy returns (the
    // loop's turn may go on drawing other windows).
    bool copied = false;
    BenchClock::time_point sentAt, copiedAt;
    std::vector<double> samples;
    std::vector<double> shown;
    std::vector<double> typed;
    std::vector<double> sent;
    std::vector<double> snapshots;
    std::vector<double> bytes;
    for (auto _ : state) {
        if (afterIdle) {
            state.PauseTiming();
            const std::uint64_t released = x11.windows().idleReleases();
            if (!x11TurnUntil([&] { return x11.windows().idleReleases() > released; }, 45)) {
                std::string showing;
                for (platform::Window* w : platform::Application::shared().orderedWindows())
                    if (w->isVisible() && w->alphaValue() > 0) showing += " " + w->className();
                state.SkipWithError(("nothing was let go of; showing:" + showing).c_str());
                break;
            }
            state.ResumeTiming();
        }
        copied = false;
        std::optional<double> shownAt;
        const std::uint64_t bytesBefore = x11.windows().imageBytes();
        std::uint64_t bytesAtCopy = bytesBefore;
        x11.windows().onCopy = [&](int number) {
            if (copied || !ring.panel() || number != ring.panel()->windowNumber()) return;
            sentAt = BenchClock::now();
            bytesAtCopy = x11.windows().imageBytes();
            x11.windows().waitForServer();
            copiedAt = BenchClock::now();
            copied = true;
        };
        const auto start = BenchClock::now();
        session.typeChord();
        typed.push_back(std::chrono::duration<double>(BenchClock::now() - start).count() * 1000);
        auto firstFrame = [&] {
            if (!shownAt && ring.isVisible())
                shownAt = std::chrono::duration<double>(BenchClock::now() - start).count();
            return copied;
        };
        if (!x11TurnUntil(firstFrame, 10)) {
            state.SkipWithError("the chord showed no ring");
            break;
        }
        const double seconds = std::chrono::duration<double>(copiedAt - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1000);
        shown.push_back(shownAt.value_or(seconds) * 1000);
        sent.push_back(std::chrono::duration<double>(sentAt - start).count() * 1000);
        snapshots.push_back(x11.windows().snapshotSeconds() * 1000);
        bytes.push_back(static_cast<double>(bytesAtCopy - bytesBefore));
        if (!session.close()) {
            state.SkipWithError("Escape left the ring open");
            break;
        }
    }
    x11.windows().onCopy = nullptr;
    if (!samples.empty()) {
        std::string each;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            char one[40];
            std::snprintf(one, sizeof one, " %.1f/%.1f", samples[i], shown[i]);
            each += one;
        }
        std::sort(samples.begin(), samples.end());
        std::sort(shown.begin(), shown.end());
        const double median = samples[samples.size() / 2];
        state.counters["median_ms"] = median;
        state.counters["worst_ms"] = samples.back();
        state.counters["shown_ms"] = shown[shown.size() / 2];
        std::sort(typed.begin(), typed.end());
        state.counters["typed_ms"] = typed[typed.size() / 2];
        std::sort(sent.begin(), sent.end());
        state.counters["sent_ms"] = sent[sent.size() / 2];
        state.counters["x_8.33ms"] = median / kX11FrameMs;
        std::sort(snapshots.begin(), snapshots.end());
        if (!composited) state.counters["snapshot_ms"] = snapshots[snapshots.size() / 2];
        // What was sent from the chord to the ring's first frame (every window's).
        std::sort(bytes.begin(), bytes.end());
        state.counters["bytes_to_first"] = bytes[bytes.size() / 2];
        std::printf("X11 chord to the ring's first frame (%s%s): median %.2f ms, %.2f x 8.33 ms;"
                    " each (ms, shown):",
                    composited ? "compositor" : "screen snapshot",
                    afterIdle ? ", after the idle release" : "", median, median / kX11FrameMs);
        std::printf("%s\n", each.c_str());
    }
}

void BM_X11ChordToFirstFrame(benchmark::State& state) {
    x11ChordToFirstFrame(state, true);
}

void BM_X11OpenWithSnapshot(benchmark::State& state) {
    x11ChordToFirstFrame(state, false);
}

void BM_X11ChordAfterIdle(benchmark::State& state) {
    x11ChordToFirstFrame(state, true, true);
}

void BM_X11OpenAfterIdle(benchmark::State& state) {
    x11ChordToFirstFrame(state, false, true);
}

}  // namespace

BENCHMARK(BM_X11ChordToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_X11OpenWithSnapshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_X11ChordAfterIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_X11OpenAfterIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
