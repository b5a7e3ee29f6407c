#include "Kestramond/insights/ShortcutMapWindowController.h"

#include "Kestramond/insights/ShortcutMapDetective.h"
#include "Kestramond/insights/ShortcutMapView.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/kit/HotkeyRecorderField.h"
#include "Kestramond/view/kit/ParkedAppearance.h"
#include "Kestramond/windows/Screens.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace ui = platform::ui;

ShortcutMapWindowController& ShortcutMapWindowController::shared() {
    static ShortcutMapWindowController& instance = [] () -> ShortcutMapWindowController& {
        auto* made = new ShortcutMapWindowController;  // kept for the life of the process
        platform::ResetHooks::add("ShortcutMapWindowController", [made] { made->reset(); });
        return *made;
    }();
    return instance;
}

void ShortcutMapWindowController::reset() {
    host_.reset();
    window_.reset();
    model_.reset();
    capturedApp.reset();
    openToken = 0;
    *alive_ = nullptr;
    alive_ = std::make_shared<ShortcutMapWindowController*>(this);
}

void ShortcutMapWindowController::buildWindow() {
    if (window_) return;
    model_ = std::make_shared<ShortcutMapModel>();
    host_ = std::make_shared<ui::HostingView>(ui::View(ShortcutMapView{model_}));
    host_->setEnvironmentFollowsWindow(true);
    using namespace platform::StyleMask;
    auto window = std::make_unique<platform::Window>(platform::Rect{0, 0, kWidth, kHeight},
                                                     titled | closable | resizable,
                                                     platform::BackingStore::buffered, false);
    window->setTitle(kTitle);
    window->setReleasedWhenClosed(false);
    window->setContentView(host_);
    window->center();
    window->setDelegate(this);
    window_ = std::move(window);
}

void ShortcutMapWindowController::prewarm() {
    if (window_) return;
    buildWindow();
    // Without a screen there is nowhere to draw it out of sight: it is drawn at the first show.
    if (!Screens::drawOnceOutOfSight(*window_, *host_, 100)) return;
    std::weak_ptr<ShortcutMapWindowController*> weak = alive_;
    platform::MainQueue::async([weak] {
        const auto self = weak.lock();
        if (!self || !*self || !(*self)->window_) return;
        platform::Window& w = *(*self)->window_;
        w.orderOut();
        w.setAlphaValue(1);
        w.center();
        ParkedAppearance::park(w);
        DebugLog::write("[SHORTCUTMAP] prewarmed (built + rendered once, parked out)");
    });
}

void ShortcutMapWindowController::show() {
    const std::optional<platform::RunningApplication> front =
        platform::Workspace::shared().frontmostApplication();
    const std::optional<std::string> frontId =
        front ? front->bundleIdentifier : std::optional<std::string>();
    if (frontId != std::optional<std::string>(platform::Bundle::main().identifier()))
        capturedApp = front;
    buildWindow();
    openToken = openToken() + 1;
    platform::Window& window = *window_;
    ParkedAppearance::unpark(window);
    platform::Application::shared().activate(true);
    window.makeKeyAndOrderFront();
    HotkeyManager::setDetectiveHook([](std::uint16_t keyCode, std::uint64_t flags) {
        ShortcutMapDetective::shared().observe(keyCode, flags);
    });
    DebugLog::write([this] {
        const std::string app = capturedApp && capturedApp->localizedName
                                    ? *capturedApp->localizedName
                                    : std::string("none");
        return "[SHORTCUTMAP] open — app=" + app + " detective=armed";
    });
}

void ShortcutMapWindowController::windowWillClose(platform::Window&) {
    if (window_) ParkedAppearance::park(*window_);
    platform::NotificationCenter::default_().post(HotkeyRecorderField::cancelRecordingNotification);
    HotkeyManager::setCaptureCallback(nullptr);
    HotkeyManager::setDetectiveHook(nullptr);
    DebugLog::write("[SHORTCUTMAP] closed — capture + detective cleared");
}

}  // namespace kestramond
