// The frame clock: a display link on the panel's content view calls the controller once per
// frame while the ring is open and for as long as a closing ring still moves; each tick steps the
// frame meter, the named frame runs and the frame pace. The pace keeps the link at 80 to 120
// frames per second while anything travels (the ring on screen counts) and at 60 otherwise or
// while frames keep coming late.

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/ArrangeEntryLine.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/clocks/PaceClock.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Drives the ring's motion from a display link's timestamps. Starting the clock makes a fresh link
// at the fast rate; each tick then keeps a fixed order: hand and compass steps, the layer frame or
// the arrange pass, meters and the stall line, springs, named runs and folders, and near the end
// the pace. Gaps are measured from the previous tick's time, where zero means there was none.
// Stopping is a request, turned down while springs, runs or a folder close remain, so it may have
// to be made again on a later frame.
constexpr double kFrameStallGap = 0.05;
constexpr double kFrameCloseSpan = 1.0;
// One and a half frames at 120 per second: 1.5 times 8.33 ms is 12.5 ms. The calm limit below is
// the same at 60 per second: 1.5 times 16.67 ms is 25 ms.
constexpr double kFrameLateFast = 0.0125;
constexpr double kFrameLateCalm = 0.025;
// In milliseconds, unlike the values around it, because the gap it is compared with has been
// multiplied by 1000.
constexpr double kFrameArrangeLateGap = 25;
// Frames right after entering arrange mode or picking a pill up are expected to be slow.
constexpr double kFrameArrangeGrace = 0.06;

platform::FrameRateRange frameClockRange(FramePace::Pace pace) {
    const FramePace::Range r = FramePace::range(pace);
    return {r.min, r.max, r.preferred};
}

}  // namespace

// May be called while a link runs: the old one is invalidated first, so two do not tick side by
// side. Without a panel or content view it ends with no link at all.
void RingClock::startFrameClock() {
    stopWatchingForChange();
    stillTicks_ = 0;
    if (frameLink_) frameLink_->invalidate();
    frameLink_.reset();
    if (!panel() || !panel()->contentView()) return;
    Probes::layoutInstall();
    // The callback captures a bare this, so it checks this token first and does nothing once the
    // clock object is gone.
    std::weak_ptr<bool> alive = weakSelf();
    frameLink_ = platform::DisplayLink::make(*panel()->contentView(),
                                             [this, alive](platform::DisplayLink& link) {
                                                 if (!alive.expired()) frameClockTick(link);
                                             });
    frameLink_->setPreferredFrameRateRange(frameClockRange(FramePace::Pace::fast));
    frameLink_->addToMainRunLoop();
    if (PaceClock::shared().pace() != FramePace::Pace::fast)
        PaceClock::shared().pace = FramePace::Pace::fast;
    // Zero stands for no earlier tick. The first tick then reports no stall, and the arrange step
    // takes 1/120 s rather than the time the clock was off.
    springs_.lastTime = 0;
    lastTickAt_ = 0;
}

void RingClock::tickNow() {
    // The local copy keeps the link alive through the tick, which can itself stop the clock and
    // reset frameLink_.
    if (const std::shared_ptr<platform::DisplayLink> link = frameLink_) link->fireNow();
}

void RingClock::firstFrameNow() {
    const std::shared_ptr<platform::DisplayLink> link = frameLink_;
    if (!link) return;
    // The emergence then steps as the next refresh would have: the goo starts a frame back.
    const std::shared_ptr<KestramondModel>& m = model();
    const auto& host = ringComposition().liveHostView();
    if (m && host && m->primedPulse.peek() != m->emergePulse.peek()) {
        // One frame interval, 8.3 ms at 120 per second, set for this single update and cleared
        // right after so that later updates don't start ahead as well.
        m->emergeLead = link->frameInterval();
        host->updateNow();
        m->emergeLead = 0;
    }
    link->fireNow();
}

