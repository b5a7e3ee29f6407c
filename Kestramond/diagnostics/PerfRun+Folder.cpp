// The folder repetition of the timing runs: the ring opens, its first folder that blooms is
// clicked open, a virtual pointer sweeps the petals and back, the folder is clicked closed and the
// ring closes; the ring's session is measured 0.6 s later.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/diagnostics/PerfRun.h"
#include "Kestramond/diagnostics/RedrawCensus.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

namespace {

// The longest wait in seconds, applied once to the opening and once to the closing.
constexpr double kFolderWait = 1.5;
// Seconds for the whole path out and back, however many petals there are, so more petals mean a
// faster pointer.
constexpr double kFolderSweep = 1.5;
constexpr double kFolderWatch = 4;

// The first root pill that opens a bloom: a folder, not a strip, not a picker pill.
std::optional<int> perfFolderPill(const RadialMenuController& c) {
    const std::vector<SliceConfig> rows = c.ringComposition().resolvedSlices(false);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SliceConfig& pill = rows[i];
        // An unset action type differs from "submenu", so such a pill is passed over. The index
        // returned counts in the resolved rows and is later used both for the click and to
        // recognise the open folder.
        if (pill.actionType != std::optional<std::string>("submenu")) continue;
        if (pill.openAs == FolderOpenStyle::strip) continue;
        if (c.ringHand().picker().pillLanes.contains(pill.id)) continue;
        return static_cast<int>(i);
    }
    return std::nullopt;
}

// The open folder's petal points, in petal order; petals without a point are left out.
std::vector<platform::Point> perfFolderPoints(const RadialMenuController& c) {
    std::vector<platform::Point> points;
    // Without a model the count is 0. The empty list that results makes folderSweepPoint end the
    // sweep on its first tick.
    const std::size_t petals = c.model() ? c.model()->satelliteSlices.peek().size() : 0;
    for (std::size_t j = 0; j < petals; ++j)
        if (auto p = c.ringFolders().satellitePillScreenPoint(static_cast<int>(j), std::nullopt,
                                                              std::nullopt))
            points.push_back(*p);
    return points;
}

// Spelled out because std::to_string would print a bool as 1 or 0.
const char* perfFolderFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// Appends the points in reverse without repeating the last one: points 0, 1, 2 become 0, 1, 2, 1,
// 0. For n points the path has 2n - 1, and an empty list stays empty.
std::vector<platform::Point> PerfRun::folderPath(const std::vector<platform::Point>& points) {
    std::vector<platform::Point> path = points;
    for (std::size_t k = points.size(); k-- > 1;) path.push_back(points[k - 1]);
    return path;
}

