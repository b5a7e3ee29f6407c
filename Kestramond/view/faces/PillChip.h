#pragma once

// A pill shown off the ring (library, trays, strips, toasts, editor), and the helpers the pill
// glyph shares with it: a sequence pill's app and the cache of rendered file icons.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct PillChip {
    using Image = platform::drawing::Image;

    static constexpr std::size_t kFileIconBound = 600;
    static constexpr int kFileIconPixels = 512;

    // The app a "sequence" pill without an icon works in: its first non-empty "app" step.
    static std::optional<std::string> macroAppBid(const SliceConfig& slice);

    // Keyed by the path as stored (a tilde stays); main thread only.
    static std::unordered_map<std::string, Image>& fileIconCache();
    // The cached or freshly rendered icon of what is at `path`; none when the path is absent,
    // empty or names nothing (nothing is stored then).
    static std::optional<Image> fileIcon(const std::optional<std::string>& path);
    // Renders the paths not cached yet on the utility queue and merges them on the main queue,
    // keeping entries that arrived meanwhile. Returns at once.
    static void prewarmFileIcons(const std::vector<std::string>& paths);
};

}  // namespace kestramond
