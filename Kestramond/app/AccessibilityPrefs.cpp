#include "Kestramond/app/AccessibilityPrefs.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

AccessibilityPrefs& AccessibilityPrefs::shared() {
    static AccessibilityPrefs& instance = *[] {
        auto* made = new AccessibilityPrefs;
        // A fresh process: the count starts again and the next use observes the workspace anew
        // (the old observer went with the old workspace).
        platform::ResetHooks::add("AccessibilityPrefs", [made] {
            made->tick_ = 0;
            made->observer_.reset();
        });
        return made;
    }();
    if (!instance.observer_) instance.observe();
    return instance;
}

void AccessibilityPrefs::observe() {
    observer_ = platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceAccessibilityDisplayOptionsDidChangeNotification,
        [this](const platform::Notification&) { displayOptionsChanged(); },
        platform::NotificationCenter::Delivery::mainQueue);
}

void AccessibilityPrefs::displayOptionsChanged() {
    ++tick_;
    auto& workspace = platform::Workspace::shared();
    const bool motion = workspace.reduceMotion();
    // The configuration can ask for less transparency on its own.
    const bool transparency = workspace.reduceTransparency() ||
                              ConfigManager::shared().config().appearance.reduceTransparency;
    DebugLog::write([&] {
        return std::string("[A11Y] reduceMotion=") + (motion ? "true" : "false") +
               " reduceTransparency=" + (transparency ? "true" : "false");
    });
}

}  // namespace kestramond
