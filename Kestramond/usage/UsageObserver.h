#pragma once

// Counts how the user works: modifier chords per front app (in total, per local day, and when
// each was last used) and app activations (per app, and which app followed which). The counters
// live on the serial queue "Kestramond.UsageObserver" and reach "usage.json" in the configuration
// folder at most once a minute and at quit, only when something changed. Everything is gated by
// the configuration's `usageTracking`, read on every event.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Date.h"
#include "Platform/runtime/Timer.h"

namespace platform {
class SerialQueue;
}

namespace kestramond {

class UsageTally;

// A copy of the usage counters, and the shape of "usage.json".
struct UsageSnapshot {
    std::map<std::string, std::int64_t> chords;                              // usage key → uses
    std::map<std::string, std::map<std::string, std::int64_t>> chordsByDay;  // day key → usage key → uses
    std::map<std::string, double> lastUsed;  // usage key → seconds since 1970
    std::map<std::string, std::int64_t> appActivations;
    std::map<std::string, std::int64_t> appPairs;  // "earlier>later" → count
    std::string since;                             // ISO 8601, UTC
    bool operator==(const UsageSnapshot&) const = default;

    // What a file's bytes hold: a map of the wrong shape reads as empty, the others are kept;
    // `whole` is false when anything (the bytes, the object, one map, "since") did not read.
    struct FileRead;
    static FileRead read(std::string_view bytes);
    std::string encoded() const;
};

struct UsageSnapshot::FileRead {
    UsageSnapshot snapshot;
    bool whole = true;
    bool hasSince = false;  // "since" was there, as text
};

class UsageObserver {
public:
    static constexpr const char* kFileName = "usage.json";
    static constexpr const char* kQueueLabel = "Kestramond.UsageObserver";
    static constexpr double kSaveInterval = 60;

    // The first use starts counting: the saved file is read (before any count), the save timer,
    // the activation watch and the quit flush are set up.
    static UsageObserver& shared();
    // Told on the main thread when a chord reaches the count at which a reminder may suggest a
    // pill for it; the app shell fills it in at start-up.
    static inline void (*onShortcutUsedOften)(const std::string& app, const std::string& chord) =
        nullptr;

    // The local date as "yyyy-MM-dd": the day key of the counters, and of the daily counters of
    // the reminders. Any thread.
    static std::string dayKey(platform::Date date);

    // The event tap's thread: hands the chord to the queue when tracking is on. Chords without
    // control, option or command, and keys without a name, are not counted.
    void recordChord(std::uint16_t keyCode, std::uint64_t flags);
    // Any thread; waits for what was handed over before.
    UsageSnapshot snapshot();
    // The same, and in `tally` a copy of that snapshot's chord counts laid out for the
    // proposals, which later counts leave as it is.
    UsageSnapshot snapshot(std::shared_ptr<const UsageTally>& tally);
    // Empties every count, restarts `since` and removes the file.
    void deleteAll();

    std::filesystem::path file() const;

private:
    UsageObserver() = default;
    void startIfNeeded();
    void start();
    void recordActivation(const std::string& bundleId);
    void count(std::uint16_t keyCode, std::uint64_t flags);
    void load();
    void saveIfDirty();
    void flushSync();
    void writeLocked();
    // Whether chords count: kept from the live configuration by the main thread, so the tap's
    // thread never reads the configuration. -1 until first read.
    static std::atomic<int>& trackingGate();
    bool tracking() const;

    platform::SerialQueue* queue_ = nullptr;
    std::atomic<bool> started_{false};
    // Moves on with every start, so work handed over before a reset does nothing.
    std::atomic<std::uint64_t> session_{0};

    // On the queue only.
    UsageSnapshot counts_;
    // The chord counts of `counts_`, kept as they change; a snapshot's reader gets a copy, so
    // this one never leaves the queue. By pointer: this header needs no tally.
    std::shared_ptr<UsageTally> tally_;
    std::optional<std::string> lastFrontApp_;
    bool dirty_ = false;
    // The file on disk did not read whole: it is copied aside before the first write replaces it.
    bool keepAside_ = false;

    // Main thread.
    platform::Timer saveTimer_;
};

}  // namespace kestramond
