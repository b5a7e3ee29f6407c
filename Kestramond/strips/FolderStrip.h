#pragma once

// What a floating strip torn from a pill shows: a stored folder's pills, an app's windows or a
// directory's files. The pure rules of which source a pill gives.

#include <cmath>
#include <optional>

namespace kestramond {

struct FolderStrip {
    // How a strip lies: a row, or a column on the screen's left or right edge.
    enum class Orientation { horizontal, verticalLeft, verticalRight };

    // A strip's sizes for a pill size: the gap between pills, the margin around them, the room
    // for a name below them and, with a grip, the grip's width.
    struct Metrics {
        double pill = 0;
        double gap = 0;
        double margin = 0;
        double nameRoom = 26;
        double grip = 0;

        Metrics(double pillSize, bool withGrip)
            : pill(pillSize),
              gap(std::round(0.18 * pillSize)),
              margin(std::round(0.25 * pillSize)),
              grip(withGrip ? std::round(0.6 * pillSize) : 0) {}
        bool operator==(const Metrics&) const = default;
    };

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
