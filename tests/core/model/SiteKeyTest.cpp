/*
 * Pins how the app or site a pill set belongs to is named. An explicit id or the pointer's id
 * gives the target, a page address is reduced to its domain, and app id and domain are joined into
 * one key that can be split again.
 */
#include "KestramondCore/model/SiteKey.h"

#include <gtest/gtest.h>

#include "KestramondCore/model/SessionTarget.h"

namespace kestramond {
namespace {

TEST(SessionTarget, ExplicitThenPointer) {
    using Id = std::optional<std::string>;
    struct Case {
        Id explicitId, pointer, expected;
    };
    // An empty id counts as absent, so the second row falls through to "com.b".
    const Case cases[] = {
        {"com.a", "com.b", "com.a"},
        {"", "com.b", "com.b"},
        {std::nullopt, "com.b", "com.b"},
        {"", "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SessionTarget::resolve(c.explicitId, c.pointer), c.expected);
        EXPECT_EQ(SessionTarget::hasTarget(c.explicitId, c.pointer), c.expected.has_value());
    }
}

TEST(SiteKey, DomainFromAnAddress) {
    struct Case {
        const char* address;
        std::optional<std::string> domain;
    };
    const Case cases[] = {
        {"https://www.github.com/org/repo?tab=1", "github.com"},
        {"  HTTP://User:pw@Docs.Example.COM:8443/a#frag \n", "docs.example.com"},
        {"https://www.www.example.org", "www.example.org"},
        {"https://a.b/c@d.e", "a.b"},
        {"https://example.org?x=1", "example.org"},
        {"https://example.org#top", "example.org"},
        {"ftp://example.org", std::nullopt},
        {"example.org/path", std::nullopt},
        {"https://localhost:3000", std::nullopt},
        {"https://.example.org", std::nullopt},
        {"https://example.org.", std::nullopt},
        {"https://", std::nullopt},
        {"   ", std::nullopt},
        {"\u00A0https://example.org\u2029", "example.org"},
    };
    for (const auto& c : cases) EXPECT_EQ(SiteKey::domain(c.address), c.domain) << c.address;
}

TEST(SiteKey, KeysSplitAndTheFolder) {
    std::string key = SiteKey::key("com.apple.Safari", "github.com");
    EXPECT_EQ(key, "com.apple.Safari@github.com");
    EXPECT_EQ(SiteKey::split(key), (SiteKey::Parts{"com.apple.Safari", "github.com"}));
    // The first "@" splits the key, and both sides must be non-empty.
    EXPECT_EQ(SiteKey::split("com.a@b@c.d"), (SiteKey::Parts{"com.a", "b@c.d"}));
    EXPECT_EQ(SiteKey::split("@github.com"), std::nullopt);
    EXPECT_EQ(SiteKey::split("com.a@"), std::nullopt);
    EXPECT_EQ(SiteKey::split("universal"), std::nullopt);

    // The folder shows when the first number is above zero and the second is below the third.
    EXPECT_FALSE(SiteKey::folderShows(0, 0, 8));
    EXPECT_TRUE(SiteKey::folderShows(2, 7, 8));
    EXPECT_FALSE(SiteKey::folderShows(2, 8, 8));
}

}  // namespace
}  // namespace kestramond
