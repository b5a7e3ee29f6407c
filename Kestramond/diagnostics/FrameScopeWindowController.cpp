/*
 * Owns the floating panel with the frame figures and the stamp panel beside it, and decides when
 * each is on screen. A menu opening leads through a delay to show, which places the panel and
 * hooks up its observers; a menu closing starts a repeating timer that hides it again. Both panels
 * are built once and afterwards only ordered in and out. Delayed work checks openToken_ or
 * warming_ to learn whether it has been overtaken, and reaches the controller through a weak
 * pointer to self_. Calling sync first is optional, because show builds a missing panel itself.
 */
#include "Kestramond/diagnostics/FrameScopeWindowController.h"

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;

constexpr double kScopeWidth = FrameScopeView::kWidth;
constexpr double kScopeHeight = FrameScopeView::kHeight;

// x first, then y; the upper limit wins when the frame does not fit.
Rect frameScopeClamp(Rect frame, const Rect& bounds) {
    // With bounds from 0 to 1440 and a width of 284, x is held between 8 and 1440 - 284 - 8 =
    // 1148, so a frame at 1300 moves back to 1148.
    const double m = FrameScopeWindowController::kMargin;
    frame.origin.x = std::max(frame.origin.x, bounds.minX() + m);
    frame.origin.x = std::min(frame.origin.x, bounds.maxX() - frame.size.width - m);
    frame.origin.y = std::max(frame.origin.y, bounds.minY() + m);
    frame.origin.y = std::min(frame.origin.y, bounds.maxY() - frame.size.height - m);
    return frame;
}

std::shared_ptr<ZonePanel> frameScopeMakePanel(Rect content, unsigned style) {
    auto panel = std::make_shared<ZonePanel>(content, style, platform::BackingStore::buffered, false);
    panel->freeFrame = true;
    panel->wantsKey = false;
    panel->wantsMain = false;
    // The window itself must be see-through, or its square corners would show around the rounded
    // capsule.
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(true);
    // The panel has to stay up while another application is active, and the behaviour set next
    // lets it appear on every space and beside full-screen windows.
    panel->setHidesOnDeactivate(false);
    panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    return panel;
}

}  // namespace

FrameScopeWindowController::FrameScopeWindowController() = default;

FrameScopeWindowController::~FrameScopeWindowController() {
    // Dropped first, so that blocks still waiting in the main queue fail to lock their weak
    // pointer and do nothing.
    self_.reset();
    if (tailTimer_) tailTimer_->invalidate();
    auto& center = platform::NotificationCenter::default_();
    if (screenObserver_) center.removeObserver(*screenObserver_);
    if (moveObserver_) center.removeObserver(*moveObserver_);
    if (stampPanel_) stampPanel_->orderOut();
    if (panel_) panel_->orderOut();
}

// The message carries only a phase and no position; onMove looks up the pointer when it arrives.
// It has no effect until show has registered the move observer.
void FrameScopeWindowController::beginMove() {
    platform::NotificationCenter::default_().post(std::string(FrameMeter::frameScopeMoveBy),
                                                  {{"phase", std::string("begin")}});
}

void FrameScopeWindowController::updateMove() {
    platform::NotificationCenter::default_().post(std::string(FrameMeter::frameScopeMoveBy),
                                                  {{"phase", std::string("update")}});
}

std::optional<Point> FrameScopeWindowController::savedTopLeft() {
    auto& defaults = platform::UserDefaults::standard();
    // The x key alone tells whether a position is saved. onMove writes both keys and show removes
    // both, so they come and go as a pair.
    if (!defaults.contains(kSavedX)) return std::nullopt;
    return Point{defaults.doubleValue(kSavedX).value_or(0),
                 defaults.doubleValue(kSavedY).value_or(0)};
}

// Switching on again when the panel already exists changes nothing, since prepare then returns at
// once.
void FrameScopeWindowController::sync(bool enabled) {
    if (enabled) {
        prepare();
        return;
    }
    hideAll();
}

// Also runs from the capsule's close button. It leaves the configuration alone, so the next menu
// to open brings the HUD back. The stamp is detached before it is hidden, and syncStampPanel
// attaches it again when needed.
void FrameScopeWindowController::hideAll() {
    if (tailTimer_) tailTimer_->invalidate();
    tailTimer_.reset();
    if (stampPanel_) {
        if (auto* parent = stampPanel_->parentWindow()) parent->removeChildWindow(*stampPanel_);
        stampPanel_->orderOut();
    }
    if (panel_) panel_->orderOut();
}

