#include "KestramondCore/editor/PillInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestramond {
namespace {

TEST(PillInput, MatchScoresRankEqualThenPrefixWordSubstringAbbreviationTypo) {
    struct Case {
        const char* name;
        const char* query;
        std::optional<double> score;
    };
    const double r3 = 0.09 * 3 / 16;  // three letters of "visualstudiocode"
    const Case cases[] = {
        {"Visual Studio Code", " visual  STUDIO code", 1.0},
        {"Visual Studio Code", "VisualStudioCode", 1.0},
        {"Visual Studio Code", "vis", 0.9 + r3},
        {"Visual Studio Code", "stu", 0.8 + r3},
        {"Visual Studio Code", "sua", 0.7 + r3},
        {"Visual Studio Code", "vsc", 0.65},
        {"abcd", "ac", 0.3 + 0.35 * 0.5},
        {"Google Chrome", "g c", 0.65},
        {"ab", "ax", std::nullopt},
        {"Safari", "safarx", 0.20},
        {"Microsoft Word", "wrod", 0.20},
        {"Notes", "notse", 0.20},
        {"Notes", "nxtxs", std::nullopt},
        {"Calendar", "calendra", 0.20},
        {"Calendar", "kalendra", 0.15},  // a wrong first letter and a swap: two edits
        {"Calendar", "kal", 0.20},           // three letters allow one edit
        {"Calendar", "kxl", std::nullopt},   // but not two
        {"Numbers", "numbrs", 0.3 + 0.35 * 5 / 6},  // a near abbreviation before a typo
        {"Mail", "", std::nullopt},
        {"Mail", " \t\n", std::nullopt},
        {"Café Olé", "olé", 0.8 + 0.09 * 3 / 7},
    };
    for (const auto& c : cases) {
        auto score = PillInput::matchScore(c.name, c.query);
        ASSERT_EQ(score.has_value(), c.score.has_value()) << c.name << " / " << c.query;
        if (score) {
            EXPECT_NEAR(*score, *c.score, 1e-9) << c.name << " / " << c.query;
        }
    }
}

// This test verifies that ASCII text, scored on its bytes, scores as its characters do: a
// trailing no-break space (white space, which changes no score) sends the same pair through the
// characters instead. A carriage return and line feed are one character either way.
TEST(PillInput, AsciiScoresAsItsCharactersDo) {
    const std::string nbsp = "\u00A0";
    const char* const names[] = {"Visual Studio Code", "Google Chrome", "Calendar", "Notes pill 12",
                                 "a-b c_d", "Numbers",   "Two\r\nLines", "x"};
    const char* const queries[] = {"vis", "g c", "kal", "notse", "calendra", "np1",
                                   "bc",  "lines", "o\r\nl", "X", "numbrs", "wo\rl"};
    for (const std::string name : names)
        for (const std::string query : queries) {
            const auto score = PillInput::matchScore(name, query);
            EXPECT_EQ(score, PillInput::matchScore(name + nbsp, query)) << name << " / " << query;
            EXPECT_EQ(score, PillInput::matchScore(name, query + nbsp)) << name << " / " << query;
        }
}

TEST(PillInput, AbbreviationsPreferWordStartsAndCountRuns) {
    using Chars = std::vector<PillInput::Character>;
    struct Case {
        Chars query;
        const char* name;
        std::optional<double> share;
    };
    const Case cases[] = {
        {{"v", "s", "c"}, "Visual Studio Code", 1.0},
        {{"v", "i", "s"}, "Visual Studio Code", 1.0},  // a run after a word start
        {{"a", "c"}, "abcd", 0.5},
        {{"a", "z"}, "abcd", std::nullopt},
        {{"c", "a"}, "abcd", std::nullopt},  // in order only
    };
    for (const auto& c : cases) EXPECT_EQ(PillInput::abbreviation(c.query, c.name), c.share);
}

TEST(PillInput, EditDistanceCountsASwapOnce) {
    using Chars = std::vector<PillInput::Character>;
    EXPECT_EQ(PillInput::editDistance({"a", "b"}, {"b", "a"}), 1);
    EXPECT_EQ(PillInput::editDistance({}, {"x", "y", "z"}), 3);
    EXPECT_EQ(PillInput::editDistance({"k", "i", "t"}, {}), 3);
    EXPECT_EQ(PillInput::editDistance(Chars{"k", "i", "t", "t", "e", "n"},
                                      Chars{"s", "i", "t", "t", "i", "n", "g"}),
              3);
    EXPECT_EQ(PillInput::editDistance({"a", "b", "c"}, {"c", "a"}), 3);  // no swap across an edit
}

// This test verifies guesses: links (a bare domain gets "https://"), one file path, and nothing
// for plain words, file names, two paths or two links.
TEST(PillInput, GuessesLinksAndOneFile) {
    struct Case {
        const char* text;
        std::optional<std::string> kind;
        std::string value;
    };
    const Case cases[] = {
        {"  https://example.com/a  ", "url", "https://example.com/a"},
        {"example.com/docs?q=1", "url", "https://example.com/docs?q=1"},
        {"my-site.co", "url", "https://my-site.co"},
        {"notes.txt", std::nullopt, ""},
        {"hello", std::nullopt, ""},
        {"/Users/me/Report.pdf", "file", "/Users/me/Report.pdf"},
        {"/a/one.txt\n/b/two.txt", std::nullopt, ""},
        {"see https://a.example and https://b.example", std::nullopt, ""},
        {"https://www.notion.so/Plan-0123456789abcdef0123456789abcdef", "notion",
         "https://www.notion.so/Plan-0123456789abcdef0123456789abcdef"},
    };
    for (const Case& c : cases) {
        const auto g = PillInput::guess(c.text);
        EXPECT_EQ(g ? std::optional<std::string>(g->actionType) : std::nullopt, c.kind) << c.text;
        if (g) {
            EXPECT_EQ(g->value, c.value) << c.text;
        }
    }
    EXPECT_EQ(PillInput::guess("/Users/me/Report.pdf")->label, "Report");
    for (const char* none : {"word", "~/x.com", "a..com", "a.c0m", "", "report.JSON", "a.b",
                             ".hidden.com", "a b.com", "x_y.com"})
        EXPECT_FALSE(PillInput::bareDomain(none)) << none;
    EXPECT_EQ(PillInput::bareDomain("münchen.de/straße"), "https://münchen.de/straße");
    EXPECT_EQ(PillInput::bareDomain("a-b.example.org/p?q=1"), "https://a-b.example.org/p?q=1");
    EXPECT_EQ(PillInput::fileExtensions().size(), 28u);
}

// This test verifies automatic names by kind: four words of pasted text, the app a script
// tells, a first line, nothing for white space or a hotkey.
TEST(PillInput, AutomaticNames) {
    struct Case {
        const char* kind;
        const char* value;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"paste", "one two three four five", "one two three four"},
        {"paste", "alphabet soupcan wonderful gardens x", "alphabet soupcan wo…"},
        {"applescript", "tell application \"Music\" to play", "Music"},
        {"applescript", "\n  set x to 1\nbeep", "set x to 1"},
        {"shell", "\n\n  ls -la \n", "ls -la"},
        {"shortcut", "  Morning Routine ", "Morning Routine"},
        {"file", "/tmp/Plan.md", "Plan"},
        {"url", "https://github.com/x", PillInput::guess("https://github.com/x")->label},
        {"paste", " \n ", std::nullopt},
        {"hotkey", "cmd+k", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PillInput::autoName(c.kind, c.value), c.name) << c.value;
}

}  // namespace
}  // namespace kestramond
