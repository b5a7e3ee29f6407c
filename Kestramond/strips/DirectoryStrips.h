#pragma once

// Stand-in for the directory strips' controller side until it is built: the folder a file pill
// opens (its path, "~" for the home folder, when that directory exists), the per-folder sort and
// filter stored under "directoryStripPrefs" (applying them to an open strip is recorded,
// "DirectoryStrips.setPrefs <path>"), the file being dragged out of a strip, drops (none taken
// yet) and the warm-up of a directory's listing ("DirectoryStrips.prewarm <path>"). Main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/ControlTypes.h"
#include "Platform/foundation/Paths.h"

namespace kestramond {

struct DirectoryStrips {
    static std::optional<std::string> folderPath(const SliceConfig& pill) {
        if (ActionType::from(pill.actionType) != ActionType::file || !pill.script ||
            pill.script->empty())
            return std::nullopt;
        std::string path = *pill.script;
        if (path == "~" || path.starts_with("~/"))
            path = platform::Paths::home().string() + path.substr(1);
        std::error_code error;
        if (!std::filesystem::is_directory(path, error)) return std::nullopt;
        return path;
    }

    // The folder pill that stands for a directory's strip, torn from `tornFrom`, and the
    // directory's entries (none are listed yet).
    static std::pair<SliceConfig, std::vector<DirectoryStrip::Entry>> folder(
        const SliceConfig& tornFrom, const std::string& path) {
        SliceConfig made = tornFrom;
        made.id = DirectoryStrip::stripID(path);
        made.actionType = "submenu";
        made.children = std::vector<SliceConfig>{};
        return {std::move(made), {}};
    }

    static constexpr const char* kPrefsKey = "directoryStripPrefs";

    struct Prefs {
        DirectoryStrip::SortKey sort = DirectoryStrip::standardSort;
        DirectoryStrip::Filter filter = DirectoryStrip::Filter::all;
        bool operator==(const Prefs&) const = default;
    };

    // The folder's stored prefs; the defaults when the key, the folder or a readable value is
    // missing.
    static Prefs prefs(const std::string& folder) {
        Prefs out;
        const auto all = storedPrefs();
        if (!all.is_object() || !all.contains(folder) || !all[folder].is_object()) return out;
        const auto& mine = all[folder];
        if (mine.contains("sort") && mine["sort"].is_string())
            out.sort = DirectoryStrip::sortKeyFromString(mine["sort"].get<std::string>())
                           .value_or(out.sort);
        if (mine.contains("filter") && mine["filter"].is_string())
            out.filter = DirectoryStrip::filterFromString(mine["filter"].get<std::string>())
                             .value_or(out.filter);
        return out;
    }

    static void setPrefs(const Prefs& prefs, const std::string& folder) {
        nlohmann::json all = storedPrefs();
        if (!all.is_object()) all = nlohmann::json::object();
        all[folder] = {{"sort", std::string(DirectoryStrip::toString(prefs.sort))},
                       {"filter", std::string(DirectoryStrip::toString(prefs.filter))}};
        platform::UserDefaults::standard().set(kPrefsKey, all.dump());
        StandInCalls::record("DirectoryStrips.setPrefs " + folder);
    }

    // Files and pictures dropped on a folder's strip; none is taken yet.
    static bool drop(const std::vector<platform::ui::DropItem>& items, const std::string& folder) {
        StandInCalls::record("DirectoryStrips.drop " + std::to_string(items.size()) + " " + folder);
        return false;
    }

    // The file now being dragged out of a directory strip.
    static std::optional<std::string>& outbound() {
        static std::optional<std::string>& path = *[] {
            auto* made = new std::optional<std::string>;  // kept for the life of the process
            platform::ResetHooks::add("DirectoryStrips.outbound", [made] { made->reset(); });
            return made;
        }();
        return path;
    }

    static void prewarm(const std::string& path) {
        StandInCalls::record("DirectoryStrips.prewarm " + path);
    }

private:
    static nlohmann::json storedPrefs() {
        const auto text = platform::UserDefaults::standard().string(kPrefsKey);
        if (!text) return nlohmann::json::object();
        return nlohmann::json::parse(*text, nullptr, false);
    }
};

}  // namespace kestramond
