/*
 * Downloads the list of published presets and single preset files, turning a failure into an empty
 * result instead of an error. An address is built from the base, checked by `isFetchable` and only
 * then sent; the body is decoded inside the transport's callback and the result is handed to the
 * main queue, where the completion runs. Only a non-empty list is kept in the shared state, so
 * after a failure the next `fetch` asks the network again.
 */
#include "Kestramond/config/CommunityIndex.h"

#include <exception>

#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/model/PresetPolicy.h"
#include "Platform/foundation/Http.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Encodes one path segment byte by byte, or refuses it. A space, 0x20, becomes "%20" from its high
// and low four bits. A percent sign is encoded too, so "%2e%2e" turns into "%252e%252e" and does
// not become ".." after one decoding.
std::optional<std::string> encodedSegment(std::string_view segment) {
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the table index in range: a UTF-8 byte 0xC3 gives 12 and 3, where a
    // signed char could give a negative index.
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == ':' || c == '?' || c == '#' || c == '\\')
            return std::nullopt;
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xf];
        }
    }
    return out;
}

platform::HttpRequest getRequest(std::string url) {
    platform::HttpRequest request;
    request.method = "GET";
    request.url = std::move(url);
    return request;
}

}  // namespace

CommunityIndex::Entry CommunityIndex::Entry::fromJSON(const platform::JsonReader& reader) {
    if (!reader.isObject()) reader.typeMismatch("Dictionary");
    Entry entry;
    entry.menu = reader.optional<std::string>("menu");
    entry.bundleId = reader.required<std::string>("bundleId");
    entry.appName = reader.required<std::string>("appName");
    entry.name = reader.required<std::string>("name");
    entry.author = reader.required<std::string>("author");
    entry.version = reader.required<std::int64_t>("version");
    entry.pills = reader.required<std::int64_t>("pills");
    entry.file = reader.required<std::string>("file");
    return entry;
}

CommunityIndex& CommunityIndex::shared() {
    static auto* index = new CommunityIndex(PresetPolicy::presetBaseURL());  // kept for the process
    return *index;
}

CommunityIndex::CommunityIndex(std::string baseURL) : baseURL_(std::move(baseURL)) {
    if (baseURL_.empty() || baseURL_.back() != '/') baseURL_ += '/';
}

bool CommunityIndex::isFetchable(std::string_view url) {
    return platform::CurlHttp::isAllowedUrl(std::string(url));
}

// With "mail/my set.json" the loop adds "mail", a slash and "my%20set.json" to the base. Since the
// segments are checked one by one, "mail//a" and "mail/" are refused for their empty segment. A
// single bad segment discards the whole address.
std::optional<std::string> CommunityIndex::presetURL(const std::string& baseURL,
                                                     std::string_view file) {
    if (file.empty() || file.front() == '/') return std::nullopt;
    std::string url = baseURL;
    if (url.empty() || url.back() != '/') url += '/';
    std::size_t start = 0;
    while (true) {
        std::size_t slash = file.find('/', start);
        auto segment = encodedSegment(file.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (!segment) return std::nullopt;
        url += *segment;
        if (slash == std::string_view::npos) break;
        url += '/';
        start = slash + 1;
    }
    return url;
}

std::vector<CommunityIndex::Entry> CommunityIndex::readIndex(std::string_view body) {
    try {
        return platform::decodeJson<std::vector<Entry>>(body);
    } catch (const std::exception&) {
        return {};
    }
}

void CommunityIndex::fetch(std::function<void(std::vector<Entry>)> completion) {
    const platform::Date now = platform::Clock::shared().now();
    // An age of 3599 seconds is answered from the kept list, inside this call; at 3600 a new
    // download starts. Callers must therefore cope with a completion that runs before `fetch`
    // returns.
    if (state_->cached && now.since(state_->cached->at) < kFreshSeconds) {
        completion(state_->cached->entries);
        return;
    }
    // The download holds the state weakly: if the index is gone when the answer arrives, nothing
    // is stored but the completion still runs.
    std::weak_ptr<State> weak = state_;
    auto deliver = [weak, completion = std::move(completion)](std::vector<Entry> entries) {
        // The entries are copied into the cache before they are moved to the completion below. An
        // empty list never replaces a kept one.
        if (auto state = weak.lock(); state && !entries.empty())
            state->cached = Cached{platform::Clock::shared().now(), entries};
        DebugLog::write(
            [&] { return "[COMMUNITY] index: " + std::to_string(entries.size()) + " presets"; });
        completion(std::move(entries));
    };

    const std::string url = indexURL();
    if (!isFetchable(url)) {
        DebugLog::write([&] { return "[COMMUNITY] index address refused (not HTTPS): " + url; });
        // A refusal also goes through the main queue, so here too the completion runs later and
        // not inside the call.
        platform::MainQueue::async([deliver = std::move(deliver)]() mutable { deliver({}); });
        return;
    }
    platform::Http::send(
        getRequest(url), [deliver = std::move(deliver)](platform::HttpResult result) mutable {
            // An error status or a transport error reads as no entries.
            std::vector<Entry> entries;
            if (result.response) entries = readIndex(result.response->body);
            // `deliver` touches the shared state, which has no lock, so it runs on the main queue
            // rather than in the transport's callback.
            platform::MainQueue::async(
                [deliver = std::move(deliver), entries = std::move(entries)]() mutable {
                    deliver(std::move(entries));
                });
        });
}

void CommunityIndex::fetchPreset(const Entry& entry,
                                 std::function<void(std::optional<CommunityPreset>)> completion) {
    auto url = presetURL(baseURL_, entry.file);
    if (!url || !isFetchable(*url)) {
        DebugLog::write(
            [&] { return "[COMMUNITY] preset file name refused: '" + entry.file + "'"; });
        platform::MainQueue::async(
            [completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    // `this` is not captured, so the request may outlive the index. Preset files are not kept:
    // each call downloads again.
    platform::Http::send(getRequest(*url),
                         [completion = std::move(completion)](platform::HttpResult result) mutable {
                             std::optional<CommunityPreset> preset;
                             if (result.response) {
                                 try {
                                     preset = CommunityPreset::decode(result.response->body);
                                 } catch (const std::exception&) {
                                     // An unreadable file delivers nothing.
                                 }
                             }
                             platform::MainQueue::async([completion = std::move(completion),
                                                         preset = std::move(preset)]() mutable {
                                 completion(std::move(preset));
                             });
                         });
}

}  // namespace kestramond
