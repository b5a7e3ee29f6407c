#pragma once

// The small site icon of a web link, for pills that show their site's favicon and the page rows
// of other surfaces. It answers at once, from memory or from one PNG file per host in the caches
// folder; otherwise it starts one download per host from the favicon service and answers nothing
// for now. A favicon that arrives raises `generation`, so the views that observe the cache draw
// again. A failed download is not tried again for 300 s. Main thread only; the download runs on
// the URL loader's queue.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "Platform/drawing/Image.h"
#include "Platform/foundation/Http.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class FaviconCache : public platform::ui::ObservableObject {
public:
    using Image = platform::drawing::Image;

    static constexpr double kRetryAfter = 300;
    // The setting naming the favicon service's host; unset or empty: the default.
    static constexpr const char* kServiceHostKey = "faviconServiceHost";
    static constexpr const char* kDefaultServiceHost = "www.google.com";
    static constexpr double kFetchTimeout = 30;
    static constexpr std::size_t kMaxFaviconBytes = 1u << 20;

    static FaviconCache& shared();

    // Raised by 1 for every favicon that arrives from the network.
    platform::ui::Published<int> generation{this, 0};
    // Host (lower case) to image: every favicon of the run.
    std::map<std::string, Image> memoryCache;
    // Hosts whose download is under way.
    std::set<std::string> inflight;
    // Host to the uptime of its last failed download.
    std::map<std::string, double> failedAt;
    // The caches folder's "Favicons": one "<host>.png" per host.
    std::filesystem::path cacheDir;

    // The favicon of a link or a bare host, or none for now (a download may have started).
    std::optional<Image> icon(const std::string& link);

    // The lower-case host of a link; a text without "://" is read as an https link. None for a
    // blank text or a link without a host.
    static std::optional<std::string> host(std::string_view link);
    // The service's host: the setting, else the default.
    static std::string serviceHost();
    // The download of a host's favicon; none when it makes no valid link. The host is
    // percent-encoded, so it cannot add query items of its own.
    static std::optional<platform::HttpRequest> fetchRequest(const std::string& host);
    std::filesystem::path fileFor(const std::string& host) const;

private:
    FaviconCache();
    void resetState();
    void fetch(const std::string& host);
    void arrived(const std::string& host, std::optional<Image> image);
    void saveToDisk(const std::string& host, const Image& image);
};

}  // namespace kestramond
