#include "Kestramond/view/faces/PillChip.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/faces/FaceIconSources.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Paths.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

std::string pillChipExpandTilde(const std::string& path) {
    if (path == "~") return platform::Paths::home().string();
    if (path.starts_with("~/")) return (platform::Paths::home() / path.substr(2)).string();
    return path;
}

// The rendered icon of what is at `path`, or none when nothing is there. Any thread.
std::optional<platform::drawing::Image> pillChipRenderFileIcon(const std::string& path) {
    const std::string expanded = pillChipExpandTilde(path);
    std::error_code error;
    if (!std::filesystem::exists(expanded, error)) return std::nullopt;
    return FaceIconSources::rasterised(platform::Workspace::shared().iconForFile(expanded),
                                       PillChip::kFileIconPixels);
}

}  // namespace

std::optional<std::string> PillChip::macroAppBid(const SliceConfig& slice) {
    if (slice.actionType != "sequence" || !slice.icon.empty() || !slice.steps) return std::nullopt;
    for (const auto& step : *slice.steps) {
        if (step.kind == "app" && !step.value.empty()) return step.value;
    }
    return std::nullopt;
}

std::unordered_map<std::string, PillChip::Image>& PillChip::fileIconCache() {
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
    if (auto found = cache.find(*path); found != cache.end()) return found->second;
    auto image = pillChipRenderFileIcon(*path);
    if (!image) return std::nullopt;
    if (cache.size() >= kFileIconBound) cache.clear();
    cache.emplace(*path, *image);
    return image;
}

void PillChip::prewarmFileIcons(const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const auto& path : paths) {
        if (!fileIconCache().contains(path)) missing.push_back(path);
    }
    if (missing.empty()) return;
    platform::GlobalQueue::async(
        platform::QualityOfService::utility, [missing = std::move(missing)] {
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
