/*
 * Two paths lead to posted events. A chord goes from `send` through `sendWhenModifiersClear`,
 * which reschedules itself on the main queue until the user's modifiers are up or time is out, and
 * ends in `postNow`. A text goes through `typeString`, which looks up each character in the map
 * from `layoutMap` and schedules its press. Both paths mark their events with `keySenderMarked`
 * just before posting.
 */
#include "Kestramond/actions/KeySender.h"

#include <memory>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Text.h"
#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/input/KeyboardLayouts.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Only the last layout used is held; a switch to another replaces the entry, and switching back
// builds the map again.
struct KeySenderLayoutCache {
    std::string layoutID;
    KeySender::LayoutMap map;
};

std::optional<KeySenderLayoutCache>& keySenderCache() {
    static auto& cache = *new std::optional<KeySenderLayoutCache>;
    return cache;
}

platform::Event keySenderMarked(platform::Event event) {
    event.sourceUserData = KeySender::kOwnEventMarker;
    return event;
}

// One typed character: a key of the layout, or its UTF-16 units on key code 0.
struct KeySenderPress {
    bool keyed = false;
    std::uint16_t keyCode = 0;
    std::uint64_t flags = 0;
    std::u16string units;
};

void keySenderPostPress(const KeySenderPress& press) {
    // Down first, then up, both with the same flags or the same text.
    for (bool down : {true, false}) {
        auto event = platform::EventPost::keyboardEvent(press.keyed ? press.keyCode : 0, down);
        if (!event) continue;
        if (press.keyed) {
            event->flags = press.flags;
        } else {
            event->setUnicodeString(press.units);
        }
        platform::EventPost::post(keySenderMarked(*event), platform::EventPost::Location::hid);
    }
}

// Exists for its initializer, which registers the reset hook when the program starts; the value
// itself is not read.
const bool keySenderResetRegistered = [] {
    platform::ResetHooks::add("KeySender.layoutMapCache", [] { KeySender::resetLayoutCache(); });
    return true;
}();

}  // namespace

const std::set<std::uint16_t>& KeySender::navKeyCodes() {
    static const auto& codes =
        *new std::set<std::uint16_t>{123, 124, 125, 126, 115, 119, 116, 121, 117};
    return codes;
}

void KeySender::send(const std::string& hotkeyString) {
    auto hotkey = KeyCodeMap::parse(hotkeyString);
    if (!hotkey) {
        platform::Console::write("Kestramond: Cannot parse hotkey string '" + hotkeyString + "'");
        return;
    }
    // The deadline is an absolute uptime fixed here and passed on unchanged, so the polls cannot
    // extend the wait.
    sendWhenModifiersClear(*hotkey, platform::Clock::shared().uptime() + kModifierWait, false);
}

void KeySender::sendWhenModifiersClear(const ParsedHotkey& hotkey, double deadline, bool logged) {
    // Bits outside the mask are ignored: Caps Lock (0x10000) left on does not hold a chord back.
    std::uint64_t held =
        platform::EventSource::flagsState(platform::EventSource::StateID::combinedSession) &
        kWaitMask;
    // Once the deadline is reached the chord is posted even with modifiers held, so a stuck key
    // delays it by about 50 polls of 0.02 s and no more.
    if (held == 0 || platform::Clock::shared().uptime() >= deadline) {
        postNow(hotkey);
        return;
    }
    // Later polls pass true, so one chord writes this line once and not on every poll.
    if (!logged) {
        DebugLog::write([&] {
            return "[SEND] physical modifiers still held (" + std::to_string(held) +
                   ") — waiting before posting keyCode " + std::to_string(hotkey.keyCode);
        });
    }
    // Keys typed meanwhile, which a desktop may hand on itself, wait for this chord.
    platform::MainQueue::asyncAfter(kPollInterval,
                                    [hotkey, deadline, posting = platform::EventPost::postsComing()] {
                                        // Works on the captured copy of the hotkey, as the
                                        // caller's reference may be gone by the time the poll
                                        // runs.
                                        sendWhenModifiersClear(hotkey, deadline, true);
                                    });
}

