#pragma once

// Stand-in for the ring's controller until the menu session is built. It holds only what the
// preset installer asks of it (reading and writing one layer's pills through the configuration
// store, and the arrange refresh after an install, each call recorded in `calls()`) and what the
// start-up sequence asks of it (its warm-ups and syncs, recorded in `StandInCalls`), and it keeps
// the entrance mode the developer toggle sets. `shared()` is null until the start-up sequence (or
// a test) sets it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/arrange/ArrangeNav.h"
#include "KestramondCore/input/TriggerStep.h"
#include "KestramondCore/model/LayerRef.h"
#include "Platform/appkit/Window.h"

namespace kestramond {

class HotkeyManager;

class RadialMenuController {
public:
    // Registers the entrance-mode observer, as the controller does at start-up in every build.
    RadialMenuController();
    ~RadialMenuController();
    RadialMenuController(const RadialMenuController&) = delete;
    RadialMenuController& operator=(const RadialMenuController&) = delete;

    struct Call {
        std::string name;       // "laneSlices", "writeLaneSlices", "refreshAfterPresetInstall"
        std::string menu;       // the layer's menu, or the bundle identifier of a refresh
        std::size_t count = 0;  // pills written
        bool operator==(const Call&) const = default;
    };

    static RadialMenuController* shared();
    static void setShared(RadialMenuController* controller);

    // The layer's pills in the live configuration; empty when the menu or layer is not stored.
    std::vector<SliceConfig> laneSlices(const LayerRef& ref);
    // Stores the pills as the layer's pills (creating a missing menu) and saves; an unchanged
    // list writes nothing.
    void writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills);
    // Reopens arrange mode on that app's context ring when it shows; nothing here.
    void refreshAfterPresetInstall(const std::string& bundleId);

    const std::vector<Call>& calls() const { return calls_; }

    // The ring panel; none until the menu session makes one (never here).
    std::shared_ptr<platform::Panel> panel;

    // The trigger engine, set by the start-up sequence; not owned.
    HotkeyManager* hotkeyManager = nullptr;

    static void prewarm() { StandInCalls::record("RadialMenuController.prewarm"); }
    void prebuildPanel() { StandInCalls::record("RadialMenuController.prebuildPanel"); }
    void prewarmFireTimeSurfaces() {
        StandInCalls::record("RadialMenuController.prewarmFireTimeSurfaces");
    }
    void syncAlwaysOnTrail() { StandInCalls::record("RadialMenuController.syncAlwaysOnTrail"); }
    void syncFlickScope() { StandInCalls::record("RadialMenuController.syncFlickScope"); }
    void armDictationYield() { StandInCalls::record("RadialMenuController.armDictationYield"); }

    // What the trigger engine's callbacks ask of the session, recorded in `StandInCalls`
    // ("RadialMenuController.triggerDown compass"). The ring never opens here: `setVisible`
    // stands for a session a test opened or closed.
    void triggerDown(TriggerStep::Lane lane);
    void triggerParked() { StandInCalls::record("RadialMenuController.triggerParked"); }
    void confirmAndDismiss() { StandInCalls::record("RadialMenuController.confirmAndDismiss"); }
    void smartTriggerUp() { StandInCalls::record("RadialMenuController.smartTriggerUp"); }
    void encoderPush() { StandInCalls::record("RadialMenuController.encoderPush"); }
    void cancelSubmenuHoverTimer() {
        StandInCalls::record("RadialMenuController.cancelSubmenuHoverTimer");
    }
    void updateConfig() { StandInCalls::record("RadialMenuController.updateConfig"); }
    // Ends the session; recorded as "RadialMenuController.dismiss animated=0 reason=<reason>".
    void dismiss(bool animated, const std::string& reason);
    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Whether the trigger is held down right now.
    bool isTriggerActivelyHeld = false;

    // Opens the ring on that menu in arrange mode; recorded with the destination and `via`.
    void arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via);
    static void pomodoroSwitchedOff() {
        StandInCalls::record("RadialMenuController.pomodoroSwitchedOff");
    }

    // True while a screenshot selection runs: the open ring ignores clicks and fires nothing.
    static bool captureQuiet;
    // Absolute times of the last cancel cue and navigation feedback; both set to now just before a
    // dismissal silence its cancel cue.
    static double lastCancelCueAt;
    static double lastNavFeedbackAt;

    // The ring's entrance style: the stored "kestramond.entranceMode" as it is (0 when absent),
    // read once and cached until the entrance observer stores a new value.
    static int entranceMode();
    void observeStaticEntrance();

private:
    std::vector<Call> calls_;
    std::uint64_t entranceObserver_ = 0;
    bool visible_ = false;
};

}  // namespace kestramond