void FrameScopeWindowController::prepare() {
    if (panel_) return;
    buildPanel();
    // The panel is put on screen almost transparent, so that its first layout and drawing happen
    // now and not when a menu opens. After 0.3 s the block below hides it and restores full
    // opacity.
    warming_ = true;
    panel_->setAlphaValue(0.01);
    panel_->orderFrontRegardless();
    host_->updateNow();
    const std::weak_ptr<FrameScopeWindowController*> weak = self_;
    platform::MainQueue::asyncAfter(kWarmUp, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        FrameScopeWindowController& c = **self;
        // show clears the flag when it gets in first; without this test the block would then hide
        // a HUD that is already in use.
        if (!c.warming_) return;
        c.warming_ = false;
        c.panel_->orderOut();
        c.panel_->setAlphaValue(1);
    });
    DebugLog::write("[FPS] scope built at launch (drawn once, invisibly)");
}

void FrameScopeWindowController::buildPanel() {
    // prepare and show both call this, so a second call must not replace the panel or start the
    // pump again.
    if (panel_) return;
    panel_ = frameScopeMakePanel(Rect(0, 0, kScopeWidth, kScopeHeight),
                                 platform::StyleMask::nonactivatingPanel |
                                     platform::StyleMask::resizable);
    // Dragging goes through the view's gesture and onMove; letting the window also move by its
    // background would give it two movers.
    panel_->setMovableByWindowBackground(false);
    panel_->setLevel(kLevel);
    panel_->setIdentifier(kIdentifier);
    const std::weak_ptr<FrameScopeWindowController*> weak = self_;
    // The close callback holds only a weak pointer, so the view, which the controller owns through
    // host_, does not refer back to it strongly.
    host_ = std::make_shared<platform::ui::HostingView>(FrameScopeView{
        [weak] {
            if (const auto self = weak.lock()) (*self)->hideAll();
        },
        &pump_});
    panel_->setContentView(host_);
    pump_.start();
}

void FrameScopeWindowController::menuDidOpen() {
    if (!ConfigManager::shared().config().showFPS) return;
    // A HUD still lingering from the last menu stays up for this one, so its countdown must stop.
    if (tailTimer_) tailTimer_->invalidate();
    tailTimer_.reset();
    // Each open and close takes a new number, and the delayed block acts only on its own. An open
    // that takes 1 and a close within 0.45 s that takes 2 leave the block holding 1, so nothing is
    // shown.
    const int token = ++openToken_;
    const std::weak_ptr<FrameScopeWindowController*> weak = self_;
    platform::MainQueue::asyncAfter(kShowDelay, [weak, token] {
        const auto self = weak.lock();
        if (self && (*self)->openToken_ == token) (*self)->show();
    });
}

