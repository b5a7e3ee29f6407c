// What copied text offers: one web or Notion link, or files by their paths.

#include "KestramondCore/library/ClipSuggest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestramond {
namespace {

using S = ClipSuggest::Suggestion;
using F = ClipSuggest::FileSuggestion;

TEST(ClipSuggestParse, LinksFromCopiedText) {
    // 32 hex digits, which a Notion label drops from the end of the page name. If nothing else is
    // left, the label falls back to "Notion".
    const std::string id = "0123456789abcdef0123456789abcdef";
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::optional<S> expected;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt},
        {"blank", "  \n \u2003", std::nullopt},
        {"blanks around, www host", "  https://www.example.com/a?b=1 \n",
         S{false, "https://www.example.com/a?b=1", "example.com"}},
        {"only one www. goes", "https://www.www.a.com", S{false, "https://www.www.a.com", "www.a.com"}},
        {"two links", "https://a.com https://b.com", std::nullopt},
        {"one link among words", "see https://a.com now", S{false, "https://a.com", "a.com"}},
        {"one link among lines", "notes:\n\thttp://a.com/x\nend", S{false, "http://a.com/x", "a.com"}},
        {"words without a link", "see this now", std::nullopt},
        {"a link and a ftp link among words", "ftp://x.com and https://a.com",
         S{false, "https://a.com", "a.com"}},
        {"no scheme", "example.com", std::nullopt},
        {"other scheme", "ftp://example.com/x", std::nullopt},
        {"no host", "https:example", std::nullopt},
        {"capitals kept in the url, not in the label", "HTTPS://WWW.Example.COM/Path",
         S{false, "HTTPS://WWW.Example.COM/Path", "example.com"}},
        {"host of 21 characters", "https://www.abcdefghijklmnop.comm",
         S{false, "https://www.abcdefghijklmnop.comm", "abcdefghijklmnop.co…"}},
        {"host of 20 characters", "https://abcdefghijklmnop.com",
         S{false, "https://abcdefghijklmnop.com", "abcdefghijklmnop.com"}},
        {"notion app link", "notion://www.notion.so/team/Road-Map-" + id,
         S{true, "https://www.notion.so/team/Road-Map-" + id, "Road Map"}},
        {"NOTION scheme in capitals", "NOTION://notion.so/Plan-" + id,
         S{true, "https://notion.so/Plan-" + id, "Plan"}},
        {"notion site id only", "https://acme.notion.site/" + id,
         S{true, "https://acme.notion.site/" + id, "Notion"}},
        {"notion without path", "https://www.notion.so", S{true, "https://www.notion.so", "Notion"}},
        {"notion host in capitals", "https://WWW.NOTION.SO/Doc", S{true, "https://WWW.NOTION.SO/Doc", "Doc"}},
        {"a word running into the domain", "https://notnotion.so/Page",
         S{false, "https://notnotion.so/Page", "notnotion.so"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipSuggest::parse(c.text), c.expected);
    }
}

// The label comes from the last path part, without query, fragment or trailing slash. Percent
// escapes are decoded, runs of "-" and "_" become one space, and a closing hex id is dropped. The
// cut to 19 characters is not trimmed: "Quarterly Planning " keeps its space before the "…".
TEST(ClipSuggestParse, NotionLabels) {
    struct Case {
        const char* url;
        const char* label;
    } cases[] = {
        {"https://www.notion.so/team/Road-Map-0123456789abcdef0123456789abcdef", "Road Map"},
        {"https://www.notion.so/team/Road-Map-0123456789abcdef0123456789abcdef/", "Road Map"},
        {"https://www.notion.so/0123456789abcdef0123456789abcdef", "Notion"},
        {"https://www.notion.so/", "Notion"},
        {"https://www.notion.so", "Notion"},
        {"https://www.notion.so/Plan-0123456789abcde", "Plan 0123456789abcde"},  // 15 digits stay
        {"https://www.notion.so/Plan-0123456789abcdef", "Plan"},                 // 16 go
        {"https://www.notion.so/Q3_goals--draft-0123456789abcdef", "Q3 goals draft"},
        {"https://www.notion.so/Caf%C3%A9-plan", "Café plan"},
        {"https://www.notion.so/Team/Quarterly-Planning-Review-Notes?pvs=4",
         "Quarterly Planning …"},
        {"https://www.notion.so/a-b-c#block", "a b c"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClipSuggest::notionLabel(c.url), c.label) << c.url;
}

TEST(ClipSuggestParse, LabelsCountUserPerceivedCharacters) {
    // 21 flags: each is one character of eight bytes.
    std::string flags;
    // Each flag is two code points of four bytes, so 21 flags are 42 code points and 168 bytes.
    // Counting either of those would cut far too early or split a flag.
    for (int i = 0; i < 21; ++i) flags += "\U0001F1EB\U0001F1F7";
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += "\U0001F1EB\U0001F1F7";
    EXPECT_EQ(ClipSuggest::cutLabel(flags), nineteen + "…");
    // Twenty flags fit the limit and come back without an ellipsis.
    EXPECT_EQ(ClipSuggest::cutLabel(nineteen + "\U0001F1EB\U0001F1F7"), nineteen + "\U0001F1EB\U0001F1F7");
}

TEST(ClipSuggestParse, FilesOnePerLine) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        // No file gives an empty list, where parse gives nullopt. Order and repeats are kept.
        std::vector<F> files;
    } cases[] = {
        {"nothing", std::nullopt, {}},
        {"absolute and home paths", "/tmp/Report.pdf\n~/Notes/plan.md",
         {{"/tmp/Report.pdf", "Report"}, {"~/Notes/plan.md", "plan"}}},
        {"quotes go, inner spaces stay", "  '/tmp/My Notes.txt'\t\n\"/a/b c\"",
         {{"/tmp/My Notes.txt", "My Notes"}, {"/a/b c", "b c"}}},
        {"file url decoded", "file:///tmp/My%20Dir/", {{"/tmp/My Dir", "My Dir"}}},
        {"FILE url in capitals", "FILE:///tmp/a.txt", {{"/tmp/a.txt", "a"}}},
        {"relative path", "relative/x.txt", {}},
        {"two apostrophes alone", "''", {}},
        {"one apostrophe", "'", {}},
        {"a dot file keeps its name", "/a/.bashrc", {{"/a/.bashrc", ".bashrc"}}},
        {"repeats kept", "/a/x\n/a/x", {{"/a/x", "x"}, {"/a/x", "x"}}},
        {"every newline kind", "/a/1\r\n/a/2\v/a/3\f/a/4\u0085/a/5\u2028/a/6\u2029/a/7",
         {{"/a/1", "1"}, {"/a/2", "2"}, {"/a/3", "3"}, {"/a/4", "4"}, {"/a/5", "5"},
          {"/a/6", "6"}, {"/a/7", "7"}}},
        {"only spaces and tabs are trimmed", "\u00a0/a/x", {}},
        {"trailing slashes ignored for the label", "/Users/me/Projects//", {{"/Users/me/Projects//", "Projects"}}},
        {"the root has no name", "/", {}},
        {"tilde folder", "~/", {{"~/", "~"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClipSuggest::parseFiles(c.text), c.files);
    }
}

}  // namespace
}  // namespace kestramond
