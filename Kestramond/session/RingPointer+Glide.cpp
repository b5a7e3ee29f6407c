// The pointer carried onto the hub when the ring opens away from it: a series of warps along an
// eased path (a glide), or, in a drawn flight, the real pointer already on the hub and only its
// picture flying; either way the hover sees the pointer where it lands.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/GlideClock.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Moves the pointer, or its picture, from the hand to a target and reports the arrival to the
// hover. glideHandToHub() measures the way and chooses between real warps and a drawn flight;
// animateCursorRecenter() prepares the model and the trail, then starts a repeating timer. A tick
// checks liveness, waits out the preroll, hears the hand, takes a flight step and lands when due.
// The ticks share one GlideRun, so a new glide starts with fresh counters. Model flags raised
// before the first tick are lowered again by the landing or by the cut of a drawn flight.
constexpr double kGlideMinDuration = 0.07;
constexpr double kGlideMaxDuration = 0.17;
// In points. A hand this close to the hub counts as already there: an offset of (2, 3) is about
// 3.6 long, so no glide starts.
constexpr double kGlideStill = 4;
constexpr double kGlideShortHop = 120;
constexpr double kGlideTick = 1.0 / 120;
// A glide this long whooshes, once it is this far along.
constexpr double kGlideWhooshLength = 40;
constexpr double kGlideWhooshAlong = 12;
constexpr double kGlideHubArmingRest = 0.6;
constexpr const char* kGlideVia =
    "animateCursorRecenter(offset:minDuration:maxDuration:destination:drawn:handTakesOverToward:"
    "ridesFolderOpen:from:)";

// The cast drops the fraction toward zero, so -7.9 is logged as -7.
std::string glideWhole(double v) {
    return std::to_string(static_cast<long>(v));
}

// The state one glide's ticks share.
struct GlideRun {
    explicit GlideRun(GlideClock c) : clock(c) {}
    GlideClock clock;
    int tickCount = 0;
    // Comes from the settings, at least 1. With 1 the whole jump is made before the timer starts;
    // a higher count is spread over the ticks.
    int warpCount = 1;
    int warpsDone = 0;
    // Empty until the first flight step after the preroll, then fixed, so later points are
    // measured from one origin.
    std::optional<platform::Point> startPoint;
    // Set when the hand ends the glide early. The flight step is then skipped and the landing runs
    // in the same tick.
    bool tookOver = false;
    bool landed = false;
    bool whooshed = false;
    // Net points the hand has moved toward the take-over point, kept at zero or above.
    double handTravel = 0;
};

