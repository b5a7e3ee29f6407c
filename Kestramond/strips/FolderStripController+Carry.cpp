// Moving strips: a folder torn off the ring is born in the hand, follows it once per display
// frame (the newest hand point waits in `wantHand`), and on release flies to its landing inside
// one window that covers both ends; Escape removes the newborn.

#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripGhost.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/FrameBeat.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
using platform::Size;
namespace ui = platform::ui;

namespace {

const char* carryShapeName(FolderStrip::Orientation o) {
    switch (o) {
        case FolderStrip::Orientation::horizontal: return "horizontal";
        case FolderStrip::Orientation::verticalLeft: return "verticalLeft";
        case FolderStrip::Orientation::verticalRight: return "verticalRight";
    }
    // Reached only by a value outside the enumerators.
    return "horizontal";
}

// Gives log text such as "side(left)" or "corner(right,top)".
std::string carryHoldName(const FolderStrip::Hold& hold) {
    switch (hold.kind) {
        case FolderStrip::Hold::Case::side: return hold.left ? "side(left)" : "side(right)";
        case FolderStrip::Hold::Case::corner:
            return std::string("corner(") + (hold.left ? "left" : "right") + "," +
                   (hold.bottom ? "bottom" : "top") + ")";
        case FolderStrip::Hold::Case::free: return "free";
    }
    return "free";
}

// The ghost may have no panel yet, so that is tested before its visibility.
void carryHideGhost() {
    StripGhost& ghost = StripGhost::shared();
    if (ghost.panel() && ghost.panel()->isVisible()) ghost.hide();
}

}  // namespace

// Starts a tear: the strip is shown under the hand and counts as dragged from the outset.
// tearMoved() then feeds it points until tearEnded() or tearCancelled() clears the pending tear.
void FolderStripController::beginTear(const SliceConfig& folder,
                                      const std::optional<std::string>& app,
                                      const std::string& lane, Point at,
                                      const std::optional<std::string>& windowsOf,
                                      const std::optional<std::string>& dirOf,
                                      const std::optional<Entries>& dirEntries) {
    // A folder has one strip at a time under its id, so an open one closes before the new one is
    // made.
    if (isShowing(folder.id)) {
        DebugLog::write("[STRIP] " + folder.label + " closes — its folder is in the hand now");
        close(folder.id, false);
    }
    pendingTear_ = PendingTear{folder, app, lane, windowsOf};
    tearHand_ = at;
    ghostRiding = false;
    HotkeyManager::stripTearActive.store(true);
    show(folder, at, app, lane, at, false, true, windowsOf, dirOf, dirEntries);
    if (const StripRef s = strip(folder.id)) {
        // The hand's offset from the window's origin, which follow() subtracts again. A hand at
        // (500, 300) over a window at (440, 280) gives (60, 20). It can be taken only after show()
        // has placed the window.
        s->grab = Point{at.x - s->panel->frame().minX(), at.y - s->panel->frame().minY()};
        if (!s->dragging && s->panel->level() != kLevelCarried) s->panel->setLevel(kLevelCarried);
        // Set here so that follow() skips its slack test, which is meant for a strip that was
        // pressed but not yet moved.
        s->dragging = true;
        s->model->dragging = true;
        s->lastPointer.reset();
    }
    DebugLog::write(stripText("[STRIP] %s torn — born in the hand at (%.0f,%.0f)",
                              folder.label.c_str(), std::round(at.x), std::round(at.y)));
}

// Only queues the move; the window itself follows on the next beat. The hand point is kept even
// when there is no strip, since tearEnded() logs it.
void FolderStripController::tearMoved(Point to) {
    if (!pendingTear_) return;
    tearHand_ = to;
    if (const StripRef s = strip(pendingTear_->folder.id); s && s->dragging) queueFollow(*s, to);
}

