/*
 * Draws a pill at any size by scaling the ring's configured proportions, stacking body, dial scale
 * and face. It also keeps one process-wide map of rendered file icons: lookups fill it on demand,
 * while prewarming renders on a utility queue and passes the results to the main queue for
 * merging. A developer probe renders sample chips in an offscreen window and writes them as a
 * picture. The icon map and the probe's installed flag live as long as the process and return to
 * their empty state through reset hooks.
 */
#include "Kestramond/view/faces/PillChip.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// Only a bare tilde or a leading "~/" is expanded: "~/a.txt" loses two characters and is joined to
// the home folder, while "~name/a.txt" passes through unchanged.
std::string pillChipExpandTilde(const std::string& path) {
    if (path == "~") return platform::Paths::home().string();
    if (path.starts_with("~/")) return (platform::Paths::home() / path.substr(2)).string();
    return path;
}

// `icon` (empty for the first copy) with the icon of what is at `path` drawn `side` pixels
// square among its sides, or none when nothing is there. Any thread.
std::optional<platform::drawing::Image> pillChipRenderFileIcon(
    const std::string& path, const platform::drawing::Image& icon = {},
    int side = PillChip::kFileIconPixels) {
    const std::string expanded = pillChipExpandTilde(path);
    // With an error code, exists reports a failure as false instead of throwing, so a path that
    // cannot be examined counts as missing.
    std::error_code error;
    if (!std::filesystem::exists(expanded, error)) return std::nullopt;
    return AppIconCache::withSide(icon, platform::Workspace::shared().iconForFileAt(expanded, side),
                                  side, "file icon");
}

const AppearanceConfig& pillChipAppearance() {
    return ConfigManager::shared().config().appearance;
}

// The configured pill size when it can divide: above 0 and a finite number.
std::optional<double> pillChipConfiguredSize() {
    const double configured = pillChipAppearance().pillSize;
    if (!std::isfinite(configured) || configured <= 0) return std::nullopt;
    return configured;
}

}  // namespace

NotchDarkPalette pillContentScheme() {
    return NotchDarkPalette{true, platform::ui::ColorScheme::dark};
}

// A chip of 30 against a configured pill of 60 gives 0.5. Without a usable configured size the
// chip counts as unscaled.
double PillChip::scale() const {
    const auto configured = pillChipConfiguredSize();
    return configured ? size / *configured : 1;
}

// Folders and dials are circles even when round is off. Other pills keep the configured ratio of
// corner to pill: a corner of 12 on a pill of 60 becomes 6 on a chip of 30, and without a usable
// size the ratio is 0.22.
double PillChip::radius() const {
    const ActionType kind = ActionType::from(slice.actionType);
    if (round || slice.actionType == "submenu" || kind == ActionType::dial) return size * 0.5;
    const auto configured = pillChipConfiguredSize();
    return configured ? size * pillChipAppearance().pillCornerRadius / *configured : size * 0.22;
}

FaceMetrics PillChip::faceMetrics() const {
    const auto& appearance = pillChipAppearance();
    const auto configured = pillChipConfiguredSize();
    FaceMetrics m;
    m.pillSize = size;
    // Icon and label sizes shrink with the chip, so it keeps the ring's proportions. Without a
    // usable pill size the icon takes 0.42 of the chip and the label keeps its configured size.
    m.iconSize = configured ? size * appearance.iconSize / *configured : size * 0.42;
    m.labelSize = appearance.labelSize * scale();
    m.showLabels = showLabel.value_or(appearance.showLabels);
    m.switcher = switcher;
    m.compassPortal = false;
    m.scale = scale();
    m.appIconFace = appIconFace;
    m.appIconScale = ConfigManager::shared().config().switcherIconScale;
    m.metered = false;
    return m;
}

