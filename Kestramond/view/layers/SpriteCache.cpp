/*
 * Looks up a rendered sprite bitmap by key and by the inputs it was drawn from, and renders the
 * view content only when no stored entry matches. A miss goes through the renderer, then the
 * development statistics, then to the front of the key's list. Renders are counted in windows of
 * about a second, and a delayed task on the main queue writes one summary line per window. All of
 * this shares one process-wide state without a lock, so callers belong on the main thread, where
 * that task runs.
 */
#include "Kestramond/view/layers/SpriteCache.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/NotchDarkPalette.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// One bitmap with the inputs it is matched on; a hit needs spec, scale, dark flag and appearance
// name all equal, with scale compared exactly.
struct CacheEntry {
    SpriteSpec spec;
    double scale;
    bool dark;
    std::string appearance;
    platform::drawing::Image image;
};

struct CacheState {
    // Each list runs from newest to oldest render.
    std::unordered_map<std::string, std::vector<CacheEntry>> entries;
    // The spec each key was last rendered from, kept in development builds only. It outlives the
    // bitmaps, so a render after the cache was emptied can still be explained by a difference.
    std::unordered_map<std::string, SpriteSpec> lastSpec;
    std::map<std::string, int> why;
    int renders = 0;
    double renderMs = 0;
    // Media times in seconds of the first and the latest render noted in the current window.
    double windowStart = 0;
    double windowLast = 0;
};

CacheState& cacheState() {
    static CacheState* state = [] {
        auto* made = new CacheState;  // kept for the life of the process
        // The reset assigns into the same object, so the captured pointer stays valid, but
        // references into its maps do not survive it.
        platform::ResetHooks::add("SpriteCache", [made] { *made = {}; });
        return made;
    }();
    return *state;
}

double cacheNow() {
    return platform::Clock::shared().mediaTime();
}

bool cacheSpriteWhy() {
    return AppPaths::isDevBuild() &&
           platform::UserDefaults::standard().boolean("SpriteWhy").value_or(false);
}

// Keeps the last n bytes: "abcdef" with n = 3 gives "def".
std::string cacheTail(const std::string& text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}

void cacheFlush() {
    CacheState& s = cacheState();
    // A reset may have emptied the window before its delayed flush arrives; there is then nothing
    // to report.
    if (s.renders <= 0) return;
    std::vector<std::pair<std::string, int>> reasons(s.why.begin(), s.why.end());
    // The map yields reasons in alphabetical order and the stable sort keeps that order among
    // equal counts.
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    if (reasons.size() > 6) reasons.resize(6);
    std::string summary;
    for (const auto& [reason, count] : reasons) {
        if (!summary.empty()) summary += " ";
        summary += reason + "×" + std::to_string(count);
    }
    const int renders = s.renders;
    const double ms = s.renderMs;
    // The span runs between noted renders, not up to the flush: renders noted at 10.0, 10.2 and
    // 10.7 s give 700 ms, and a single render gives 0.
    const double span = (s.windowLast - s.windowStart) * 1000;
    DebugLog::write([&] {
        char head[64];
        std::snprintf(head, sizeof head, "[SPRITE] %d renders %.1fms — ", renders, ms);
        char tail[48];
        std::snprintf(tail, sizeof tail, " · over %.0f ms", span);
        return std::string(head) + summary + tail;
    });
    // Zero renders is what makes the next noted render open a new window and schedule its flush.
    s.renders = 0;
    s.renderMs = 0;
    s.why.clear();
}

}  // namespace

