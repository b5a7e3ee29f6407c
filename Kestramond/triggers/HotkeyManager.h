#pragma once

// Stand-in for the trigger engine until it is built. It keeps what the application shell reads
// and writes of it (the pause switch the dialogs flip, the tap-failed and screenshot callbacks)
// and decides only whether its event tap exists: as the real tap, it cannot be created while the
// process is not trusted for Accessibility. Starts, stops and reasserts are recorded.

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "Platform/geometry/Point.h"

namespace kestramond {

class HotkeyManager {
public:
    // Creates the main lane's tap; without Accessibility trust the tap is missing, the console
    // says why and `onTapFailed` runs on the main queue.
    void start(const std::string& triggerString, const std::string& alt);
    void stop();
    void reassertTap(const std::string& reason);

    bool hasEventTap() const { return eventTap_; }

    // Written only through the system-dialog gate; read by the tap thread for each event.
    std::atomic<bool> paused{false};

    // The engine's last trusted pointer position, in global display coordinates; none here.
    std::optional<platform::Point> trustedPointerCG;
    // The recent pointer samples, for the log.
    std::string pointerPathDescription() const { return "(no samples)"; }

    std::function<void()> onTapFailed;
    std::function<void(bool)> onScreenshotChord;

private:
    bool eventTap_ = false;
};

}  // namespace kestramond