std::optional<platform::drawing::Color> PillChip::bodyTint() const {
    // An empty colour text counts as no tint, which makes BodyPaint fall back to the ink.
    const auto hex = PillPaint::hex(slice, false);
    if (!hex || hex->empty()) return std::nullopt;
    return ContrastColor::pillTintColor(*hex);
}

platform::ui::View PillChip::body(platform::ui::Context&) const {
    namespace ui = platform::ui;
    // Later layers lie on top, so the face covers the scale and the scale covers the body. The
    // scale shows only its major ticks with index 0 lit, and it lets clicks through. The favicon
    // generation is passed into the face as a value, so the face compares unequal once that number
    // changes.
    const bool dial = ActionType::from(slice.actionType) == ActionType::dial;
    return ui::ZStack({
                          ui::View(BodyPaint{radius(), bodyTint(), 0, 7, scale()}),
                          dial ? ui::View(DialScaleFace{
                                              std::nullopt, 0, 0, {}, true, ui::Color::white(1), 1})
                                     .allowsHitTesting(false)
                               : ui::View{},
                          ui::View(PillFaceView{slice, faceMetrics(), std::nullopt,
                                                FaviconCache::shared().generation()})
                              .modifier(pillContentScheme()),
                      })
        .frame(size, size);
}

platform::ui::View PillChip::snapshotRow(double pillSize) {
    namespace ui = platform::ui;
    const SliceConfig finder = SliceConfig::launch("com.apple.finder", true);
    SliceConfig labelled = finder;
    // The chip's label switch and the pill's own hideLabel reach the planner separately, so the
    // labelled sample sets both.
    labelled.hideLabel = false;
    SliceConfig star = finder;
    star.icon = "star.fill";
    SliceConfig mark = finder;
    mark.icon = "kestramond.mark";
    SliceConfig copy;
    copy.label = "Copy";
    copy.icon = "doc.on.doc";
    copy.hotkey = "cmd+c";
    copy.actionType = "hotkey";
    const std::pair<SliceConfig, bool> samples[] = {
        {finder, false}, {labelled, true}, {star, false}, {mark, false}, {copy, true}};
    std::vector<ui::View> row;
    for (const auto& [pill, label] : samples)
        row.push_back(ui::View(PillChip{pill, pillSize, label, true, std::nullopt, false}));
    return ui::HStack(std::move(row), 16)
        .padding(20)
        .background(ui::ColorView(ui::Color::white(0.35)))
        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
}

std::optional<std::filesystem::path> PillChip::writeSnapshot() {
    const double pillSize = pillChipAppearance().pillSize;
    // Sizes become pixel counts below; a size that is no number draws nothing.
    if (!std::isfinite(pillSize) || pillSize < 0) return std::nullopt;
    auto host = std::make_shared<platform::ui::HostingView>(snapshotRow(pillSize));
    const platform::Size fitting = host->fittingSize();
    // Off every screen, so it never shows.
    platform::Window window({-20000, -20000, fitting.width, fitting.height},
                            platform::StyleMask::borderless, platform::BackingStore::buffered,
                            false);
    // The row is placed in its window, sized to fit and updated before render, so the picture is
    // taken of a view with its final size.
    window.setContentView(host);
    host->setFrame({0, 0, fitting.width, fitting.height});
    host->updateNow();
    const auto image = host->render();
    if (!image.hasPixels()) return std::nullopt;
    const auto path = platform::Paths::caches() / "pill-face.png";
    // Logged only once the file is there: a line pointing at nothing would mislead.
    if (!image.writePng(path)) return std::nullopt;
    DebugLog::write("[PILLFACE] snapshot → " + path.string());
    return path;
}

void PillChip::observeSnapshotProbe() {
    if (!AppPaths::isDevBuild()) return;
    // The flag is allocated once and never freed, so the reset hook can clear it at any time; the
    // next call then installs the observer again.
    static bool& installed = *[] {
        auto* made = new bool(false);
        platform::ResetHooks::add("PillChip.snapshotProbe", [made] { *made = false; });
        return made;
    }();
    if (installed) return;
    installed = true;
    platform::DistributedNotificationCenter::default_().addObserver(
        kSnapshotNotification, [](const platform::Notification&) { writeSnapshot(); });
}

