#include "Platform/appkit/Application.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/Menu.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowKeyNotices.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"

namespace platform {

namespace {

void postKeyNotice(const char* name, const Window& window) {
    NotificationCenter::default_().post(name, {{"window", std::int64_t{window.windowNumber()}}});
}

std::function<void(int)>& exitHandler() {
    static auto& handler = *new std::function<void(int)>;
    return handler;
}

}  // namespace

Application::Application() = default;
Application::~Application() = default;

Application& Application::shared() {
    static Application& app = []() -> Application& {
        auto* created = new Application;
        ResetHooks::add("platform.Application", [created] { created->reset(); });
        return *created;
    }();
    return app;
}

void Application::finishLaunching() {
    MainQueue::async([this] {
        if (delegate_) delegate_->applicationDidFinishLaunching();
    });
}

int Application::run() {
    // A newer instance's polite quit request arrives here and runs the quit sequence.
    channel_ = InstanceChannel::listen([this] { terminate(); });
    finishLaunching();
    RunLoop::main().run();
    channel_.reset();
    return 0;
}

void Application::terminate() {
    if (terminating_) return;
    terminating_ = true;
    if (delegate_) delegate_->applicationWillTerminate();
    NotificationCenter::default_().post(kApplicationWillTerminateNotification);
    // Counts held back so an open need not wait for the disk are not lost with the process.
    UserDefaults::standard().writeWaiting();
    exit(0);
}

void Application::exit(int status) {
    exitStatus_ = status;
    // Nobody can reach this process any more; its socket goes with it.
    channel_.reset();
    if (exitHandler()) {
        exitHandler()(status);
        return;
    }
    // The process ends here, whichever way it was asked to (a quit, a signal): the socket other
    // programs notify it through goes too, or it would stay behind for every later launch.
    DistributedNotificationCenter::default_().stopTransport();
    std::exit(status);
}

void Application::setExitHandler(std::function<void(int)> handler) {
    exitHandler() = std::move(handler);
}

void Application::activate(bool) {
    RunningApplication self;
    self.processIdentifier = ProcessTable::shared().currentProcessId();
    self.bundleIdentifier = Bundle::main().identifier();
    Workspace::shared().activate(self);
}

void Application::deactivate() {
    setKeyWindow(nullptr);
    Workspace::shared().deactivateOwnApplication();
}

void Application::beep() {
    Workspace::shared().beep();
}

void Application::orderFrontCharacterPalette() {
    Workspace::shared().orderFrontCharacterPalette();
}

void Application::setKeyWindow(Window* window) {
    if (window == keyWindow_) return;
    Window* old = keyWindow_;
    keyWindow_ = nullptr;
    if (old) {
        old->resignKey();
        if (old->delegate()) old->delegate()->windowDidResignKey(*old);
        postKeyNotice(kWindowDidResignKeyNotification, *old);
    }
    keyWindow_ = window;
    if (old) old->windowStateChanged();
    if (window) {
        window->becomeKey();
        if (window->delegate()) window->delegate()->windowDidBecomeKey(*window);
        postKeyNotice(kWindowDidBecomeKeyNotification, *window);
        window->windowStateChanged();
    }
}

int Application::registerWindow(Window* window) {
    std::lock_guard lock(windowsMutex_);
    windows_.push_back(window);
    stacking_.push_back(window);
    return nextWindowNumber_++;
}

void Application::unregisterWindow(Window* window) {
    std::lock_guard lock(windowsMutex_);
    std::erase(windows_, window);
    std::erase(stacking_, window);
    if (keyWindow_ == window) keyWindow_ = nullptr;
}

void Application::orderToFront(Window* window) {
    std::lock_guard lock(windowsMutex_);
    std::erase(stacking_, window);
    stacking_.insert(stacking_.begin(), window);
}

void Application::orderToBack(Window* window) {
    std::lock_guard lock(windowsMutex_);
    std::erase(stacking_, window);
    stacking_.push_back(window);
}

bool Application::orderRelative(Window* window, int relativeTo, bool above) {
    std::lock_guard lock(windowsMutex_);
    auto other = std::find_if(stacking_.begin(), stacking_.end(), [relativeTo](const Window* w) {
        return w->windowNumber() == relativeTo;
    });
    if (other == stacking_.end()) return false;
    Window* anchor = *other;
    std::erase(stacking_, window);
    auto at = std::find(stacking_.begin(), stacking_.end(), anchor);
    stacking_.insert(above ? at : at + 1, window);
    return true;
}

std::vector<Window*> Application::orderedWindows() const {
    std::lock_guard lock(windowsMutex_);
    std::vector<Window*> ordered = stacking_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Window* a, const Window* b) { return a->level() > b->level(); });
    return ordered;
}

void Application::forEachOrderedWindow(const std::function<void(const Window&)>& visit) const {
    std::lock_guard lock(windowsMutex_);
    for (const Window* window : orderedWindows()) visit(*window);
}

drawing::Image Application::bundleIcon() const {
    if (bundleIconDraw_) return bundleIconDraw_();
    return drawing::Image::blank({128, 128}, "bundle icon");
}

void Application::setBundleIcon(drawing::PurgeableImage::Draw draw) {
    bundleIconDraw_ = std::move(draw);
    if (!iconIsBundles_) return;
    if (!bundleIconDraw_) {
        iconImage_ = drawing::PurgeableImage(bundleIcon());
        return;
    }
    // Drawn at its first read, not now: a launch that never shows it draws nothing.
    iconImage_ = drawing::PurgeableImage(drawing::Image::blank({128, 128}, "bundle icon"),
                                         bundleIconDraw_);
    iconImage_.purge();
}

void Application::reset() {
    delegate_ = nullptr;
    keyWindow_ = nullptr;
    terminating_ = false;
    exitStatus_.reset();
    currentEvent_.reset();
    bundleIconDraw_ = nullptr;
    iconImage_ = drawing::PurgeableImage(bundleIcon());
    iconIsBundles_ = true;
    mainMenu_.reset();
}

}  // namespace platform
