// Layer flights: the frame step that grows or shrinks the arriving layer into place while the
// ghost picture of the layer being left flies the other way, blurred and fading; the ghost's
// paint, rest and stacking (above the live ring with its hub cut out, or below it); the copy of
// the ring into the ghost once the ring has landed; and cutting a flight short.

#include <cmath>
#include <cstdio>

#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/FlipRamp.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The first frame has no earlier time to measure from, so it is taken to have lasted this long, in
// seconds.
constexpr double kFlightFirstStep = 1.0 / 120;
// The longest time one frame may bring, before the speed factor. After a 0.2 s stall the flight
// moves on by 0.05 s and does not jump to its end.
constexpr double kFlightStepCap = 0.05;
// u is a running sum of doubles, so its arrival at the end is tested with this slack and not for
// equality.
constexpr double kFlightEndSlack = 1e-9;
constexpr double kGhostBlurMax = 10;
constexpr double kGhostSyncAfter = 0.02;
constexpr double kGhostSyncRetry = 0.05;
// With the two times above, the copy is first tried 0.02 s after the landing, then up to 80 more
// times 0.05 s apart, so the wait ends after roughly 4 s.
constexpr int kGhostSyncTries = 80;
constexpr int kFlightTraceFrames = 160;
// Taken off the hub's radius, so the hole is a little smaller than the hub and the ghost overlaps
// the hub's rim instead of leaving a gap round it.
constexpr double kGhostHubInset = 1.5;

double layerFlightSpeed() {
    return AnimSpeed::factor();
}

std::string layerFlightTrace(const std::vector<std::string>& entries) {
    std::string out;
    for (const std::string& entry : entries) {
        if (!out.empty()) out += ' ';
        out += entry;
    }
    return out;
}

}  // namespace

// Does nothing unless a flight is running. Each call turns the time since the last one into a step
// of u, paints both looks from it, and on the last frame clears the flight and asks for a fresh
// ghost copy.
void RingFolders::stepFlip(double now) {
    if (!layerChange_.flipRamp || !model()) return;
    KestramondModel& m = *model();
    FlipRamp& ramp = *layerChange_.flipRamp;
    const double speed = layerFlightSpeed();
    // A lastFlipTime of 0 marks a flight that has not stepped yet; both the normal end and
    // endLayerMotion put it back to 0.
    const bool first = layerGhost_.lastFlipTime <= 0;
    // The cap applies to real time and the speed multiplies afterwards, so at speed 2 the first
    // step is 1/60 s and the longest is 0.1 s.
    const double dt =
        (first ? kFlightFirstStep : std::min(now - layerGhost_.lastFlipTime, kFlightStepCap)) *
        speed;
    if (first) ramp.began = now;
    layerGhost_.lastFlipTime = now;
    // A frame that brings no time moves nothing.
    if (dt <= 0) return;
    ++ramp.frames;
    ramp.u = LayerFlight::advance(ramp.u, ramp.turn, dt);
    const bool done = std::abs(ramp.u - LayerFlight::end(ramp.turn)) <= kFlightEndSlack;
    // Two words of capture keep the closure inside the function object: no allocation a frame.
    platform::ui::withAnimation(std::nullopt, [this, done] {
        KestramondModel& live = *model();
        FlipRamp& ramp = *layerChange_.flipRamp;
        // The last frame uses the exact rest look, so no rounding left in u stays behind in the
        // live ring's scale or fade.
        const LayerFlight::Look look =
            done ? LayerFlight::Look::rest : LayerFlight::arriving(ramp.turn, ramp.u);
        if (live.flipScale.peek() != look.scale) live.flipScale = look.scale;
        if (live.flipFade.peek() != look.fade) live.flipFade = look.fade;
        // On the last frame the ghost is not painted here; the block after the closure hides it.
        // Once it has faded out early, later frames move the live ring alone.
        if (done || !ramp.ghostLeaving) return;
        const LayerFlight::Look leaving = LayerFlight::leaving(ramp.turn, ramp.u);
        paintGhostPicture(leaving);
        if (leaving.fade > 0) return;
        // The picture has faded out: it is hidden and no longer a copy of the ring.
        ramp.ghostLeaving = false;
        if (ghostHostView_) ghostHostView_->setAlphaValue(0);
        restGhostPicture();
        layerGhost_.ready = false;
        if (layerGhost_.syncWork) layerGhost_.syncWork->cancel();
    });
    if (ramp.trace && ramp.frames <= kFlightTraceFrames) {
        // -1 in the trace means the ghost was no longer flying or had no view or layer to read.
        double ghostScale = -1, ghostAlpha = -1;
        if (ramp.ghostLeaving) {
            const platform::drawing::Layer* layer =
                ghostHostView_ ? ghostHostView_->layer() : nullptr;
            if (layer) ghostScale = layer->sublayerTransform().m11;
            if (ghostHostView_) ghostAlpha = ghostHostView_->alphaValue();
        }
        char entry[96];
        // Dividing by the speed gives back the frame's capped real time: a first frame at speed 2
        // has dt 1/60 and prints as 8.3 ms.
        std::snprintf(entry, sizeof entry, "%.1f:%.2f:%.2f/%.2f|%.2f/%.2f", dt / speed * 1000,
                      ramp.u, m.flipScale.peek(), m.flipFade.peek(), ghostScale, ghostAlpha);
        ramp.trace->push_back(entry);
    }
    if (!done) return;
    // Reached when the flight ends before the ghost's fade has come down to 0; otherwise the
    // closure has already done this.
    if (ramp.ghostLeaving) {
        if (ghostHostView_) ghostHostView_->setAlphaValue(0);
        restGhostPicture();
        layerGhost_.ready = false;
    }
    if (layerGhost_.syncWork) layerGhost_.syncWork->cancel();
    // Counted from the time of the first frame, so that frame's own assumed length is not
    // included.
    const double ms = (now - ramp.began) * 1000;
    const int frames = ramp.frames;
    DebugLog::write(
        [&] { return logText("[LAYER] flight done: %.0f ms over %d frames", ms, frames); });
    if (ramp.trace)
        DebugLog::write("[LAYERFRAME] ms:u:live scale/fade|ghost scale/fade — " +
                        layerFlightTrace(*ramp.trace));
    // ramp refers to the value inside this optional, so everything that reads it, the log lines
    // included, has to come before the reset.
    layerChange_.flipRamp.reset();
    layerGhost_.lastFlipTime = 0;
    scheduleLayerGhostSync(kGhostSyncAfter, kGhostSyncTries, false);
}

