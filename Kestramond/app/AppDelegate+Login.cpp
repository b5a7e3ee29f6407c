// Launch at login and the Accessibility permission.
#include <string>

#include "Kestramond/actions/AccessibilityGrant.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/windows/SystemDialog.h"
#include "Platform/appkit/Alert.h"
#include "Platform/appkit/LoginItems.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/SerialQueue.h"

namespace kestramond {

namespace {

// One serial queue of utility work for every sync, so that syncs run in the order they were
// asked and the last value asked for is the one left applied.
platform::SerialQueue& loginQueue() {
    static auto& queue = *new platform::SerialQueue("Kestramond.LaunchAtLogin");
    return queue;
}

}  // namespace

void AppDelegate::syncLaunchAtLogin(bool enabled) {
    if (lastSyncedLaunchAtLogin_ == enabled) return;
    // Set before the system call, whatever its outcome: a failed value is not tried again in
    // this run until it flips and flips back.
    lastSyncedLaunchAtLogin_ = enabled;
    loginQueue().async([enabled] {
        using Status = platform::LoginItems::Status;
        auto service = platform::LoginItems::mainApp();
        const Status status = service.status();
        std::optional<std::string> error;
        if (enabled && status != Status::enabled) error = service.register_();
        if (!enabled && status == Status::enabled) error = service.unregister();
        if (error) platform::Console::write("Kestramond: Failed to sync launch-at-login: " + *error);
    });
}

void AppDelegate::showAccessibilityAlert() {
    if (!ConfigManager::shared().config().onboardingDone) return;
    platform::Alert alert;
    alert.alertStyle = platform::AlertStyle::warning;
    alert.messageText = "Accessibility Permission Required";
    alert.informativeText = std::string(BuildInfo::kProductName) +
                            " needs Accessibility to see your gestures and press keys for you.\n\n"
                            "Switch it on in System Settings — the app notices by itself.";
    alert.addButton("Open System Settings");
    alert.addButton("OK");
    auto answer = runSystemDialog([&] { return alert.runModal(); });
    if (answer == platform::ModalResponses::alertFirstButton) AccessibilityGrant::ask();
}

}  // namespace kestramond