double glideLength(platform::Point a, platform::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

// Moves nothing when there is no panel, when the glide is switched off or when the hand is nearly
// there. Otherwise d leads from the hand to the panel's centre: from (440, 320) to a hub at (500,
// 400) it is (60, 80), 100 points long.
void RingPointer::glideHandToHub(platform::Point from) {
    if (!panel()) return;
    if (!ConfigManager::shared().config().menuGlide) {
        DebugLog::write(
            "[MTRACK] menu glide switched off — the pointer stays where the hand left it");
        return;
    }
    const platform::Rect f = panel()->frame();
    const platform::Point d{f.midX() - from.x, f.midY() - from.y};
    if (std::hypot(d.x, d.y) <= kGlideStill) return;
    resetCursorSamples();
    // A default that was never set counts as false, which gives a glide of real warps.
    const bool drawn =
        platform::UserDefaults::standard().boolean("dev.fastHandGlide").value_or(false);
    if (drawn) {
        // The start and the offset are stored before the warp, because afterwards the real pointer
        // no longer shows where the hand was.
        session().setEdgeWarp(RingSession::EdgeWarp{platform::Clock::shared().uptime(), from, d});
        warpCursorRaw({f.midX(), f.midY()}, "glide", "glideHandToHub(from:)");
        session().setSessionEdgeOpen(true);
        DebugLog::write("[MTRACK] edge-open DRAWN flight d=(" + glideWhole(d.x) + "," +
                        glideWhole(d.y) + ") — one jump, the dot flies");
    } else {
        DebugLog::write("[MTRACK] edge-open glide d=(" + glideWhole(d.x) + "," + glideWhole(d.y) +
                        ") min=" + (std::hypot(d.x, d.y) < kGlideShortHop ? "0.07" : "0.2"));
    }
    // With no destination passed, the ticks aim at the panel's centre. In the drawn case the
    // pointer is already there, and d is what leads back to the start of the picture's path.
    animateCursorRecenter(d, kGlideMinDuration, kGlideMaxDuration, std::nullopt, drawn,
                          std::nullopt, false, "glideHandToHub(from:)");
}

// Lowering the flag also tells the caught hand's watch that no glide is in flight, so it will not
// ask one to yield.
void RingPointer::stopRecenterGlide() {
    recenterAnimTimer_.invalidate();
    recenterAnimTimer_ = {};
    isRecenterGliding_ = false;
}

// A glide still running is cancelled first, even when a missing panel or model then keeps the new
// one from starting. The offset gives the clock its distance and a drawn flight its starting
// point; a real glide starts wherever the pointer is. When handTakesOverToward is given, the
// hand's own travel toward that point can end the glide early.
void RingPointer::animateCursorRecenter(platform::Point offset, double minDuration,
                                        double maxDuration,
                                        std::optional<platform::Point> destination, bool drawn,
                                        std::optional<platform::Point> handTakesOverToward,
                                        bool ridesFolderOpen, const std::string& from) {
    char line[160];
    std::snprintf(line, sizeof line, "[RECENTER] from %s offset=(%.0f,%.0f)", from.c_str(),
                  offset.x, offset.y);
    DebugLog::write(line);
    recenterAnimTimer_.invalidate();
    recenterAnimTimer_ = {};
    if (!panel() || !model()) return;
    handPort().setCrossingPrev(std::nullopt);
    handPort().setSatCrossingPrev(std::nullopt);
    if (!model()->gooMuted.peek()) model()->gooMuted = true;
    const double distance = std::hypot(offset.x, offset.y);
    FrameMeter::shared().mark("glide");
    auto& clock = platform::Clock::shared();
    const double preroll = GlideClock::prerollFor(trailStore_.windowShown());
    // Held by shared pointer because the timer's closure outlives this call and its ticks go on
    // changing the same counters.
    auto run = std::make_shared<GlideRun>(
        GlideClock(clock.now(), distance, minDuration, maxDuration, preroll,
                   ridesFolderOpen ? GlideClock::Curve::folderOpen : GlideClock::Curve::septic));
    const RadialConfig& config = ConfigManager::shared().config();
    // A setting of zero or less is raised to 1, which also keeps the division by warpCount in the
    // tick valid.
    run->warpCount = static_cast<int>(std::max<std::int64_t>(config.recenterWarps, 1));
    // A yield asked of an earlier glide must not end this one on its first flying tick.
    glideYieldsToHand_ = false;
    if (handTakesOverToward && session().hotkeyManager()) {
        // Motion gathered before this glide is thrown away, so only travel made from here on
        // counts toward a take-over.
        std::lock_guard guard(session().hotkeyManager()->glideHandLock);
        session().hotkeyManager()->glideHandSum = {0, 0};
    }
    const platform::Rect f = panel()->frame();
    const platform::Point target0 = destination.value_or(platform::Point{f.midX(), f.midY()});
    // Must come before the single warp below, after which freshCursorNS() would no longer give the
    // glide's start. In a drawn flight the pointer has already jumped, so the start is worked back
    // from the target: (500, 400) less (60, 80) is (440, 320).
    trailStore_.beginGlide(
        drawn ? platform::Point{target0.x - offset.x, target0.y - offset.y} : freshCursorNS(),
        panel()->screen());
    isRecenterGliding_ = true;
    model()->hubXArmingSuppressed = true;
    // One warp covers the whole way at once. The timer still runs after it, for the trail, the
    // landing and the hover report.
    if (run->warpCount <= 1) {
        const platform::Point before = freshCursorNS();
        warpCursorRaw(target0, "glide", kGlideVia);
        int fingers = 0;
        {
            // The inner block ends the lock before the log line is built and written.
            std::lock_guard guard(TouchMonitor::lock);
            fingers = TouchMonitor::fingersDown.load();
        }
        DebugLog::write("[MTRACK] single teleport from=(" + glideWhole(before.x) + "," +
                        glideWhole(before.y) + ") hub=(" + glideWhole(target0.x) + "," +
                        glideWhole(target0.y) + ") fingers=" + std::to_string(fingers));
    }
    drawnFlight_ = drawn;
    // The real pointer is not travelling in a drawn flight, so the caught hand's watch must not
    // treat it as a glide that can yield.
    if (drawn) isRecenterGliding_ = false;
    // The closures below hold a bare this. They test this token before touching a member, since
    // the object may be gone when they run.
    std::weak_ptr<bool> alive = weakSelf();
    // The hub's arming comes back a moment after the glide ends.
    auto restoreHubArming = [this, alive] {
        platform::MainQueue::asyncAfter(kGlideHubArmingRest, [this, alive] {
            if (!alive.expired() && model()) model()->hubXArmingSuppressed = false;
        });
    };
    recenterAnimTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kGlideTick, true,
        [this, alive, run, destination, offset, distance, handTakesOverToward,
         restoreHubArming](platform::Timer& timer) {
            // 1. Liveness.
            if (alive.expired() || !session().isVisible() || !panel() || !model()) {
                DebugLog::write("[MTRACK] glide DIED tick=" + std::to_string(run->tickCount) +
                                " self=" + (alive.expired() ? "false" : "true") + " visible=" +
                                (!alive.expired() && session().isVisible() ? "true" : "false") +
                                " panel=" + (!alive.expired() && panel() ? "true" : "false") +
                                " model=" + (!alive.expired() && model() ? "true" : "false"));
                // The log line above uses members only behind the same test; with the object gone,
                // stopping the timer is all that is left to do.
                if (!alive.expired()) {
                    isRecenterGliding_ = false;
                    arrangeModePort().endDrawnFlight();
                    if (model()) model()->hubXArmingSuppressed = false;
                }
                timer.invalidate();
                return;
            }
            // 2.
            ++run->tickCount;
            const platform::Date now = platform::Clock::shared().now();
            const GlideClock::Phase phase = run->clock.phase(now);
            if (phase.kind == GlideClock::Phase::Kind::preroll) return;
            // Read anew on each flying tick: without a fixed destination, a panel that moves in
            // mid-flight takes the target with it.
            const platform::Rect frame = panel()->frame();
            const platform::Point target =
                destination.value_or(platform::Point{frame.midX(), frame.midY()});
            const double intoFlight = now.since(run->clock.start) * 1000;
            // 3. The caught finger moved back: the glide gives way.
            if (!run->tookOver && glideYieldsToHand_) {
                glideYieldsToHand_ = false;
                run->tookOver = true;
                DebugLog::write(logText(
                    "[MTRACK] glide YIELDS — the caught finger moved back, %.0f ms into the "
                    "flight",
                    intoFlight));
            }
            // 4. The hand's own travel toward the take-over point.
            if (!run->tookOver && handTakesOverToward && !drawnFlight_) {
                platform::Point sum{0, 0};
                if (session().hotkeyManager()) {
                    // Reading and zeroing under one lock means motion added by the other side is
                    // neither lost nor counted twice.
                    std::lock_guard guard(session().hotkeyManager()->glideHandLock);
                    sum = std::exchange(session().hotkeyManager()->glideHandSum,
                                        platform::Point{0, 0});
                }
                const platform::Point at = run->startPoint.value_or(freshCursorNS());
                // The vertical part is negated to match screen coordinates. The floor at zero
                // keeps travel away from the hub from building a debt: 5 points followed by -8
                // give 0, and the next 3 count in full.
                run->handTravel =
                    std::max(0.0, run->handTravel + FolderOpenGlide::towardHub(
                                                        {sum.x, -sum.y}, at, *handTakesOverToward));
                if (FolderOpenGlide::handTakesOver(run->handTravel)) {
                    run->tookOver = true;
                    DebugLog::write(logText(
                        "[MTRACK] glide TAKEN OVER by the hand — %.0f pt of its own toward the "
                        "hub, tick %d, %.0f ms into the flight",
                        run->handTravel, run->tickCount, intoFlight));
                }
            }
            // 5. The flight step.
            if (!run->tookOver) {
                const double fraction = run->clock.fraction(now);
                // Fixed on the first step after the preroll, so a real glide starts from where the
                // hand is by then and does not jump back to an older position.
                if (!run->startPoint)
                    run->startPoint =
                        drawnFlight_ ? platform::Point{target.x - offset.x, target.y - offset.y}
                                     : freshCursorNS();
                const platform::Point start = *run->startPoint;
                // A straight line with eased progress: from (440, 320) to (500, 400), a fraction
                // of 0.25 gives (455, 340), 25 points along.
                const platform::Point point{start.x + fraction * (target.x - start.x),
                                            start.y + fraction * (target.y - start.y)};
                // Once per glide, on the first tick far enough along a long enough path.
                if (!run->whooshed && glideLength(start, target) >= kGlideWhooshLength &&
                    glideLength(start, point) >= kGlideWhooshAlong) {
                    run->whooshed = true;
                    // The sound is given the time still to fly: 0.05 s into a flight of 0.15 s
                    // leaves 0.10 s. A late tick gives zero, never a negative time.
                    const double left =
                        std::max(0.0, run->clock.duration - now.since(run->clock.start));
                    NavThud::play(SoundCue::whoosh, false, left);
                }
                // The trail takes the glide's own time, not the tick's.
                trailStore_.feed(
                    point, TrailStore::Author::glide,
                    run->clock.start.secondsSince1970 + fraction * run->clock.duration);
                if (drawnFlight_) {
                    // The hand moved off the hub: the picture is cut and the arrow comes back.
                    const platform::Point hand = freshCursorNS();
                    // Half the hub's size plus 4 points of slack: a hub of 60 lets the hand stray
                    // 34 points before the picture is cut.
                    const double deadZone = model()->appearance.peek().hubSize * 0.5 + 4;
                    const double off = glideLength(hand, target);
                    if (off > deadZone) {
                        DebugLog::write(logText(
                            "[DRAWNFLIGHT] hand spoke at tick %d after %.0f ms — %.0f pt from "
                            "the hub (dead zone %.0f) → picture cut, arrow back",
                            run->tickCount, intoFlight, off, deadZone));
                        // This exit returns before the landing step, so it does its own unmuting,
                        // arming and stopping of the timer.
                        run->landed = true;
                        arrangeModePort().endDrawnFlight();
                        FrameMeter::shared().mark("land");
                        if (model()->gooMuted.peek()) model()->gooMuted = false;
                        // The flown trail is cleared before the two hand points go in, so the new
                        // trail runs only from the hub to the hand.
                        trailStore_.clearAll();
                        trailStore_.hideIfIdle();
                        trailStore_.feed(target, TrailStore::Author::hand);
                        trailStore_.feed(hand, TrailStore::Author::hand);
                        restoreHubArming();
                        timer.invalidate();
                        return;
                    }
                    model()->flight.point = handPort().viewPoint(point);
                } else {
                    // Share of the time, not of the path: it decides when a warp is due, while the
                    // eased point decides where it goes.
                    const double share =
                        std::clamp(now.since(run->clock.start) / run->clock.duration, 0.0, 1.0);
                    // With 4 warps the marks are 0.25, 0.5, 0.75 and 1, each reached up to 0.001
                    // early so that rounding cannot hold one back. At most one warp is made per
                    // tick.
                    if (run->warpCount > 1 && run->warpsDone < run->warpCount &&
                        share >= double(run->warpsDone + 1) / run->warpCount - 0.001) {
                        ++run->warpsDone;
                        warpCursorRaw(point, "glide", kGlideVia);
                    }
                }
            }
            // 6. The landing.
            if ((phase.kind == GlideClock::Phase::Kind::landed || run->tookOver) && !run->landed) {
                Probes::trailLanded("glide " + glideWhole(distance) + " pt");
                run->landed = true;
                // Read before endDrawnFlight(), because the hover report below depends on how this
                // flight was made.
                const bool wasDrawn = drawnFlight_;
                arrangeModePort().endDrawnFlight();
                FrameMeter::shared().mark("land");
                if (model()->gooMuted.peek()) {
                    model()->gooMuted = false;
                    DebugLog::write("[GOO] unmuted — glide landed");
                }
                // The flight step ran earlier in this tick, so a warp made there is already behind
                // this reading.
                const platform::Point cursor = freshCursorNS();
                DebugLog::write("[MTRACK] glide LANDED warps=" + std::to_string(run->warpsDone) +
                                "/" + std::to_string(run->warpCount) +
                                " ticks=" + std::to_string(run->tickCount) + " cursor=(" +
                                glideWhole(cursor.x) + "," + glideWhole(cursor.y) + ") hub=(" +
                                glideWhole(frame.midX()) + "," + glideWhole(frame.midY()) + ")");
                bloomHandTravel_ = 0;
                // After a drawn flight or a take-over the hand may be anywhere, so the real cursor
                // is reported. A glide that ran its course reports its target instead.
                if (session().isVisible())
                    handPort().handlePanelHover(wasDrawn || run->tookOver ? cursor : target,
                                                platform::Clock::shared().now().secondsSince1970,
                                                "landing");
                // Lowered after the hover report, so during a real glide's landing
                // handlePanelHover() still runs with the flag up.
                isRecenterGliding_ = false;
                restoreHubArming();
                timer.invalidate();
            }
        });
}

}  // namespace kestramond
