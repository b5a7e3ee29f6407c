#include "Kestramond/actions/SiteContext.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/model/SiteKey.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

using platform::AxElement;

struct SitePageCache {
    struct Entry {
        std::optional<SiteContext::Page> page;
        double at = 0;  // uptime after the read
    };
    std::mutex lock;
    std::map<pid_t, Entry> entries;
};

SitePageCache& sitePageCache() {
    static auto& cache = *[] {
        auto* made = new SitePageCache;
        platform::ResetHooks::add("SiteContext", [made] {
            std::lock_guard guard(made->lock);
            made->entries.clear();
        });
        return made;
    }();
    return cache;
}

std::string siteText(const AxElement& element, const char* attribute) {
    return element.copyAttribute(attribute).as<std::string>().value_or("");
}

}  // namespace

const std::set<std::string>& SiteContext::browsers() {
    static const auto& list = *new std::set<std::string>{
        "com.apple.Safari",
        "com.apple.SafariTechnologyPreview",
        "com.google.Chrome",
        "com.google.Chrome.canary",
        "com.google.Chrome.beta",
        "company.thebrowser.Browser",
        "company.thebrowser.dia",
        "org.mozilla.firefox",
        "org.mozilla.firefoxdeveloperedition",
        "com.microsoft.edgemac",
        "com.brave.Browser",
        "com.vivaldi.Vivaldi",
        "com.operasoftware.Opera",
        "com.kagi.kagimacOS",
        "app.zen-browser.zen",
        "com.sigmaos.sigmaos.macos",
        // The same browsers on a Linux desktop, by their desktop entries (their Flatpak
        // entries are the identifiers above).
        "chromium",
        "chromium-browser",
        "org.chromium.Chromium",
        "google-chrome",
        "firefox",
        "firefox-esr",
        "brave-browser",
        "microsoft-edge",
        "vivaldi-stable",
    };
    return list;
}

std::optional<SiteContext::Page> SiteContext::currentPage(const std::string& bundleId) {
    if (!browsers().count(bundleId)) return std::nullopt;
    auto running = platform::Workspace::shared().runningApplications(bundleId);
    if (running.empty()) return std::nullopt;
    const pid_t pid = running.front().processIdentifier;
    auto& clock = platform::Clock::shared();
    const double asked = clock.uptime();
    auto& cache = sitePageCache();
    {
        std::lock_guard guard(cache.lock);
        auto it = cache.entries.find(pid);
        if (it != cache.entries.end() && asked - it->second.at < kFreshFor) return it->second.page;
    }
    // The read runs without the lock: a slow browser holds up no other caller.
    FrontTab read = pageOfFrontTab(pid, kTimeout);
    const double after = clock.uptime();
    if (after - asked > kSlowRead) {
        DebugLog::write([&] {
            char line[96];
            std::snprintf(line, sizeof line,
                          "[SITE] the read cost %.0f ms (%d nodes) — a frame is 16",
                          (after - asked) * 1000, read.nodes);
            return std::string(line);
        });
    }
    std::lock_guard guard(cache.lock);
    cache.entries[pid] = {read.page, after};
    return read.page;
}

SiteContext::FrontTab SiteContext::pageOfFrontTab(pid_t pid, float timeout) {
    const AxElement app = AxElement::application(pid);
    app.setMessagingTimeout(timeout);
    const auto window = app.copyAttribute("AXFocusedWindow").as<AxElement>();
    FrontTab result;
    auto found = findWebArea(window.value_or(app), 0, result.nodes);
    if (!found) return result;
    result.url = found->url;
    auto domain = SiteKey::domain(found->url);
    if (!domain) return result;
    std::string windowTitle;
    if (window && platform::text::trimWhitespaceAndNewlines(found->title).empty())
        windowTitle = siteText(*window, "AXTitle");
    auto running = platform::Workspace::shared().application(pid);
    std::string appName = running ? running->localizedName.value_or("") : "";
    result.page = Page{found->url, found->title, std::move(windowTitle), std::move(appName),
                       std::move(*domain)};
    return result;
}

std::optional<SiteContext::WebArea> SiteContext::findWebArea(const AxElement& element, int depth,
                                                             int& nodes) {
    if (depth > kMaxDepth || nodes >= kMaxNodes) return std::nullopt;
    ++nodes;
    if (siteText(element, "AXRole") == "AXWebArea") {
        const auto copied = element.copyAttribute("AXURL");
        std::optional<std::string> url;
        if (auto link = copied.as<platform::AxUrl>())
            url = link->absoluteString;
        else
            url = copied.as<std::string>();
        if (!url) return std::nullopt;  // a web area without a link is not searched
        return WebArea{std::move(*url), siteText(element, "AXTitle")};
    }
    auto children = element.copyAttribute("AXChildren").as<std::vector<AxElement>>();
    if (!children) return std::nullopt;
    for (const AxElement& child : *children) {
        if (auto found = findWebArea(child, depth + 1, nodes)) return found;
        if (nodes >= kMaxNodes) break;
    }
    return std::nullopt;
}

}  // namespace kestramond
