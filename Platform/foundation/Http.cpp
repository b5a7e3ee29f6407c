/*
 * Runs HTTP requests through libcurl, whose functions are looked up at run time and kept in one
 * table for the whole process. A queued request picks its backend when its turn comes. The real
 * backend then checks the address with libcurl's own URL parser, sets up a fresh handle, and
 * gathers the body in a size-limited buffer while the transfer blocks the thread. Failures come
 * back as an error text with no response, so callers test the result rather than catch anything.
 * The queue, the function table and the real backend are never destroyed, which keeps them usable
 * during process exit.
 */
#include "Platform/foundation/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "Platform/runtime/SerialQueue.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform {

namespace {

// Null means the real backend. Atomic because it may be replaced while the loader queue reads it.
std::atomic<Http*> installedHttp{nullptr};

// Being serial, the queue runs one request at a time, so a slow transfer holds back those queued
// behind it.
SerialQueue& loaderQueue() {
    static SerialQueue& queue = *new SerialQueue("Kestramond.URLSession");
    return queue;
}

struct Sink {
    std::string body;
    std::size_t limit = 0;
    bool overflowed = false;
};

// Called by libcurl for each piece of the body. A body of exactly the limit passes: with a limit
// of 10 and 8 bytes held, 2 more are kept, but 3 more set `overflowed` and none of that piece is
// stored.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t bytes = size * count;
    if (sink->body.size() + bytes > sink->limit) {
        sink->overflowed = true;
        return 0;  // makes libcurl stop with a write error
    }
    sink->body.append(data, bytes);
    return bytes;
}

// libcurl, opened at the first request or address check: the idle program never loads it, nor
// the TLS, Kerberos and LDAP libraries it stands on.
struct HttpCurl {
    std::unique_ptr<SharedLibrary> library;
    std::string failure;
    decltype(::curl_global_init)* globalInit = nullptr;
    decltype(::curl_url)* url = nullptr;
    decltype(::curl_url_cleanup)* urlCleanup = nullptr;
    decltype(::curl_url_set)* urlSet = nullptr;
    decltype(::curl_url_get)* urlGet = nullptr;
    decltype(::curl_free)* freeText = nullptr;
    decltype(::curl_easy_init)* easyInit = nullptr;
    decltype(::curl_easy_cleanup)* easyCleanup = nullptr;
    decltype(::curl_easy_setopt)* easySetopt = nullptr;
    decltype(::curl_easy_perform)* easyPerform = nullptr;
    decltype(::curl_easy_strerror)* easyStrerror = nullptr;
    decltype(::curl_easy_getinfo)* easyGetinfo = nullptr;
    decltype(::curl_slist_append)* slistAppend = nullptr;
    decltype(::curl_slist_free_all)* slistFreeAll = nullptr;

    // True only once every function is bound; until then the pointers must not be called.
    bool loaded() const { return library != nullptr; }

    // The library, once per process (the first caller's thread loads it).
    static const HttpCurl& shared() {
        // A failed load is remembered too: later callers get the same unloaded table and its
        // `failure` text, with no second attempt.
        static const HttpCurl& curl = *[] {
            auto* c = new HttpCurl;
            c->load();
            return c;
        }();
        return curl;
    }

private:
    void load() {
        auto opened = SharedLibrary::open("libcurl.so.4", failure);
        if (!opened) return;
        const SharedLibrary& l = *opened;
        // The chain stops at the first function that cannot be bound.
        const bool bound =
            l.bind(globalInit, "curl_global_init", failure) && l.bind(url, "curl_url", failure) &&
            l.bind(urlCleanup, "curl_url_cleanup", failure) &&
            l.bind(urlSet, "curl_url_set", failure) && l.bind(urlGet, "curl_url_get", failure) &&
            l.bind(freeText, "curl_free", failure) && l.bind(easyInit, "curl_easy_init", failure) &&
            l.bind(easyCleanup, "curl_easy_cleanup", failure) &&
            l.bind(easySetopt, "curl_easy_setopt", failure) &&
            l.bind(easyPerform, "curl_easy_perform", failure) &&
            l.bind(easyStrerror, "curl_easy_strerror", failure) &&
            l.bind(easyGetinfo, "curl_easy_getinfo", failure) &&
            l.bind(slistAppend, "curl_slist_append", failure) &&
            l.bind(slistFreeAll, "curl_slist_free_all", failure);
        if (!bound) return;
        // Must run before any handle is made; the static in `shared()` ensures it runs once.
        globalInit(CURL_GLOBAL_DEFAULT);
        // Set last, since this is what makes `loaded()` true.
        library = std::move(opened);
    }
};

struct UrlParts {
    std::string scheme;
    std::string host;
};

