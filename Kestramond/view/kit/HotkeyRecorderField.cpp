/*
 * Lets the user record a hotkey by pressing it, and shows the stored one. The view keeps one
 * HotkeyRecorder in its state and hands it the current field settings at each evaluation; the
 * recorder notifies the view when it must redraw. While recording, key presses arrive through
 * HotkeyManager's capture callback, pass the checks for the field's mode, and are then handled on
 * the main queue, where the value is stored. That callback slot is shared by all recorders, so a
 * starting recorder announces itself by notification and any other one that is recording stops.
 */
#include "Kestramond/view/kit/HotkeyRecorderField.h"

#include <limits>
#include <utility>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/input/RingKeys.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;

namespace {

// These are macOS virtual key codes, which stand for keys and not for the characters they type.
constexpr std::uint16_t kRecorderEscape = 53;
constexpr std::uint16_t kRecorderDelete = 51;
constexpr std::uint16_t kRecorderForwardDelete = 117;

// The member is mutable so that body() can fill it through the const value that the state returns.
struct HotkeyRecorderSlot {
    mutable std::shared_ptr<HotkeyRecorder> made;
};

const char* recorderVerdictName(RingKeys::Recordable::Verdict verdict) {
    switch (verdict) {
        case RingKeys::Recordable::Verdict::ok:
            return "ok";
        case RingKeys::Recordable::Verdict::chord:
            return "chord";
        case RingKeys::Recordable::Verdict::reserved:
            return "reserved";
    }
    return "?";
}

}  // namespace

// --- The recording --------------------------------------------------------------------------

HotkeyRecorder::~HotkeyRecorder() {
    // Empties the shared slot only while recording; otherwise it may hold the callback of another
    // recorder.
    if (isRecording) HotkeyManager::setCaptureCallback(nullptr);
    auto& center = platform::NotificationCenter::default_();
    if (notificationObserver) center.removeObserver(notificationObserver);
    if (cancelObserver) center.removeObserver(cancelObserver);
}

void HotkeyRecorder::notifyChanged() {
    objectWillChange.notify();
}

void HotkeyRecorder::setValue(const std::string& stored) {
    field.value.set(stored);
}

void HotkeyRecorder::startRecording() {
    if (isRecording) return;
    // Set before the notification goes out. This recorder's own observer receives it too and
    // ignores it by comparing identifiers.
    isRecording = true;
    const std::string id = instanceID.toString();
    DebugLog::write([&id] { return "[RECORDER] started (" + id + ")"; });
    notifyChanged();
    // Posted before arming: a recorder that stops for this one empties the slot first.
    platform::NotificationCenter::default_().post(HotkeyRecorderField::recordingStartedNotification,
                                                  {{HotkeyRecorderField::kObjectKey, id}});
    installCaptureCallback();
}

void HotkeyRecorder::stopRecording() {
    // An idle recorder must return here, or it would clear a slot that another recorder has armed.
    if (!isRecording) return;
    isRecording = false;
    pendingFirstChord.reset();
    // Outdates a double-tap timer still running, so cancelling during the wait records nothing.
    ++pendingChordGeneration;
    const std::string id = instanceID.toString();
    DebugLog::write([&id] { return "[RECORDER] stopped (" + id + ")"; });
    HotkeyManager::setCaptureCallback(nullptr);
    notifyChanged();
}

void HotkeyRecorder::installCaptureCallback() {
    // Holds the recorder weakly: the slot outlives any one field and must not keep its recorder
    // alive.
    HotkeyManager::setCaptureCallback([self = weak()](std::uint16_t keyCode, std::uint64_t flags) {
        if (auto recorder = self.lock()) recorder->captured(keyCode, flags);
    });
}

// Arms the slot again from the main queue instead of from inside the capture callback. The
// recording state is checked when the block runs, so a stop in between does not leave the slot
// armed.
void HotkeyRecorder::rearmLater() {
    platform::MainQueue::async([self = weak()] {
        if (auto recorder = self.lock(); recorder && recorder->isRecording)
            recorder->installCaptureCallback();
    });
}

void HotkeyRecorder::refuse() {
    platform::Application::shared().beep();
    rearmLater();
}

