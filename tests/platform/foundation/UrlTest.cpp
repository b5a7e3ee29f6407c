#include "Platform/foundation/Url.h"

#include <gtest/gtest.h>

namespace {

namespace url = platform::url;

TEST(Url, OnlyAbsoluteURLsWithAStrictSchemeAndLegalCharactersPass) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case& c : {
             Case{"https://example.com/a?b=c#d", true},
             Case{"mailto:robin@example.com", true},
             Case{"x-man-page://ls", true},
             Case{"notion://www.notion.so/Plan%20A", true},
             Case{"shortcuts://run-shortcut?name=A%26B", true},
             Case{"example.com", false},           // no scheme
             Case{"-a https://x", false},          // reads as an option
             Case{"1http://x", false},             // a scheme starts with a letter
             Case{":nothing", false},              // empty scheme
             Case{"https://a b", false},           // a space
             Case{"https://x/%zz", false},         // a broken escape
             Case{"https://x/%2", false},          // a cut escape
             Case{"https://x/\"quoted\"", false},  // characters no URL holds
             Case{"https://caf\xC3\xA9.fr", false},
             Case{"", false},
         }) {
        EXPECT_EQ(url::isValid(c.text), c.valid) << c.text;
    }
}

TEST(Url, HostsOfURLsWithAnAuthority) {
    struct Case {
        const char* text;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://Example.COM/path?q#f", "Example.COM"},
        {"https://user:pw@docs.example.com:8443", "docs.example.com"},
        {"https://a&sz=1.com/", "a&sz=1.com"},
        {"http://[::1]:8080/x", "[::1]"},
        {"https://example.com:", "example.com"},
        {"https://example.com:80x", std::nullopt},
        {"https://", std::nullopt},
        {"https:///path", std::nullopt},
        {"mailto:me@example.com", std::nullopt},
        {"https://exa mple.com", std::nullopt},
        {"https://[::1", std::nullopt},
        {"https://[::1]x", std::nullopt},
        {"example.com", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::url::host(c.text), c.host) << c.text;
}

TEST(Url, PercentEncodingKeepsOnlyUnreservedAndAllowedCharacters) {
    EXPECT_EQ(url::percentEncode("Salt & Pepper=1+2"), "Salt%20%26%20Pepper%3D1%2B2");
    EXPECT_EQ(url::percentEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(url::percentEncode("Caf\xC3\xA9"), "Caf%C3%A9");
    EXPECT_EQ(url::percentEncode("/a b/c", "/"), "/a%20b/c");
}

TEST(Url, FileURLsOfFilesAndFolders) {
    EXPECT_EQ(url::fileURL("/Users/robin/a b.txt", false), "file:///Users/robin/a%20b.txt");
    EXPECT_EQ(url::fileURL("/Users/robin", true), "file:///Users/robin/");
    EXPECT_EQ(url::fileURL("/Users/robin/", true), "file:///Users/robin/");
    EXPECT_EQ(url::fileURL("/tmp/50%#1", false), "file:///tmp/50%25%231");
}

TEST(Url, FilePathsReadBackFromFileURLs) {
    struct Case {
        const char* url;
        std::optional<std::filesystem::path> path;
    };
    const Case cases[] = {
        {"file:///Applications/Notes.app/", "/Applications/Notes.app"},
        {"file:///Users/robin/a%20b.txt", "/Users/robin/a b.txt"},
        {"file:///tmp/50%25%231", "/tmp/50%#1"},
        {"file:///tmp/odd%2", "/tmp/odd%2"},  // a broken escape stays as written
        {"file:///", "/"},
        {"https://example.com/a", std::nullopt},
        {"file://relative", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(url::filePath(c.url), c.path) << c.url;
    EXPECT_EQ(url::filePath(url::fileURL("/Users/robin/ä ö", true)), "/Users/robin/ä ö");
}

}  // namespace
