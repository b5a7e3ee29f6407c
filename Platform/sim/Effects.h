#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "Platform/foundation/Date.h"
#include "Platform/input/Event.h"
#include "Platform/input/HidKeyboards.h"
#include "Platform/sim/Journal.h"

namespace platform::sim {

// What the program did to the outside world, one typed record per effect.
struct AppLaunched {
    pid_t pid = 0;
    std::string bundleIdentifier;
    bool operator==(const AppLaunched&) const = default;
};
struct AppActivated {
    pid_t pid = 0;
    std::string bundleIdentifier;
    bool operator==(const AppActivated&) const = default;
};
struct AppTerminated {
    pid_t pid = 0;
    std::string bundleIdentifier;
    bool operator==(const AppTerminated&) const = default;
};
struct ProcessRan {
    std::string executable;
    std::vector<std::string> arguments;
    bool operator==(const ProcessRan&) const = default;
};
struct ProcessSignalled {
    pid_t pid = 0;
    int signal = 0;
    bool operator==(const ProcessSignalled&) const = default;
};
struct HttpRequested {
    std::string method;
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    bool operator==(const HttpRequested&) const = default;
};

// An application was shown again after a hidden launch or a hide.
struct AppUnhidden {
    pid_t pid = 0;
    std::string bundleIdentifier;
    bool operator==(const AppUnhidden&) const = default;
};
// A polite quit request sent to an application (delivered or not).
struct QuitRequested {
    pid_t pid = 0;
    std::string bundleIdentifier;
    bool delivered = false;
    bool operator==(const QuitRequested&) const = default;
};
// This program brought itself to the front.
struct OwnAppActivated {
    bool operator==(const OwnAppActivated&) const = default;
};
// This program gave up the front.
struct OwnAppDeactivated {
    bool operator==(const OwnAppDeactivated&) const = default;
};
// The program moved the pointer itself (global display coordinates); no move event follows.
struct PointerWarped {
    Point to;
    bool operator==(const PointerWarped&) const = default;
};
struct AlertShown {
    std::string messageText;
    std::string informativeText;
    std::vector<std::string> buttons;
    bool sheet = false;
    long response = 0;
    bool operator==(const AlertShown&) const = default;
};
struct FilePanelShown {
    bool open = false;  // an open panel; else a save panel
    std::string nameField;
    bool chosen = false;
    bool operator==(const FilePanelShown&) const = default;
};
// How a file panel was set up when it showed (journaled with `FilePanelShown`).
struct FilePanelSetUp {
    bool open = false;
    std::string title;
    std::vector<std::string> contentTypes;
    bool allowsMultipleSelection = false;
    bool canChooseDirectories = false;
    std::string directory;  // empty: none given
    int level = 0;
    bool operator==(const FilePanelSetUp&) const = default;
};
// The system's character palette (emoji and symbols) was opened.
struct CharacterViewerOpened {
    bool operator==(const CharacterViewerOpened&) const = default;
};
struct PasteboardWritten {
    std::string text;  // empty after a clear
    bool operator==(const PasteboardWritten&) const = default;
};
struct MailDraftComposed {
    std::vector<std::string> recipients;
    std::string subject;
    std::string body;
    std::vector<std::string> attachments;
    bool operator==(const MailDraftComposed&) const = default;
};
struct FilesRevealed {
    std::vector<std::string> paths;
    bool operator==(const FilesRevealed&) const = default;
};
struct URLOpened {
    std::string url;
    bool activates = true;  // false: the opening app stays behind the front one
    bool operator==(const URLOpened&) const = default;
};
struct ActivityBegun {
    std::uint64_t id = 0;
    std::uint64_t options = 0;
    std::string reason;
    bool operator==(const ActivityBegun&) const = default;
};
struct ActivityEnded {
    std::uint64_t id = 0;
    bool operator==(const ActivityEnded&) const = default;
};
struct PointerAssociated {
    bool connected = true;
    bool operator==(const PointerAssociated&) const = default;
};
struct ArrowCursorSet {
    bool operator==(const ArrowCursorSet&) const = default;
};
// A cursor of the program's own made current, named by its image's description.
struct CursorImageSet {
    std::string image;
    bool operator==(const CursorImageSet&) const = default;
};
// A file handed to the application the system has for it.
struct FileOpened {
    std::string path;
    bool operator==(const FileOpened&) const = default;
};
// A status item's menu was shown, as `Menu::dump` writes it.
struct MenuShown {
    std::string dump;
    bool operator==(const MenuShown&) const = default;
};
// The updater was asked by the user to check for updates now.
struct UpdateCheckRequested {
    bool operator==(const UpdateCheckRequested&) const = default;
};
// The keyboards' user key mapping was set (whole); `accepted` false when the driver refused it.
struct KeyMappingSet {
    std::vector<KeyMappingEntry> mapping;
    bool accepted = true;
    bool operator==(const KeyMappingSet&) const = default;
};
// The system asked the user to grant this program Accessibility.
struct AccessibilityPromptShown {
    bool operator==(const AccessibilityPromptShown&) const = default;
};

// An AppleScript was compiled and run.
struct AppleScriptRan {
    std::string source;
    bool operator==(const AppleScriptRan&) const = default;
};
// An Accessibility action was performed on another app's element ("AXRaise", "AXShowExpose").
struct AxActionPerformed {
    pid_t pid = 0;
    std::string role;
    std::string title;
    std::string action;
    bool operator==(const AxActionPerformed&) const = default;
};
// An Accessibility attribute of another app's element was set; the value as text.
struct AxAttributeSet {
    pid_t pid = 0;
    std::string role;
    std::string title;
    std::string attribute;
    std::string value;
    bool operator==(const AxAttributeSet&) const = default;
};
// The program posted an input event (at the HID level or the session level).
struct EventPosted {
    Event event;
    bool hid = true;
    bool operator==(const EventPosted&) const = default;
};
// An input event got past the event taps and reached this application or the front app.
struct InputDelivered {
    Event event;
    bool thisApplication = false;
    bool operator==(const InputDelivered&) const = default;
};

// The program called the multitouch framework for a device (numbered from 1 in the order the
// simulated framework made them).
struct MultitouchCalled {
    enum class Call { registered, started, unregistered };
    Call call = Call::registered;
    int device = 0;
    bool operator==(const MultitouchCalled&) const = default;
};

// The program made or unmade an audio object (a process tap, an aggregate device, an IO proc on a
// device), started or stopped a device's IO proc, or rewrote a tap's description. `object` is
// the tap or the device; `name` the tap's or the aggregate device's name.
struct AudioCalled {
    enum class Call {
        tapCreated,
        tapUpdated,
        tapDestroyed,
        aggregateCreated,
        aggregateDestroyed,
        ioProcCreated,
        ioProcDestroyed,
        started,
        stopped,
    };
    Call call = Call::tapCreated;
    std::uint32_t object = 0;
    std::string name;
    bool operator==(const AudioCalled&) const = default;
};
// A pulse asked of a trackpad's haptic actuator (the device numbered as above), with the two extra
// values and the actuator's answer (0: played).
struct HapticActuated {
    int device = 0;
    std::int32_t pulse = 0;
    float a = 0;
    float b = 0;
    std::int32_t status = 0;
    bool operator==(const HapticActuated&) const = default;
};
// A sound player started sounding: its label, the volume it played at (0…1) and its length.
struct SoundPlayed {
    std::string label;
    float volume = 0;
    double duration = 0;
    bool operator==(const SoundPlayed&) const = default;
};
// A named system sound played.
struct SystemSoundPlayed {
    std::string name;
    float volume = 0;
    bool operator==(const SystemSoundPlayed&) const = default;
};

// The program sounded the system's alert.
struct Beeped {
    bool operator==(const Beeped&) const = default;
};

// The program hid or showed the cursor on a display.
struct CursorCalled {
    enum class Call { hide, show };
    Call call = Call::hide;
    std::uint32_t display = 0;
    bool operator==(const CursorCalled&) const = default;
};

// The program set a device's virtual main volume (0…1).
struct OutputVolumeSet {
    std::uint32_t device = 0;
    float volume = 0;
    bool operator==(const OutputVolumeSet&) const = default;
};
// The program set a display's brightness, or a keyboard backlight's (by its id), 0…1.
struct BrightnessSet {
    enum class Light { display, keyboard };
    Light light = Light::display;
    std::uint64_t id = 0;
    float level = 0;
    bool operator==(const BrightnessSet&) const = default;
};

struct JournalEntry {
    double uptime = 0;  // the clock's uptime when the effect happened
    Date date;
    Effect effect;

    JournalEntry(double uptime, Date date, Effect effect);
    // Out of line: copying or destroying an effect visits every kind, compiled once here rather
    // than in each reader of the journal.
    JournalEntry(const JournalEntry& other);
    JournalEntry(JournalEntry&& other) noexcept;
    JournalEntry& operator=(const JournalEntry& other);
    JournalEntry& operator=(JournalEntry&& other) noexcept;
    ~JournalEntry();
};

template <class T>
std::vector<T> Journal::effects() const {
    std::lock_guard lock(mutex_);
    std::vector<T> found;
    for (const auto& entry : entries_)
        if (const T* effect = std::get_if<T>(&entry.effect)) found.push_back(*effect);
    return found;
}

template <class T>
std::vector<JournalEntry> Journal::entriesOf() const {
    std::lock_guard lock(mutex_);
    std::vector<JournalEntry> found;
    for (const auto& entry : entries_)
        if (std::holds_alternative<T>(entry.effect)) found.push_back(entry);
    return found;
}

}  // namespace platform::sim
