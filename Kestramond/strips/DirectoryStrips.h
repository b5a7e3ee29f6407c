#pragma once

// Stand-in for the directory strips until the folder strips are built: the folder a file pill
// opens (its path, "~" for the home folder, when that directory exists) and the warm-up of a
// directory's listing, which is recorded ("DirectoryStrips.prewarm <path>"). Main thread.

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/ActionType.h"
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

    static void prewarm(const std::string& path) {
        StandInCalls::record("DirectoryStrips.prewarm " + path);
    }
};

}  // namespace kestramond
