// Favicons from memory, from disk and from the favicon service on the simulated desktop's HTTP
// routes (nothing is downloaded for real).

#include "Kestramond/actions/FaviconCache.h"

#include <gtest/gtest.h>

#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::Files;
using platform::sim::HttpRequested;

class FaviconCacheTest : public platform::testing::PlatformFixture {
protected:
    FaviconCache& cache() { return FaviconCache::shared(); }
    static std::string serviceUrl(const std::string& encodedHost) {
        return "https://www.google.com/s2/favicons?domain=" + encodedHost + "&sz=64";
    }
    // A 4 x 4 PNG of one colour.
    static std::string png(double red) {
        platform::drawing::RenderSurface surface({4, 4}, 1);
        surface.context().fill(platform::drawing::Path::rect({0, 0, 4, 4}),
                               platform::drawing::Color::rgb(red, 0, 0));
        return *surface.image().pngData();
    }
    void serve(const std::string& host, std::string body, long status = 200) {
        http().route("GET", serviceUrl(host), platform::HttpResponse{status, std::move(body)});
    }
    std::size_t requests() { return journal().effects<HttpRequested>().size(); }
};

TEST_F(FaviconCacheTest, HostsComeFromLinksOrBareHosts) {
    struct Case {
        const char* link;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://Docs.Example.com/a?b", "docs.example.com"},
        {"  Example.COM\t", "example.com"},
        {"example.com/path", "example.com"},
        {"http://user@example.com:8080", "example.com"},
        {"example.com\n", std::nullopt},  // line breaks are not trimmed
        {"   ", std::nullopt},
        {"https://", std::nullopt},
        {"not a link", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FaviconCache::host(c.link), c.host) << c.link;
}

// Two requests before the download ends start one download; its arrival raises the generation
// by one, fills memory and writes the file; then the icon answers at once.
TEST_F(FaviconCacheTest, OneDownloadPerHostAndItsArrivalIsCounted) {
    serve("example.com", png(1));
    EXPECT_FALSE(cache().icon("https://example.com/a"));
    EXPECT_FALSE(cache().icon("EXAMPLE.com"));
    EXPECT_EQ(cache().inflight, std::set<std::string>{"example.com"});
    runUntilIdle();
    ASSERT_EQ(requests(), 1u);
    EXPECT_EQ(journal().effects<HttpRequested>()[0].url, serviceUrl("example.com"));
    EXPECT_EQ(cache().generation(), 1);
    EXPECT_TRUE(cache().inflight.empty());
    const auto icon = cache().icon("example.com");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->pixelWidth(), 4);
    EXPECT_TRUE(Files::exists(cache().cacheDir / "example.com.png"));
    EXPECT_EQ(cache().cacheDir, home() / ".cache" / "Kestramond" / "Favicons");
    EXPECT_EQ(requests(), 1u);
}

TEST_F(FaviconCacheTest, AFailureWaitsThreeHundredSecondsWithoutTouchingTheDisk) {
    http().fail("GET", serviceUrl("example.com"), "no connection");
    EXPECT_FALSE(cache().icon("example.com"));
    runUntilIdle();
    EXPECT_EQ(cache().failedAt.count("example.com"), 1u);
    // A file that appears meanwhile is not even looked at.
    ASSERT_TRUE(Files::write(cache().cacheDir / "example.com.png", png(1)));
    advance(299);
    EXPECT_FALSE(cache().icon("example.com"));
    EXPECT_EQ(requests(), 1u);
    advance(1);
    EXPECT_TRUE(cache().icon("example.com"));  // now from the disk
    EXPECT_EQ(cache().generation(), 0);

    // A body that is not an image is a failure too, and so is a service answering HTML.
    serve("other.example", "<html>not found</html>", 404);
    cache().icon("other.example");
    runUntilIdle();
    EXPECT_EQ(cache().failedAt.count("other.example"), 1u);
    advance(300);
    serve("other.example", png(0.5));
    cache().icon("other.example");
    runUntilIdle();
    EXPECT_EQ(cache().failedAt.count("other.example"), 0u);
    EXPECT_EQ(cache().generation(), 1);
}

// A favicon on disk is not counted; a file that is not an image is downloaded again and replaced.
TEST_F(FaviconCacheTest, DiskHitsAreNotCountedAndBrokenFilesAreReplaced) {
    ASSERT_TRUE(Files::write(cache().cacheDir / "kept.example.png", png(1)));
    EXPECT_TRUE(cache().icon("https://kept.example"));
    EXPECT_EQ(cache().generation(), 0);
    EXPECT_EQ(requests(), 0u);

    ASSERT_TRUE(Files::write(cache().cacheDir / "broken.example.png", "<html>"));
    serve("broken.example", png(0.2));
    EXPECT_FALSE(cache().icon("broken.example"));
    runUntilIdle();
    EXPECT_EQ(cache().generation(), 1);
    auto stored = Files::read(cache().cacheDir / "broken.example.png");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(platform::drawing::Image::fromPngData(stored.bytes));
}

// The host goes into the query percent-encoded, so it cannot add query items; the service's host
// is a setting that names a host and nothing else.
TEST_F(FaviconCacheTest, TheQueryHoldsTheHostEncodedAndTheServiceIsASetting) {
    EXPECT_EQ(FaviconCache::fetchRequest("a&sz=1.com")->url, serviceUrl("a%26sz%3D1.com"));
    platform::UserDefaults::standard().set(FaviconCache::kServiceHostKey, "icons.example.org");
    EXPECT_EQ(FaviconCache::fetchRequest("example.com")->url,
              "https://icons.example.org/s2/favicons?domain=example.com&sz=64");
    for (const char* bad : {"evil.example/x?", "a b", "user@host"}) {
        platform::UserDefaults::standard().set(FaviconCache::kServiceHostKey, bad);
        EXPECT_FALSE(FaviconCache::fetchRequest("example.com")) << bad;
    }
    // A bad setting fails the download without a request.
    EXPECT_FALSE(cache().icon("example.com"));
    runUntilIdle();
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(cache().failedAt.count("example.com"), 1u);
    platform::UserDefaults::standard().set(FaviconCache::kServiceHostKey, "");
    EXPECT_EQ(FaviconCache::serviceHost(), FaviconCache::kDefaultServiceHost);
}

// A file write that fails leaves the old file whole and no temporary beside it; the favicon still
// serves this run from memory.
TEST_F(FaviconCacheTest, FaviconFilesAreReplacedWholeOrNotAtAll) {
    const auto file = cache().cacheDir / "example.com.png";
    ASSERT_TRUE(Files::write(file, "old"));
    serve("example.com", png(1));
    platform::FileFaults::inject(platform::FileOperation::rename, file);
    cache().icon("example.com");
    runUntilIdle();
    EXPECT_EQ(Files::read(file).bytes, "old");
    EXPECT_EQ(Files::list(cache().cacheDir), std::vector<std::string>{"example.com.png"});
    EXPECT_TRUE(cache().icon("example.com"));
    EXPECT_EQ(cache().generation(), 1);
}

}  // namespace
}  // namespace kestramond