std::optional<std::string> PillChip::macroAppBid(const SliceConfig& slice) {
    if (slice.actionType != "sequence" || !slice.icon.empty() || !slice.steps) return std::nullopt;
    // An app step with an empty value is passed over and the search goes on, so an empty app step
    // followed by one with the value "a" gives "a".
    for (const auto& step : *slice.steps) {
        if (step.kind == "app" && !step.value.empty()) return step.value;
    }
    return std::nullopt;
}

std::unordered_map<std::string, PillChip::Image>& PillChip::fileIconCache() {
    // The map is never destroyed, and a reset clears it in place, so references to the map itself
    // stay valid throughout.
    static auto& cache = *[] {
        auto* made = new std::unordered_map<std::string, Image>;
        platform::ResetHooks::add("PillChip.fileIconCache", [made] { made->clear(); });
        return made;
    }();
    return cache;
}

std::optional<PillChip::Image> PillChip::fileIcon(const std::optional<std::string>& path) {
    if (!path || path->empty()) return std::nullopt;
    auto& cache = fileIconCache();
    // Returns a copy, so the caller's icon survives a later clearing of the map.
    if (auto found = cache.find(*path); found != cache.end()) return found->second;
    auto image = pillChipRenderFileIcon(*path);
    // A failed render is not remembered, so a file that appears later is found by the next lookup.
    if (!image) return std::nullopt;
    // At 600 entries the whole map is dropped rather than one entry, and the new icon starts it
    // afresh. Cleared icons are rendered again when next asked for.
    if (cache.size() >= kFileIconBound) cache.clear();
    cache.emplace(*path, *image);
    return image;
}

std::optional<PillChip::Image> PillChip::fileIcon(const std::optional<std::string>& path,
                                                  double pixels) {
    auto current = fileIcon(path);
    // A first lookup renders at 128 pixels; only a request that this icon does not cover goes on
    // to the larger render.
    if (!current || AppIconCache::covers(*current, pixels)) return current;
    // The present icon is passed along so the new side joins the ones it holds. Reading path is
    // sound here because current has a value only for a non-empty path.
    auto larger = pillChipRenderFileIcon(*path, *current, AppIconCache::sideFor(pixels));
    // If the file has vanished since it was cached, the smaller icon still serves.
    if (!larger) return current;
    // The entry normally exists already, so it must be overwritten; emplace would keep the smaller
    // icon.
    fileIconCache().insert_or_assign(*path, *larger);
    return larger;
}

void PillChip::prewarmFileIcons(const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const auto& path : paths) {
        // The map is consulted here, before the work moves to another queue, because the worker
        // must not touch it. A path listed twice is rendered twice but merged as one entry.
        if (!fileIconCache().contains(path)) missing.push_back(path);
    }
    if (missing.empty()) return;
    platform::GlobalQueue::async(
        platform::QualityOfService::utility, [missing = std::move(missing)] {
            // Shared ownership keeps the results alive until the main queue runs the merge, after
            // this closure has ended. Paths that name nothing are left out.
            auto rendered = std::make_shared<std::vector<std::pair<std::string, Image>>>();
            for (const auto& path : missing) {
                if (auto image = pillChipRenderFileIcon(path)) rendered->emplace_back(path, *image);
            }
            platform::MainQueue::async([rendered] {
                // An entry a lookup stored meanwhile stays as it is.
                for (auto& [path, image] : *rendered) fileIconCache().try_emplace(path, image);
                if (rendered->empty()) return;
                DebugLog::write([count = rendered->size()] {
                    return "[PREWARM] " + std::to_string(count) + " file icons cached";
                });
            });
        });
}

}  // namespace kestramond
