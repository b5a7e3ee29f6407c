// The pointer carried onto the hub when the ring opens away from it: a series of warps along an
// eased path (a glide), or, in a drawn flight, the real pointer already on the hub and only its
// picture flying; either way the hover sees the pointer where it lands.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/GlideClock.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// glideHandToHub measures the offset from the pointer to the panel's centre and passes it to
// animateCursorRecenter, which starts a repeating timer whose ticks share one GlideRun. After the
// preroll, each tick turns the clock's fraction into a point, feeds it to the trail, and then
// either moves the drawn picture or warps the real pointer when a warp is due. The landing tick
// lifts the goo mute, sends one hover and ends the timer. A glide limited to one warp makes that
// jump before the timer starts.
constexpr double kGlideMinDuration = 0.07;
constexpr double kGlideMaxDuration = 0.17;
constexpr double kGlideStill = 4;
constexpr double kGlideShortHop = 120;
constexpr double kGlideTick = 1.0 / 120;
constexpr const char* kGlideVia =
    "animateCursorRecenter(offset:minDuration:maxDuration:destination:drawn:handTakesOverToward:"
    "ridesFolderOpen:from:)";

std::string glideWhole(double v) {
    return std::to_string(static_cast<long>(v));
}

// The state one glide's ticks share.
struct GlideRun {
    explicit GlideRun(GlideClock c) : clock(c) {}
    GlideClock clock;
    int tickCount = 0;
    int warpCount = 1;
    // Counts warps made by the ticks alone, so a glide that jumped up front lands with 0/1 in the
    // log.
    int warpsDone = 0;
    // Empty until the first tick after the preroll, then fixed for the rest of the flight.
    std::optional<platform::Point> startPoint;
    bool tookOver = false;
    bool landed = false;
};

}  // namespace

void RadialMenuController::glideHandToHub(platform::Point from) {
    if (!panel) return;
    if (!ConfigManager::shared().config().menuGlide) {
        DebugLog::write(
            "[MTRACK] menu glide switched off — the pointer stays where the hand left it");
        return;
    }
    const platform::Rect f = panel->frame();
    const platform::Point d{f.midX() - from.x, f.midY() - from.y};
    // An offset of 4 points or less is left alone. From (440,320) to a centre at (500,400) the
    // offset is (60,80), a distance of 100, so that one glides.
    if (std::hypot(d.x, d.y) <= kGlideStill) return;
    // Samples taken before the jump would otherwise sit beside those taken after it, as if the
    // hand had covered the gap.
    resetCursorSamples();
    const bool drawn =
        platform::UserDefaults::standard().boolean("dev.fastHandGlide").value_or(false);
    if (drawn) {
        // The starting place and offset are recorded before the warp, because afterwards the
        // pointer no longer shows where the hand was.
        edgeWarp = EdgeWarp{platform::Clock::shared().uptime(), from, d};
        warpCursorRaw({f.midX(), f.midY()}, "glide", "glideHandToHub(from:)");
        sessionEdgeOpen = true;
        DebugLog::write("[MTRACK] edge-open DRAWN flight d=(" + glideWhole(d.x) + "," +
                        glideWhole(d.y) + ") — one jump, the dot flies");
    } else {
        DebugLog::write("[MTRACK] edge-open glide d=(" + glideWhole(d.x) + "," + glideWhole(d.y) +
                        ") min=" + (std::hypot(d.x, d.y) < kGlideShortHop ? "0.07" : "0.2"));
    }
    animateCursorRecenter(d, kGlideMinDuration, kGlideMaxDuration, std::nullopt, drawn,
                          std::nullopt, false, "glideHandToHub(from:)");
}

// Cancels the timer before it can land, so the landing's hover and unmute do not run for a glide
// stopped this way.
void RadialMenuController::stopRecenterGlide() {
    recenterAnimTimer.invalidate();
    recenterAnimTimer = {};
    isRecenterGliding = false;
}

