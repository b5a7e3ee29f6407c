#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace platform {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
    // The whole transfer, connection included, must end within this.
    double timeoutSeconds = 60;
    // A longer response body fails the request.
    std::size_t maxResponseBytes = 32u << 20;
    bool operator==(const HttpRequest&) const = default;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    bool operator==(const HttpResponse&) const = default;
};

// A response, or why there is none (no connection, time-out, refused address, certificate).
struct HttpResult {
    std::optional<HttpResponse> response;
    std::string error;

    bool ok() const { return response.has_value(); }
};

// The URL loader. The real backend is libcurl: HTTPS with the certificate and host checks on, and
// plain HTTP only to a loopback address. Tests install the simulated desktop's route table.
class Http {
public:
    virtual ~Http() = default;

    // Performs the request on the calling thread and waits for its end.
    virtual HttpResult perform(const HttpRequest& request) = 0;

    static Http& shared();
    // Installs a backend (not owned); null restores the real one.
    static void install(Http* backend);

    // Performs the request on the loader's own serial queue ("Kestramond.URLSession") and calls
    // `completion` there; callers hand the result on to the main queue themselves.
    static void send(HttpRequest request, std::function<void(HttpResult)> completion);
};

class CurlHttp final : public Http {
public:
    HttpResult perform(const HttpRequest& request) override;
    static CurlHttp& shared();

    // Whether the real loader would go to `url` at all: https, or http to a loopback host.
    static bool isAllowedUrl(const std::string& url);
};

}  // namespace platform