// Sorts a key press by the field's mode. Changes to the recorder are queued on the main queue and
// not made inside the callback, and a refused press beeps and leaves the recording open.
void HotkeyRecorder::captured(std::uint16_t keyCode, std::uint64_t flags) {
    // Tested before the mode and without looking at modifiers, so Escape cancels in every mode and
    // cannot be recorded.
    if (keyCode == kRecorderEscape) {
        platform::MainQueue::async([self = weak()] {
            if (auto recorder = self.lock()) recorder->stopRecording();
        });
        return;
    }
    if (field.accepts == HotkeyRecorderField::Accepts::singleKey) {
        recordSingleKey(keyCode, flags);
        return;
    }
    // Function and every other bit are dropped.
    const std::uint64_t bits = flags & ModifierFlags::chordBits;
    // A key without modifiers is refused only when the field accepts chords alone.
    if (bits == 0 && field.accepts == HotkeyRecorderField::Accepts::chord) {
        refuse();
        return;
    }
    const std::optional<std::string> chord = KeyCodeMap::chord(keyCode, bits);
    // Without a text form from KeyCodeMap there is nothing to store.
    if (!chord) {
        refuse();
        return;
    }
    platform::MainQueue::async([self = weak(), chord = *chord] {
        if (auto recorder = self.lock()) recorder->handleCapturedChord(chord);
    });
}

void HotkeyRecorder::recordSingleKey(std::uint16_t keyCode, std::uint64_t flags) {
    // Comes before the reserved-key check, so with deleteClears on, both delete keys empty the
    // value and can't be recorded themselves.
    if (field.deleteClears && (keyCode == kRecorderDelete || keyCode == kRecorderForwardDelete)) {
        platform::MainQueue::async([self = weak()] {
            if (auto recorder = self.lock()) {
                recorder->setValue("");
                recorder->stopRecording();
            }
        });
        return;
    }
    // The field's own set replaces the one taken from the configuration; the two are not merged.
    const std::set<std::uint16_t> reserved =
        field.reservedKeys ? field.reservedKeys()
                           : ConfigRingKeys::reserved(ConfigManager::shared().config());
    RingKeys::Held held;
    held.command = (flags & ModifierFlags::command) != 0;
    held.control = (flags & ModifierFlags::control) != 0;
    held.option = (flags & ModifierFlags::option) != 0;
    held.shift = (flags & ModifierFlags::shift) != 0;
    const RingKeys::Recordable verdict = RingKeys::recordable(keyCode, held, reserved, true);
    if (verdict.verdict == RingKeys::Recordable::Verdict::ok) {
        // Named from the verdict's key code with no modifier bits, so the stored text is a bare
        // key.
        if (const std::optional<std::string> name = KeyCodeMap::chord(verdict.keyCode, 0)) {
            platform::MainQueue::async([self = weak(), name = *name] {
                auto recorder = self.lock();
                if (!recorder) return;
                // Called through a copy because body() replaces the recorder's field whenever the
                // view is evaluated.
                const auto refuses = recorder->field.refuses;
                if (const std::optional<std::string> reason =
                        refuses ? refuses(name) : std::nullopt) {
                    DebugLog::write(
                        [&] { return "[RECORDER] layer key '" + name + "' refused — " + *reason; });
                    platform::Application::shared().beep();
                    // Already on the main queue, so the slot is armed directly and not through
                    // rearmLater().
                    if (recorder->isRecording) recorder->installCaptureCallback();
                    return;
                }
                recorder->handleCapturedChord(name);
            });
            return;
        }
    }
    DebugLog::write([&] {
        std::string verdictText = recorderVerdictName(verdict.verdict);
        // An accepted key gets this far only when KeyCodeMap has no name for it; the code in
        // brackets tells that case apart in the log.
        if (verdict.verdict == RingKeys::Recordable::Verdict::ok)
            verdictText += "(" + std::to_string(verdict.keyCode) + ")";
        return "[RECORDER] layer key " + std::to_string(keyCode) + " refused — " + verdictText;
    });
    refuse();
}

