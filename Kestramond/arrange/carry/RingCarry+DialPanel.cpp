// The dial panel a fired or torn dial pill opens: an app-volume dial is refused unless its app
// plays audio, a key-pair dial's app is brought to the front first, and while the panel shows the
// trigger engine hands it the pointer's moves and the scrolls that reach its face.

#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// A command that sends keys: neither a system nor an app command, and not empty.
bool dialPanelSendsKeys(const std::string& command) {
    return !command.empty() && !command.starts_with("sys:") && !command.starts_with("app:");
}

}  // namespace

void RingCarry::openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                         const std::string& label, double sensitivity,
                         const std::optional<std::string>& keyTarget,
                         const std::optional<std::string>& appTarget, std::optional<double> step,
                         const std::optional<std::string>& face,
                         const std::optional<platform::Uuid>& pillID,
                         std::optional<platform::Point> at) {
    std::optional<std::string> app;
    if (cw.starts_with("app:volume") || ccw.starts_with("app:volume")) {
        app = dialApp(appTarget);
        const bool own = appTarget && !appTarget->empty();
        DebugLog::write("[APPVOL] dial turns " + app.value_or("nothing") + " — " +
                        (own ? "the pill's app" : "the app under the pointer at open"));
        if (!app || !AppVolume::shared().hasAudio(*app)) {
            DebugLog::write("[APPVOL] refused — " + app.value_or("no app") + " has no audio");
            ringCues().setLastNavFeedbackAt(platform::Clock::shared().uptime());
            Haptics::feel(HapticFeel::cancel);
            return;
        }
    }
    if ((dialPanelSendsKeys(cw) || dialPanelSendsKeys(ccw)) && keyTarget && !keyTarget->empty()) {
        const auto front = platform::Workspace::shared().frontmostApplication();
        if (!front || front->bundleIdentifier != *keyTarget)
            PillDispatch::launchOrFocus(*keyTarget);
    }
    const DialController::Readout readout = DialController::Readout::of(cw, ccw, app, face);
    const platform::Point centre = at ? *at : ringPointer().freshCursorNS();

    std::weak_ptr<bool> alive = weakSelf();
    DialController& panel = DialController::shared();
    panel.show(centre, icon, label, readout, sensitivity, pillID,
               dialStepper(cw, ccw, [app] { return app; }, step), [this, alive, app] {
                   if (!alive.expired())
                       if (HotkeyManager* engine = session().hotkeyManager()) {
                           engine->onDialMove = nullptr;
                           engine->onDialScroll = nullptr;
                       }
                   if (app) AppVolume::shared().settle(*app);
               });
    if (HotkeyManager* engine = session().hotkeyManager()) {
        // Moves arrive on the main queue; scrolls on the tap thread, which only asks whether the
        // face is within reach (from what the panel published) and hands the turn to main.
        engine->onDialMove = [](platform::Point p) { DialController::shared().feed(p); };
        engine->onDialScroll = [](bool momentum, double delta, platform::Point point) {
            if (!DialController::swipeReaches(point)) return false;
            platform::MainQueue::async([delta, momentum, point] {
                DialController::shared().scroll(delta, momentum, point);
            });
            return true;
        };
    }
    DebugLog::write(logText("[DIAL] placed at (%.0f,%.0f) from %s — the pointer stays",
                            panel.centre().x, panel.centre().y, at ? "caller" : "pointer"));
}

HotkeyManager* RingCarry::cornerEngine() const {
    return session().hotkeyManager();
}

bool RingCarry::replaceParkedPill(const platform::Uuid& id, const SliceConfig& pill) {
    return editMode().replacePillOrAlt(id, pill);
}

}  // namespace kestramond
