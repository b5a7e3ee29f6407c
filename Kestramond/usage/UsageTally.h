#pragma once

// The chord counts of each app laid out flat for the setup proposals: its chords numbered as first
// met with their totals, and the days it pressed them, oldest first, each with its (chord, count)
// pairs. A proposal run reads these counts instead of walking every day's map of usage keys and
// cutting each key apart again. Blocked chords, keys without "|" and the "unknown" app are left
// out: they never count towards a proposal. The usage observer keeps one up to date as it counts
// and rebuilds it from the record it loads; anyone else builds one from a snapshot. Not
// thread-safe: one writer, or readers of a copy.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestramond {

struct UsageSnapshot;

class UsageTally {
public:
    struct Use {
        int chord = 0;  // its number in `App::chords`
        std::int64_t count = 0;
    };
    struct Day {
        std::string key;  // "yyyy-MM-dd"
        std::vector<Use> uses;
    };
    struct ChordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view chord) const {
            return std::hash<std::string_view>{}(chord);
        }
    };
    struct App {
        std::vector<std::string> chords;
        std::unordered_map<std::string, int, ChordHash, std::equal_to<>> numbers;  // chord → number
        // Each chord's total; none for a chord only the days hold (a record can hold one).
        std::vector<std::optional<std::int64_t>> totals;
        std::int64_t total = 0;  // of the totals
        bool counted = false;    // some chord has a total
        std::vector<Day> days;   // in key order, which is the order of the dates
    };
    using Apps = std::map<std::string, App, std::less<>>;

    UsageTally() = default;
    explicit UsageTally(const UsageSnapshot& snap);

    // One more use of the usage key, on the day: what the observer adds to the snapshot's
    // `chords` and `chordsByDay`.
    void counted(std::string_view usageKey, std::string_view day);

    const Apps& apps() const { return apps_; }

private:
    // The app and chord of a usage key, none when the key never counts.
    struct Parts {
        std::string_view app;
        std::string_view chord;
    };
    static std::optional<Parts> split(std::string_view usageKey);
    // The chord's number in the app, numbered now when new.
    static int number(App& app, std::string_view chord);
    static Day& day(App& app, std::string_view key);

    App& app(std::string_view bundleId);

    Apps apps_;
};

}  // namespace kestramond
