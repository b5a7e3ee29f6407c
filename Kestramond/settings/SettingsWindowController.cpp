#include "Kestramond/settings/SettingsWindowController.h"

#include <algorithm>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/SettingsRebuild.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/settings/SettingsCloseCoordinator.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/ParkedAppearance.h"
#include "Kestramond/windows/Screens.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The window of a key notice.
platform::Window* settingsWindowOfNotice(const platform::Notification& note) {
    const auto number = note.value<std::int64_t>("window");
    if (!number) return nullptr;
    for (platform::Window* w : platform::Application::shared().windows())
        if (w->windowNumber() == *number) return w;
    return nullptr;
}

std::string settingsWindowDescribed(const platform::Window& w) {
    return w.className() + " '" + w.title() + "'";
}

}  // namespace

SettingsCloseCoordinator& SettingsCloseCoordinator::shared() {
    static SettingsCloseCoordinator& instance = [] () -> SettingsCloseCoordinator& {
        auto* made = new SettingsCloseCoordinator;
        platform::ResetHooks::add("SettingsCloseCoordinator",
                                  [made] { *made = SettingsCloseCoordinator{}; });
        return *made;
    }();
    return instance;
}

ui::View SettingsRoot::body(ui::Context& ctx) const {
    SettingsRebuild& rebuild = SettingsRebuild::shared();
    ctx.observe(rebuild);
    return ui::View(SettingsViewHost{shown}).id(rebuild.generation()).focusEffectDisabled();
}

const bool SettingsWindowController::launchTabResets_ = [] {
    platform::ResetHooks::add("SettingsWindowController.launchTab", [] { launchTab.reset(); });
    return true;
}();

SettingsWindowController& SettingsWindowController::shared() {
    static SettingsWindowController& instance = [] () -> SettingsWindowController& {
        auto* made = new SettingsWindowController;  // kept for the life of the process
        platform::ResetHooks::add("SettingsWindowController", [made] { made->reset(); });
        return *made;
    }();
    return instance;
}

void SettingsWindowController::reset() {
    for (std::uint64_t token : observers_) platform::NotificationCenter::default_().removeObserver(token);
    observers_.clear();
    host_.reset();
    window_.reset();
    *shown_ = {};
    trafficLightTargetY.reset();
    suppressClosePrompt = false;
    shownSincePrewarm_ = false;
    launchTab.reset();
    *alive_ = nullptr;
    alive_ = std::make_shared<SettingsWindowController*>(this);
}

std::shared_ptr<SettingsView> SettingsWindowController::settingsView() const {
    return shown_->lock();
}

void SettingsWindowController::buildWindow() {
    if (window_) return;
    host_ = std::make_shared<ui::HostingView>(ui::View(SettingsRoot{shown_}));
    host_->setEnvironmentFollowsWindow(true);
    using namespace platform::StyleMask;
    auto window = std::make_unique<platform::Window>(
        platform::Rect{0, 0, kContentWidth, kContentHeight},
        titled | closable | miniaturizable | resizable | fullSizeContentView,
        platform::BackingStore::buffered, false);
    window->setTitle(kTitle);
    // The view never lays out smaller than its content size: the window is not resized below it.
    window->setContentMinSize({kContentWidth, kContentHeight});
    window->setTitleHidden(true);
    window->setTitlebarAppearsTransparent(true);
    window->setMovableByWindowBackground(false);
    window->setReleasedWhenClosed(false);
    window->setDelegate(this);
    window->setOpaque(false);
    window->setClearBackground(true);
    window->setContentView(host_);
    host_->setWantsLayer(true);
    host_->layer()->cornerRadius = kCornerRadius;
    host_->layer()->masksToBounds = true;
    window->setCollectionBehavior(window->collectionBehavior() |
                                  platform::CollectionBehavior::moveToActiveSpace);
    window_ = std::move(window);

    auto& center = platform::NotificationCenter::default_();
    const auto onMain = platform::NotificationCenter::Delivery::mainQueue;
    const int number = window_->windowNumber();
    observers_.push_back(center.addObserver(
        platform::kWindowDidResignKeyNotification,
        [number](const platform::Notification& note) {
            const platform::Window* from = settingsWindowOfNotice(note);
            if (!from || from->windowNumber() != number) return;
            const platform::Window* key = platform::Application::shared().keyWindow();
            DebugLog::write([&] {
                return "[KEYTRACK] settings RESIGNED key → keyWindow=" +
                       (key ? settingsWindowDescribed(*key) : std::string("nil"));
            });
        },
        onMain));
    observers_.push_back(center.addObserver(
        platform::kWindowDidBecomeKeyNotification,
        [number](const platform::Notification& note) {
            const platform::Window* key = settingsWindowOfNotice(note);
            if (!key || key->windowNumber() == number) return;
            DebugLog::write([&] {
                return "[KEYTRACK] became key: " + settingsWindowDescribed(*key) +
                       " level=" + std::to_string(key->level());
            });
        },
        onMain));
}

