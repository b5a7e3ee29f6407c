#pragma once

// The keyboards' driver-level key mapping: a list of (source usage, destination usage) pairs that
// the keyboard driver applies before any event reaches an event tap, so a mapped key arrives as
// its destination key everywhere. Usages are HID usages packed as page × 2³² + usage. The mapping
// is one list shared by every program that edits it: read it, change your own entries, set it
// back whole.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

struct KeyMappingEntry {
    std::uint64_t source = 0;
    std::uint64_t destination = 0;
    bool operator==(const KeyMappingEntry&) const = default;
};

class HidKeyboards {
public:
    virtual ~HidKeyboards() = default;
    static HidKeyboards& shared();
    // Not owned; null goes back to the machine without a key-mapping service.
    static void install(HidKeyboards* keyboards);

    virtual std::vector<KeyMappingEntry> userKeyMapping() const = 0;
    // Replaces the whole mapping; false when the driver refused it (the mapping is then unchanged).
    virtual bool setUserKeyMapping(const std::vector<KeyMappingEntry>& mapping) = 0;

    // The Caps Lock lock state of the keyboards; none when there is no HID system service or it
    // refused the connection. Any thread.
    virtual std::optional<bool> capsLockState() const = 0;
    // False when the state could not be set (no service, refused).
    virtual bool setCapsLockState(bool on) = 0;

    // ---- Reading the keyboards directly (needs Input Monitoring) ----
    // Whether this program may listen to the keyboards. The request may ask the user; it answers
    // the access afterwards. Main thread.
    virtual bool listenAccess() const { return false; }
    virtual bool requestListenAccess() { return false; }
    // The code of a reader that could not be opened because nothing reads the keyboards here.
    static constexpr int kNoKeyboardReader = -536870201;
    // Opens one reader of the fn key on every keyboard (usage 3 of the top-case page 0xFF and of
    // the keyboard vendor page 0xFF01): `onValue` gets each value reported, on the main thread.
    // Answers 0 when it opened, else the failure's code. Closing a reader that is not open does
    // nothing.
    virtual int openFnReader(std::function<void(std::int64_t)> /*onValue*/) {
        return kNoKeyboardReader;
    }
    virtual void closeFnReader() {}
};

}  // namespace platform
