// Pointer routing (which strip has the pointer, the grip cursor), the right-click watch, the
// phases of a press (a tap fires, a grip press carries, a file press drags the file out) and
// firing a strip pill.

#include <cmath>

#include "Kestramond/cues/RingCues.h"
#include "Kestramond/cues/StripRing.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripWindowCard.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/CursorControl.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

using platform::Point;
using platform::Rect;

void FolderStripController::publishFocus() {
    bool any = false;
    for (const auto& [id, s] : strips_) any = any || (s->pointerInside && s->panel->isVisible());
    focused_.store(any);
}

void FolderStripController::pointerMoved(Point to) {
    const FolderStrip::Metrics m = metrics();
    StripRef hovered;
    double nearest = 0;
    for (const Id& id : order_) {
        const StripRef s = strip(id);
        if (!s || !s->panel->isVisible() || s->dragging) continue;
        const int n = std::max(pillCount(*s), 1);
        const double length = m.grip + n * m.pill + (n - 1) * m.gap + 2 * m.margin;
        const double thickness = m.pill + 2 * m.margin;
        const bool vertical = FolderStrip::isVertical(s->model->orientation.peek());
        const Point c = capsuleOnScreen(*s);
        const double w = vertical ? thickness : length, h = vertical ? length : thickness;
        if (!Rect{c.x - w / 2, c.y - h / 2, w, h}.contains(to)) continue;
        const Rect drawn = drawnCapsule(*s);
        const double d = std::hypot(drawn.midX() - to.x, drawn.midY() - to.y);
        if (!hovered || d < nearest) {
            hovered = s;
            nearest = d;
        }
    }
    bool busy = false;
    for (const auto& [id, s] : strips_) busy = busy || s->dragging || s->grab;
    if (!busy) {
        if (hovered && m.gripRect(drawnCapsule(*hovered), hovered->model->orientation.peek())
                           .contains(to))
            gripCursor("openHand");
        else
            gripCursor(std::nullopt);
    }
    for (const Id& id : order_) {
        const StripRef s = strip(id);
        if (!s || !s->panel->isVisible()) continue;
        const bool inside = s == hovered;
        if (inside == s->pointerInside) continue;
        s->pointerInside = inside;
        if (inside && s->windowsOf) AppWindowStrips::hovered(*s->windowsOf);
        if (!inside && s->model->altLayerActive.peek()) s->model->altLayerActive = false;
    }
    publishFocus();
}

void FolderStripController::gripCursor(const std::optional<std::string>& cursor) {
    platform::CursorControl* control = platform::CursorControl::installed();
    if (cursor) {
        if (control) {
            control->setsCursorInBackground();
            control->setCurrent(*cursor);
        }
        gripCursorShown_ = cursor;
    } else if (gripCursorShown_) {
        gripCursorShown_.reset();
        if (control) control->setCurrent("arrow");
    }
}

void FolderStripController::watchRightClicks() {
    if (rightClickWatch_) return;
    std::weak_ptr<int> alive = alive_;
    rightClickWatch_ = platform::EventMonitor::addLocalMonitor(
        platform::eventMaskFor(platform::EventType::leftMouseDown) |
            platform::eventMaskFor(platform::EventType::rightMouseDown),
        [alive](const platform::Event& event) -> std::optional<platform::Event> {
            if (!alive.lock()) return event;
            const bool control = (event.flags & platform::KeyModifiers::control) != 0;
            if (event.type != platform::EventType::rightMouseDown && !control) return event;
            for (const auto& [id, s] : shared().strips())
                if (s->panel->windowNumber() == event.windowNumber) {
                    s->menuShowing = true;
                    StripWindowCard::hide("right-click menu");
                }
            return event;
        });
    menuEndWatch_ = platform::NotificationCenter::default_().addObserver(
        platform::kMenuDidEndTrackingNotification, [alive](const auto&) {
            if (!alive.lock()) return;
            for (const auto& [id, s] : shared().strips()) s->menuShowing = false;
        });
}