// Shows one look of the ghost: scale on the sublayers, alpha on the host view, blur through the
// observed picture state. Values that have not changed are not written again.
void RingFolders::paintGhostPicture(const LayerFlight::Look& look) {
    if (!ghostHostView_ || !ghostHostView_->layer()) return;
    platform::drawing::Layer& layer = *ghostHostView_->layer();
    const LayerFlight::Picture picture = LayerFlight::picture(look, kGhostBlurMax);
    {
        platform::drawing::Transaction transaction;
        // With actions disabled the new transform applies at once; otherwise the layer could ease
        // toward each frame's value and trail the flight.
        platform::drawing::Transaction::setDisableActions(true);
        // A scale about the bounds' centre, whatever the anchor point.
        const platform::Rect b = layer.bounds();
        const platform::Point anchor = layer.anchorPoint();
        const double s = picture.scale;
        // The scale works about the anchor, so a centre at distance d from it would land at s*d;
        // adding (1 - s)*d brings it back to d. With a width of 200, anchor x 0 and s 0.5, the
        // centre goes from 100 to 50 and tx = 50 returns it. With the anchor at 0.5, tx is 0.
        const double tx = (1 - s) * (b.midX() - (b.minX() + anchor.x * b.width()));
        const double ty = (1 - s) * (b.midY() - (b.minY() + anchor.y * b.height()));
        const platform::Transform3D lens = platform::Transform3D::scale(s, s, 1).concatenating(
            platform::Transform3D::translation(tx, ty, 0));
        if (layer.sublayerTransform() != lens) layer.sublayerTransform = lens;
        if (ghostHostView_->alphaValue() != picture.alpha)
            ghostHostView_->setAlphaValue(picture.alpha);
    }
    if (ghostPicture_.blur.peek() != picture.blurInside) ghostPicture_.blur = picture.blurInside;
}

