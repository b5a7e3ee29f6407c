/*
 * Shows a system panel in front and remembers it by window number, so that the zone bookkeeping
 * can ask for it later. Presenting also registers four notification observers that pass the
 * panel's changes on to the editor placement. Number and observers are shared by all panels: each
 * new one replaces the last, so a single panel is followed at a time.
 */
#include "Kestramond/windows/SystemPanel.h"

#include <string>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// The first use also registers a reset hook, which forgets the number and unregisters the
// observers; clearing the token list alone would leave them active.
std::optional<int>& SystemPanel::panelNumber() {
    static std::optional<int>& number = []() -> std::optional<int>& {
        auto* made = new std::optional<int>;  // kept for the life of the process
        platform::ResetHooks::add("SystemPanel", [made] {
            made->reset();
            for (auto token : observers())
                platform::NotificationCenter::default_().removeObserver(token);
            observers().clear();
        });
        return *made;
    }();
    return number;
}

std::vector<platform::NotificationCenter::Token>& SystemPanel::observers() {
    static auto* tokens = new std::vector<platform::NotificationCenter::Token>;
    return *tokens;
}

platform::Window* SystemPanel::panel() {
    const std::optional<int> number = panelNumber();
    if (!number) return nullptr;
    // Searched for by number on each call instead of keeping a pointer, so a released panel gives
    // null.
    for (platform::Window* w : platform::Application::shared().windows())
        if (w->windowNumber() == *number) return w;
    return nullptr;
}

void SystemPanel::present(platform::SavePanel& panel, const std::optional<platform::Screen>&) {
    panel.setLevel(kLevel);
    panel.center();
    platform::Application::shared().activate(true);
    panel.makeKeyAndOrderFront();
    // Stored before the change is reported, so a listener that asks for the panel at once finds
    // this one.
    panelNumber() = panel.windowNumber();
    EditorPlacement::windowsChanged();

    auto& center = platform::NotificationCenter::default_();
    // Without this, each presentation would add four more observers, and those of earlier panels
    // would go on reporting.
    for (auto token : observers()) center.removeObserver(token);
    observers().clear();
    const std::int64_t number = panel.windowNumber();
    for (const char* name :
         {platform::kWindowDidMoveNotification, platform::kWindowDidResizeNotification,
          platform::kWindowDidChangeOcclusionStateNotification,
          platform::kWindowWillCloseNotification}) {
        observers().push_back(center.addObserver(
            name,
            [number](const platform::Notification& n) {
                // The observers hear these notifications for every window, so those of other
                // windows are dropped here by number.
                if (n.value<std::int64_t>("window") != number) return;
                platform::Window* shown = SystemPanel::panel();
                // Only the log line depends on this test; the change is reported either way, since
                // a move or resize alters the zone of a visible panel too.
                if (!shown || !shown->isVisible())
                    DebugLog::write([&n] {
                        return "[ZONES] system panel left the screen (" + n.name +
                               ") — its zone is gone";
                    });
                EditorPlacement::windowsChanged();
            },
            platform::NotificationCenter::Delivery::mainQueue));
    }
}

}  // namespace kestramond
