#include <gtest/gtest.h>

#include <httplib.h>

#include <map>
#include <mutex>

#include "Kestramond/config/CommunityIndex.h"
#include "Platform/foundation/Http.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;

// A real server on 127.0.0.1 that serves whatever the test puts at a path and remembers the
// (decoded) paths it was asked for.
class PresetServer {
public:
    PresetServer() {
        server_.server().Get(".*",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 std::lock_guard guard(mutex_);
                                 asked_.push_back(request.path);
                                 auto it = pages_.find(request.path);
                                 if (it == pages_.end()) {
                                     response.status = 404;
                                     response.set_content("<html>Not Found</html>", "text/html");
                                     return;
                                 }
                                 response.status = it->second.first;
                                 response.set_content(it->second.second, "application/json");
                             });
        started_ = server_.start();
    }

    bool started() const { return started_; }
    std::string base() const { return server_.url("/presets/"); }

    void serve(const std::string& path, std::string body, int status = 200) {
        std::lock_guard guard(mutex_);
        pages_[path] = {status, std::move(body)};
    }
    std::vector<std::string> asked() {
        std::lock_guard guard(mutex_);
        return asked_;
    }

private:
    platform::testing::LoopbackHttpServer server_;
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> pages_;
    std::vector<std::string> asked_;
    bool started_ = false;
};

class CommunityIndexTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Http::install(nullptr);  // the real loader, to the loopback server
        server_ = std::make_unique<PresetServer>();
        ASSERT_TRUE(server_->started());
    }
    void TearDown() override {
        server_.reset();
        StoreTest::TearDown();
    }

    PresetServer& server() { return *server_; }

    // Fetches the index and turns the loops until the completion ran.
    std::optional<std::vector<CommunityIndex::Entry>> fetched(CommunityIndex& index) {
        std::optional<std::vector<CommunityIndex::Entry>> result;
        index.fetch(
            [&](std::vector<CommunityIndex::Entry> entries) { result = std::move(entries); });
        runUntilIdle();
        return result;
    }

    // Fetches a preset file; none when the completion delivered nothing (it always runs).
    std::optional<CommunityPreset> fetchedPreset(CommunityIndex& index, const std::string& file) {
        CommunityIndex::Entry entry;
        entry.file = file;
        std::optional<CommunityPreset> preset;
        bool delivered = false;
        index.fetchPreset(entry, [&](auto p) {
            preset = std::move(p);
            delivered = true;
        });
        runUntilIdle();
        EXPECT_TRUE(delivered) << file;
        return preset;
    }

    std::unique_ptr<PresetServer> server_;
};

TEST_F(CommunityIndexTest, TheIndexIsKeptForAnHour) {
    server().serve("/presets/index.json", fixture("community-index.json"));
    CommunityIndex index(server().base());

    bool immediate = false;
    index.fetch([&](auto) { immediate = true; });
    EXPECT_FALSE(immediate) << "a download completes later, on the main queue";
    runUntilIdle();
    ASSERT_TRUE(immediate);
    ASSERT_TRUE(index.cached().has_value());
    EXPECT_EQ(index.cached()->entries.size(), 2u);
    EXPECT_EQ(index.cached()->entries[1].file, "Mail Kit.json");
    EXPECT_FALSE(index.cached()->entries[1].menu.has_value());
    EXPECT_TRUE(log().contains("[COMMUNITY] index: 2 presets"));

    advance(3599);
    std::vector<CommunityIndex::Entry> served;
    index.fetch([&](auto entries) { served = std::move(entries); });
    EXPECT_EQ(served.size(), 2u) << "a fresh list is delivered before fetch returns";
    EXPECT_EQ(server().asked().size(), 1u);

    advance(1);
    served.clear();
    index.fetch([&](auto entries) { served = std::move(entries); });
    EXPECT_TRUE(served.empty());
    runUntilIdle();
    EXPECT_EQ(served.size(), 2u);
    EXPECT_EQ(server().asked().size(), 2u) << "at 3600 s the index is downloaded again";
}

