/*
 * Runs one side panel that swaps between a small and a large face as the pointer enters and
 * leaves. show() measures both faces, works out the top-left anchor and calls applyState(), which
 * builds the face for the current state and reports the frame. The hover action it wires in flips
 * the state and calls applyState() again. Anchor and sizes stay fixed until the next show().
 */
#include "Kestramond/legend/LegendWindowController.h"

#include <algorithm>

#include "Kestramond/legend/LegendView.h"
#include "Kestramond/legend/TogglesView.h"
#include "Kestramond/windows/FirstMouseHostingView.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Screen.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Rect;
using platform::Size;

namespace {

Size legendMeasure(const ui::View& view) {
    ui::HostingView host(view);
    return host.fittingSize();
}

}  // namespace

LegendWindowController::LegendWindowController(LegendPane pane)
    : pane_(pane), self_(std::make_shared<LegendWindowController*>(this)) {}

// Defined here because the header only forward-declares ZonePanel, and unique_ptr needs the full
// type to delete it.
LegendWindowController::~LegendWindowController() = default;

ui::View LegendWindowController::face(bool expanded, std::function<void(bool)> hover) const {
    if (pane_ == LegendPane::legend)
        return expanded ? ui::View(LegendView{std::move(hover)})
                        : ui::View(LegendChipView{std::move(hover)});
    return expanded ? ui::View(TogglesView{std::move(hover)})
                    : ui::View(TogglesChipView{std::move(hover)});
}

void LegendWindowController::show(platform::Window* beside) {
    isExpanded_ = false;
    expandedSize_ = legendMeasure(face(true, {}));
    collapsedSize_ = legendMeasure(face(false, {}));
    if (!panel_) {
        panel_ = std::make_unique<ZonePanel>(Rect{{0, 0}, collapsedSize_},
                                             platform::StyleMask::nonactivatingPanel,
                                             platform::BackingStore::buffered, false);
        panel_->wantsKey = true;
        panel_->wantsMain = false;
        panel_->setOpaque(false);
        panel_->setClearBackground(true);
        panel_->setHasShadow(true);
        panel_->setIgnoresMouseEvents(false);
        panel_->setLevel(kLevel);
        panel_->setCollectionBehavior(kCollectionBehavior);
    }
    std::optional<platform::Screen> screen = beside ? beside->screen() : std::nullopt;
    if (!screen) screen = platform::Screen::main();
    const Rect r = screen ? screen->visibleFrame : Rect{};
    // The toggles stand 548 from the left unless the expanded card would then pass the right edge.
    // For a 532-point card and a visible frame starting at 0, a width of 1440 gives min(548, 900)
    // = 548, 1024 gives 484, and 500 falls back to the inset of 8.
    leftX_ = pane_ == LegendPane::legend
                 ? r.minX() + kInset
                 : std::min(r.minX() + kTogglesOffset,
                            std::max(r.minX() + kInset, r.maxX() - expandedSize_.width - kInset));
    topY_ = r.maxY() - kInset;
    applyState();
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
}

void LegendWindowController::applyState() {
    if (!panel_) return;
    const Size size = isExpanded_ ? expandedSize_ : collapsedSize_;
    std::weak_ptr<LegendWindowController*> weak = self_;
    std::function<void(bool)> hover;
    // Each action answers one direction and checks the state again, so a late event from a
    // replaced face changes nothing.
    if (isExpanded_)
        hover = [weak](bool inside) {
            auto self = weak.lock();
            if (!self || inside || !(*self)->isExpanded_) return;
            (*self)->isExpanded_ = false;
            (*self)->applyState();
        };
    else
        hover = [weak](bool inside) {
            auto self = weak.lock();
            if (!self || !inside || (*self)->isExpanded_) return;
            (*self)->isExpanded_ = true;
            (*self)->applyState();
        };
    auto host = std::make_shared<FirstMouseHostingView>(face(isExpanded_, std::move(hover)));
    host->setFrame({{0, 0}, size});
    retired_ = std::move(content_);
    content_ = host;
    panel_->setContentView(host);
    // y grows upward, so the height comes off the fixed top: with topY_ 892, a height of 30 puts
    // the origin at 862 and 500 at 392.
    panel_->setFrame({leftX_, topY_ - size.height, size.width, size.height}, true);
    if (onFrameChange) onFrameChange(panel_->frame());
}

void LegendWindowController::hide() {
    isExpanded_ = false;
    if (panel_) {
        panel_->orderOut();
        panel_->setContentView(nullptr);
        // Kept, not freed, so a hide() called from the face's own event handling does not destroy
        // it mid-call.
        retired_ = std::move(content_);
    }
    if (onFrameChange) onFrameChange(Rect{});
}

// The frame includes the face's 6-point margin, which the hover ignores.
bool LegendWindowController::contains(platform::Point point) const {
    return panel_ && panel_->isVisible() && panel_->frame().contains(point);
}

}  // namespace kestramond
