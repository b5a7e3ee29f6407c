#pragma once

// The keyboards' driver-level key mapping: a list of (source usage, destination usage) pairs that
// the keyboard driver applies before any event reaches an event tap, so a mapped key arrives as
// its destination key everywhere. Usages are HID usages packed as page × 2³² + usage. The mapping
// is one list shared by every program that edits it: read it, change your own entries, set it
// back whole.

#include <cstdint>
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
};

}  // namespace platform