void KeySender::postNow(const ParsedHotkey& hotkey) {
    auto down = platform::EventPost::keyboardEvent(hotkey.keyCode, true);
    auto up = platform::EventPost::keyboardEvent(hotkey.keyCode, false);
    // Both events must exist before either is posted; a down without its up would leave the key
    // pressed.
    if (!down || !up) {
        platform::Console::write("Kestramond: Failed to create CGEvent for keyCode " +
                                 std::to_string(hotkey.keyCode));
        return;
    }
    std::uint64_t flags = hotkey.modifiers;
    // Added to the chord's own modifiers: key code 123 with 0x100000 goes out with 0xB00000.
    if (navKeyCodes().count(hotkey.keyCode)) flags |= kNavFlags;
    for (auto* event : {&*down, &*up}) {
        event->flags = flags;
        platform::EventPost::post(keySenderMarked(*event), platform::EventPost::Location::hid);
    }
}

void KeySender::typeString(const std::string& text) {
    // Read once, so the whole text is looked up in one layout even if the user switches while it
    // is being typed.
    const LayoutMap map = layoutMap();
    const auto characters = platform::text::characters16(text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        KeySenderPress press;
        if (auto found = map.find(platform::text::utf8(characters[i])); found != map.end()) {
            press.keyed = true;
            press.keyCode = found->second.first;
            press.flags = found->second.second;
        } else {
            // No single key gives this character, as with an emoji, or the map is empty; the event
            // then carries the text itself.
            press.units = characters[i];
        }
        // Delays count from this call, not from the press before: the first character is due at
        // once, the one at index 100 after 1.2 s. The spacing keeps the presses in order.
        platform::MainQueue::asyncAfter(kTypingStep * static_cast<double>(i),
                                        [press] { keySenderPostPress(press); });
    }
}

KeySender::LayoutMap KeySender::layoutMap() {
    auto& layouts = platform::KeyboardLayouts::shared();
    // A layout without an id is cached under "?", so it too is read only once in a row.
    std::string id = layouts.currentLayoutID().value_or("?");
    auto& cache = keySenderCache();
    if (cache && cache->layoutID == id) return cache->map;
    // Returned without being cached, so a later call tries again; until then every character is
    // sent as text.
    if (!layouts.hasUnicodeData()) return {};
    using platform::KeyboardLayouts;
    // Each pair joins the modifier state given to the translation with the event flags that
    // reproduce it; 0xA0000 is 0x20000 and 0x80000 together. Fewer modifiers come first, which the
    // loop below relies on.
    const std::pair<std::uint32_t, std::uint64_t> states[] = {
        {0, 0},
        {KeyboardLayouts::kShiftState, 0x20000},
        {KeyboardLayouts::kOptionState, 0x80000},
        {KeyboardLayouts::kShiftState | KeyboardLayouts::kOptionState, 0xA0000}};
    LayoutMap map;
    for (const auto& [state, flags] : states) {
        for (std::uint16_t code = 0; code < 128; ++code) {
            auto units = layouts.translate(code, state);
            // Keys that yield nothing or several units are left out. A character beyond the basic
            // plane takes two units, so it is never in the map.
            if (!units || units->size() != 1) continue;
            char16_t unit = (*units)[0];
            // Half of a surrogate pair is no character and has no valid UTF-8 form.
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            // `emplace` keeps the first entry: a character found both plain and with Shift stays
            // plain, and within one state the lowest key code wins.
            map.emplace(platform::text::utf8(*units), std::make_pair(code, flags));
        }
    }
    cache = KeySenderLayoutCache{id, map};
    return map;
}

void KeySender::resetLayoutCache() {
    keySenderCache().reset();
}

}  // namespace kestramond