void FolderStripController::press(const Id& id, std::optional<int> childIndex, PressPhase phase) {
    const StripRef s = strip(id);
    if (!s) return;
    const Point m = pointerNow();
    const auto began = [&] {
        s->pressOnGrip = metrics()
                             .gripRect(drawnCapsule(*s), s->model->orientation.peek())
                             .contains(m);
        if (s->pressOnGrip) gripCursor("closedHand");
        s->grab = Point{m.x - s->panel->frame().minX(), m.y - s->panel->frame().minY()};
        s->dragging = false;
        s->pressItem.reset();
        if (s->dirOf && childIndex && *childIndex >= 1) s->pressItem = *childIndex - 1;
        s->pressAt = m;
        s->fileDragged = false;
    };
    switch (phase) {
        case PressPhase::began:
            began();
            return;
        case PressPhase::moved: {
            if (!s->grab) began();
            if (s->dirOf && s->pressItem) {
                if (s->fileDragged) return;
                const auto& entries = s->model->dirEntries.peek();
                if (!entries || *s->pressItem < 0 ||
                    *s->pressItem >= static_cast<int>(entries->size()))
                    return;
                if (std::hypot(m.x - s->pressAt.x, m.y - s->pressAt.y) > FolderStrip::dragSlack)
                    beginFileDrag(*s, (*entries)[static_cast<std::size_t>(*s->pressItem)]);
                return;
            }
            if (s->pressOnGrip) {
                gripCursor("closedHand");
                queueFollow(*s, std::nullopt);
            }
            return;
        }
        case PressPhase::ended: break;
    }
    if (gripCursorShown_) gripCursor(std::nullopt);
    if (s->fileDragged) {
        s->grab.reset();
        s->fileDragged = false;
        s->pressItem.reset();
        return;
    }
    flushFollow(*s);
    const double d = std::hypot(m.x - s->pressAt.x, m.y - s->pressAt.y);
    const bool wasCarried = s->dragging;
    s->grab.reset();
    s->dragging = false;
    s->lastPointer.reset();
    s->model->dragging = false;
    if (wasCarried) {
        const Orientation shape = s->pendingShape.value_or(s->model->orientation.peek());
        s->pendingShape.reset();
        flyToLanding(*s, shape);
        s->pressItem.reset();
        return;
    }
    if (d <= FolderStrip::dragSlack && childIndex) {
        if (!s->dirOf) {
            const std::vector<SliceConfig> pills = FolderStripModel::pills(s->model->folder.peek());
            if (*childIndex >= 0 && *childIndex < static_cast<int>(pills.size()))
                fire(pills[static_cast<std::size_t>(*childIndex)], *s);
        } else {
            StripWindowCard::hide("fired");
            const auto& entries = s->model->dirEntries.peek();
            const int count = entries ? static_cast<int>(entries->size()) : 0;
            if (*childIndex == 0) {
                platform::Workspace::shared().open(platform::url::fileURL(*s->dirOf, true),
                                                   true, {});
            } else if (*childIndex >= 1 && *childIndex <= count) {
                DirectoryStrips::open((*entries)[static_cast<std::size_t>(*childIndex - 1)]);
            }
        }
    }
    s->pressItem.reset();
}

void FolderStripController::fire(const SliceConfig& pill, Strip& strip) {
    const bool alternate =
        strip.model->altLayerActive.peek() && pill.altActionBox && !pill.altActionBox->empty();
    const SliceConfig effective = alternate ? pill.altActionBox->front() : pill;
    if (ActionType::from(effective.actionType) == ActionType::focusWindow)
        StripWindowCard::hide("fired");
    RingCues::hapticActionFired();
    strip.model->popped = pill.id;
    std::weak_ptr<Strip> weak = this->strip(strip.id());
    platform::MainQueue::asyncAfter(kPopHold, [weak] {
        if (auto held = weak.lock()) held->model->popped = std::nullopt;
    });
    if (effective.children) {
        const platform::Rect f = strip.panel->frame();
        show(effective, {f.midX(), f.midY() - metrics().pill}, strip.app, strip.model->lane);
        return;
    }
    std::optional<std::string> target = strip.app;
    if (!target)
        if (const auto front = platform::Workspace::shared().frontmostApplication();
            front && front->bundleIdentifier &&
            *front->bundleIdentifier != AppPaths::ownBundleIdentifier())
            target = front->bundleIdentifier;
    DebugLog::write("[STRIP] fire " + effective.label + " from " + strip.label() + " → " +
                    target.value_or("-"));
    PillDispatch::executeSlice(effective, target, std::nullopt, [](const std::string& bid) {
        if (StripRing* ring = StripRing::current()) ring->openContextRing(bid);
    });
}

}  // namespace kestramond
