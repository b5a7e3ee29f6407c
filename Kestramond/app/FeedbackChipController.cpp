/*
 * Draws the chip as a button whose text and border grow stronger under the pointer, and keeps it
 * in one floating panel that is reused. Both prewarm and show go through ensurePanel, so whichever
 * runs first builds the panel and its hosting view. show places the panel afresh on each call, and
 * hide orders it out without releasing it. A click travels from the view's onTap to
 * FeedbackWindowController, while onFrameChange tells a listener where the chip is.
 */
#include "Kestramond/app/FeedbackChipController.h"

#include <limits>

#include "Kestramond/app/FeedbackWindowController.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

ui::View FeedbackChipView::body(ui::Context& ctx) const {
    auto hovered = ctx.state<bool>("hovered", false);
    const bool on = hovered.get();
    const ui::RoundedRectangle shape{10, Corners::continuous};
    constexpr double infinity = std::numeric_limits<double>::infinity();

    ui::View label =
        ui::HStack(
            {ui::Symbol("exclamationmark.bubble").font(Font::system(12, FontWeight::semibold)),
             ui::Text("Feedback").font(Font::system(12, FontWeight::medium))},
            6, ui::VerticalAlignment::center)
            .foreground(Color::primary)
            .opacity(on ? 1.0 : 0.75)
            .flexFrame(std::nullopt, std::nullopt, infinity, std::nullopt, std::nullopt, infinity)
            .background(ui::fill(shape, platform::drawing::Material::ultraThin)
                            .overlay(ui::strokeBorder(shape, Color::primary,
                                                      [] {
                                                          platform::drawing::StrokeStyle s;
                                                          s.lineWidth = 1;
                                                          return s;
                                                      }())
                                         .opacity(on ? 0.25 : 0.12)))
            .contentShape(shape);
    // Copied so that the click action holds its own function and does not reach back into this
    // view value, which may be gone by then.
    auto onTap = this->onTap;
    return ui::Button(label,
                      [onTap] {
                          // Calling an empty std::function throws, so a view made without an
                          // action ignores the click.
                          if (onTap) onTap();
                      })
        .onHover([hovered](bool inside) { hovered.set(inside); })
        .animation(ui::Animation::easeOut(0.15), on);
}

FeedbackChipController& FeedbackChipController::shared() {
    return platform::SharedInstance<FeedbackChipController>::get(
        "FeedbackChipController", [] { return new FeedbackChipController; });
}

void FeedbackChipController::ensurePanel() {
    if (panel_) return;
    auto panel = std::make_shared<ZonePanel>(Rect(0, 0, kSize.width, kSize.height),
                                             platform::StyleMask::nonactivatingPanel,
                                             platform::BackingStore::buffered, false);
    panel->wantsKey = true;
    panel->wantsMain = false;
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(true);
    panel->setIgnoresMouseEvents(false);
    panel->setLevel(kLevel);
    // Lets the chip appear on every Space and beside another app's full-screen window.
    panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::transient |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    host_ = std::make_shared<ui::HostingView>(
        FeedbackChipView{[] { FeedbackWindowController::shared().show(); }});
    panel->setContentView(host_);
    // Set last, after host_, so a non-null panel_ means that the hosting view exists too.
    panel_ = std::move(panel);
}

void FeedbackChipController::prewarm() {
    // An existing panel may already be on screen, and the steps below would move it away and make
    // it transparent.
    if (AppPaths::isDevBuild() || panel_) return;
    ensurePanel();
    auto screen = platform::Screen::main();
    if (!screen) {
        auto all = platform::Screen::screens();
        if (!all.empty()) screen = all.front();
    }
    if (!screen) return;
    // A screen whose right edge is at 1440 puts the panel at x = 1540. The zero alpha keeps it
    // unseen even where another display lies there.
    panel_->setFrameOrigin({screen->frame.maxX() + 100, screen->frame.minY()});
    panel_->setAlphaValue(0);
    panel_->orderFrontRegardless();
    host_->updateNow();
    (void)host_->render();
    auto panel = panel_;
    platform::MainQueue::async([panel] {
        // Ordered out before the alpha returns to 1, so the parked panel is not seen at full
        // strength.
        panel->orderOut();
        panel->setAlphaValue(1);
        DebugLog::write("[FEEDBACKCHIP] prewarmed (panel rendered once, parked out)");
    });
}

void FeedbackChipController::show(platform::Window* beside) {
    if (AppPaths::isDevBuild()) return;
    ensurePanel();
    Rect visible;
    // Falls back to the main screen both for a null window and for a window that is on no screen.
    if (auto screen = beside ? beside->screen() : std::nullopt)
        visible = screen->visibleFrame;
    else if (auto main = platform::Screen::main())
        visible = main->visibleFrame;
    // With a visible frame ending at x = 1440 and starting at y = 80, the origin is 1440 - 132 -
    // 16 = 1292 and 80 + 16 = 96.
    const Rect frame(visible.maxX() - kSize.width - kInset, visible.minY() + kInset, kSize.width,
                     kSize.height);
    panel_->setFrame(frame, true);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    if (onFrameChange) onFrameChange(frame);
}

void FeedbackChipController::hide() {
    if (panel_) panel_->orderOut();
    // Sent even when no panel was ever built.
    if (onFrameChange) onFrameChange(Rect{});
}

}  // namespace kestramond
