#pragma once

// A pill shown off the ring (library, trays, strips, toasts, editor), and the helpers the pill
// glyph shares with it: a sequence pill's app and the cache of rendered file icons.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/NotchDarkPalette.h"
#include "Kestramond/view/faces/FaceMetrics.h"
#include "Platform/drawing/Image.h"
#include "Platform/ui/View.h"

namespace kestramond {

// The dark scheme faces are drawn in off the ring, whatever the window's appearance.
NotchDarkPalette pillContentScheme();

// Deliberately not equatable: a chip reads the live configuration and the favicon generation at
// every evaluation, so a changed appearance shows at the holder's next redraw.
struct PillChip {
    using Image = platform::drawing::Image;

    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.pillFaceSnapshot";

    SliceConfig slice;
    double size = 0;
    std::optional<bool> showLabel;  // none: as the ring
    bool appIconFace = false;
    std::optional<SwitcherIconScale> switcher;
    bool round = false;

    // The ring's sizes scaled to the chip's side, read from the live configuration.
    double scale() const;
    double radius() const;
    FaceMetrics faceMetrics() const;
    // The chip's own tint (never its alternate's), contrast-safe; none paints no tint.
    std::optional<platform::drawing::Color> bodyTint() const;
    platform::ui::View body(platform::ui::Context&) const;

    // Developer builds only: renders the sample row to pill-face.png in the caches folder on
    // each snapshot notification. Installed once for the life of the process.
    static void observeSnapshotProbe();
    // The sample row at a pill size, as the probe renders it.
    static platform::ui::View snapshotRow(double pillSize);
    // The probe's run: the written file, or none when nothing was rendered or written.
    static std::optional<std::filesystem::path> writeSnapshot();

    static constexpr std::size_t kFileIconBound = 600;
    // The side a file's icon is first kept at, as an app's (`AppIconCache::kFirstSide`).
    static constexpr int kFileIconPixels = 128;

    // The app a "sequence" pill without an icon works in: its first non-empty "app" step.
    static std::optional<std::string> macroAppBid(const SliceConfig& slice);

    // Keyed by the path as stored (a tilde stays); main thread only.
    static std::unordered_map<std::string, Image>& fileIconCache();
    // The cached or freshly rendered icon of what is at `path`; none when the path is absent,
    // empty or names nothing (nothing is stored then).
    static std::optional<Image> fileIcon(const std::optional<std::string>& path);
    // The same, with a side of at least `pixels` (the largest above that): a larger side than
    // the icon holds is drawn now, from the workspace's icon of that size, and kept.
    static std::optional<Image> fileIcon(const std::optional<std::string>& path, double pixels);
    // Renders the paths not cached yet on the utility queue and merges them on the main queue,
    // keeping entries that arrived meanwhile. Returns at once.
    static void prewarmFileIcons(const std::vector<std::string>& paths);
};

}  // namespace kestramond
