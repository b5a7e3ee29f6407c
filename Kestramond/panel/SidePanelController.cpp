/*
 * Keeps one window for the life of the process and moves it between parked, shown and hidden. A
 * show compares fresh outside state with the state the view was last built from, then either bumps
 * an observed counter or replaces the root view, and slides and fades the window in. A hide slides
 * it out and orders it out only if no show came in between, which a generation number tells.
 * Blocks that act on the window later hold a weak token, so a reset cuts them off. The last part
 * renders each shown tab to an image by briefly changing the remembered tab.
 */
#include "Kestramond/panel/SidePanelController.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/arrange/SidePanelRing.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/FeelSnapshot.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/insights/SuggestionNudger.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/panel/SidePanelDevAids.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/windows/ArrangeColumnWindow.h"
#include "Kestramond/windows/FillingView.h"
#include "Kestramond/windows/FirstMouseHostingView.h"
#include "Kestramond/windows/Screens.h"
#include "Kestramond/windows/StationarySpace.h"
#include "KestramondCore/guides/Nudge.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/LayerAnimation.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::drawing::TimingFunction;

// In seconds: the cost log multiplies differences by 1000 to print milliseconds. Only the distance
// between two readings is ever used.
double sidePanelNow() {
    return platform::Clock::shared().uptime();
}

bool sidePanelDefault(const char* key) {
    return platform::UserDefaults::standard().boolean(key).value_or(false);
}

// The screen under the pointer, else the main screen, else the first.
std::optional<platform::Screen> sidePanelScreen() {
    if (auto screen = Screens::underCursor()) return screen;
    if (auto screen = platform::Screen::main()) return screen;
    const auto screens = platform::Screen::screens();
    if (screens.empty()) return std::nullopt;
    return screens.front();
}

// Against the right edge of `screen` (shifted by `dx`), over the height of its visible frame:
// below the menu bar, and clear of a desktop panel along the bottom edge, where the tray that
// shows and hides this panel often sits.
platform::Rect sidePanelFrame(const platform::Screen& screen, double dx) {
    // On a screen whose right edge is at 1440, a `dx` of 0 puts the left edge at 1000, and the
    // prewarm's 880 puts it at 1880, wholly past the edge.
    return {screen.frame.maxX() - SidePanelController::kWidth + dx, screen.visibleFrame.minY(),
            SidePanelController::kWidth, screen.visibleFrame.height()};
}

}  // namespace

SidePanelController& SidePanelController::shared() {
    static SidePanelController& instance = *[] {
        auto* made = new SidePanelController;  // kept for the life of the process
        // Resets the fields in place because callers keep the reference. The new token makes weak
        // copies taken earlier expire, so a fade or prewarm still pending from before does nothing
        // to the next panel.
        platform::ResetHooks::add("SidePanelController", [made] {
            if (made->panel_) made->panel_->orderOut();
            made->panel_.reset();
            made->openCount_ = 0;
            made->pinned_ = false;
            made->builtFor_.reset();
            made->opens_ = std::make_unique<SidePanelOpens>();
            made->lastHiddenAt_ = -1e300;
            made->showGeneration_ = 0;
            made->alive_ = std::make_shared<SidePanelController*>(made);
        });
        return made;
    }();
    return instance;
}

SidePanelController::SidePanelController() = default;

platform::ui::HostingView* SidePanelController::host() const {
    if (!panel_ || !panel_->contentView() || panel_->contentView()->subviews().empty())
        return nullptr;
    return dynamic_cast<platform::ui::HostingView*>(panel_->contentView()->subviews().back().get());
}

