/*
 * Answers an icon request by falling through four places: the memory map, the marks that forbid a
 * download (one under way, or a recent failure), the disk file, and at last the network. A
 * download comes back on the loader's queue, is decoded there and hops to the main queue, where
 * `arrived` settles it. A success fills memory and disk and then raises `generation`; a failure
 * only notes the time. The maps have no lock, so they rely on being touched on the main thread
 * alone.
 */
#include "Kestramond/actions/FaviconCache.h"

#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/Url.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

FaviconCache& FaviconCache::shared() {
    static FaviconCache& cache = *[] {
        auto* made = new FaviconCache;  // kept for the life of the process
        platform::ResetHooks::add("FaviconCache", [made] { made->resetState(); });
        return made;
    }();
    return cache;
}

FaviconCache::FaviconCache() {
    resetState();
}

// Serves both the constructor and the reset hook, so a reset cache starts from the same state as a
// new one, with its folder path worked out afresh.
void FaviconCache::resetState() {
    memoryCache.clear();
    inflight.clear();
    failedAt.clear();
    // Written only when it differs, so building the cache does not touch the published value.
    if (generation() != 0) generation = 0;
    cacheDir = platform::Paths::caches() / "Favicons";
    platform::Files::createDirectories(cacheDir);  // a failure only costs the disk copies
}

std::optional<std::string> FaviconCache::host(std::string_view link) {
    std::string text(platform::text::trimWhitespace(link));
    if (text.empty()) return std::nullopt;
    // A bare "Example.com/a" gets a scheme so that the link parser can find its host; the result
    // is "example.com".
    if (text.find("://") == std::string::npos) text = "https://" + text;
    auto found = platform::url::host(text);
    if (!found) return std::nullopt;
    return platform::text::lowercased(*found);
}

std::string FaviconCache::serviceHost() {
    auto setting = platform::UserDefaults::standard().string(kServiceHostKey);
    return setting && !setting->empty() ? *setting : kDefaultServiceHost;
}

std::optional<platform::HttpRequest> FaviconCache::fetchRequest(const std::string& host) {
    // The setting names a host (and a port) and nothing else: no path or query of its own.
    const std::string service = serviceHost();
    // A slash, question mark or "@" in the setting would change which part of the link is the
    // host, so one such character refuses the whole request. "icons.example:8080" passes,
    // "icons.example/x" does not.
    for (char c : service) {
        const bool hostCharacter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                   (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' ||
                                   c == '[' || c == ']';
        if (!hostCharacter) return std::nullopt;
    }
    platform::HttpRequest request;
    request.url = "https://" + service +
                  "/s2/favicons?domain=" + platform::url::percentEncode(host) + "&sz=64";
    // The right characters can still stand in an order that makes no host, such as "]:[", so the
    // finished link is parsed as well.
    if (!platform::url::host(request.url)) return std::nullopt;
    request.timeoutSeconds = kFetchTimeout;
    request.maxResponseBytes = kMaxFaviconBytes;
    return request;
}

std::filesystem::path FaviconCache::fileFor(const std::string& host) const {
    // A slash would turn the name into a subfolder path; the file must lie directly in the cache
    // folder.
    std::string name = host;
    for (char& c : name)
        if (c == '/') c = '_';
    return cacheDir / (name + ".png");
}

std::optional<FaviconCache::Image> FaviconCache::icon(const std::string& link) {
    auto found = host(link);
    if (!found) return std::nullopt;
    const std::string& key = *found;
    if (auto it = memoryCache.find(key); it != memoryCache.end()) return it->second;
    if (inflight.count(key)) return std::nullopt;
    // A failure at uptime 1000 blocks new tries while the uptime is below 1300. The entry stays
    // after that, until a success or a reset removes it.
    if (auto it = failedAt.find(key);
        it != failedAt.end() && platform::Clock::shared().uptime() - it->second < kRetryAfter)
        return std::nullopt;
    // A file that is not an image counts as missing: it is downloaded again and replaced.
    if (auto stored = platform::Files::read(fileFor(key)))
        if (auto image = Image::fromPngData(stored.bytes, 1, "favicon " + key)) {
            // `generation` is left alone here: the caller gets the image from this very call, so
            // no redraw is needed.
            memoryCache.emplace(key, *image);
            return image;
        }
    // The mark keeps later requests for this host from starting a second download; `arrived` takes
    // it off on success and failure alike.
    inflight.insert(key);
    fetch(key);
    return std::nullopt;
}

void FaviconCache::fetch(const std::string& host) {
    auto request = fetchRequest(host);
    if (!request) {
        // A request that cannot be built takes the same road as a failed download, so the mark is
        // cleared and the retry wait begins.
        platform::MainQueue::async([this, host] { arrived(host, std::nullopt); });
        return;
    }
    // The body is decoded on the loader's queue; the cache is touched on the main thread only.
    platform::Http::send(std::move(*request), [this, host](platform::HttpResult result) {
        // Stays empty both for a failed transfer and for a body that is not a PNG; `arrived`
        // treats the two alike.
        std::optional<Image> image;
        if (result.ok()) image = Image::fromPngData(result.response->body, 1, "favicon " + host);
        platform::MainQueue::async(
            [this, host, image = std::move(image)] { arrived(host, image); });
    });
}

void FaviconCache::arrived(const std::string& host, std::optional<Image> image) {
    inflight.erase(host);
    if (!image) {
        failedAt[host] = platform::Clock::shared().uptime();
        return;
    }
    failedAt.erase(host);
    memoryCache.insert_or_assign(host, *image);
    saveToDisk(host, *image);
    // Comes after the image is in memory, since views that redraw in answer ask `icon` again and
    // must find it there.
    generation = generation() + 1;
}

void FaviconCache::saveToDisk(const std::string& host, const Image& image) {
    // The image is encoded anew, so the file holds what was decoded and not the raw body of the
    // reply.
    auto bytes = image.pngData();
    if (!bytes) return;
    // Whole or not at all: a reader never sees half a file. A failure costs only the disk copy.
    platform::Files::writeAtomically(fileFor(host), *bytes);
}

}  // namespace kestramond