void SettingsWindowController::prewarm() {
    if (window_) return;
    buildWindow();
    // Beyond the right edge of the screen, invisible: the view is laid out and drawn once.
    if (!Screens::drawOnceOutOfSight(*window_, *host_, 200)) return;
    shownSincePrewarm_ = false;
    std::weak_ptr<SettingsWindowController*> weak = alive_;
    platform::MainQueue::async([weak] {
        auto self = weak.lock();
        if (!self || !*self || !(*self)->window_) return;
        SettingsWindowController& controller = **self;
        platform::Window& w = *controller.window_;
        w.setAlphaValue(1);
        // A show in between keeps the window on screen.
        if (controller.shownSincePrewarm_) return;
        w.orderOut();
        ParkedAppearance::park(w);
        DebugLog::write("[SETTINGS] prewarmed (window + view rendered once, parked out)");
    });
}

void SettingsWindowController::show() {
    buildWindow();
    if (!window_) return;
    shownSincePrewarm_ = true;
    platform::Window& window = *window_;
    window.setCollectionBehavior(window.collectionBehavior() |
                                 platform::CollectionBehavior::moveToActiveSpace);
    ParkedAppearance::unpark(window);
    centerOnCursorScreen(window);
    window.makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
    std::weak_ptr<SettingsWindowController*> weak = alive_;
    platform::MainQueue::async([weak] {
        auto self = weak.lock();
        if (!self || !*self || !(*self)->window_) return;
        (*self)->alignTrafficLightsWithSidebarTabs(*(*self)->window_);
    });
}

std::optional<platform::Screen> SettingsWindowController::primaryScreen() {
    if (auto primary = Screens::primary()) return primary;
    const auto all = platform::Screen::screens();
    if (!all.empty()) return all.front();
    return std::nullopt;
}

void SettingsWindowController::centerOnCursorScreen(platform::Window& window) {
    std::optional<platform::Screen> target;
    if (!ConfigManager::shared().config().pinSettingsToMainDisplay) target = Screens::underCursor();
    if (!target) target = primaryScreen();
    if (!target) return;
    const platform::Rect visible = target->visibleFrame;
    const platform::Rect frame = window.frame();
    window.setFrameOrigin({visible.midX() - frame.width() / 2, visible.midY() - frame.height() / 2});
}

void SettingsWindowController::alignTrafficLightsWithSidebarTabs(platform::Window& window) {
    std::vector<ui::NativeView*> buttons;
    for (platform::WindowButton kind : {platform::WindowButton::close, platform::WindowButton::miniaturize,
                                        platform::WindowButton::zoom})
        if (ui::NativeView* b = window.standardWindowButton(kind)) buttons.push_back(b);
    if (buttons.empty()) return;
    ui::NativeView* container = buttons.front()->superview();
    if (!container) return;
    double minX = std::numeric_limits<double>::infinity();
    for (ui::NativeView* b : buttons) minX = std::min(minX, b->frame().minX());
    const double shift = 20 - minX;
    if (!trafficLightTargetY) trafficLightTargetY = buttons.front()->frame().minY() - 12;
    for (ui::NativeView* b : buttons)
        b->setFrameOrigin({b->frame().minX() + shift, *trafficLightTargetY});
    std::vector<std::shared_ptr<ui::NativeView>> boxes;
    for (const auto& sub : container->subviews())
        if (sub->identifier() == kDebugBoxIdentifier) boxes.push_back(sub);
    for (const auto& box : boxes) box->removeFromSuperview();
}

void SettingsWindowController::windowDidBecomeKey(platform::Window& window) {
    alignTrafficLightsWithSidebarTabs(window);
}

void SettingsWindowController::windowDidResize(platform::Window& window) {
    alignTrafficLightsWithSidebarTabs(window);
}

void SettingsWindowController::windowWillClose(platform::Window& window) {
    ParkedAppearance::park(window);
    platform::NotificationCenter::default_().post(HotkeyRecorderField::cancelRecordingNotification);
}

bool SettingsWindowController::windowShouldClose(platform::Window&) {
    return true;
}

}  // namespace kestramond