void FrameScopeWindowController::show() {
    buildPanel();
    // Ends a warm-up still in progress; otherwise the panel would come up at its 0.01 opacity.
    if (warming_) {
        warming_ = false;
        panel_->setAlphaValue(1);
    }
    const std::weak_ptr<FrameScopeWindowController*> weak = self_;
    auto& center = platform::NotificationCenter::default_();
    // show runs for one menu after another, so the observers are added only once; a second one
    // would handle each message twice.
    if (!moveObserver_)
        moveObserver_ = center.addObserver(
            std::string(FrameMeter::frameScopeMoveBy),
            [weak](const platform::Notification& note) {
                if (const auto self = weak.lock()) (*self)->onMove(note);
            },
            platform::NotificationCenter::Delivery::mainQueue);
    if (!screenObserver_)
        screenObserver_ = center.addObserver(
            platform::kApplicationDidChangeScreenParametersNotification,
            [weak](const platform::Notification&) {
                if (const auto self = weak.lock()) (*self)->clampToPrimary();
            },
            platform::NotificationCenter::Delivery::mainQueue);
    const auto screens = platform::Screen::screens();
    // Each show starts again from the bottom-left corner of the first screen. The saved position
    // has to go as well, because applyCollapse prefers it to the panel's current frame; a dragged
    // position therefore lasts only until the next show. With no screens listed, both are left
    // alone.
    if (!screens.empty()) {
        const Rect visible = screens.front().visibleFrame;
        panel_->setFrameOrigin({visible.minX() + kCornerInset, visible.minY() + kCornerInset});
        platform::UserDefaults::standard().remove(kSavedX);
        platform::UserDefaults::standard().remove(kSavedY);
    }
    applyCollapse();
    clampToPrimary();
    panel_->orderFrontRegardless();
    if (stampCancellables_.empty()) {
        auto& bus = ArrangeStampBus::shared();
        // Neither handler takes a value from the bus. They run later on the main queue and read
        // its state then: a change of arrange mode shows or hides the stamp, and a new cell only
        // refits it, since its text may have another width.
        const auto onActive = [weak] {
            platform::MainQueue::asyncAfter(0.1, [weak] {
                if (const auto self = weak.lock()) (*self)->syncStampPanel();
            });
        };
        const auto onCell = [weak] {
            platform::MainQueue::async([weak] {
                if (const auto self = weak.lock()) (*self)->pinStampPanel();
            });
        };
        stampCancellables_.push_back(bus.arrangeActive.sink(onActive));
        stampCancellables_.push_back(bus.cell.sink(onCell));
        // A subscriber is handed the current values too.
        onActive();
        onCell();
    }
    // On later shows the block above is skipped, so this call is what attaches and shows the stamp
    // again after a hide.
    syncStampPanel();
    StationarySpace::pin(panel_.get());
    DebugLog::write("[FPS] scope shown");
}

// Sets the fixed capsule size while holding the top-left corner. The y axis points up, so the
// origin lies one height below the anchor: a top at 46 gives 46 - 34 = 12. The stamp is pinned
// last because its place derives from the new frame.
void FrameScopeWindowController::applyCollapse() {
    if (!panel_) return;
    const Rect current = panel_->frame();
    const Point anchor = savedTopLeft().value_or(Point{current.minX(), current.maxY()});
    Rect target(anchor.x, anchor.y - kScopeHeight, kScopeWidth, kScopeHeight);
    // A panel that lies on no screen has none to report, so the main screen's bounds are used
    // instead.
    std::optional<platform::Screen> screen = panel_->screen();
    if (!screen) screen = platform::Screen::main();
    if (screen) target = frameScopeClamp(target, screen->visibleFrame);
    panel_->setFrame(target, true);
    pinStampPanel();
}

// Runs on each show and whenever the screen arrangement changes, when the panel may be left
// outside the visible area. The corner inset of 12 exceeds the margin of 8, so a freshly placed
// panel that fits is not shifted.
void FrameScopeWindowController::clampToPrimary() {
    if (!panel_) return;
    std::optional<platform::Screen> screen = platform::Screen::primary();
    if (!screen) screen = platform::Screen::main();
    if (!screen) return;
    const Rect clamped = frameScopeClamp(panel_->frame(), screen->visibleFrame);
    if (clamped != panel_->frame()) panel_->setFrame(clamped, true);
}

void FrameScopeWindowController::menuDidClose() {
    // Counted before the early return, so a show still waiting is cancelled even when no HUD is
    // visible yet.
    ++openToken_;
    if (!ConfigManager::shared().config().showFPS || !panel_ || !panel_->isVisible()) return;
    if (tailTimer_) tailTimer_->invalidate();
    // Shared by all ticks of the timer and started at the moment of closing. If the menu closes at
    // 100 and the pointer was last seen inside at 103, the first tick at or after 108 hides the
    // HUD.
    auto lastInside = std::make_shared<double>(platform::Clock::shared().uptime());
    const std::weak_ptr<FrameScopeWindowController*> weak = self_;
    tailTimer_ = platform::Timer::scheduled(
        platform::RunLoop::main(), kLingerTick, true, [weak, lastInside](platform::Timer& timer) {
            const auto self = weak.lock();
            // The HUD may have been hidden by other means since the last tick, so the timer then
            // stops itself.
            if (!self || !(*self)->panel_ || !(*self)->panel_->isVisible()) {
                timer.invalidate();
                return;
            }
            FrameScopeWindowController& c = **self;
            const double now = platform::Clock::shared().uptime();
            if (c.panel_->frame().contains(platform::Pointer::shared().location())) {
                *lastInside = now;
            } else if (now - *lastInside >= kLinger) {
                timer.invalidate();
                c.tailTimer_.reset();
                if (c.stampPanel_) {
                    if (auto* parent = c.stampPanel_->parentWindow())
                        parent->removeChildWindow(*c.stampPanel_);
                    c.stampPanel_->orderOut();
                }
                c.panel_->orderOut();
            }
        });
}