// Does nothing once the window exists. The 600 pt height is a placeholder: `prewarm` and `show`
// set the real frame before ordering the window front.
void SidePanelController::ensurePanel() {
    if (panel_) return;
    panel_ = std::make_unique<ZonePanel>(platform::Rect{0, 0, kWidth, 600},
                                         platform::StyleMask::nonactivatingPanel,
                                         platform::BackingStore::buffered, false);
    ZonePanel& p = *panel_;
    p.wantsKey = false;
    p.wantsMain = false;
    p.setOpaque(false);
    p.setClearBackground(true);
    p.setHasShadow(false);
    p.setLevel(kLevel);
    p.setCollectionBehavior(kCollectionBehavior);
    p.setHidesOnDeactivate(false);
    p.setAppearance(platform::drawing::Appearance::darkAqua());
    std::weak_ptr<SidePanelController*> weak = alive_;
    p.onEscape = [weak] {
        if (auto self = weak.lock()) (*self)->hide();
    };
    auto content = std::make_shared<FillingView>();
    p.setContentView(content);
    auto hosting =
        std::make_shared<FirstMouseHostingView>(platform::ui::View(SidePanelView(openCount_)));
    // The panel's dark appearance reaches its views: light text on its dark glass.
    hosting->environment().colorScheme = platform::ui::ColorScheme::dark;
    // `host()` finds this view again as the content view's last subview, so a view added after it
    // would make `host()` return the wrong one or null.
    content->fill(std::move(hosting));
}

// Useful only before the first show. It leaves `builtFor_` empty, so the first show still replaces
// the root view, but in a window that has already been built and rendered.
void SidePanelController::prewarm() {
    if (panel_) return;
    ensurePanel();
    const std::optional<platform::Screen> screen = ArrangeColumnWindow::prewarmScreen();
    if (!screen) return;  // nothing to park it on; the first show places it
    ZonePanel& p = *panel_;
    p.setFrame(sidePanelFrame(*screen, kWidth * 2), false);
    p.setAlphaValue(0);
    p.orderFrontRegardless();
    // Both calls render now, while the window is ordered in, so that this cost does not fall on
    // the first show.
    if (platform::ui::HostingView* h = host()) h->updateNow();
    if (p.contentView()) p.contentView()->display();
    // The pairing code's row appeared with that render, but parked at alpha 0 nobody sees it:
    // pairing opens only with a real show.
    PhoneRemote::shared().setCodeShowing(false);
    std::weak_ptr<SidePanelController*> weak = alive_;
    // The order-out waits for a later turn of the main queue. A reset may come first, hence the
    // checks of both the token and the panel.
    platform::MainQueue::async([weak] {
        auto self = weak.lock();
        if (!self || !(*self)->panel_) return;
        (*self)->panel_->orderOut();
        DebugLog::write("[SIDEPANEL] prewarmed (built + rendered once, parked out)");
    });
}

SidePanelController::Shown SidePanelController::shownNow() const {
    Shown now;
    const ConfigManager& store = ConfigManager::shared();
    // The store's generation number stands for the whole configuration, so a show compares one
    // integer instead of every setting.
    now.config = store.generation();
    // Without an updater the date stays empty, which compares the same as an updater that has
    // never checked.
    if (const platform::UpdaterController* updater = UpdaterManager::shared().controller())
        now.lastCheck = updater->updater().lastUpdateCheckDate();
    const PhoneRemote::Store phone = PhoneRemote::shared().store();
    now.phoneOn = phone.enabled;
    now.pairing = phone.code;
    now.pinned = pinned_;
    if (auto rule = Nudge::suggested(NudgeCenter::state())) now.nudge = rule->tourID;
    now.reduceTransparency = platform::Workspace::shared().reduceTransparency() ||
                             store.config().appearance.reduceTransparency;
    now.switches = {sidePanelDefault("dev.armCharge"),  SidePanelDevAids::speedChipEnabled(),
                    sidePanelDefault("dev.guideBench"), sidePanelDefault("dev.fastHandGlide"),
                    RingFolders::folderGlideAlways(),   SuggestionNudger::enabled()};
    return now;
}

