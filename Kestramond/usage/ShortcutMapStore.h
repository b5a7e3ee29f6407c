#pragma once

// What the shortcut map remembers in "shortcut-map.json" in the configuration folder: the latest
// menu scan of each app it was opened over, and the chords the user tested (newest first, one
// entry per chord, at most 200). Dates are stored as seconds since 2001-01-01 UTC. A plain value
// owned by the map's view; changed and saved on the main thread.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Kestramond/usage/MappedShortcut.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Date.h"

namespace kestramond {

struct ShortcutMapStore {
    static constexpr const char* kFileName = "shortcut-map.json";
    static constexpr std::size_t kTestedLimit = 200;

    struct SavedShortcut {
        std::string key;
        std::string display;
        std::string label;
        std::optional<std::string> category;
        bool operator==(const SavedShortcut&) const = default;
        static SavedShortcut fromJSON(const platform::JsonReader& r);
        platform::Json toJSON() const;
    };
    struct AppScan {
        std::string name;
        platform::Date scanned;
        std::vector<SavedShortcut> shortcuts;
        bool operator==(const AppScan&) const = default;
        static AppScan fromJSON(const platform::JsonReader& r);
        platform::Json toJSON() const;
    };
    struct TestedCombo {
        std::string key;
        std::string display;
        std::string verdict;
        platform::Date when;
        bool operator==(const TestedCombo&) const = default;
        static TestedCombo fromJSON(const platform::JsonReader& r);
        platform::Json toJSON() const;
    };

    std::map<std::string, AppScan> apps;  // by bundle identifier
    std::vector<TestedCombo> tested;      // newest first

    bool operator==(const ShortcutMapStore&) const = default;

    // The file's bytes as a store; throws `DecodingError` when a required member is missing or
    // of the wrong type anywhere.
    static ShortcutMapStore decode(std::string_view bytes);
    std::string encoded() const;

    // The stored record; an empty store when the file is missing or does not decode whole.
    static ShortcutMapStore load();
    // Writes the whole store atomically; a failure changes nothing and says nothing. A file that
    // did not decode is first copied aside once, so what it held is not lost.
    void save();
    // Replaces the app's scan by one of these rows, stamped now, and saves.
    void record(const std::string& bundleId, const std::string& name,
                const std::vector<MappedShortcut>& rows);
    // Puts the tested chord first (dropping earlier entries of that key, keeping 200), and saves.
    void recordTest(const std::string& key, const std::string& display, const std::string& verdict);

    // The scans ordered by app name (code points); equal names in no particular order.
    std::vector<std::pair<std::string, const AppScan*>> appsByName() const;
    // A scan's shortcuts grouped by menu title ("Other" for none), groups ordered by name.
    static std::vector<std::pair<std::string, std::vector<SavedShortcut>>> categoryGroups(
        const AppScan& scan);

    static std::filesystem::path file();

    // The file on disk did not decode when this store was loaded.
    bool unreadableOnDisk = false;
};

}  // namespace kestramond