// A refusal returns before anything is changed, so the link keeps ticking. With a close begun at
// 10.0 s, a request at 10.4 s is turned down by the close span and one at 11.0 s gets past it.
void RingClock::stopFrameClock() {
    const double now = platform::Clock::shared().mediaTime();
    if (!springs_.list.empty() || foldersPort().satClose().run.has_value() || !frameRuns_.empty())
        return;
    if (bandCloseSince_ && now - *bandCloseSince_ < kFrameCloseSpan) return;
    stopWatchingForChange();
    stillTicks_ = 0;
    if (frameLink_) frameLink_->invalidate();
    frameLink_.reset();
    // A new governor carries no hold over, so the next start isn't capped by late frames from this
    // run of the clock.
    paceGovernor_ = FramePace::Governor{};
    paceLastFrame_ = 0;
    springs_.lastTime = 0;
    lastTickAt_ = 0;
}

void RingClock::frameClockTick(platform::DisplayLink& link) {
    // Named runs take their starting time from the media clock and are then stepped with this
    // timestamp, so both must share one time base.
    const double now = link.timestamp();
    // 1 to 4.
    if (handPort().pendingCursorLean() && model()) {
        const HandPort::PendingCursorLean lean = *handPort().takePendingCursorLean();
        handPort().applyHubLean(*model(), lean.target, lean.handHasLeft, "cursor");
    }
    Probes::checkFrameMarks();
    handPort().stepCompassFinish(now);
    handPort().stepCompassRefusal(now);
    handPort().stepCompassHubFollow(now);
    handPort().stepArmCharge(now);
    arrangeDragPort().stepParkedDrag();
    if (model() && (model()->editArrangeMode.peek() || model()->editBadgePill.peek() ||
                    model()->revealedPillID.peek()))
        editModePort().stepAltReveal(now);
    // 5, 6. The bands' frame: it also steps the goo, which plays the ring's emergence.
    const bool arranging = model() && model()->editArrangeMode.peek();
    // Arranging can be true only with a model, which is why the other branch uses the model
    // without checking it.
    if (!arranging) {
        const bool moving = model() && frameTravel(*model()).writesRingEachFrame();
        RingLayerView::frameTick(moving, model().get());
        if (bandCloseSince_) {
            ++bandCloseFrames_;
            if (!session().isVisible() && now - *bandCloseSince_ >= kFrameCloseSpan) {
                bandCloseSince_.reset();
                // The tick carries on after this, so frameLink_ may be empty for the steps below;
                // updateFramePace checks for that.
                stopFrameClock();
            }
        }
    } else {
        const double dt = lastTickAt_ > 0 ? now - lastTickAt_ : 1.0 / 120;
        // During a drag the aim is worked out in every arrange frame, otherwise only when marked
        // dirty. It comes before the motion step, so that step sees this frame's aim.
        if (ArrangeAimPass::dirty || model()->arrangeDragSurface()) ArrangeAimPass::run(*model());
        const bool motion = ArrangeMotion::shared().step(dt);
        // A landing couple re-bases on its row's place, so it stays where it was let go.
        if (const std::optional<ArrangeRootRowPlaced> placed = RingCapture::coupleRow(*model());
            placed && placed->coupleTarget)
            ArrangeMotion::shared().coupleRebase(ArrangeSurface::root, *placed->coupleTarget);
        if (motion) {
            Probes::arrangeMotionFrame();
            // Counting up gives a different value on each frame with motion, where writing an
            // equal one would tell observers nothing.
            model()->editDragPreviewTick = model()->editDragPreviewTick.peek() + 1;
        }
        const bool moving = motion || model()->arrangeDragSurface().has_value() ||
                            frameTravel(*model()).writesRingEachFrame();
        RingLayerView::frameTick(moving, model().get());
        if (AppPaths::isDevBuild() && lastTickAt_ > 0) {
            const double gap = (now - lastTickAt_) * 1000;
            ArrangeEntryLine::tick(now, gap);
            if (gap > kFrameArrangeLateGap)
                DebugLog::write(logText(
                    "[ARRANGE-FRAME] gap=%.0fms motion=%s reveal=%s ords=%s seats=%s drag=%s", gap,
                    motion ? "yes" : "no", model()->satRevealGhost.peek() ? "on" : "off",
                    model()->satStartShiftOrds.peek() ? "set" : "nil",
                    model()->arrangePreview.peek() ? "set" : "nil",
                    model()->editDragSatIndex.peek() || model()->editDragSatAltIndex.peek()
                        ? "yes"
                        : "no"));
        }
    }
    // 7.
    FrameMeter::shared().tick(now, link.targetTimestamp());
    Probes::layoutAdvanceFrame();
    // 8. The stall line.
    if (lastTickAt_ > 0 && now - lastTickAt_ > kFrameStallGap) {
        // A gap of 0.08 s is logged as 80ms. The lane shows as a question mark when the index lies
        // past the layers, and a long mark or lane name is cut at the end of the buffer.
        const int index = session().currentLayer();
        const std::string layerName =
            index < static_cast<int>(session().effectiveLayers().size()) &&
                    !session().effectiveLayers().empty()
                ? session().effectiveLayers()[index].name
                : std::string("?");
        char line[256];
        std::snprintf(line, sizeof line,
                      "[STALL] main thread blocked %.0fms — last mark '%s', lane '%s'",
                      (now - lastTickAt_) * 1000, FrameMeter::shared().lastMarkLabel().c_str(),
                      layerName.c_str());
        DebugLog::write(line);
    }
    // 9, 10.
    lastTickAt_ = now;
    Probes::stallHeartbeat();
    stepProgressSprings(now);
    stepFrameRuns(now);
    foldersPort().stepSatClose(now);
    foldersPort().stepWindowCard(now);
    // Read after the card's step, so a survey armed there is stepped in this same frame.
    if (foldersPort().windowCard().surveyArmed) foldersPort().stepWindowSurvey();
    handPort().stepTearDrift();
    foldersPort().stepFlip(now);
    // Comes after the springs and runs have stepped, so one that ended in this tick no longer
    // counts as travel.
    updateFramePace(now);
    noteStillness();
}

