// Hyper finger taps: while the hyper key is held, a tap of one to four fingers opens the lane
// bound to that count; the same tap again closes it, and the key's release releases it.
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

bool HotkeyManager::fingerTapGate() const {
    return hyperKeyEnabled.load() && capsHeld && !(controlHeld && pressHyper) && !aChordIsHeld();
}

void HotkeyManager::hyperFingerTap(int fingers) {
    // The tap arrives on main; the press state it reads and changes lives on the tap thread.
    onTap([fingers](HotkeyManager& self) {
        if (!self.fingerTapGate()) return;
        const bool open = self.menuIsOpen();
        if (open && self.hyperFingerHeldLane && fingers == 1 && pillHoveredForTap.load()) return;
        const auto name = HyperKeySpec::fingerTapLane(fingers, self.hyperFingerTaps());
        const auto lane = name ? laneKind(*name) : std::nullopt;
        if (!lane) return;
        if (!open) {
            self.hyperFingerHeldLane.reset();
            self.hyperFingerHeldCount = 0;
        }
        if (HotkeyManager::editPressPointSet.load()) {
            DebugLog::write("[HYPERTAP] tap ignored — an arrange drag is in progress");
            return;
        }
        self.hyperUsedAsModifier = true;
        HotkeyManager::triggeredAt.store(platform::Clock::shared().now().secondsSince1970);
        const std::string count = std::to_string(fingers);
        if (open && self.hyperFingerHeldLane && self.hyperFingerHeldCount == fingers) {
            DebugLog::write("[HYPERTAP] hyper + " + count + " fingers again → close " +
                            laneName(*lane));
            self.hyperFingerHeldLane.reset();
            self.hyperFingerHeldCount = 0;
            self.onMain([](HotkeyManager&) {
                TriggerHooks::dismissRing(true, "hyper finger tap again");
            });
            return;
        }
        if (!self.hyperFingerOpens) {
            DebugLog::write("[HYPERTAP] hyper + " + count + " fingers — the finger switch is off");
            return;
        }
        DebugLog::write("[HYPERTAP] hyper + " + count + " finger" + (fingers == 1 ? "" : "s") +
                        " → " + laneName(*lane) + " (held by caps)");
        self.hyperFingerHeldLane = lane;
        self.hyperFingerHeldCount = fingers;
        self.fireOpen(*lane, MenuOpener::hyperFingers(fingers), "");
    });
}

bool HotkeyManager::hyperFingerClickBound(int fingers) const {
    if (!fingerTapGate()) return false;
    if (!HyperKeySpec::fingerTapLane(fingers, hyperFingerTaps())) return false;
    if (fingers == 1 && menuIsOpen() && hyperFingerHeldLane && pillHoveredForTap.load())
        return false;
    return true;
}

}  // namespace kestramond