TEST_F(CommunityIndexTest, AnythingButAnIndexDeliversNothingAndKeepsTheOldList) {
    server().serve("/presets/index.json", fixture("community-index.json"));
    CommunityIndex index(server().base());
    ASSERT_EQ(fetched(index)->size(), 2u);
    const platform::Date keptAt = index.cached()->at;

    struct Case {
        const char* name;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {"an error page", "<html>Internal Server Error</html>", 500},
        {"one entry lacks its file", fixture("community-index-bad-entry.json"), 200},
        {"an object instead of a list", R"({"presets": []})", 200},
        {"nesting past the cap", std::string(100000, '[') + std::string(100000, ']'), 200},
        {"an empty list", "[]", 200},
        {"an empty body", "", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().clear();
        advance(3600);
        server().serve("/presets/index.json", c.body, c.status);
        auto entries = fetched(index);
        ASSERT_TRUE(entries.has_value());
        EXPECT_TRUE(entries->empty());
        EXPECT_TRUE(log().contains("[COMMUNITY] index: 0 presets"));
        EXPECT_EQ(index.cached()->at, keptAt) << "neither set nor cleared";
        EXPECT_EQ(index.cached()->entries.size(), 2u);
    }
}

TEST_F(CommunityIndexTest, AnUnreachableServiceDeliversNothing) {
    std::string closed;
    {
        platform::testing::LoopbackHttpServer gone;
        ASSERT_TRUE(gone.start());
        closed = gone.url("/presets/");
    }
    CommunityIndex index(closed);
    auto entries = fetched(index);
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->empty());
    EXPECT_FALSE(index.cached().has_value());
}

TEST_F(CommunityIndexTest, APresetIsFetchedFromItsEncodedNameUnderTheBase) {
    server().serve("/presets/Mail Kit.json", fixture("preset-mail-kit.json"));
    server().serve("/presets/broken.json", "{\"schema\": 1}");
    CommunityIndex index(server().base());

    auto preset = fetchedPreset(index, "Mail Kit.json");
    ASSERT_TRUE(preset.has_value());
    EXPECT_EQ(preset->name, "Mail kit");
    EXPECT_EQ(labels(preset->pills), (std::vector<std::string>{"Send", "Reply"}));
    EXPECT_EQ(server().asked().back(), "/presets/Mail Kit.json");

    EXPECT_FALSE(fetchedPreset(index, "broken.json").has_value())
        << "a file that does not read delivers nothing";
}

TEST_F(CommunityIndexTest, AHostileFileNameIsNeverFetched) {
    CommunityIndex index(server().base());
    for (const char* name : {"../index.json", "/etc/passwd", "https://evil.example/x.json",
                             "x.json?token=1", "sub/../../outside.json"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fetchedPreset(index, name).has_value());
        EXPECT_TRUE(
            log().contains("[COMMUNITY] preset file name refused: '" + std::string(name) + "'"));
    }
    EXPECT_TRUE(server().asked().empty());
}

TEST(CommunityPresetAddress, StaysInsideThePresetFolder) {
    const std::string base = "https://presets.example/community/main/";
    struct Case {
        const char* file;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        {"mail.json", base + "mail.json"},
        {"apps/Mail Kit.json", base + "apps/Mail%20Kit.json"},
        {"caf\xC3\xA9 & co.json", base + "caf%C3%A9%20%26%20co.json"},
        {"%2e%2e/x.json", base + "%252e%252e/x.json"},  // a literal name, not a way up
        {"..x/y..", base + "..x/y.."},
        {"", std::nullopt},
        {"..", std::nullopt},
        {"./x.json", std::nullopt},
        {"a/../../b.json", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"a//b.json", std::nullopt},
        {"https://evil.example/x.json", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"x.json?token=1", std::nullopt},
        {"x.json#part", std::nullopt},
        {"a\\..\\b.json", std::nullopt},
        {"a\nb.json", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CommunityIndex::presetURL(base, c.file), c.url) << c.file;
}

class CommunityIndexSchemeTest : public StoreTest {};

TEST_F(CommunityIndexSchemeTest, OnlyHttpsOrLoopbackIsEverAsked) {
    int asked = 0;
    http().route("GET", "http://presets.example/index.json", [&](const platform::HttpRequest&) {
        ++asked;
        return platform::HttpResult{platform::HttpResponse{200, "[]"}, {}};
    });
    CommunityIndex plain("http://presets.example/");
    std::optional<std::vector<CommunityIndex::Entry>> entries;
    plain.fetch([&](auto e) { entries = std::move(e); });
    runUntilIdle();
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->empty());
    EXPECT_EQ(asked, 0);

    const std::string built = CommunityIndex::shared().baseURL();
    EXPECT_EQ(built.rfind("https://", 0), 0u) << built;
    EXPECT_EQ(built.back(), '/');
    EXPECT_EQ(CommunityIndex::shared().indexURL(), built + "index.json");
}

}  // namespace
}  // namespace kestramond