void SidePanelController::resetScrollIfStale(ZonePanel&) {
    // Hidden 4 s ago, the column keeps its scroll position; hidden 12 s ago, it returns to the
    // top. The starting value of -1e300 makes the first show count as stale.
    if (sidePanelNow() - lastHiddenAt_ <= kScrollKeepSeconds) return;
    if (platform::ui::HostingView* h = host()) h->scrollFirstToOrigin();
}

void SidePanelController::show() {
    const double t0 = sidePanelNow();
    std::vector<std::pair<const char*, double>> marks;
    const auto mark = [&marks](const char* name) { marks.emplace_back(name, sidePanelNow()); };
    ensurePanel();
    if (!panel_) return;
    ZonePanel& p = *panel_;
    // Raised before the rebuild below, which hands the number to the new view.
    ++openCount_;
    resetScrollIfStale(p);
    mark("scroll");
    Shown now = shownNow();
    if (builtFor_ && *builtFor_ == now) {
        // Writing the published count is what reaches the standing view: its watcher runs the open
        // action on the change. After a rebuild this is not written, as the new view gets
        // `openCount_` directly.
        opens_->count = opens_->count() + 1;
        mark("light");
    } else {
        if (platform::ui::HostingView* h = host())
            h->setRootView(platform::ui::View(SidePanelView(openCount_)));
        builtFor_ = std::move(now);
        mark("rebuilt");
    }
    const std::optional<platform::Screen> screen = sidePanelScreen();
    if (!screen) return;  // no display to stand on
    // Only a hidden window is placed and made transparent. One that is visible, even halfway
    // through a fade-out, keeps its frame and alpha here, so it does not blink.
    if (!p.isVisible()) {
        p.setFrame(sidePanelFrame(*screen, 0), false);
        p.setAlphaValue(0);
    }
    p.orderFrontRegardless();
    StationarySpace::pin(&p);
    ArrangeColumnWindow::slide(p, kWidth, 0, kSlideIn, TimingFunction::easeOut());
    // Raised before the fade starts: a fade-out it replaces finishes at that moment, and must
    // see that the panel was shown again.
    ++showGeneration_;
    p.animateAlpha(1, kSlideIn, TimingFunction::easeOut().curve);
    mark("frame+order+slide");
    mark("order");
    // The 0.8 s delay outlasts the 0.28 s slide, so the image shows the panel at rest.
    if (platform::UserDefaults::standard().boolean(kSnapshotKey).value_or(false)) {
        const platform::Screen shot = *screen;
        platform::MainQueue::asyncAfter(
            0.8, [shot] { SidePanelDevAids::snapshot(shot, "panel-snapshot"); });
    }
    // Must follow the placing and ordering in above, because the gate is armed with the window's
    // current frame and only while it is visible.
    armClosingGate();
    mark("veil");

    std::string line = "[PANEL-COST]";
    double previous = t0;
    char buffer[64];
    // Each figure is the time since the mark before it. Marks at 2, 10 and 11 ms after the start
    // print 2, 8 and 1, with a total of 11.
    for (const auto& [name, at] : marks) {
        std::snprintf(buffer, sizeof buffer, " %s=%.0f", name, (at - previous) * 1000);
        line += buffer;
        previous = at;
    }
    std::snprintf(buffer, sizeof buffer, " total=%.0fms", (previous - t0) * 1000);
    line += buffer;
    DebugLog::write(line);
    const double returned = sidePanelNow();
    // Measures how long the main thread stays busy after `show` returns, which the total above
    // cannot include.
    platform::MainQueue::async([returned] {
        char text[96];
        std::snprintf(text, sizeof text,
                      "[PANEL-COST] next runloop turn %.0fms after show returned",
                      (sidePanelNow() - returned) * 1000);
        DebugLog::write(std::string(text));
    });
    DebugLog::write("[SIDEPANEL] show");
}

