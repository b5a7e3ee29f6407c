/*
 * Builds a column's panel once and then switches it between shown and parked through alpha, mouse
 * handling and a translation of its content layer. The window frame is set to its final place at
 * once; only the layer moves, so a slide never changes where the window is. A finished slide
 * leaves its offset on the layer, which the next slide replaces and a fade in removes.
 */
#include "Kestramond/windows/ArrangeColumnWindow.h"

#include "Kestramond/windows/FillingView.h"
#include "Kestramond/windows/FirstMouseHostingView.h"
#include "Kestramond/windows/PanelSlide.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/drawing/Appearance.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerAnimation.h"

namespace kestramond {

namespace {

using platform::drawing::BasicAnimation;
using platform::drawing::TimingFunction;

// Orders the panel in only when it isn't visible, but pins it on every showing.
void columnFront(ZonePanel& panel) {
    if (!panel.isVisible()) panel.orderFrontRegardless();
    StationarySpace::pin(&panel);
}

}  // namespace

void ArrangeColumnWindow::slide(platform::Window& window, double from, double to, double duration,
                                TimingFunction timing) {
    platform::ui::NativeView* content = window.contentView();
    if (!content) return;
    content->setWantsLayer(true);
    auto move = BasicAnimation::make("transform.translation.x", from, to, duration, timing);
    // Both settings are needed to hold the end value: otherwise the layer returns to its
    // untranslated place when the move ends, and a column slid out by 300 points would jump back
    // to where it began.
    move.fillsForwards = true;
    move.removedOnCompletion = false;
    content->layer()->add(move, "slide");
}

std::optional<platform::Screen> ArrangeColumnWindow::prewarmScreen() {
    if (auto screen = platform::Screen::main()) return screen;
    const auto screens = platform::Screen::screens();
    if (screens.empty()) return std::nullopt;
    return screens.front();
}

std::shared_ptr<ZonePanel> ArrangeColumnWindow::make(double width, platform::ui::View root) {
    // The height of 200 is only a start: showing or parking the panel sets its whole frame.
    auto panel = std::make_shared<ZonePanel>(platform::Rect{0, 0, width, 200},
                                             platform::StyleMask::nonactivatingPanel,
                                             platform::BackingStore::buffered, false);
    panel->wantsKey = true;
    panel->wantsMain = false;
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setAppearance(platform::drawing::Appearance::darkAqua());
    panel->setHasShadow(false);
    panel->setLevel(kLevel);
    panel->setCollectionBehavior(kCollectionBehavior);
    panel->setHidesOnDeactivate(false);
    auto content = std::make_shared<FillingView>();
    panel->setContentView(content);
    auto hosting = std::make_shared<FirstMouseHostingView>(std::move(root));
    // The column's dark appearance reaches its views: light text on its dark glass.
    hosting->environment().colorScheme = platform::ui::ColorScheme::dark;
    content->fill(std::move(hosting));
    return panel;
}

void ArrangeColumnWindow::slideIn(ZonePanel& panel, const platform::Rect& frame, double distance) {
    panel.setFrame(frame, false);
    panel.setIgnoresMouseEvents(false);
    slide(panel, distance, 0, kIn, TimingFunction::easeOut());
    panel.animateAlpha(1, kIn, TimingFunction::easeOut().curve);
    columnFront(panel);
}

void ArrangeColumnWindow::slideOut(ZonePanel& panel, double distance) {
    // Clicks pass through from the start of the exit, so a column that is still fading doesn't
    // catch them.
    panel.setIgnoresMouseEvents(true);
    slide(panel, 0, distance, kOut, TimingFunction::easeIn());
    PanelSlide::fade(panel, 0, kOut, nullptr);
}

void ArrangeColumnWindow::fadeIn(ZonePanel& panel, const platform::Rect& frame) {
    panel.setFrame(frame, false);
    panel.setIgnoresMouseEvents(false);
    // After a slide out by 300 points the content would still be drawn 300 points to the right of
    // the new frame, so the held move has to go before the fade. Without a layer there is no move
    // to remove.
    if (auto* content = panel.contentView(); content && content->layer())
        content->layer()->removeAnimation("slide");
    PanelSlide::fade(panel, 1, kIn, nullptr);
    columnFront(panel);
}

void ArrangeColumnWindow::fadeOut(ZonePanel& panel) {
    panel.setIgnoresMouseEvents(true);
    PanelSlide::fade(panel, 0, kOut, nullptr);
}

void ArrangeColumnWindow::park(ZonePanel& panel, const platform::Rect& frame) {
    panel.setFrame(frame, false);
    // Made transparent before it is ordered in, so the panel doesn't flash up.
    panel.setAlphaValue(0);
    panel.setIgnoresMouseEvents(true);
    panel.orderFrontRegardless();
    StationarySpace::pin(&panel);
    // Updates the hosted views and draws them now, while nothing shows, rather than leaving that
    // work to the first slide or fade in.
    if (auto* content = panel.contentView()) {
        for (const auto& view : content->subviews())
            if (auto* host = dynamic_cast<platform::ui::HostingView*>(view.get())) host->updateNow();
        content->display();
    }
}

}  // namespace kestramond