// Puts scale and blur back but leaves alpha alone. Callers set the host view's alpha to 0 first,
// so the jump to full size and sharpness is not seen.
void RingFolders::restGhostPicture() {
    if (ghostHostView_ && ghostHostView_->layer() &&
        !ghostHostView_->layer()->sublayerTransform().isIdentity()) {
        platform::drawing::Transaction transaction;
        platform::drawing::Transaction::setDisableActions(true);
        ghostHostView_->layer()->sublayerTransform = platform::Transform3D::identity();
    }
    if (ghostPicture_.blur.peek() != 0) ghostPicture_.blur = 0.0;
}

void RingFolders::placeLayerGhost(bool onTop) {
    if (!ghostHostView_ || !ringComposition().liveHostView() || !model()) return;
    platform::ui::NativeView* holder = ringComposition().liveHostView()->superview();
    if (!holder) return;
    // isOnTop remembers the last order asked for and is empty before the first placement, so the
    // view is inserted again only when the order changes.
    if (!layerGhost_.isOnTop || *layerGhost_.isOnTop != onTop) {
        holder->addSubview(ghostHostView_,
                           onTop ? platform::ui::NativeView::Positioned::above
                                 : platform::ui::NativeView::Positioned::below,
                           ringComposition().liveHostView().get());
        layerGhost_.isOnTop = onTop;
    }
    // The layer is dereferenced on the next line, so the view must be layer-backed by then.
    ghostHostView_->setWantsLayer(true);
    platform::drawing::Layer& layer = *ghostHostView_->layer();
    platform::drawing::Transaction transaction;
    platform::drawing::Transaction::setDisableActions(true);
    if (!onTop) {
        // Below the live ring no hole is needed. The built mask stays in hubMask for the next time
        // the ghost goes on top.
        if (layer.mask()) layer.mask = nullptr;
        return;
    }
    // On top the ghost must not cover the live hub: a hole the hub's size at the centre.
    const platform::Rect bounds = ghostHostView_->bounds();
    // A hub of 60 gives a radius of 28.5; a hub of 3 or less gives 0, never a negative radius.
    const double hole = std::max(model()->appearance.peek().hubSize / 2 - kGhostHubInset, 0.0);
    char key[96];
    // Names the shape the mask was built for: bounds of 400 by 400 with that hub give
    // "400x400r28.5". The mask is rebuilt only when this text changes.
    std::snprintf(key, sizeof key, "%gx%gr%g", bounds.width(), bounds.height(), hole);
    if (!layerGhost_.hubMask || layerGhost_.hubMaskKey != key) {
        auto mask = platform::drawing::ShapeLayer::make();
        mask->setFrame(bounds);
        platform::drawing::Path path = platform::drawing::Path::rect(bounds);
        path.addPath(platform::drawing::Path::ellipse(
            {bounds.midX() - hole, bounds.midY() - hole, 2 * hole, 2 * hole}));
        mask->path = path;
        // A point inside the circle lies within both shapes, an even count, and stays unfilled;
        // the rest of the rectangle lies within one and is filled, so the ghost shows there.
        mask->fillRule = platform::drawing::FillRule::evenOdd;
        layerGhost_.hubMask = std::move(mask);
        layerGhost_.hubMaskKey = key;
    }
    if (layer.mask() != layerGhost_.hubMask) layer.mask = layerGhost_.hubMask;
}

// Tells whether the ghost can still stand in for the live ring. The ready flag alone is not
// enough, since slices, pair layout or orbit scale may have changed since syncLayerGhost copied
// them.
bool RingFolders::layerGhostIsFaithful() const {
    if (!layerGhost_.ready || !ghostModel_ || !model() || !ghostHostView_) return false;
    const KestramondModel& ghost = *ghostModel_;
    const KestramondModel& live = *model();
    return ghost.slices.peek() == live.slices.peek() &&
           ghost.seatTableOverride == RingMetrics::fixedSlotTable &&
           ghost.pairLayout.peek() == live.pairLayout.peek() &&
           ghost.orbitScale.peek() == live.orbitScale.peek();
}

// Keeps at most one copy pending and marks the ghost not ready until a copy succeeds. A retry
// passes continuing as true to keep the last clock reading, which the landing test compares with
// the new one; a fresh request drops it.
void RingFolders::scheduleLayerGhostSync(double after, int triesLeft, bool continuing) {
    if (layerGhost_.syncWork) layerGhost_.syncWork->cancel();
    layerGhost_.ready = false;
    if (!continuing) layerGhost_.syncClock.reset();
    std::weak_ptr<bool> alive = weakSelf();
    layerGhost_.syncWork = platform::MainQueue::asyncAfter(after, [this, alive, triesLeft] {
        // The closure holds a bare this, so the weak token must be checked before any member is
        // touched.
        if (alive.expired()) return;
        syncLayerGhost(triesLeft);
    });
}