std::optional<platform::Point> PerfRun::folderSweepPoint(const std::vector<platform::Point>& path,
                                                         double progress) {
    if (progress >= 1 || path.size() < 2) return std::nullopt;
    // Progress is spread evenly over the segments, so each takes the same time whatever its
    // length. With 5 points and progress 0.3, pos is 1.2, which lies a fifth of the way from point
    // 1 to point 2. Negative progress counts as 0.
    const double pos = std::max(progress, 0.0) * static_cast<double>(path.size() - 1);
    const std::size_t k = static_cast<std::size_t>(pos);
    const platform::Point a = path[k];
    const platform::Point b = path[std::min(k + 1, path.size() - 1)];
    const double f = pos - static_cast<double>(k);
    return platform::Point{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// One repetition, counted from 0. It queues the next through folderClose, so repetitions do not
// overlap, and after kReps of them the collected figures go to finish. Each exit that cuts the run
// short clears running.
void PerfRun::folderRep(int n, RadialMenuController& controller, std::vector<Rep> reps) {
    if (n > kReps - 1) {
        finish(reps);
        return;
    }
    controller.show();
    const std::weak_ptr<bool> alive = controller.weakSelf();
    RadialMenuController* c = &controller;
    // Shared because the list travels through several nested callbacks that may be copied. It is
    // moved out once, when the repetition hands over to the next function.
    auto held = std::make_shared<std::vector<Rep>>(std::move(reps));
    platform::MainQueue::asyncAfter(kOpenWait, [alive, c, n, held] {
        // The token is tested before the plain pointer in each callback, since the controller may
        // be gone by the time the callback fires.
        if (alive.expired()) {
            running = false;
            return;
        }
        const std::optional<int> folder =
            c->isVisible() && c->model() ? perfFolderPill(*c) : std::nullopt;
        if (!folder) {
            running = false;
            DebugLog::write("[PERFRUN] folder: no folder on this ring \u2014 stopped");
            c->dismiss(true, "unspecified");
            return;
        }
        const int i = *folder;
        PillDispatch::probeHoldsRing = true;
        // The clock, the census and the tracer all start before the click, so the work of opening
        // the folder is included in the figures.
        const double t0 = mediaNow();
        RedrawCensus::beginLive(c->model().get(), nullptr);
        StallTracer::shared().setPassLog(true);
        StallTracer::shared().watch("perf folder rep " + std::to_string(n + 1), kFolderWatch);
        c->ringHand().sliceClicked(i, true);
        // Open means that this folder is the parent of the petals and the opening spring is no
        // longer running. The petals' points are read after that, when they have reached their
        // places.
        const auto isOpen = [alive, c, i] {
            return !alive.expired() && c->model() && c->model()->satelliteParent.peek() == i &&
                   !(c->ringClock().springs().satOpen && c->ringClock().springs().satOpen->live);
        };
        // A wait that runs out still comes here, with opened false. The repetition goes on and the
        // log line shows what failed.
        waitUntil(isOpen, kFolderWait, [alive, c, n, held, i, t0](bool opened) {
            if (alive.expired()) {
                running = false;
                return;
            }
            const std::vector<platform::Point> points = perfFolderPoints(*c);
            const std::vector<platform::Point> path = folderPath(points);
            const int petals = static_cast<int>(points.size());
            const double t1 = mediaNow();
            platform::Timer::scheduled(
                platform::RunLoop::main(), kHandInterval, true,
                [alive, c, n, held, i, t0, t1, opened, path, petals](platform::Timer& timer) {
                    if (alive.expired()) {
                        timer.invalidate();
                        running = false;
                        return;
                    }
                    const double now = mediaNow();
                    // Empty once the sweep has run its time, when the path has fewer than two
                    // points, or when the ring is no longer visible. Each of these ends the sweep
                    // on this tick.
                    const std::optional<platform::Point> at =
                        c->isVisible() ? folderSweepPoint(path, (now - t1) / kFolderSweep)
                                       : std::nullopt;
                    if (at) {
                        c->ringHand().handlePanelHover(
                            *at, platform::Clock::shared().now().secondsSince1970, "perfrun");
                        return;
                    }
                    // The timer repeats, so it is stopped before the closing click. Another tick
                    // would click the folder open again and move the list out a second time.
                    timer.invalidate();
                    c->ringHand().sliceClicked(i, true);
                    // Closed needs both the closing animation to be over and no folder to be set
                    // as parent. With the controller gone it stays false, and the callback handles
                    // that once the wait ends.
                    const auto isClosed = [alive, c] {
                        return !alive.expired() && !c->ringFolders().satClose().run &&
                               !(c->model() && c->model()->satelliteParent.peek());
                    };
                    waitUntil(isClosed, kFolderWait,
                              [alive, c, n, held, t0, opened, petals](bool closed) {
                                  if (alive.expired()) {
                                      running = false;
                                      return;
                                  }
                                  folderClose(n, *c, std::move(*held), t0, opened, closed, petals);
                              });
                });
        });
    });
}

void PerfRun::folderClose(int n, RadialMenuController& controller, std::vector<Rep> reps, double t0,
                          bool opened, bool closed, int petals) {
    // The floor keeps the time above zero for the two censuses that receive it.
    const double elapsed = std::max(mediaNow() - t0, 0.001);
    StallTracer::shared().setPassLog(false);
    DebugLog::write([&] {
        return "[PASSES] folder rep " + std::to_string(n + 1) + ": " +
               StallTracer::shared().passCensus(elapsed);
    });
    // Read before the census ends, so the counts belong to the session that is still live.
    const std::string census = censusList(elapsed);
    RedrawCensus::end();
    DebugLog::write("[PERFRUN] folder rep " + std::to_string(n + 1) + " rebuilds: " + census +
                    " \u00b7 opened=" + perfFolderFlag(opened) +
                    " closed=" + perfFolderFlag(closed) + " petals=" + std::to_string(petals));
    controller.dismiss(true, "unspecified");
    const std::weak_ptr<bool> alive = controller.weakSelf();
    RadialMenuController* c = &controller;
    auto held = std::make_shared<std::vector<Rep>>(std::move(reps));
    // The ring's session is read only after the dismissal has had time to settle. Reading it at
    // once could pick up the session of an earlier repetition.
    platform::MainQueue::asyncAfter(kSettle, [alive, c, n, held] {
        if (alive.expired()) {
            running = false;
            return;
        }
        const Rep r = newestSessionRep();
        DebugLog::write("[PERFRUN] folder rep " + std::to_string(n + 1) + ": " + repFigures(r));
        held->push_back(r);
        folderRep(n + 1, *c, std::move(*held));
    });
}

}  // namespace kestramond