// Each update is measured from where the drag began and not from the previous update, so errors do
// not add up. With a grab at (500, 300) and the origin at (12, 12), a pointer at (530, 320) puts
// the panel at (42, 32).
void FrameScopeWindowController::onMove(const platform::Notification& note) {
    if (!panel_) return;
    const auto phase = note.value<std::string>("phase");
    if (!phase) return;
    const Point mouse = platform::Pointer::shared().location();
    if (*phase == "begin") {
        grabMouse_ = mouse;
        grabOrigin_ = panel_->frame().origin;
        return;
    }
    // An update without an earlier begin has nothing to measure from and is dropped.
    if (!grabMouse_ || !grabOrigin_) return;
    panel_->setFrameOrigin(
        {grabOrigin_->x + mouse.x - grabMouse_->x, grabOrigin_->y + mouse.y - grabMouse_->y});
    auto& defaults = platform::UserDefaults::standard();
    // The top-left corner is saved, as applyCollapse expects: an origin of (42, 32) with height 34
    // is stored as 42 and 66.
    defaults.set(kSavedX, panel_->frame().minX());
    defaults.set(kSavedY, panel_->frame().maxY());
}

// Brings the stamp in line with the current state, so it can be called at any time and repeatedly.
// The panel is created on first need and then kept.
void FrameScopeWindowController::syncStampPanel() {
    if (AppPaths::isDevBuild() && ArrangeStampBus::shared().arrangeActive()) {
        ZonePanel* host = panel_ && panel_->isVisible() ? panel_.get() : nullptr;
        if (!stampPanel_) {
            // The 10 by 10 frame is only a start; pinStampPanel replaces it with the size the
            // content asks for.
            stampPanel_ = frameScopeMakePanel(Rect(0, 0, 10, 10),
                                              platform::StyleMask::nonactivatingPanel);
            stampPanel_->setLevel(panel_ ? panel_->level() : kLevel);
            // The stamp is for reading only, so clicks pass through to whatever lies beneath it.
            stampPanel_->setIgnoresMouseEvents(true);
            stampPanel_->setIdentifier(kStampIdentifier);
            stampHost_ = std::make_shared<platform::ui::HostingView>(
                ArrangeStampView{&ArrangeStampBus::shared()});
            stampPanel_->setContentView(stampHost_);
        }
        if (host) {
            // As a child window the stamp travels with the HUD, which is why onMove does not pin
            // it again.
            if (!stampPanel_->parentWindow())
                host->addChildWindow(*stampPanel_, platform::WindowOrderingMode::above);
            stampPanel_->orderFrontRegardless();
            pinStampPanel();
        } else {
            // With no HUD on screen the stamp stands alone in the main screen's bottom-left
            // corner, detached from the hidden panel.
            if (auto* parent = stampPanel_->parentWindow()) parent->removeChildWindow(*stampPanel_);
            if (auto main = platform::Screen::main())
                stampPanel_->setFrameOrigin({main->visibleFrame.minX() + kCornerInset,
                                             main->visibleFrame.minY() + kCornerInset});
            stampPanel_->orderFrontRegardless();
        }
        return;
    }
    if (stampPanel_) {
        if (auto* parent = stampPanel_->parentWindow()) parent->removeChildWindow(*stampPanel_);
        stampPanel_->orderOut();
    }
}

// Places the stamp to the right of the HUD with their bottom edges level: a HUD at x 12 ends at
// 296, so the stamp starts at 304. It does nothing until both panels exist, so callers need not
// check.
void FrameScopeWindowController::pinStampPanel() {
    if (!panel_ || !stampPanel_) return;
    const platform::Size size = stampHost_ ? stampHost_->fittingSize() : stampPanel_->frame().size;
    const Rect hud = panel_->frame();
    stampPanel_->setFrame(Rect(hud.maxX() + kMargin, hud.minY(), size.width, size.height), true);
}

}  // namespace kestramond