// Without double taps the first chord is stored and the recording ends. With them the first press
// waits: the same chord again within the window stores it with " x2", and otherwise the timer
// stores it as a single press.
void HotkeyRecorder::handleCapturedChord(const std::string& chord) {
    if (!field.allowsDoubleTap) {
        setValue(chord);
        stopRecording();
        return;
    }
    if (pendingFirstChord == chord) {
        setValue(chord + " x2");
        pendingFirstChord.reset();
        stopRecording();
        return;
    }
    // A different chord waiting is dropped unrecorded.
    pendingFirstChord = chord;
    // Each waiting chord gets its own number. If A waits as 1 and B then replaces it as 2, A's
    // timer finds 2 and does nothing, while B's timer still counts.
    const int generation = ++pendingChordGeneration;
    // The view now shows the waiting chord with the hint to press it again.
    notifyChanged();
    // The second press needs an armed slot, so the callback is set again for it.
    installCaptureCallback();
    const double window =
        ConfigManager::shared().config().doubleTapWindow + HotkeyRecorderField::kDoubleTapGrace;
    platform::MainQueue::asyncAfter(window, [self = weak(), generation, chord] {
        auto recorder = self.lock();
        // The timer can't be cancelled, so it checks for itself that the recording goes on and
        // that its chord is still the one waiting.
        if (!recorder || !recorder->isRecording || recorder->pendingChordGeneration != generation ||
            recorder->pendingFirstChord != chord)
            return;
        recorder->setValue(chord);
        recorder->pendingFirstChord.reset();
        recorder->stopRecording();
    });
}

std::string HotkeyRecorder::displayText() const {
    if (isRecording)
        return pendingFirstChord ? HotkeyDisplay::format(*pendingFirstChord) +
                                       HotkeyRecorderField::kAgainForDouble
                                 : HotkeyRecorderField::recordingPrompt;
    const std::string stored = field.value.get();
    return stored.empty() ? field.placeholder : HotkeyDisplay::format(stored);
}

void HotkeyRecorder::appeared() {
    auto& center = platform::NotificationCenter::default_();
    // A nonzero token means the observer is in place, so appearing twice does not register it
    // twice.
    if (!notificationObserver)
        notificationObserver = center.addObserver(
            HotkeyRecorderField::recordingStartedNotification,
            [self = weak()](const platform::Notification& n) {
                auto recorder = self.lock();
                if (!recorder || !recorder->isRecording) return;
                const auto other = n.value<std::string>(HotkeyRecorderField::kObjectKey);
                if (!other) return;
                const auto otherID = platform::Uuid::parse(*other);
                // Only a valid identifier of another recorder stops this one; a missing or
                // unreadable one is ignored.
                if (otherID && *otherID != recorder->instanceID) recorder->stopRecording();
            });
    if (!cancelObserver)
        cancelObserver = center.addObserver(
            HotkeyRecorderField::cancelRecordingNotification,
            [self = weak()](const platform::Notification&) {
                auto recorder = self.lock();
                if (!recorder || !recorder->isRecording) return;
                const std::string id = recorder->instanceID.toString();
                DebugLog::write(
                    [&id] { return "[RECORDER] cancelled — its surface closed (" + id + ")"; });
                recorder->stopRecording();
            });
}

void HotkeyRecorder::disappeared() {
    // Leaving the screen ends the recording without storing a waiting chord, and frees the slot.
    stopRecording();
    auto& center = platform::NotificationCenter::default_();
    if (notificationObserver) center.removeObserver(notificationObserver);
    if (cancelObserver) center.removeObserver(cancelObserver);
    // Zeroed so that appeared() registers both observers again if the field comes back.
    notificationObserver = cancelObserver = 0;
}

// --- The view ---------------------------------------------------------------------------------

