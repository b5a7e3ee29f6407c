#pragma once

// The developer build's scripted timing runs. A distributed notification starts a run; the run
// drives the real ring through five repetitions (open, sweep a synthetic hand once around the hub,
// close), measures each with the frame meter's session, logs per-repetition and summary lines,
// and appends one JSON line per finished run to "perf-ledger.jsonl" in the caches folder. Main
// thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Kestramond/log/FrameMeter.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/NativeView.h"

namespace platform {
class ScrollView;
}
namespace platform::drawing {
class Layer;
}

namespace kestramond {

class FrameBeat;
class RadialMenuController;

struct PerfRun {
    struct Rep {
        double steady = 0;
        double open = 0;
        int dropped = 0;
        double worst = 0;
        double dur = 0;
        int busy = 0;
        int held = 0;
        double entry = 0;
        int late = 0;
        double pickup = 0;
        int pickupLate = 0;
    };

    static constexpr int kReps = 5;
    static constexpr const char* kLedgerName = "perf-ledger.jsonl";
    static constexpr double kOpenWait = 0.45;
    static constexpr double kSweep = 2.0;
    static constexpr double kSettle = 0.6;
    static constexpr double kHandInterval = 1.0 / 120;

    static inline bool still = false;
    static inline std::string scenario;
    static inline bool running = false;
    // Arrange motion frames the frame clock stepped.
    static inline int arrangeMotionFrames = 0;

    // Developer build: the run notifications, observed for the life of the process.
    static void observe();
    static void start(bool still, const std::string& scenario);
    // Repetition `n` of the current run, or its end.
    static void rep(int n, RadialMenuController& controller, std::vector<Rep> reps);
    static void finish(const std::vector<Rep>& reps);

    // Glides an arrange drag from `from` to `to` (screen points) over `seconds`, holds, then
    // calls `then`.
    static void carry(RadialMenuController& controller, platform::Point from, platform::Point to,
                      double seconds, double hold, std::function<void()> then);
    // Polls `condition` every 10 ms until it holds (true) or `timeout` passed (false).
    static void waitUntil(std::function<bool()> condition, double timeout,
                          std::function<void(bool)> then);

    // ---- Step scenarios ----
    // One step: its action starts at once; `done` is polled until it holds or 8 s passed.
    struct Step {
        std::string label;
        std::function<void()> act;
        std::function<bool()> done;
    };
    // What one repetition's steps share.
    struct StepScratch {
        double actedAt = 0;
        bool carryDone = false;
        bool dropDone = false;
        platform::Point from;
        platform::Point to;
        bool scrollDone = false;
    };
    static constexpr double kStepTimeout = 8;
    // The scenarios whose repetitions are steps.
    static bool isStepScenario(const std::string& name);
    // A step repetition: open the ring, run the scenario's steps one after another, measure.
    static void stepRep(int n, RadialMenuController& controller, std::vector<Rep> reps);
    // "name 12 · other 3": the census by count, highest first, at most `limit` entries.
    static std::string censusCounts(std::size_t limit);

    // The library scroll's frame beat, kept after the scroll.
    static inline std::shared_ptr<FrameBeat> glassBeat;
    // Presses the first of two neighbouring plain pills and glides it to the second's place (or,
    // roaming, twice around the ring); `carryDone` when over.
    static void carryToNeighbour(RadialMenuController& controller,
                                 const std::shared_ptr<StepScratch>& scratch);
    // Glides the held pill back and drops it; `dropDone` 0.4 s after the drop.
    static void carryBackAndDrop(RadialMenuController& controller,
                                 const std::shared_ptr<StepScratch>& scratch);
    // Scrolls the library's tallest list to its end and back over 1.4 s of frames, logging how
    // its glass views are culled; `scrollDone` when over.
    static void scrollLibrary(const std::shared_ptr<StepScratch>& scratch);
    // Layers in the tree whose class name says "Backdrop".
    static int backdrops(const platform::drawing::Layer& layer);
    // "NSPanel 2 · …" over the visible windows.
    static std::string backdropCensus();
    // "NSPanel 3: 1 in view, 1 out of view, 1 hidden · …" over the visible windows.
    static std::string glassCensus();
    // The views of type T in the tree: the view itself first, then depth first.
    template <typename T>
    static std::vector<T*> all(platform::ui::NativeView* view) {
        std::vector<T*> found;
        allInto(view, found);
        return found;
    }

