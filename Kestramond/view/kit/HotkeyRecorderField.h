#pragma once

// The one control through which people set a hotkey: a field bound to a stored hotkey string.
// While it records it takes keys from the trigger engine's event tap, which hands it the next key
// press before lane chords are matched and swallows it, so a chord that is already a trigger (or
// that another app owns) is recorded without firing. A second press of the same chord within
// the double-tap window records a double tap; Escape ends without a change; only one recorder
// records at a time in the whole program. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/State.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct HotkeyRecorderField {
    // Posted by a field as it starts, with its instance id under "object".
    static constexpr const char* recordingStartedNotification =
        "HotkeyRecorderField.recordingStarted";
    // Posted (with no object) by surfaces that host recorders as they close.
    static constexpr const char* cancelRecordingNotification =
        "HotkeyRecorderField.cancelRecording";
    static constexpr const char* kObjectKey = "object";
    static constexpr const char* recordingPrompt = "Type shortcut…";
    static constexpr const char* kAgainForDouble = " — again for ×2";
    // The first press of a possible double tap waits this much past the configured window.
    static constexpr double kDoubleTapGrace = 0.15;

    // What a recording takes.
    enum class Accepts {
        chord,        // a key with at least one of Caps Lock, Shift, Control, Option, Command
        chordOrBare,  // any key, with or without them
        singleKey,    // one bare key: no modifier, not reserved, not refused
    };

    platform::ui::Binding<std::string> value;
    std::string placeholder;
    bool allowsClear = false;
    bool fillHeight = false;
    Accepts accepts = Accepts::chord;
    // Single-key mode: a reason to refuse the recorded key's name, or none to accept it.
    std::function<std::optional<std::string>(const std::string&)> refuses;
    // Single-key mode: keys to refuse; none: the open ring's reserved keys now.
    std::function<std::set<std::uint16_t>()> reservedKeys;
    bool deleteClears = false;
    bool centered = false;
    bool chips = false;
    // Every change starts recording (a row's own record button drives a chip-style field).
    std::optional<int> recordRequest;
    bool allowsDoubleTap = false;
    bool formRow = false;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

// One field's recording, kept in the field's view state: the operations the field runs.
class HotkeyRecorder : public platform::ui::ObservableObject,
                       public std::enable_shared_from_this<HotkeyRecorder> {
public:
    bool isRecording = false;
    std::optional<std::string> pendingFirstChord;
    int pendingChordGeneration = 0;
    bool isHovered = false;
    platform::Uuid instanceID = platform::Uuid::random();

    // The field as last evaluated.
    HotkeyRecorderField field;
    // Marks the field for redrawing.
    std::function<void()> changed;

    ~HotkeyRecorder();
    void startRecording();
    void stopRecording();
    void installCaptureCallback();
    void recordSingleKey(std::uint16_t keyCode, std::uint64_t flags);
    void handleCapturedChord(const std::string& chord);
    // What the capture slot hands over, on the main thread.
    void captured(std::uint16_t keyCode, std::uint64_t flags);
    std::string displayText() const;
    // Starts and stops observing the other recorders and the hosting surfaces.
    void appeared();
    void disappeared();

private:
    void setValue(const std::string& stored);
    void rearmLater();
    void refuse();
    void notifyChanged();
    std::weak_ptr<HotkeyRecorder> weak() { return weak_from_this(); }

    platform::NotificationCenter::Token notificationObserver = 0;
    platform::NotificationCenter::Token cancelObserver = 0;
};

}  // namespace kestramond