void SidePanelController::hide() {
    // This and the next three calls run even when the panel is already hidden, so a repeated hide
    // also restarts the time for which the scroll position is kept.
    lastHiddenAt_ = sidePanelNow();
    GestureDemoPopup::shared().hide();
    platform::NotificationCenter::default_().post(HotkeyRecorderField::cancelRecordingNotification);
    HotkeyManager::setSidePanelFrameForTap(std::nullopt);
    if (!panel_ || !panel_->isVisible()) return;
    ZonePanel& p = *panel_;
    // If this reads 3 and a show raises the counter to 4 during the fade, the completion finds a
    // mismatch and leaves the window in place. Without the check, the old fade would order out a
    // panel just reopened.
    const int generation = showGeneration_;
    ArrangeColumnWindow::slide(p, 0, kWidth, kSlideOut, TimingFunction::easeIn());
    std::weak_ptr<SidePanelController*> weak = alive_;
    p.animateAlpha(0, kSlideOut, TimingFunction::easeIn().curve, [weak, generation] {
        auto self = weak.lock();
        if (!self) return;
        SidePanelController& controller = **self;
        if (controller.showGeneration_ == generation) {
            if (controller.panel_) controller.panel_->orderOut();
        } else {
            DebugLog::write("[SIDEPANEL] fade-out done — the panel was shown again, it stays");
        }
    });
    if (SidePanelRing* ring = SidePanelRing::current()) ring->sidePanelReleasedVeil(kWidth);
    DebugLog::write("[SIDEPANEL] hide");
}

void SidePanelController::yieldToMenu() {
    if (panel_ && panel_->isVisible() && !pinned_) hide();
}

// The closing gate follows the pin at once. The pin is also part of `Shown`, so a change makes the
// next show rebuild the view.
void SidePanelController::setPinned(bool pinned) {
    pinned_ = pinned;
    armClosingGate();
    DebugLog::write(std::string("[SIDEPANEL] pin → ") + (pinned ? "true" : "false"));
}

void SidePanelController::armClosingGate() {
    if (!pinned_ && panel_ && panel_->isVisible())
        HotkeyManager::setSidePanelFrameForTap(panel_->frame());
    else
        HotkeyManager::setSidePanelFrameForTap(std::nullopt);
}

// ---- The developer snapshot ----

void SidePanelSnapshot::observe() {
    FeelSnapshot::observe(kNotification, [] { writeAll(); });
}

void SidePanelSnapshot::writeAll() {
    auto& defaults = platform::UserDefaults::standard();
    // Written before any page is built and removed after the last, so the override holds only for
    // these renders.
    defaults.set(SidePanelView::kSnapshotCardsKey,
                 std::vector<std::string>{"Keyboard shortcuts", "Trackpad", "Hyper key", "Triggers",
                                          "Pointer & glide", "Feel", "Test tools"});
    const SidePanelTab remembered = SidePanelView::lastTab();
    for (SidePanelTab tab : SidePanelTabs::shown()) {
        // The view takes no tab argument here, so the page is picked through the remembered tab.
        // The value saved before the loop is put back afterwards, or the user's panel would open
        // on the last tab rendered.
        SidePanelView::lastTab() = tab;
        namespace ui = platform::ui;
        // These pages stand outside the panel's hosting view, so they bring their own width, dark
        // backdrop and dark colour scheme.
        ui::View page =
            ui::View(SidePanelView(0))
                .frame(SidePanelView::kWidth, std::nullopt, ui::Alignment::top())
                .background(ui::ColorView(ui::Color::white(0.13)))
                .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
        FeelSnapshot::write(
            page, {SidePanelView::kWidth, 2600},
            "Kestramond/side-panel-" + std::string(SidePanelTabs::rawValue(tab)) + ".png",
            "[SIDEPANEL] snapshot");
    }
    SidePanelView::lastTab() = remembered;
    defaults.remove(SidePanelView::kSnapshotCardsKey);
}

}  // namespace kestramond
