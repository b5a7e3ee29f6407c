/*
 * Opens a gesture film beside a row once the pointer has rested on it. Entering starts a delayed
 * block, which checks the window and pointer again before it asks the shared popup to show;
 * scrolling or leaving the window cancels the wait and closes the film. The view sits behind the
 * row as its background and holds the film's kind.
 */
#include "Kestramond/tours/GestureDemoHover.h"

#include <string>

#include "Kestramond/tours/GestureDemoPopup.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/Pointer.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;

GestureDemoHoverView::~GestureDemoHoverView() {
    if (dwell_) dwell_->cancel();
    stopWatchingScroll();
}

void GestureDemoHoverView::updateTrackingAreas() {
    removeTrackingAreas();
    addTrackingArea({bounds(), true, false});
}

void GestureDemoHoverView::mouseEntered() {
    // Restarts the wait on a new entry, so at most one block is pending. The block holds the view
    // weakly and does nothing if the row is gone by then.
    if (dwell_) dwell_->cancel();
    std::weak_ptr<NativeView> weak = weak_from_this();
    dwell_ = platform::MainQueue::asyncAfter(GestureDemo::hoverDwell, [weak] {
        if (auto self = std::static_pointer_cast<GestureDemoHoverView>(weak.lock())) {
            self->dwell_.reset();
            self->present();
        }
    });
}

void GestureDemoHoverView::present() {
    platform::Window* w = window();
    if (!w || !w->isVisible() || w->alphaValue() <= 0.02) return;
    const auto screen = w->screen();
    if (!screen) return;
    const platform::Rect frame = w->frame();
    const platform::Point pointer = platform::Pointer::shared().location();
    const platform::Point inWindow{pointer.x - frame.minX(), pointer.y - frame.minY()};
    const platform::Rect mine = convertToWindow(bounds());
    // The row may have moved or the pointer left during the wait, so the position is tested
    // afresh, in window coordinates.
    if (!mine.contains(inWindow)) return;
    // The popup gets the row in screen coordinates: a window at x 200 with the row at 20 gives
    // 220.
    const platform::Rect row(frame.minX() + mine.minX(), frame.minY() + mine.minY(), mine.width(),
                             mine.height());
    GestureDemoPopup::shared().show(kind, row, frame, screen->visibleFrame);
}

void GestureDemoHoverView::dismiss() {
    if (dwell_) dwell_->cancel();
    dwell_.reset();
    GestureDemoPopup& popup = GestureDemoPopup::shared();
    // The popup is shared by all rows, so it is closed only when it shows this row's kind; another
    // kind's film stays up.
    if (popup.showing() && *popup.showing() == GestureDemo::toString(kind)) popup.hide();
}

void GestureDemoHoverView::stopWatchingScroll() {
    if (watched_ && scrollWatch_) watched_->removeObserver(*scrollWatch_);
    watched_.reset();
    scrollWatch_.reset();
}

void GestureDemoHoverView::viewDidMoveToWindow() {
    // Drops the old scroll observer first, since the view may now sit in another scroll view or in
    // none.
    stopWatchingScroll();
    if (!window()) {
        dismiss();
        return;
    }
    // The host tells its native views their scroll view when it places them, after this.
    std::weak_ptr<NativeView> weak = weak_from_this();
    platform::MainQueue::async([weak] {
        auto self = std::static_pointer_cast<GestureDemoHoverView>(weak.lock());
        // Things may have changed before this block runs: the view may have left its window, or an
        // earlier queued block may already be watching. The check on `watched_` prevents a second
        // observer.
        if (!self || !self->window() || self->watched_) return;
        auto clip = self->enclosingClipView();
        if (!clip) return;
        clip->setPostsBoundsChangedNotifications(true);
        self->watched_ = clip;
        self->scrollWatch_ = clip->observeBoundsChanges([weak] {
            if (auto alive = std::static_pointer_cast<GestureDemoHoverView>(weak.lock()))
                alive->dismiss();
        });
    });
}

std::shared_ptr<GestureDemoHoverView> GestureDemoHover::makeView(ui::RepresentableContext&) const {
    auto view = std::make_shared<GestureDemoHoverView>();
    view->kind = kind;
    return view;
}

// Takes over the new kind when the view is reused for another row, so the next film matches.
void GestureDemoHover::updateView(GestureDemoHoverView& view, ui::RepresentableContext&) const {
    view.kind = kind;
}

ui::View GestureDemoHover::row(ui::View row, GestureDemo::Kind kind) {
    // The rectangular content shape makes the gaps in the row count as part of it, not just its
    // drawn content.
    return row.contentShape(ui::Rectangle{})
        .background(ui::View(ui::Representable<GestureDemoHover>{{kind}})
                        .tag("gestureDemo " + std::string(GestureDemo::toString(kind))));
}

}  // namespace kestramond