// Keeps just the newest point, so several moves within one frame cost a single follow(). Without a
// given point it takes the pointer's current place.
void FolderStripController::queueFollow(Strip& strip, std::optional<Point> hand) {
    strip.wantHand = hand.value_or(pointerNow());
    // Remembers that the point was given, so follow() later uses it instead of asking for the
    // pointer again.
    strip.wantIsTap = hand.has_value();
    strip.beatIdle = 0;
    std::weak_ptr<int> alive = alive_;
    const Id id = strip.id();
    // The beat holds an id and a weak token rather than the strip, so it ends by itself once the
    // strip or the controller is gone.
    strip.moveBeat->run(strip.host.get(), [alive, id](double) {
        return alive.lock() && shared().moveTick(id);
    });
}

// The result tells the beat whether to go on. It survives kIdleFrames ticks without a new point
// and ends on the next, which saves restarting it for short pauses of the hand.
bool FolderStripController::moveTick(const Id& id) {
    const StripRef s = strip(id);
    if (!s || !s->panel->isVisible()) return false;
    if (!s->wantHand) return ++s->beatIdle <= kIdleFrames;
    const Point hand = *s->wantHand;
    // Cleared before follow() runs, so a point queued during that call is kept for the next tick.
    s->wantHand.reset();
    follow(*s, s->wantIsTap ? std::optional<Point>(hand) : std::nullopt);
    return true;
}

// Applies a point still waiting for its frame, so the strip is released where the hand last was,
// then stops the beat.
void FolderStripController::flushFollow(Strip& strip) {
    if (strip.wantHand) {
        const Point hand = *strip.wantHand;
        strip.wantHand.reset();
        follow(strip, strip.wantIsTap ? std::optional<Point>(hand) : std::nullopt);
    }
    strip.moveBeat->stop();
}

// Moves the strip with the hand and works out its hold and shape. Without a grab nothing is held
// and the call does nothing.
void FolderStripController::follow(Strip& strip, std::optional<Point> given) {
    if (!strip.grab) return;
    const Point hand = given.value_or(pointerNow());
    const Point origin{hand.x - strip.grab->x, hand.y - strip.grab->y};
    if (!strip.dragging) {
        const Point now = strip.panel->frame().origin;
        // Up to dragSlack from its place the window stays still, so a slightly shaky press does
        // not become a drag.
        if (std::hypot(origin.x - now.x, origin.y - now.y) <= FolderStrip::dragSlack) {
            updateSwap(strip);
            updateGhost(strip);
            return;
        }
        strip.dragging = true;
        if (strip.panel->level() != kLevelCarried) strip.panel->setLevel(kLevelCarried);
        strip.model->dragging = true;
        // The pill under the pointer loses its hover when the drag starts.
        if (const std::optional<Id> hovered = strip.model->hovered.peek())
            strip.model->hoverLeft(*hovered);
    }
    // The screen under the cursor decides; if there is none, the one nearest the capsule is used.
    const std::optional<platform::Screen> under = platform::Screen::underCursor();
    const Rect vf = (under ? *under : screenNearest(capsuleOnScreen(strip))).visibleFrame;
    strip.panel->setFrameOrigin({std::round(origin.x), std::round(origin.y)});
    const Rect capsule = drawnCapsule(strip);
    // On the first move there is no earlier point, so the motion is zero.
    const Point last = strip.lastPointer.value_or(hand);
    const Point motion{hand.x - last.x, hand.y - last.y};
    strip.lastPointer = hand;
    // The previous hold goes in as well, so the new one can depend on where the strip was held
    // before.
    strip.hold = FolderStrip::hold(capsule, motion, vf, metrics(), strip.hold);
    if (!(strip.hold == strip.model->hold.peek())) strip.model->hold = strip.hold;
    const Orientation shape = FolderStrip::shape(strip.hold, hand, vf);
    checkOnScreen(strip, vf, "drag");
    // A standing strip that comes free lies down at once under the hand. Any other change of shape
    // waits in pendingShape until the release.
    if (shape == Orientation::horizontal &&
        FolderStrip::isVertical(strip.model->orientation.peek()) && strip.hold.isFree())
        lieDown(strip, hand);
    else
        strip.pendingShape = shape;
    updateSwap(strip);
    updateGhost(strip);
}