    // ---- Surface and panel runs ----
    // The counts of one surface run's moving frames: no step, one step, two or more.
    struct Tally {
        int frames = 0;
        int still = 0;
        int one = 0;
        int doubled = 0;
        void add(int steps);
    };
    // One phase of the panel run: its action returns the view to watch (or none).
    struct Phase {
        std::string label;
        double seconds = 0;
        std::function<platform::ui::NativeView*()> act;
        bool scroll = false;
    };
    using Play = std::function<platform::ui::NativeView*(bool forward)>;

    // A surface or panel run is under way.
    static inline bool surfaceRunning = false;
    // Frame-beat frames per label while `surfaceRunning`.
    static inline std::unordered_map<std::string, int> beatSteps;
    // The measured panel phase's beat.
    static inline std::shared_ptr<FrameBeat> phaseBeat;

    // Developer build: the strip-flip, dial-turn and panel notifications.
    static void observeSurfaces();
    // Plays a surface forward and back five times and counts its animation's steps per frame.
    static void surfaceRun(const std::string& name, Play play, std::function<bool()> moving);
    // Opens, scrolls and closes the side panel, settings and setup windows under measurement.
    static void panelRun();
    // A frame beat's frame: one step for its label while a surface or panel run is under way.
    static void beatFrame(const std::string& label);
    // The scroll view with the greatest scrollable height in the tree (the first on a tie).
    static platform::ScrollView* mainScroll(platform::ui::NativeView* view);
    // The scrollable height: document height less the clip's, at least 0.
    static double scrollRange(const platform::ScrollView& scroll);
    // Scrolls to `fraction` (0…1) of `range` from the document's start.
    static void scrollTo(platform::ScrollView& scroll, double range, double fraction);

    // A folder repetition: open the ring, open its first folder with a bloom, sweep the petals
    // and back, close the folder and the ring, measure.
    static void folderRep(int n, RadialMenuController& controller, std::vector<Rep> reps);

    // The sweep's path over petal points: p0 … p(m−1), p(m−2) … p0.
    static std::vector<platform::Point> folderPath(const std::vector<platform::Point>& points);
    // The sweep's point at `progress` (0…1) along the path, at an even pace per segment; none
    // once it is done or with fewer than two points.
    static std::optional<platform::Point> folderSweepPoint(const std::vector<platform::Point>& path,
                                                           double progress);

    // The monotonic media clock, in seconds.
    static double mediaNow();
    // The figures of one ring session (zeros for none); the scenario fields stay 0.
    static Rep sessionRep(const FrameMeter::Session* session);
    // The newest session's figures (zeros for none).
    static Rep newestSessionRep();
    // "steady=…ms/s open=…ms/s dropped=… (busy … · held …) worst=…ms …s".
    static std::string repFigures(const Rep& r);

    // The upper middle of the sorted values; 0 for none.
    static double median(std::vector<double> values);
    // The compact, key-sorted ledger line of a finished run (with its line feed).
    static std::string ledgerLine(const std::vector<Rep>& reps, bool still, std::string_view at);
    // "name 12/s · other 3/s", by count, highest first.
    static std::string censusList(double seconds);
    // The ledger's path.
    static std::string ledgerPath();

private:
    static void defaultRep(int n, RadialMenuController& controller, std::vector<Rep> reps);
    static void measure(int n, RadialMenuController& controller, std::vector<Rep> reps);
    static void appendLedger(const std::string& line);
    template <typename T>
    static void allInto(platform::ui::NativeView* view, std::vector<T*>& found) {
        if (!view) return;
        if (auto* hit = dynamic_cast<T*>(view)) found.push_back(hit);
        for (const auto& sub : view->subviews()) allInto(sub.get(), found);
    }
    struct StepRunState;
    static void stepRun(std::size_t i, const std::shared_ptr<StepRunState>& state);
    static void stepEnd(std::size_t i, bool ok, double s, const std::shared_ptr<StepRunState>& state);
    static void stepRepEnd(double s, const std::shared_ptr<StepRunState>& state);
    struct SurfaceRunState;
    struct PanelRunState;
    static void surfaceLeg(const std::shared_ptr<SurfaceRunState>& state);
    static void panelPhase(std::size_t i, const std::shared_ptr<PanelRunState>& state);
    static void folderClose(int n, RadialMenuController& controller, std::vector<Rep> reps,
                            double t0, bool opened, bool closed, int petals);
};

}  // namespace kestramond