void RingFolders::syncLayerGhost(int triesLeft) {
    // Only the plain root ring is copied.
    const bool plainRoot = ghostModel_ && model() && session().isVisible() &&
                           submenuPath_.empty() && session().lane() != TriggerStep::Lane::compass &&
                           !model()->editArrangeMode.peek() && !model()->satelliteParent.peek() &&
                           model()->menuKind.peek() != RingKind::compass;
    // No retry is set here: a ring that is not the plain root stays without a ghost until a new
    // sync is scheduled.
    if (!plainRoot) {
        layerGhost_.ready = false;
        layerGhost_.syncClock.reset();
        return;
    }
    KestramondModel& live = *model();
    KestramondModel& ghost = *ghostModel_;
    const double clock = live.emergence.bodyT();
    const bool settled =
        LayerSwitch::ringHasLanded(clock, layerGhost_.syncClock, layerChange_.flipRamp.has_value());
    layerGhost_.syncClock = clock;
    if (!settled) {
        // When the tries run out nothing more is scheduled and ready stays false, as
        // scheduleLayerGhostSync left it.
        if (triesLeft > 0) scheduleLayerGhostSync(kGhostSyncRetry, triesLeft - 1, true);
        return;
    }
    layerGhost_.syncClock.reset();
    // Hidden before its contents change, so the rebuilt ring does not show through.
    if (ghostHostView_) ghostHostView_->setAlphaValue(0);
    const double began = platform::Clock::shared().uptime();
    platform::ui::withAnimation(std::nullopt, [&] {
        ghost.appearance = live.appearance.peek();
        ghost.pairLayout = live.pairLayout.peek();
        ghost.orbitScale = live.orbitScale.peek();
        ghost.menuKind = live.menuKind.peek();
        ghost.switcherScale = live.switcherScale.peek();
        ghost.appIconScale = live.appIconScale.peek();
        ghost.seatTableOverride = RingMetrics::fixedSlotTable;
        ghost.slices = live.slices.peek();
        ghost.isPresented = true;
        ghost.emergence.bodyT = 1.0;
        ghost.emergeKind = KestramondModel::EmergeKind::arrive;
        // Goes up with every copy, even when the slices are the same as before.
        ghost.rootGeneration = ghost.rootGeneration.peek() + 1;
    });
    const double ms = (platform::Clock::shared().uptime() - began) * 1000;
    layerGhost_.ready = true;
    DebugLog::write([&] {
        return logText(
            "[LAYER] ghost copied '%s' (%d pills) the moment the ring landed — %.1f ms "
            "in the write (the build follows; a [STALL] right after this line is its "
            "cost)",
            live.layerName.peek().c_str(), static_cast<int>(ghost.slices.peek().size()), ms);
    });
}

// Cuts a flight at whatever point it has reached and may also be called when none is running.
// Unlike the normal end in stepFlip it schedules no new copy, so the ghost stays not ready until
// one is asked for.
void RingFolders::endLayerMotion() {
    if (ghostHostView_) ghostHostView_->setAlphaValue(0);
    restGhostPicture();
    layerGhost_.ready = false;
    if (layerGhost_.syncWork) layerGhost_.syncWork->cancel();
    if (layerChange_.flipRamp) {
        const FlipRamp& ramp = *layerChange_.flipRamp;
        DebugLog::write("[LAYER] switch cut after " + std::to_string(ramp.frames) + " frames");
        if (ramp.trace && !ramp.trace->empty())
            DebugLog::write("[LAYERFRAME] (cut) ms:u:live scale/fade|ghost scale/fade — " +
                            layerFlightTrace(*ramp.trace));
    }
    layerChange_.flipRamp.reset();
    layerGhost_.lastFlipTime = 0;
    // The flight state above is cleared even without a model; only the live ring's return to full
    // scale and fade needs one.
    if (!model()) return;
    if (model()->flipScale.peek() != 1) model()->flipScale = 1.0;
    if (model()->flipFade.peek() != 1) model()->flipFade = 1.0;
}

}  // namespace kestramond
