/*
 * Runs CurlHttp against a small server in the same process, so requests, headers, bodies and
 * limits cross a real connection. SetUp registers the handlers and then starts the server; the
 * tests build an HttpRequest, pass it to perform and read either a response or an error text. The
 * /slow handler runs on the server's side and shares the mutex, the condition variable and the
 * release flag with the test, and it stays blocked until TearDown sets the flag.
 */
#include "Platform/foundation/Http.h"

#include <httplib.h>

#include <condition_variable>
#include <mutex>

#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::CurlHttp;
using platform::HttpRequest;
using platform::testing::LoopbackHttpServer;

// These tests talk to a real server on 127.0.0.1 through libcurl.
class CurlHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Echoes the token header in the body, so the test can see that the header arrived.
        server.server().Get("/index.json", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("{\"presets\":[]} token=" + req.get_header_value("X-App-Token"),
                            "application/json");
        });
        server.server().Post("/feedback", [](const httplib::Request& req, httplib::Response& res) {
            res.status = 201;
            res.set_content("got " + req.body, "text/plain");
        });
        server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        server.server().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            // The condition guards against spurious wake-ups, and against a release that came
            // before the wait began.
            released.wait(lock, [&] { return release; });
            res.set_content("late", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }
    void TearDown() override {
        {
            // The flag changes under the mutex, so a handler that has checked it but is not yet
            // waiting cannot miss the notification. Without the release, the handler would wait
            // forever.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }

    LoopbackHttpServer server;
    CurlHttp http;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
};

TEST_F(CurlHttpTest, GetAndPostReachTheServerWithHeadersAndBody) {
    HttpRequest get;
    get.url = server.url("/index.json");
    get.headers["X-App-Token"] = "abc";
    auto fetched = http.perform(get);
    ASSERT_TRUE(fetched.ok()) << fetched.error;
    EXPECT_EQ(fetched.response->status, 200);
    EXPECT_EQ(fetched.response->body, "{\"presets\":[]} token=abc");

    HttpRequest post;
    post.method = "POST";
    post.url = server.url("/feedback");
    post.headers["Content-Type"] = "application/json";
    post.body = "{\"summary\":\"hi\"}";
    auto posted = http.perform(post);
    ASSERT_TRUE(posted.ok()) << posted.error;
    EXPECT_EQ(posted.response->status, 201);
    EXPECT_EQ(posted.response->body, "got {\"summary\":\"hi\"}");

    get.url = server.url("/absent");
    auto missing = http.perform(get);
    // ok() means that the exchange completed. An HTTP error status such as 404 still counts as a
    // response, and callers must check the status themselves.
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing.response->status, 404);
}

TEST_F(CurlHttpTest, PlainHttpOnlyToLoopbackAndNoOtherSchemes) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // https may go to any host, plain http only to loopback. The host must match as a whole:
    // 127.0.0.1.example.org begins like a loopback address but is another host.
    const Case cases[] = {
        {"https://presets.example.org/index.json", true},
        {"http://127.0.0.1:8080/index.json", true},
        {"http://localhost/x", true},
        {"http://[::1]/x", true},
        {"http://presets.example.org/index.json", false},
        {"http://127.0.0.1.example.org/x", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/x", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurlHttp::isAllowedUrl(c.url), c.allowed) << c.url;
        // Just the refused addresses are passed to perform, so the test sends nothing to the hosts
        // in the allowed rows.
        if (!c.allowed) {
            HttpRequest request;
            request.url = c.url;
            auto result = http.perform(request);
            EXPECT_FALSE(result.ok()) << c.url;
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(result.error.rfind("refused address", 0), 0u) << c.url;
        }
    }
}

TEST_F(CurlHttpTest, TransfersBeyondTheirLimitsFail) {
    struct Case {
        const char* name;
        const char* path;
        std::size_t maxResponseBytes;
        double timeoutSeconds;
        const char* error;  // null: any error text
    };
    // Each row breaks one limit. The 4096-byte body exceeds 1000 bytes but has 60 seconds; the
    // slow answer has room for 1 MiB but does not come within 0.3 seconds.
    const Case cases[] = {
        {"body too large", "/big", 1000, 60, "response larger than 1000 bytes"},
        {"too slow", "/slow", 1 << 20, 0.3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request;
        request.url = server.url(c.path);
        request.maxResponseBytes = c.maxResponseBytes;
        request.timeoutSeconds = c.timeoutSeconds;
        auto result = http.perform(request);
        EXPECT_FALSE(result.ok());
        // The size limit has a fixed wording to compare; for the timeout it is enough that some
        // text is given.
        if (c.error)
            EXPECT_EQ(result.error, c.error);
        else
            EXPECT_FALSE(result.error.empty());
    }
}

}  // namespace