// Adds a run that is stepped with the seconds passed until it returns false. A key names at most
// one run here: an older one with the same key is dropped first. With firstSampleNow the step is
// called at once with 0, and if that already ends it, the run is never listed.
void RingClock::runOnFrameClock(const std::string& key, bool firstSampleNow,
                                std::function<bool(double)> step) {
    stopFrameRun(key);
    auto run = std::make_shared<FrameRun>();
    run->key = key;
    run->step = std::move(step);
    run->last = platform::Clock::shared().mediaTime();
    if (firstSampleNow) {
        // Marks the first step as taken, so the next one is limited by the stall clamp and not by
        // the first-step limit.
        run->stepped = true;
        if (!run->step(0)) return;
    }
    frameRuns_.push_back(std::move(run));
    // Without a panel the run stays listed but isn't stepped until a clock is started.
    if (!frameLink_ && panel()) startFrameClock();
}

void RingClock::stopFrameRun(const std::string& key) {
    std::erase_if(frameRuns_, [&](const auto& run) { return run->key == key; });
}

// Steps the listed runs once. A step may add, replace or remove runs, since the loop walks a copy
// whose shared pointers keep each run alive. If a step causes another tick, that inner pass uses
// its own list, because refilling the kept buffer would break the outer loop.
void RingClock::stepFrameRuns(double now) {
    if (frameRuns_.empty()) return;
    // The runs as they stood: one added during the pass is first stepped in the next frame. The
    // list is copied into a buffer kept between frames, so a frame allocates nothing.
    thread_local std::vector<std::shared_ptr<FrameRun>> kept;
    thread_local bool inPass = false;
    std::vector<std::shared_ptr<FrameRun>> nested;
    std::vector<std::shared_ptr<FrameRun>>& pass = inPass ? nested : kept;
    const bool outer = !inPass;
    inPass = true;
    pass.assign(frameRuns_.begin(), frameRuns_.end());
    for (const auto& run : pass) {
        const double previous = run->last;
        const bool wasStepped = run->stepped;
        run->stepped = true;
        run->last = now;
        // The lower bound matters for a new run: created at 5.004 s and stepped with a frame
        // stamped 5.000 s, it gets 0 and not a negative step. The upper bound keeps a long gap
        // from turning into one big jump.
        const double dt = std::clamp(now - previous, 0.0,
                                     wasStepped ? FrameStep::stallClamp : FrameStep::firstStep);
        // Removes this very run by pointer, not by key, so a successor that the step added under
        // the same key stays.
        if (!run->step(dt)) std::erase(frameRuns_, run);
    }
    pass.clear();
    if (outer) inPass = false;
    // With the ring hidden, the last run to end asks for the stop itself; stopFrameClock still
    // checks the folder close and the close span.
    if (frameRuns_.empty() && springs_.list.empty() && !session().isVisible()) stopFrameClock();
}

