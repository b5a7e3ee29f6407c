#include "Platform/foundation/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "Platform/runtime/SerialQueue.h"

namespace platform {

namespace {

std::atomic<Http*> installedHttp{nullptr};

SerialQueue& loaderQueue() {
    static SerialQueue& queue = *new SerialQueue("Kestramond.URLSession");
    return queue;
}

struct Sink {
    std::string body;
    std::size_t limit = 0;
    bool overflowed = false;
};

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

struct UrlParts {
    std::string scheme;
    std::string host;
};

std::optional<UrlParts> parseUrl(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parts.scheme},
                             std::pair{CURLUPART_HOST, &parts.host}}) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), part, &text, 0) != CURLUE_OK) return std::nullopt;
        *out = text;
        curl_free(text);
    }
    return parts;
}

}  // namespace

Http& Http::shared() {
    Http* backend = installedHttp.load();
    return backend ? *backend : CurlHttp::shared();
}

void Http::install(Http* backend) { installedHttp.store(backend); }

void Http::send(HttpRequest request, std::function<void(HttpResult)> completion) {
    loaderQueue().async([request = std::move(request), completion = std::move(completion)] {
        HttpResult result = Http::shared().perform(request);
        if (completion) completion(std::move(result));
    });
}

CurlHttp& CurlHttp::shared() {
    static CurlHttp& backend = *[] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return new CurlHttp;
    }();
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
    if (!isAllowedUrl(request.url)) {
        result.error = "refused address: " + request.url;
        return result;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "could not start a transfer";
        return result;
    }
    CURL* h = curl.get();
    Sink sink;
    sink.limit = request.maxResponseBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may only lead to HTTPS, whatever the first address was.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    double timeout = request.timeoutSeconds > 0 ? std::min(request.timeoutSeconds, 86400.0) : 60.0;
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.method == "HEAD") curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                          curl_slist_free_all);
    for (const auto& [name, value] : request.headers) {
        // A header name or value with a line break could smuggle a header of its own.
        if ((name + value).find_first_of("\r\n") != std::string::npos) continue;
        std::string line = name + ": " + value;
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        if (sink.overflowed)
            result.error = "response larger than " + std::to_string(request.maxResponseBytes) +
                           " bytes";
        else
            result.error = errorText[0] ? errorText : curl_easy_strerror(code);
        return result;
    }
    HttpResponse response;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.body);
    result.response = std::move(response);
    return result;
}

}  // namespace platform
