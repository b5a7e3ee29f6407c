/*
 * Draws the landing outline in one shared panel, built on first need and then reused. show writes
 * the radius and line width into model_, which GhostView reads through a pointer, then fits the
 * panel to the landing and orders it in if it is hidden. hide takes the panel off screen but keeps
 * it for the next show, while prewarm does the building ahead of time.
 */
#include "Kestramond/strips/StripGhost.h"
#include "Kestramond/strips/StripLine.h"

#include <algorithm>

#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace ui = platform::ui;

// The object is not deleted, so the model_ pointer held by the hosted view stays valid. The reset
// hook drops panel and host together, which is why testing panel_ alone tells whether both must be
// built.
StripGhost& StripGhost::shared() {
    static StripGhost& made = *[] {
        auto* ghost = new StripGhost;  // kept for the life of the process
        platform::ResetHooks::add("StripGhost", [ghost] {
            if (ghost->panel_) ghost->panel_->orderOut();
            ghost->panel_.reset();
            ghost->host_.reset();
            ghost->model_.radius = 20.0;
            ghost->model_.line = 1.5;
        });
        return ghost;
    }();
    return made;
}

void StripGhost::makePanel() {
    using namespace platform;
    panel_ = std::make_shared<Panel>(Rect{}, StyleMask::nonactivatingPanel, BackingStore::buffered,
                                     false);
    panel_->setOpaque(false);
    panel_->setClearBackground(true);
    panel_->setHasShadow(false);
    panel_->setHidesOnDeactivate(false);
    panel_->setLevel(kLevel);
    panel_->setCollectionBehavior(CollectionBehavior::canJoinAllSpaces |
                                  CollectionBehavior::ignoresCycle |
                                  CollectionBehavior::fullScreenAuxiliary);
    panel_->setIgnoresMouseEvents(true);
    panel_->setIdentifier("StripGhost");
    host_ = std::make_shared<ui::HostingView>(GhostView{&model_});
    panel_->setContentView(host_);
}

void StripGhost::prewarm() {
    if (panel_) return;
    makePanel();
    // Far off screen and at zero alpha, the window can be truly ordered in and rendered without
    // being seen.
    panel_->setFrame({-4000, -4000, 120, 60}, false);
    host_->setFrame({0, 0, 120, 60});
    panel_->setAlphaValue(0);
    panel_->orderFrontRegardless();
    host_->updateNow();
    std::weak_ptr<platform::Panel> weak = panel_;
    // Ordering out waits for a later turn of the main queue. The weak pointer lets a reset drop
    // the panel in the meantime, and the block then does nothing.
    platform::MainQueue::async([weak] {
        if (auto panel = weak.lock()) {
            panel->orderOut();
            panel->setAlphaValue(1);
        }
    });
}

void StripGhost::show(const platform::Rect& rect, double radius, bool centred,
                      const platform::Window& under) {
    if (!panel_) makePanel();
    // peek is compared first so that repeated calls with the same landing write nothing to the
    // observed model.
    if (model_.radius.peek() != radius) model_.radius = radius;
    const double line = centred ? FolderStrip::ghostCentredLine : FolderStrip::ghostLine;
    if (model_.line.peek() != line)
        ui::withAnimation(ui::Animation::easeOut(0.12), [this, line] { model_.line = line; });
    // Negative insets grow the rectangle: {100, 100, 200, 40} becomes {98, 98, 204, 44}, and the
    // view's equal padding brings the outline back onto the landing.
    const platform::Rect frame = rect.insetBy(-kGrow, -kGrow);
    if (panel_->frame() != frame) {
        panel_->setFrame(frame, false);
        host_->setFrame({0, 0, frame.width(), frame.height()});
    }
    if (!panel_->isVisible())
        panel_->order(platform::WindowOrderingMode::below, under.windowNumber());
}

void StripGhost::hide() {
    if (panel_ && panel_->isVisible()) panel_->orderOut();
}

ui::View GhostView::body(ui::Context&) const {
    const double radius = model->radius();
    const double line = model->line();
    return ui::SizeReader([radius, line](platform::Size size) {
               // The radius is capped at half the shorter side: in a 204 by 44 window the cap is
               // 22, so a radius of 20 passes unchanged.
               const double r = std::min(std::min(size.width, size.height) / 2, radius);
               const ui::RoundedRectangle shape{r, ui::Corners::continuous};
               return ui::ZStack({ui::fill(shape, ui::Color::white(1, 0.06)),
                                  ui::strokeBorder(shape, ui::Color::white(1, 0.55),
                                                   stripLine(line))})
                   .padding(StripGhost::kGrow);
           })
        .allowsHitTesting(false);
}

}  // namespace kestramond
