#pragma once

// Stand-in for the trigger engine until it is built. It keeps what the application shell reads
// and writes of it: the pause switch the dialogs flip, the process-wide callbacks, and the copy of
// the trigger settings that the tap thread would read. It decides only whether its event tap
// exists: as the real tap, it cannot be created while the process is not trusted for
// Accessibility. Starts, stops, reasserts and the update operations are recorded in
// `StandInCalls`; the values they hand over are kept in readable members. There is no tap thread
// yet, so every update operation sets its values at once, as the real engine does before its tap
// thread exists.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/insights/RecognisedAction.h"
#include "KestramondCore/input/AlternatesDoors.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "KestramondCore/input/ParsedHotkey.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/input/TriggerStep.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class HotkeyManager {
public:
    // One modifier (or hyper-held modifier) that opens a lane.
    using BoundRow = ModifierTrigger::Bound;
    // A lane's trigger texts as handed over; the engine's parser reads them.
    struct LaneTrigger {
        std::string trigger;
        std::string alt;
        bool operator==(const LaneTrigger&) const = default;
    };
    // The ring keys the tap thread reads under `ringKeyLock`.
    struct RingKeyState {
        RingKeys::Snapshot snapshot;
    };

    // Creates the main lane's tap; without Accessibility trust the tap is missing, the console
    // says why and `onTapFailed` runs on the main queue.
    void start(const std::string& triggerString, const std::string& alt);
    void stop();
    void reassertTap(const std::string& reason);

    bool hasEventTap() const { return eventTap_; }

    // ---- Update operations (main thread) ----
    void updateTrigger(const std::string& trigger, const std::string& alt);
    void updateContextTrigger(const std::string& trigger, const std::string& alt);
    void updateWindowTrigger(const std::string& trigger, const std::string& alt);
    void updateSwitcherTrigger(const std::string& trigger, const std::string& alt);
    void updatePickerTrigger(const std::string& trigger, const std::string& alt);
    // "tap", "press" or "both"; any other text is "press".
    void updatePadGestureStyle(const std::string& style);
    void updatePadTapZones(bool on);
    // Modifier id to lane name; "capslock" names the Caps Lock key's lane.
    void updateModifierMenus(const std::map<std::string, std::string>& menus);
    void updateAlternatesKey(const std::optional<std::string>& key);
    void updateOpeners(bool tap, bool flick, bool chords, bool hyperModifier, bool hyperFingers,
                       bool capsLockAlone);
    // A lane name, compared without case; any other text means no lane. Reads `liftCommitWanted`.
    void updatePadClickTrigger(const std::string& lane);
    void updateHyperOptions(bool includesShift, HyperKeySpec::QuickPress quickPress,
                            HyperKeySpec::MouseStamp mouse,
                            const std::map<std::string, std::string>& fingerTaps,
                            const std::map<std::string, std::string>& modifierHolds);

    // The rows of the bindings whose lane is one of the five lane names.
    static std::vector<BoundRow> boundRows(const std::map<std::string, std::string>& table);

    // ---- What the update operations handed over ----
    std::map<TriggerStep::Lane, LaneTrigger> laneTriggers;
    std::string padGestureStyle = "press";
    bool padTapZones = false;
    std::vector<BoundRow> modifierRows;
    std::optional<std::string> capsLockLane;
    std::optional<ModifierTrigger::Option> altKey;
    bool capsAloneOpens = false;
    bool modifierTapOpens = false;
    bool modifierFlickOpens = false;
    bool keyboardShortcutsOn = false;
    bool hyperModifierOpens = false;
    bool hyperFingerOpens = false;
    std::optional<std::string> padClickLane;
    // Whether the trackpad monitor runs for the pad-click lane or the lift commit.
    bool padClickMonitorWanted = false;
    std::vector<BoundRow> hyperLanes;
    std::uint64_t hyperMask = 0;
    HyperKeySpec::QuickPress hyperQuickPress = HyperKeySpec::QuickPress::none;
    HyperKeySpec::MouseStamp hyperMouse;
    // Whether the trackpad monitor hands finger taps to the engine.
    bool fingerTapsWanted = false;

    // ---- Fields written by the shell, read on the tap thread ----
    std::atomic<bool> liftCommitWanted{false};
    std::atomic<double> doubleTapWindow{0.35};
    // While either is on, key code 110 not posted by this program is the Caps Lock trigger or
    // the hyper key.
    std::atomic<bool> hyperKeyEnabled{false};
    std::atomic<bool> capsTriggerEnabled{false};
    std::map<std::string, std::string> hyperFingerTaps() const;
    std::vector<ParsedHotkey> screenshotChords() const;
    void setScreenshotChords(std::vector<ParsedHotkey> chords);
    // Written only through the system-dialog gate; read by the tap thread for each event.
    std::atomic<bool> paused{false};

    std::mutex ringKeyLock;
    RingKeyState ringKeyState;  // guarded by `ringKeyLock`
    // A copy of the snapshot, taken under the lock.
    RingKeys::Snapshot ringKeySnapshot();

    // Shared by every engine.
    static AlternatesDoors altDoors();
    static void setAltDoors(const AlternatesDoors& doors);

    // The engine's last trusted pointer position, in global display coordinates; none here.
    std::optional<platform::Point> trustedPointerCG;
    // The recent pointer samples, for the log.
    std::string pointerPathDescription() const { return "(no samples)"; }

    // ---- Callbacks, called on the main thread ----
    // A lane's trigger fired.
    std::function<void()> onTrigger;
    std::function<void()> onContextTrigger;
    std::function<void()> onWindowTrigger;
    std::function<void()> onSwitcherTrigger;
    std::function<void()> onPickerTrigger;
    // A lane's trigger was released; true when the press only parked the ring (a modifier tap).
    std::function<void(bool)> onHoldRelease;
    std::function<void(bool)> onContextHoldRelease;
    std::function<void(bool)> onWindowHoldRelease;
    std::function<void(bool)> onSwitcherHoldRelease;
    std::function<void(bool)> onPickerHoldRelease;
    // A macro pad's encoder knob pushed and released.
    std::function<void()> onEncoderPush;
    std::function<void()> onEncoderPushRelease;
    // An action recording stopped, with what it recognised.
    std::function<void(std::optional<RecognisedAction>)> onRecordingFinished;
    std::function<void()> onTapFailed;
    // A modifier was held long enough to open the chooser for this target.
    std::function<void(const std::string&)> onModifierHold;
    std::function<void(bool)> onScreenshotChord;

private:
    void setLaneTrigger(const char* operation, TriggerStep::Lane lane, const std::string& trigger,
                        const std::string& alt);

    bool eventTap_ = false;
    mutable std::mutex fieldsLock_;
    std::vector<ParsedHotkey> screenshotChords_;            // guarded by `fieldsLock_`
    std::map<std::string, std::string> hyperFingerTaps_;  // guarded by `fieldsLock_`
};

}  // namespace kestramond