void RadialMenuController::animateCursorRecenter(platform::Point offset, double minDuration,
                                                 double maxDuration,
                                                 std::optional<platform::Point> destination,
                                                 bool drawn,
                                                 std::optional<platform::Point> handTakesOverToward,
                                                 bool ridesFolderOpen, const std::string& from) {
    char line[160];
    std::snprintf(line, sizeof line, "[RECENTER] from %s offset=(%.0f,%.0f)", from.c_str(),
                  offset.x, offset.y);
    DebugLog::write(line);
    // The previous timer goes first, so two glides never steer the pointer at once.
    recenterAnimTimer.invalidate();
    recenterAnimTimer = {};
    if (!panel || !model) return;
    // Stays muted for the whole flight; the landing step sets it back.
    if (!model->gooMuted.peek()) model->gooMuted = true;
    const double distance = std::hypot(offset.x, offset.y);
    FrameMeter::shared().mark("glide");
    auto& clock = platform::Clock::shared();
    const double preroll = GlideClock::prerollFor(trailStore.windowShown());
    // Shared ownership keeps the run alive after this method returns, for as long as the timer's
    // callback holds it.
    auto run = std::make_shared<GlideRun>(
        GlideClock(clock.now(), distance, minDuration, maxDuration, preroll,
                   ridesFolderOpen ? GlideClock::Curve::folderOpen : GlideClock::Curve::septic));
    const RadialConfig& config = ConfigManager::shared().config();
    // A setting of zero or less becomes 1, which also keeps the division by warpCount below valid.
    run->warpCount = static_cast<int>(std::max<std::int64_t>(config.recenterWarps, 1));
    glideYieldsToHand = false;
    const platform::Rect f = panel->frame();
    const platform::Point target0 = destination.value_or(platform::Point{f.midX(), f.midY()});
    // In a drawn flight the pointer may already be on the hub, so the start is worked back from
    // the offset; otherwise the pointer itself tells it.
    trailStore.beginGlide(drawn ? platform::Point{target0.x - offset.x, target0.y - offset.y}
                                : freshCursorNS(),
                          panel->screen());
    isRecenterGliding = true;
    if (run->warpCount <= 1) {
        const platform::Point before = freshCursorNS();
        warpCursorRaw(target0, "glide", kGlideVia);
        DebugLog::write("[MTRACK] single teleport from=(" + glideWhole(before.x) + "," +
                        glideWhole(before.y) + ") hub=(" + glideWhole(target0.x) + "," +
                        glideWhole(target0.y) + ") fingers=0");
    }
    drawnFlight = drawn;
    // The real pointer is not being carried in a drawn flight, so the gliding flag drops at once
    // and drawnFlight alone marks the moving picture.
    if (drawn) isRecenterGliding = false;
    (void)handTakesOverToward;
    std::weak_ptr<bool> alive = weakSelf();
    recenterAnimTimer = platform::Timer::scheduled(
        platform::RunLoop::main(), kGlideTick, true,
        [this, alive, run, destination, offset, distance](platform::Timer& timer) {
            // 1. Liveness.
            if (alive.expired() || !visible_ || !panel || !model) {
                DebugLog::write("[MTRACK] glide DIED tick=" + std::to_string(run->tickCount) +
                                " self=" + (alive.expired() ? "false" : "true") +
                                " visible=" + (!alive.expired() && visible_ ? "true" : "false") +
                                " panel=" + (!alive.expired() && panel ? "true" : "false") +
                                " model=" + (!alive.expired() && model ? "true" : "false"));
                if (!alive.expired()) {
                    isRecenterGliding = false;
                    drawnFlight = false;
                }
                // Ended through the callback's own argument, since recenterAnimTimer belongs to a
                // controller that may no longer exist.
                timer.invalidate();
                return;
            }
            // 2.
            ++run->tickCount;
            const platform::Date now = platform::Clock::shared().now();
            const GlideClock::Phase phase = run->clock.phase(now);
            if (phase.kind == GlideClock::Phase::Kind::preroll) return;
            // Read anew on each tick, so without a fixed destination the glide follows a panel
            // that moves during the flight.
            const platform::Rect frame = panel->frame();
            const platform::Point target =
                destination.value_or(platform::Point{frame.midX(), frame.midY()});
            // 5. The flight step.
            if (!run->tookOver) {
                const double fraction = run->clock.fraction(now);
                if (!run->startPoint)
                    run->startPoint =
                        drawnFlight ? platform::Point{target.x - offset.x, target.y - offset.y}
                                    : freshCursorNS();
                const platform::Point start = *run->startPoint;
                // A straight line from start to target, with the easing held in the fraction: from
                // (440,320) to (500,400), a fraction of 0.5 gives (470,360).
                const platform::Point point{start.x + fraction * (target.x - start.x),
                                            start.y + fraction * (target.y - start.y)};
                // The trail takes the glide's own time, not the tick's.
                trailStore.feed(point, TrailStore::Author::glide,
                                run->clock.start.secondsSince1970 + fraction * run->clock.duration);
                if (drawnFlight) {
                    model->flight.point = viewPoint(point);
                } else {
                    // Warps are spread evenly over elapsed time, while their positions follow the
                    // eased fraction. With 4 warps they fall due at shares 0.25, 0.5, 0.75 and 1;
                    // the 0.001 of slack keeps rounding from delaying one, and a tick makes one at
                    // most.
                    const double share =
                        std::clamp(now.since(run->clock.start) / run->clock.duration, 0.0, 1.0);
                    if (run->warpCount > 1 && run->warpsDone < run->warpCount &&
                        share >= double(run->warpsDone + 1) / run->warpCount - 0.001) {
                        ++run->warpsDone;
                        warpCursorRaw(point, "glide", kGlideVia);
                    }
                }
            }
            // 6. The landing.
            if ((phase.kind == GlideClock::Phase::Kind::landed || run->tookOver) && !run->landed) {
                run->landed = true;
                // Kept before the flag is cleared, because the hover below chooses its point by
                // it.
                const bool wasDrawn = drawnFlight;
                drawnFlight = false;
                FrameMeter::shared().mark("land");
                if (model->gooMuted.peek()) {
                    model->gooMuted = false;
                    DebugLog::write("[GOO] unmuted — glide landed");
                }
                const platform::Point cursor = freshCursorNS();
                DebugLog::write("[MTRACK] glide LANDED warps=" + std::to_string(run->warpsDone) +
                                "/" + std::to_string(run->warpCount) +
                                " ticks=" + std::to_string(run->tickCount) + " cursor=(" +
                                glideWhole(cursor.x) + "," + glideWhole(cursor.y) + ") hub=(" +
                                glideWhole(frame.midX()) + "," + glideWhole(frame.midY()) + ")");
                bloomHandTravel = 0;
                if (visible_)
                    handlePanelHover(wasDrawn || run->tookOver ? cursor : target,
                                     platform::Clock::shared().now().secondsSince1970, "landing");
                // Cleared after the hover, so in a warped glide handlePanelHover still runs with
                // the gliding flag set.
                isRecenterGliding = false;
                (void)distance;
                timer.invalidate();
            }
        });
}

}  // namespace kestramond
