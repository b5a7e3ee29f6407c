// The pages browser windows show, read once per window through Accessibility and remembered
// past the ring session, so that window petals and strip cards can wear their site's icon.

#include <utility>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/actions/SiteContext.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

// Reads each window's page through axAsync, then stores the results and calls done on the main
// queue. The map given to done is keyed by windowKey and holds only the windows whose page was
// found. No ring generation is checked here, so what was read is remembered even if the ring has
// closed; callers that care must check it themselves.
void WindowPicker::readSites(const std::vector<CensusWindow>& windows,
                             std::function<void(const std::map<std::string, std::string>&)> done) {
    WindowManager::axAsync([windows, done = std::move(done)] {
        const double start = platform::Clock::shared().uptime();
        std::map<std::string, std::string> pages;
        std::vector<std::string> keys;
        for (const CensusWindow& window : windows) {
            const std::string key = windowKey(window);
            // Noted before the lookups that can fail, so that keys lines up with windows index by
            // index and a failed window can be recorded as a miss.
            keys.push_back(key);
            auto element = WindowManager::axWindow(window.pid, window.windowID, true);
            if (!element) continue;
            // Limits how long an unresponsive browser can hold up the windows after it.
            element->setMessagingTimeout(kSiteTimeout);
            // Starts from zero for each window, so a large page in one doesn't use up the count of
            // the next.
            int nodes = 0;
            auto area = SiteContext::findWebArea(*element, 0, nodes);
            if (area && !area->url.empty()) pages[key] = area->url;
        }
        const long ms = static_cast<long>((platform::Clock::shared().uptime() - start) * 1000);
        // The shared state is touched only from here on, on the main queue; the reading above
        // works on copies.
        platform::MainQueue::async([windows, keys, pages = std::move(pages), ms, done] {
            State& s = state();
            DebugLog::write("[WINPICK] sites: " + std::to_string(pages.size()) + " of " +
                            std::to_string(windows.size()) + " browser window(s) in " +
                            std::to_string(ms) + " ms");
            // The memory is dropped whole when the new pages might not fit. Pages already known
            // are counted twice in the sum, so it can be cleared a little early.
            if (s.siteMemory.size() + pages.size() > kSiteMemoryCap) s.siteMemory.clear();
            for (const auto& page : pages) s.siteMemory.insert_or_assign(page.first, page.second);
            // Checked before the insertions, so this map can pass its cap by up to one batch until
            // the next read.
            if (s.lastSiteOfWindow.size() > kLastSiteCap) s.lastSiteOfWindow.clear();
            for (std::size_t i = 0; i < windows.size(); ++i)
                if (auto found = pages.find(keys[i]); found != pages.end())
                    s.lastSiteOfWindow.insert_or_assign(windows[i].windowID, found->second);
            if (s.siteMisses.size() > kSiteMissesCap) s.siteMisses.clear();
            // Remembers the keys that gave no page, so that learnSites doesn't read them again. A
            // changed title makes a new key and thus a new attempt.
            for (const std::string& key : keys)
                if (!pages.contains(key)) s.siteMisses.insert(key);
            for (const auto& page : pages) (void)FaviconCache::shared().icon(page.second);
            done(pages);
        });
    });
}

// Looks up pages for the petals that are browser windows with no remembered site. The callback
// runs only if at least one page was found and the same ring is still open; a caller can't count
// on hearing back.
void WindowPicker::resolveSites(
    const std::vector<SliceConfig>& petals,
    std::function<void(const std::unordered_map<platform::Uuid, std::string>&)> then) {
    const State& s = state();
    std::vector<std::pair<platform::Uuid, std::string>> noted;  // petal id, window key
    std::vector<CensusWindow> windows;
    for (const SliceConfig& petal : petals) {
        auto at = s.targets.find(petal.id);
        if (at == s.targets.end() || at->second.kind != Target::Kind::window ||
            !SiteContext::browsers().contains(at->second.bundleId) ||
            s.siteMemory.contains(windowKey(at->second.window)))
            continue;
        noted.emplace_back(petal.id, windowKey(at->second.window));
        windows.push_back(at->second.window);
    }
    if (noted.empty()) return;
    // Taken before the read starts, to be compared when it ends.
    const int gen = s.generation;
    readSites(windows, [noted, gen,
                        then = std::move(then)](const std::map<std::string, std::string>& pages) {
        std::unordered_map<platform::Uuid, std::string> found;
        for (const auto& entry : noted)
            if (auto page = pages.find(entry.second); page != pages.end())
                found.emplace(entry.first, page->second);
        State& now = state();
        // After the ring has closed, these petal ids belong to nothing on screen. The pages
        // themselves are already in the site memory and serve the next ring.
        if (found.empty() || now.generation != gen) return;
        // All stored lists are searched, because one app can have several: one for each pill and
        // combination of settings. Patching them here lets later calls to petals return the icons.
        for (auto& stored : now.petalsByPill)
            for (SliceConfig& petal : stored.second)
                if (auto page = found.find(petal.id); page != found.end()) {
                    petal.script = page->second;
                    petal.useFavicon = true;
                }
        if (then) then(found);
    });
}

// Unlike resolveSites it calls back in each case, so the callback must be callable: at once with
// false when there is nothing to read, otherwise after the read, with true if any page was found.
void WindowPicker::learnSites(const std::vector<CensusWindow>& windows, const std::string& bundleId,
                              std::function<void(bool)> then) {
    if (!SiteContext::browsers().contains(bundleId)) {
        then(false);
        return;
    }
    const State& s = state();
    std::vector<CensusWindow> unknown;
    for (const CensusWindow& window : windows) {
        const std::string key = windowKey(window);
        // Skipping the misses as well keeps repeated calls from reading again a window that showed
        // no page.
        if (!s.siteMemory.contains(key) && !s.siteMisses.contains(key)) unknown.push_back(window);
    }
    if (unknown.empty()) {
        then(false);
        return;
    }
    readSites(unknown, [then = std::move(then)](const std::map<std::string, std::string>& pages) {
        then(!pages.empty());
    });
}

}  // namespace kestramond