ui::View HotkeyRecorderField::body(ui::Context& ctx) const {
    // Made once per field, in place, so making it does not redraw the field.
    const auto slot = ctx.state<HotkeyRecorderSlot>("recorder", HotkeyRecorderSlot{});
    if (!slot.get().made) slot.get().made = std::make_shared<HotkeyRecorder>();
    const std::shared_ptr<HotkeyRecorder> recorder = slot.get().made;
    // Refreshed at each evaluation, so callbacks that run later use the current binding, mode and
    // checks.
    recorder->field = *this;
    ctx.observe(*recorder);

    const std::string stored = value.get();
    const bool recording = recorder->isRecording;
    std::weak_ptr<HotkeyRecorder> weak = recorder;
    // Wraps a recorder method as an action that holds the recorder weakly and does nothing once it
    // is gone.
    auto act = [weak](void (HotkeyRecorder::*op)()) {
        return [weak, op] {
            if (auto r = weak.lock()) ((*r).*op)();
        };
    };

    ui::View content;
    // Key caps need a stored value and an idle recorder; prompt, waiting chord and placeholder are
    // shown as text.
    if ((chips || formRow) && !recording && !stored.empty()) {
        std::vector<ui::View> caps;
        for (const std::string& chip : HotkeyDisplay::chips(stored)) caps.push_back(KeyChip{chip});
        content = ui::HStack(std::move(caps), 5);
    } else {
        const Color color = recording        ? Color::accent
                            : stored.empty() ? Color::secondary
                                             : Color::primary;
        content = ui::Text(recorder->displayText())
                      .font(formRow ? Font::system(14)
                                    : Font::system(13, FontWeight::regular, FontDesign::monospaced))
                      .foreground(color)
                      .lineLimit(1);
    }

    ui::View trailing;
    if (recording) {
        trailing = ui::Button(ui::Symbol("xmark.circle.fill").foreground(Color::secondary),
                              act(&HotkeyRecorder::stopRecording))
                       .buttonStyle(ui::ButtonStyle::borderless)
                       .help("Cancel recording (or press Esc)")
                       .tag("cancelRecording");
    } else if (allowsClear && !stored.empty() && recorder->isHovered && !chips) {
        const ui::Binding<std::string> clear = value;
        trailing = ui::Button(ui::Symbol("xmark.circle.fill").foreground(Color::tertiary),
                              [clear] { clear.set(""); })
                       .buttonStyle(ui::ButtonStyle::borderless)
                       .help("Clear shortcut")
                       .tag("clearShortcut");
    }

    const double infinity = std::numeric_limits<double>::infinity();
    const double horizontal = chips ? 0 : formRow ? 12 : 8;
    const double vertical = chips ? 0 : formRow ? 0 : 4;
    // The trailing button lies over its own place in the row rather than inside the field's
    // button, so its click is its own.
    constexpr double kTrailingSide = 13;
    // An empty square of 13 points keeps the text clear of the button drawn over it. Without a
    // trailing button no room is held.
    const ui::View trailingPlace =
        trailing.isEmpty() ? ui::View{}
                           : ui::ColorView(Color::clear).frame(kTrailingSide, kTrailingSide);
    // The spacers around the content, as a frame: the content keeps its ideal width.
    const ui::View placed =
        content.flexFrame(0, std::nullopt, infinity, std::nullopt, std::nullopt, std::nullopt,
                          centered ? ui::Alignment::center() : ui::Alignment::leading());
    ui::View label =
        ui::HStack({placed, trailingPlace}, 6)
            .padding(platform::EdgeInsets{vertical, horizontal, vertical, horizontal})
            .flexFrame(0, std::nullopt, infinity, std::nullopt, std::nullopt,
                       fillHeight ? std::optional<double>(infinity) : std::nullopt,
                       (chips || formRow) ? ui::Alignment::leading() : ui::Alignment::trailing());

    const ui::RoundedRectangle face{6, ui::Corners::continuous};
    const Color ground = chips       ? Color::clear
                         : recording ? Color::accent.opacity(0.18)
                         : formRow   ? Color::clear
                                     : Color::primary.opacity(0.06);
    // The outline marks a running recording, except in chips mode, where the fill is clear as
    // well.
    const Color outline = recording && !chips ? Color::accent : Color::clear;

    auto hover = [weak](bool inside) {
        auto r = weak.lock();
        // Repeated hover reports of the same state would only cause needless redraws.
        if (!r || r->isHovered == inside) return;
        r->isHovered = inside;
        r->objectWillChange.notify();
    };
    ui::View field =
        ui::Button(label.contentShape(ui::Rectangle{}).onHover(hover),
                   act(&HotkeyRecorder::startRecording))
            .buttonStyle(ui::ButtonStyle::plain)
            .background(ui::fill(face, ground))
            .overlay(ui::strokeBorder(face, outline, ui::strokeWidth(1.5)).allowsHitTesting(false))
            .overlay(trailing.frame(kTrailingSide, kTrailingSide)
                         .padding(platform::EdgeInsets{0, 0, 0, horizontal}),
                     ui::Alignment::trailing())
            .allowsHitTesting(!chips || recording)
            .animation(ui::Animation::easeInOut(0.12), recording)
            .onAppear(act(&HotkeyRecorder::appeared))
            .onDisappear(act(&HotkeyRecorder::disappeared));
    // Any change of recordRequest starts a recording, whatever the new value is; during a
    // recording it has no effect.
    return field.onChange(recordRequest, [weak] {
        if (auto r = weak.lock(); r && !r->isRecording) r->startRecording();
    });
}

}  // namespace kestramond
