// A carried strip over a resident slides the resident aside (one at a time) and sends it back
// when the carried strip moves on.

#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripText.h"
#include "Kestramond/windows/ZonePanel.h"

namespace kestramond {

using platform::Point;
using platform::Rect;

void FolderStripController::updateSwap(Strip& carried) {
    const Id c = carried.id();
    if (!carried.dragging || !carried.panel->isVisible()) return undoSwap(c);
    std::vector<FolderStrip::Resident> others;
    for (const StripRef& s : visibleStrips()) {
        if (s->id() == c) continue;
        const bool isDisplaced = displaced_ && displaced_->id == s->id();
        others.push_back({s->id(), isDisplaced ? displaced_->rect : drawnCapsule(*s)});
    }
    std::optional<Id> current;
    std::optional<Rect> currentAt;
    if (displaced_ && displaced_->by == c) {
        current = displaced_->id;
        currentAt = displaced_->to;
    }
    const Rect occupying = drawnCapsule(carried);
    const Rect raw = rawLanding(carried);
    const Rect landing = occupying.unionWith(raw);
    const std::optional<Id> target = FolderStrip::swapTarget(
        landing, occupying, others, current, currentAt, metrics().snapDistance());
    if (!target) return undoSwap(c);
    if (target != current) undoSwap(c);
    const StripRef t = strip(*target);
    if (!t) return;
    const bool isDisplaced = displaced_ && displaced_->id == *target;
    const Rect resident = isDisplaced ? displaced_->rect : drawnCapsule(*t);
    const bool vertical = FolderStrip::isVertical(t->model->orientation.peek());
    const int side = isDisplaced ? displaced_->side
                                 : FolderStrip::slideSide(resident, occupying, vertical);
    const Rect to = FolderStrip::slideAside(resident, raw.unionWith(occupying), vertical,
                                            screenNearest(capsuleOnScreen(*t)).visibleFrame, side);
    if (isDisplaced) {
        displaced_->to = to;
        const Point now = capsuleOnScreen(*t);
        if (!t->finishFlight &&
            (std::abs(now.x - to.midX()) > 0.5 || std::abs(now.y - to.midY()) > 0.5))
            put(*t, {to.midX(), to.midY()});
        return;
    }
    displaced_ = Displaced{*target, c, resident, to, side};
    DebugLog::write("[STRIPSLIDE] " + t->label() + " slides aside for " + carried.label() + " → " +
                    stripRect(to));
    fly(*t, {to.midX(), to.midY()}, t->model->orientation.peek());
}

void FolderStripController::undoSwap(const Id& by) {
    if (!displaced_ || displaced_->by != by) return;
    const Displaced was = *displaced_;
    displaced_.reset();
    const StripRef r = strip(was.id);
    if (!r || !r->panel->isVisible()) return;
    DebugLog::write("[STRIPSLIDE] " + r->label() + " goes back");
    fly(*r, {was.rect.midX(), was.rect.midY()}, r->model->orientation.peek());
}

}  // namespace kestramond