// Collects what is moving at this moment without changing anything. The tick uses it both to tell
// the layers whether they move and to choose the pace.
FramePace::Travel RingClock::frameTravel(const KestramondModel& m) const {
    FramePace::Travel travel;
    const bool presented = m.isPresented.peek();
    // The body rests at 1 when presented and at 0 when not. Presented at 0.97 it is 0.03 away and
    // still travelling; at 0.995 it counts as settled.
    travel.emergence = std::abs(m.emergence.bodyT() - (presented ? 1.0 : 0.0)) > 0.01;
    for (const auto& run : frameRuns_)
        if (!FramePace::calmRuns().contains(run->key)) travel.frameRun = true;
    travel.springs = !springs_.list.empty();
    travel.folderClose = foldersPort().satClose().run.has_value();
    travel.layerFlight = foldersPort().layerChange().flipRamp.has_value();
    const auto compass = m.compassTransition.peek().kind;
    travel.compass = compass == CompassTransition::Kind::committed ||
                     compass == CompassTransition::Kind::arriving;
    travel.tear = m.tearPullOut.peek().has_value();
    travel.windowCard = WindowPreviewCard::shared().petalID().has_value() ||
                        WindowPreviewCard::leavingT().has_value();
    travel.recenterGlide = ringPointer().isRecenterGliding();
    travel.arranging = m.editArrangeMode.peek();
    travel.onScreen = presented;
    return travel;
}

// Feeds the governor with late or punctual frames, then picks a pace from the travel and the
// governor. The new pace is published, logged with its reasons and passed to the link only when it
// differs from the published one.
void RingClock::updateFramePace(double now) {
    if (!model()) return;
    const FramePace::Pace published = PaceClock::shared().pace();
    const bool arranging = model()->editArrangeMode.peek();
    // Lateness is not measured at the calm rate outside arrange mode; but a capped governor is
    // still fed, so that the ring comes back to full rate once its hold is over.
    if (published == FramePace::Pace::calm && !arranging && !paceGovernor_.capped()) {
        // Forgetting the last frame means the first one measured later has no gap to judge, so a
        // calm-rate interval isn't taken for a late fast frame.
        paceLastFrame_ = 0;
    } else {
        if (paceLastFrame_ > 0) {
            const double limit =
                published == FramePace::Pace::calm ? kFrameLateCalm : kFrameLateFast;
            // At the fast pace a 14 ms gap is late; at the calm one 16.7 ms is not. Within the
            // grace after ArrangeEntryLine's last start a frame is still fed, but as punctual.
            const bool late = now - ArrangeEntryLine::lastStart() >= kFrameArrangeGrace &&
                              now - paceLastFrame_ > limit;
            paceGovernor_.frame(now, late);
        }
        paceLastFrame_ = now;
    }
    const FramePace::Travel travel = frameTravel(*model());
    const FramePace::Pace pace = FramePace::pace(travel, paceGovernor_);
    if (pace == published) return;
    PaceClock::shared().pace = pace;
    std::vector<std::string> reasons = travel.names();
    if (paceGovernor_.capped()) {
        char held[96];
        std::snprintf(held, sizeof held, "held at 60 — frames came late (hold %.1f s)",
                      paceGovernor_.hold());
        reasons.push_back(held);
    }
    if (travel.frameRun) {
        std::string keys;
        // Lists all runs, calm ones included, although only a run outside the calm set makes
        // travel.frameRun true.
        for (const auto& run : frameRuns_) keys += (keys.empty() ? "" : "+") + run->key;
        reasons.push_back("runs=" + keys);
    }
    if (travel.springs) reasons.push_back("springs=" + std::to_string(springs_.list.size()));
    if (travel.emergence) {
        char body[64];
        std::snprintf(body, sizeof body, "bodyT=%.3f presented=%s", model()->emergence.bodyT(),
                      model()->isPresented.peek() ? "y" : "n");
        reasons.push_back(body);
    }
    std::string line =
        std::string("[PACE] → ") + (pace == FramePace::Pace::fast ? "fast (120)" : "calm (60)");
    for (std::size_t i = 0; i < reasons.size(); ++i) line += (i == 0 ? " — " : " · ") + reasons[i];
    DebugLog::write(line);
    if (frameLink_) frameLink_->setPreferredFrameRateRange(frameClockRange(pace));
}

}  // namespace kestramond