std::optional<platform::drawing::Image> SpriteCache::image(
    const std::string& key, platform::Size size, const SpriteCall<platform::ui::View()>& content,
    const SpriteSpec& spec, double scale, platform::ui::ColorScheme scheme,
    const std::optional<platform::drawing::Appearance>& appearance) {
    CacheState& s = cacheState();
    const bool dark = scheme == platform::ui::ColorScheme::dark;
    const std::string look = appearance ? std::string(appearance->name()) : std::string();
    auto found = s.entries.find(key);
    if (found != s.entries.end()) {
        // A hit leaves the list order alone, so eviction goes by render age and not by last use.
        for (const CacheEntry& e : found->second)
            if (e.spec == spec && e.scale == scale && e.dark == dark && e.appearance == look)
                return e.image;
    }
    // Taken before the miss log, so the noted milliseconds include that logging when it is
    // switched on.
    const double start = cacheNow();
    if (found != s.entries.end() && cacheSpriteWhy()) {
        for (const CacheEntry& e : found->second) {
            DebugLog::write([&] {
                char scaleText[32];
                std::snprintf(scaleText, sizeof scaleText, "%g", e.scale);
                return "[SPRITE-MISS] " + cacheTail(key, 14) + " vs cached(scale " + scaleText +
                       " dark " + (e.dark ? "true" : "false") + " look " +
                       cacheTail(e.appearance, 8) + "): " + firstDiff(e.spec, spec);
            });
        }
    }
    std::optional<platform::drawing::Image> made = render(size, content, scale, scheme, appearance);
    // A failed render is neither counted nor stored, so the next call tries again.
    if (!made) return std::nullopt;
    noteRender(key, spec, (cacheNow() - start) * 1000);

    if (AppPaths::isDevBuild()) {
        const std::string dump =
            platform::UserDefaults::standard().string("SpriteDump").value_or("");
        if (!dump.empty() && key.find(dump) != std::string::npos) {
            std::string name = "sprite-" + key + ".png";
            // A key such as "a:b|c" becomes "sprite-a-b-c.png".
            std::replace(name.begin(), name.end(), ':', '-');
            std::replace(name.begin(), name.end(), '|', '-');
            const std::filesystem::path folder = platform::Paths::caches();
            std::error_code ignored;
            std::filesystem::create_directories(folder, ignored);
            (void)made->writePng(folder / name);  // a failed write is ignored
        }
    }

    std::vector<CacheEntry>& list = s.entries[key];
    // With a limit of 2, adding C to [B, A] leaves [C, B].
    list.insert(list.begin(), CacheEntry{spec, scale, dark, look, *made});
    if (list.size() > kEntriesPerKey) list.pop_back();
    // Too many keys empties the whole cache, including the entry just added, and leaves `list`
    // dangling. The caller still gets its image because `made` is a separate object.
    if (s.entries.size() > kMaxKeys) s.entries.clear();
    return made;
}

std::optional<platform::drawing::Image> SpriteCache::render(
    platform::Size size, const SpriteCall<platform::ui::View()>& content, double scale,
    platform::ui::ColorScheme scheme,
    const std::optional<platform::drawing::Appearance>& appearance) {
    if (!content) return std::nullopt;
    // Without a given appearance the system's is used, and only to resolve the accent colour.
    const platform::drawing::Appearance look =
        appearance ? *appearance : platform::systemAppearance();
    const platform::drawing::Color accent = platform::controlAccentColor(look);
    using platform::ui::EnvironmentValues;
    const platform::ui::View view =
        content()
            .environment(&EnvironmentValues::accentColor, accent)
            .frame(size.width, size.height)
            .modifier(NotchDarkPalette{true, platform::ui::ColorScheme::dark})
            .environment(&EnvironmentValues::colorScheme, scheme)
            .environment(&EnvironmentValues::displayScale, scale);
    // The renderer gets the same scheme, scale and accent that the view's own modifiers set; keep
    // the two in step.
    EnvironmentValues env;
    env.colorScheme = scheme;
    env.displayScale = scale;
    env.accentColor = accent;
    return platform::ui::ImageRenderer::render(
        view, platform::ui::Proposal{size.width, size.height}, scale, env);
}

void SpriteCache::noteRender(const std::string& key, const SpriteSpec& spec, double ms) {
    if (!AppPaths::isDevBuild()) return;
    CacheState& s = cacheState();
    const double now = cacheNow();
    // Must be tested before the count goes up, so that each window schedules one flush.
    if (s.renders == 0) {
        s.windowStart = now;
        platform::MainQueue::asyncAfter(1.0, [] { cacheFlush(); });
    }
    s.windowLast = now;
    s.renders += 1;
    s.renderMs += ms;
    std::string reason = "render";
    if (cacheSpriteWhy()) {
        auto last = s.lastSpec.find(key);
        if (last == s.lastSpec.end()) {
            // A key not seen before is grouped by the text before its first colon and after its
            // last bar: "a:b|c" gives "new(a|c)", and a missing separator gives "?".
            const std::size_t colon = key.find(':');
            const std::size_t bar = key.rfind('|');
            reason = "new(" + (colon == std::string::npos ? "?" : key.substr(0, colon)) + "|" +
                     (bar == std::string::npos ? "?" : key.substr(bar + 1)) + ")";
        } else {
            reason = firstDiff(last->second, spec);
        }
    }
    // Stored after the comparison above, which needs the previous spec.
    s.lastSpec.insert_or_assign(key, spec);
    s.why[reason] += 1;
}

std::string SpriteCache::firstDiff(const SpriteSpec& a, const SpriteSpec& b) {
    return specFirstDiff(a.mirror(), b.mirror());
}

std::size_t SpriteCache::keyCount() {
    return cacheState().entries.size();
}

std::size_t SpriteCache::entryCount(const std::string& key) {
    // Uses find so that asking about an unknown key does not add an empty list for it.
    auto at = cacheState().entries.find(key);
    return at == cacheState().entries.end() ? 0 : at->second.size();
}

// Drops the bitmaps only; the last specs and the open statistics window stay.
void SpriteCache::clear() {
    cacheState().entries.clear();
}

// Hands out the live map, so a caller's changes affect the reasons reported later.
std::unordered_map<std::string, SpriteSpec>& SpriteCache::lastSpec() {
    return cacheState().lastSpec;
}

}  // namespace kestramond