void FolderStripController::tearEnded() {
    if (!pendingTear_) return;
    // Copied and cleared first, so a tearMoved() or tearCancelled() that comes later finds no tear
    // and returns.
    const PendingTear tear = *pendingTear_;
    pendingTear_.reset();
    ghostRiding = false;
    if (const StripRef s = strip(tear.folder.id); s && s->panel->isVisible()) {
        // Must run before the grab is reset, because follow() ignores a strip without one and the
        // last point would be lost.
        flushFollow(*s);
        s->grab.reset();
        s->lastPointer.reset();
        s->model->dragging = false;
        // If the drag asked for no new shape, the strip keeps the one it has.
        const Orientation shape = s->pendingShape.value_or(s->model->orientation.peek());
        s->pendingShape.reset();
        s->dragging = false;
        flyToLanding(*s, shape);
    }
    DebugLog::write(stripText("[STRIP] %s released at (%.0f,%.0f) → lands",
                              tear.folder.label.c_str(), std::round(tearHand_.x),
                              std::round(tearHand_.y)));
}

// Unlike tearEnded(), this closes the strip without looking for a landing.
void FolderStripController::tearCancelled() {
    if (!pendingTear_) return;
    const PendingTear tear = *pendingTear_;
    pendingTear_.reset();
    ghostRiding = false;
    carryHideGhost();
    close(tear.folder.id, false);
    DebugLog::write("[STRIP] " + tear.folder.label +
                    " tear cancelled (Escape) — the newborn goes away");
}

// Sends a released strip to its predicted landing. Without one, the swap is undone and the strip
// settles where it is.
void FolderStripController::flyToLanding(Strip& strip, Orientation shape) {
    carryHideGhost();
    const std::optional<Landing> landing =
        strip.panel->isVisible() ? predictedLanding(strip, shape) : std::nullopt;
    if (!landing) {
        undoSwap(strip.id());
        settleOnRelease(strip);
        return;
    }
    // If this strip had pushed another aside, that one is moved to a place beside the landing, so
    // the two do not end on top of each other.
    if (displaced_ && displaced_->by == strip.id())
        if (const StripRef resident = this->strip(displaced_->id)) {
            // The copy is needed because the record is cleared before its fields are used.
            const Displaced was = *displaced_;
            displaced_.reset();
            const bool vertical = FolderStrip::isVertical(resident->model->orientation.peek());
            const Rect slid = FolderStrip::slideAside(
                was.rect, landing->rect, vertical,
                screenNearest(capsuleOnScreen(*resident)).visibleFrame, was.side);
            DebugLog::write(stripText("[STRIPSLIDE] %s lands — %s stays beside it at %s",
                                      strip.label().c_str(), resident->label().c_str(),
                                      stripRect(slid).c_str()));
            if (drawnCapsule(*resident) != slid)
                fly(*resident, {slid.midX(), slid.midY()}, resident->model->orientation.peek());
        }
    DebugLog::write(stripText("[STRIPLAND] %s flight: from %s to %s | next %s hold %s",
                              strip.label().c_str(), stripRect(drawnCapsule(strip)).c_str(),
                              stripRect(landing->rect).c_str(), carryShapeName(shape),
                              carryHoldName(strip.hold).c_str()));
    fly(strip, {landing->rect.midX(), landing->rect.midY()}, shape);
}

