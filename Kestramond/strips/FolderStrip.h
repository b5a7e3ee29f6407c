#pragma once

// What a floating strip torn from a pill shows: a stored folder's pills, an app's windows or a
// directory's files. The pure rules of which source a pill gives.

#include <optional>

namespace kestramond {

struct FolderStrip {
    enum class StripSource { folder, appWindows, directory };

    // A stored folder shows its pills, else a pill with a window choice its app's windows.
    static std::optional<StripSource> stripSource(bool isStoredFolder, bool hasWindowChoice) {
        if (isStoredFolder) return StripSource::folder;
        if (hasWindowChoice) return StripSource::appWindows;
        return std::nullopt;
    }

    // What a tear off the ring takes: a folder file its directory, a stored folder its pills, and
    // a window choice, or a launch pill whose app has counted windows, the app's windows.
    static std::optional<StripSource> tearSource(bool isStoredFolder, bool hasWindowChoice,
                                                 bool isLaunch, int windowCount,
                                                 bool isFolderFile) {
        if (isFolderFile) return StripSource::directory;
        if (isStoredFolder) return StripSource::folder;
        if (hasWindowChoice || (isLaunch && windowCount > 0)) return StripSource::appWindows;
        return std::nullopt;
    }
};

}  // namespace kestramond
