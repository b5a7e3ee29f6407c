/*
 * Puts two intro buttons in a floating panel and shows or removes it on request. `sync` is the
 * switch: it works on the one shared instance, whose `panel_` both owns the panel and tells
 * whether it is up. The buttons hold no state and call the shared intro controller, which runs the
 * callback it is given once the intro is over.
 */
#include "Kestramond/tours/IntroTestButtons.h"

#include <string>

#include "Kestramond/tours/IntroWindowController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Font.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Shapes.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;

namespace {

ui::View introTestButton(const std::string& title, std::function<void()> action) {
    return ui::Button(ui::Text(title)
                          .font(platform::drawing::Font::system(11, platform::drawing::FontWeight::semibold))
                          .foreground(Color::white(1))
                          .padding(platform::EdgeInsets{6, 10, 6, 10})
                          .background(ui::fill(ui::Capsule{}, Color::white(1).opacity(0.14))),
                      std::move(action))
        .buttonStyle(ui::ButtonStyle::plain)
        .tag("intro button " + title);
}

}  // namespace

ui::View IntroTestButtonsView::body(ui::Context&) const {
    const ui::RoundedRectangle card{12, ui::Corners::continuous};
    return ui::HStack({introTestButton("Intro + Setup",
                                       [] {
                                           // Where an intro is already on screen, `play` runs its
                                           // callback at once, so the setup window then opens
                                           // without a new intro.
                                           IntroWindowController::shared().play([] {
                                               OnboardingWindowController::shared().show(0, false);
                                           });
                                       }),
                       introTestButton("Animation", [] { IntroWindowController::shared().play({}); })},
                      8)
        .padding(8)
        .background(ui::fill(card, Color::black.opacity(0.88)))
        .overlay(ui::stroke(card, Color::white(1).opacity(0.15), ui::strokeWidth(0.5))
                     .allowsHitTesting(false))
        .focusEffectDisabled();
}

IntroTestButtons& IntroTestButtons::shared() {
    static IntroTestButtons* instance = [] {
        auto* made = new IntroTestButtons;  // kept for the life of the process
        // The hook takes the panel down but keeps the instance, so references from `shared` stay
        // valid.
        platform::ResetHooks::add("IntroTestButtons", [made] {
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
        });
        return made;
    }();
    return *instance;
}

void IntroTestButtons::sync(bool enabled) {
    IntroTestButtons& buttons = shared();
    if (enabled) {
        buttons.show();
        return;
    }
    if (buttons.panel_) buttons.panel_->close();
    buttons.panel_.reset();
}

void IntroTestButtons::show() {
    // Makes a second call harmless: a new panel would replace the pointer to the one on screen.
    if (panel_) return;
    auto host = std::make_shared<ui::HostingView>(ui::View(IntroTestButtonsView{}));
    // A placeholder size; the real frame is set once the content has been measured.
    auto panel = std::make_shared<platform::Panel>(platform::Rect{0, 0, 10, 10},
                                                   platform::StyleMask::nonactivatingPanel,
                                                   platform::BackingStore::buffered, false);
    panel->setContentView(host);
    panel->setClearBackground(true);
    panel->setOpaque(false);
    panel->setHasShadow(true);
    panel->setLevel(platform::WindowLevels::floating);
    panel->setMovableByWindowBackground(true);
    // `panel_` owns the panel, so closing must not release it as well.
    panel->setReleasedWhenClosed(false);
    panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    platform::Size size = host->fittingSize();
    // Content that measures under 10 wide gets a fixed size instead of a sliver of a panel.
    if (size.width < 10) size = {236, 44};
    platform::Rect frame{{0, 0}, size};
    auto screen = platform::Screen::primary();
    if (!screen) {
        const auto all = platform::Screen::screens();
        if (!all.empty()) screen = all.front();
    }
    // With a visible frame from 0 to 1440 across and a panel 236 wide, x is 1440 - 236 - 20 =
    // 1184, and y lies 140 from the frame's minY. Without a screen the origin stays at zero.
    if (screen)
        frame.origin = {screen->visibleFrame.maxX() - size.width - 20,
                        screen->visibleFrame.minY() + 140};
    panel->setFrame(frame, true);
    host->setFrame({{0, 0}, size});
    panel->orderFrontRegardless();
    panel_ = panel;
}

}  // namespace kestramond
