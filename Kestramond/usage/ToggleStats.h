#pragma once

// How each quick switch has fared: flips and the time spent on and off, by statistics key, kept
// in "toggle-stats.json" in the configuration folder (read once, rewritten whole at every flip).
// Main thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Date.h"

namespace kestramond {

class ToggleStats {
public:
    struct Entry {
        std::int64_t flips = 0;
        std::optional<platform::Date> lastFlip;
        double onSeconds = 0;
        double offSeconds = 0;
        std::optional<bool> lastState;
        std::optional<platform::Date> lastStateSince;
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* kFileName = "toggle-stats.json";
    using Entries = std::map<std::string, Entry>;

    // The file's entries; none when the bytes do not decode whole.
    static std::optional<Entries> decode(std::string_view bytes);
    static std::string encode(const Entries& entries);

    // Read from the file on first use; a missing or unreadable file gives no entries.
    static ToggleStats& shared();

    const std::map<std::string, Entry>& entries() const {
        ensureLoaded();
        return entries_;
    }
    // Counts a flip of `key` to `isOn` now, adding the time spent in the state it leaves, and
    // writes the file. A failure to write is ignored.
    void record(const std::string& key, bool isOn);

private:
    ToggleStats() = default;
    // The file is read at the first use after start (or after a test's reset).
    void ensureLoaded() const;
    mutable bool loaded_ = false;
    // The file did not decode: it is copied aside once before the first write replaces it.
    mutable bool keepAside_ = false;
    mutable std::map<std::string, Entry> entries_;
};

}  // namespace kestramond