// Gives nothing when the library is missing or the text does not parse. With no flags set, an
// address needs its scheme: "example.com/a" is rejected rather than guessed to be HTTP.
std::optional<UrlParts> parseUrl(const std::string& url) {
    const HttpCurl& curl = HttpCurl::shared();
    if (!curl.loaded()) return std::nullopt;
    std::unique_ptr<CURLU, decltype(curl.urlCleanup)> handle(curl.url(), curl.urlCleanup);
    if (!handle || curl.urlSet(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parts.scheme},
                             std::pair{CURLUPART_HOST, &parts.host}}) {
        char* text = nullptr;
        if (curl.urlGet(handle.get(), part, &text, 0) != CURLUE_OK) return std::nullopt;
        *out = text;
        // libcurl allocated the text, so its own function must release it, after the copy above.
        curl.freeText(text);
    }
    return parts;
}

}  // namespace

Http& Http::shared() {
    // Read once, so an `install(nullptr)` on another thread cannot slip in between the test and
    // the use.
    Http* backend = installedHttp.load();
    return backend ? *backend : CurlHttp::shared();
}

void Http::install(Http* backend) { installedHttp.store(backend); }

void Http::send(HttpRequest request, std::function<void(HttpResult)> completion) {
    loaderQueue().async([request = std::move(request), completion = std::move(completion)] {
        // The backend is looked up here, not when `send` was called, so an installed one must
        // outlive the requests still queued.
        HttpResult result = Http::shared().perform(request);
        if (completion) completion(std::move(result));
    });
}

CurlHttp& CurlHttp::shared() {
    static CurlHttp& backend = *new CurlHttp;
    return backend;
}

bool CurlHttp::isAllowedUrl(const std::string& url) {
    auto parts = parseUrl(url);
    if (!parts) return false;
    if (parts->scheme == "https") return true;
    return parts->scheme == "http" &&
           (parts->host == "127.0.0.1" || parts->host == "[::1]" || parts->host == "localhost");
}

HttpResult CurlHttp::perform(const HttpRequest& request) {
    HttpResult result;
    const HttpCurl& lib = HttpCurl::shared();
    // Tested before the address, because without the library every address would be refused and
    // the real reason lost.
    if (!lib.loaded()) {
        result.error = "no URL loader: " + lib.failure;
        return result;
    }
    if (!isAllowedUrl(request.url)) {
        result.error = "refused address: " + request.url;
        return result;
    }
    std::unique_ptr<CURL, decltype(lib.easyCleanup)> curl(lib.easyInit(), lib.easyCleanup);
    if (!curl) {
        result.error = "could not start a transfer";
        return result;
    }
    CURL* h = curl.get();
    Sink sink;
    sink.limit = request.maxResponseBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    lib.easySetopt(h, CURLOPT_URL, request.url.c_str());
    lib.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to HTTPS, whatever the first address was.
    lib.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    lib.easySetopt(h, CURLOPT_MAXREDIRS, 5L);
    lib.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    lib.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which is unsuitable off the main thread of a
    // threaded program.
    lib.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    // Zero or a negative value means 60 seconds, and a day is the most: 2.5 becomes 2500 ms,
    // 100000 becomes 86400000 ms.
    double timeout = request.timeoutSeconds > 0 ? std::min(request.timeoutSeconds, 86400.0) : 60.0;
    lib.easySetopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    lib.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
    lib.easySetopt(h, CURLOPT_WRITEFUNCTION, collect);
    lib.easySetopt(h, CURLOPT_WRITEDATA, &sink);
    lib.easySetopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Without this libcurl would wait for a body that a HEAD response never carries.
    if (request.method == "HEAD") lib.easySetopt(h, CURLOPT_NOBODY, 1L);
    // POST and PUT take this path even when empty, so they announce a zero length. libcurl does
    // not copy the bytes, so `request` must stay alive until the transfer ends; the explicit size
    // lets a body contain zero bytes.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        lib.easySetopt(h, CURLOPT_POSTFIELDS, request.body.data());
        lib.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    std::unique_ptr<curl_slist, decltype(lib.slistFreeAll)> headers(nullptr, lib.slistFreeAll);
    for (const auto& [name, value] : request.headers) {
        // A header name or value with a line break could smuggle a header of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
        std::string line = name + ": " + value;
        // Appending returns the list's head, usually the same pointer. Releasing it first keeps
        // `reset` from freeing the list just extended.
        headers.reset(lib.slistAppend(headers.release(), line.c_str()));
    }
    lib.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = lib.easyPerform(h);
    if (code != CURLE_OK) {
        // Tested first, since libcurl itself would report only a general write error here.
        if (sink.overflowed)
            result.error = "response larger than " + std::to_string(request.maxResponseBytes) +
                           " bytes";
        else
            result.error = errorText[0] ? errorText : lib.easyStrerror(code);
        return result;
    }
    // Any HTTP status counts as a response, so a 404 ends here with `ok()` true; callers check
    // `status` themselves.
    HttpResponse response;
    lib.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.body);
    result.response = std::move(response);
    return result;
}

}  // namespace platform