// Flies inside one window that covers both ends: only the drawing moves during the flight, and
// finishFlight() sets the real frame afterwards.
void FolderStripController::fly(Strip& strip, Point p, Orientation shape) {
    // A flight still under way is completed first, so the position read below is final. The
    // function is copied because finishFlight() clears the member while it runs, which would
    // destroy the captures in use.
    if (strip.finishFlight) {
        std::function<void()> finish = strip.finishFlight;
        finish();
    }
    const Orientation o = strip.model->orientation.peek();
    const Rect cap = drawnCapsule(strip);
    const Point m{cap.midX(), cap.midY()};
    const bool turning = FolderStrip::isVertical(o) != FolderStrip::isVertical(shape);
    // A move of at most one point without a turn is not worth a flight.
    if (!turning && std::hypot(p.x - m.x, p.y - m.y) <= 1) {
        settle(strip);
        return;
    }
    const FolderStrip::Metrics metric = metrics();
    const int n = pillCount(strip);
    // Half the diagonal covers the capsule at any angle of a turn: 240 by 70 has a diagonal of
    // 250, so 125 plus the headroom.
    const double reach = std::hypot(cap.width(), cap.height()) / 2 + metric.headroom();
    // With centres at x 100 and 500 and a reach of 140, the window runs from -40 to 640, which
    // leaves the full reach beyond both ends.
    const Rect window{std::round(std::min(p.x, m.x) - reach), std::round(std::min(p.y, m.y) - reach),
                      std::abs(p.x - m.x) + 2 * reach, std::abs(p.y - m.y) + 2 * reach};
    setFrame(strip, window);
    const Rect f = strip.panel->frame();
    const Size content = metric.size(n, o);
    const Point c = metric.capsuleCentre(n, o);
    // The inset offsets the larger window, so the capsule stays where it was on screen. It is set
    // without animation, or the capsule would drift before the flight.
    ui::withTransaction({std::nullopt, true}, [&] {
        strip.model->inset = Size{m.x - f.minX() - c.x,
                                  f.height() + f.minY() - m.y + c.y - content.height};
    });
    strip.model->flipping = true;
    ui::withAnimation(ui::Animation::timingCurve(0.65, 0, 0.35, 1, kFlight), [&] {
        if (turning) strip.model->travelAngle = FolderStrip::isVertical(shape) ? 90.0 : -90.0;
        // Screen y grows upward and the view's offset downward, hence the minus sign.
        strip.model->travelOffset = Size{p.x - m.x, -(p.y - m.y)};
    });
    // A later flight raises the number, so the timer of an earlier one finds a mismatch and does
    // nothing.
    const int serial = ++strip.flightSerial;
    std::weak_ptr<Strip> weak = this->strip(strip.id());
    std::weak_ptr<int> alive = alive_;
    strip.finishFlight = [alive, weak, serial, shape, p, o] {
        if (alive.lock()) shared().finishFlight(weak, serial, shape, p, o);
    };
    // Ends the flight after the animation's length, unless a new fly() has already ended it.
    platform::MainQueue::asyncAfter(kFlight, [weak, serial] {
        const auto held = weak.lock();
        if (held && held->flightSerial == serial && held->finishFlight) {
            std::function<void()> finish = held->finishFlight;
            finish();
        }
    });
}

void FolderStripController::finishFlight(const std::weak_ptr<Strip>& weak, int serial,
                                         Orientation shape, Point p, Orientation from) {
    const StripRef s = weak.lock();
    if (!s || s->flightSerial != serial) return;
    // Cleared at once, so the timer cannot finish the same flight again.
    s->finishFlight = nullptr;
    if (!s->panel->isVisible()) return;
    // The real orientation replaces the drawn turn and offset in one step without animation;
    // otherwise the strip would briefly show turned or shifted twice.
    ui::withTransaction({std::nullopt, true}, [&] {
        s->model->orientation = shape;
        s->model->travelAngle = 0.0;
        s->model->travelOffset = Size{};
    });
    put(*s, p);
    revealGlass(*s);
    settle(*s);
    DebugLog::write(stripText("[STRIP] %s flies %s → %s to (%.0f,%.0f)", s->label().c_str(),
                              carryShapeName(from), carryShapeName(shape), std::round(p.x),
                              std::round(p.y)));
    // A strip still recorded as displaced has to rest at the recorded place; when it is off by
    // more than half a point either way, it is put there.
    if (displaced_ && displaced_->id == s->id()) {
        const Point c = capsuleOnScreen(*s);
        const Point target{displaced_->to.midX(), displaced_->to.midY()};
        if (std::abs(c.x - target.x) > 0.5 || std::abs(c.y - target.y) > 0.5) put(*s, target);
    }
}

}  // namespace kestramond
