#include "Kestramond/triggers/HotkeyManager.h"

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

void HotkeyManager::start(const std::string& triggerString, const std::string&) {
    StandInCalls::record("HotkeyManager.start " + triggerString);
    stop();
    if (!platform::SystemInfo::shared().isProcessTrusted()) {
        platform::Console::write(
            "Kestramond: Failed to create CGEvent tap. Check Accessibility permissions.");
        platform::MainQueue::async([this] {
            if (onTapFailed) onTapFailed();
        });
        return;
    }
    eventTap_ = true;
    platform::Console::write("Kestramond: Event tap started for trigger '" + triggerString + "'");
}

void HotkeyManager::stop() {
    if (!eventTap_) return;
    eventTap_ = false;
    StandInCalls::record("HotkeyManager.stop");
}

void HotkeyManager::reassertTap(const std::string& reason) {
    StandInCalls::record("HotkeyManager.reassertTap " + reason);
}

}  // namespace kestramond
