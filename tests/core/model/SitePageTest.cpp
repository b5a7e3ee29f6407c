/*
 * Pins how a web page becomes a pill: the short name it gets, the form in which its link is stored
 * and compared, and the text under which the origin of the name is saved. A name is looked for in
 * the page title, then the window title, then the domain, and the source that supplied it is
 * returned with it. Links are tidied only where this can't change the page they lead to.
 */
#include "KestramondCore/model/SitePage.h"

#include <gtest/gtest.h>

namespace kestramond {
namespace {

using Source = SitePage::NameSource;
using Text = std::optional<std::string>;

TEST(SitePage, LabelsTakeThePageTitleThenTheWindowThenTheDomain) {
    struct Case {
        const char* name;
        Text title, windowTitle, appName;
        std::string url;
        std::optional<SitePage::Label> label;
    };
    const std::string mail = "https://mail.example.com/inbox";
    // Blanks are tidied before a title is judged, so "  untitled " is rejected like "Untitled".
    // The app's name is cut from the end of a window title in any letter case, together with the
    // separator before it. A title that is nothing but that ending stays, since cutting it would
    // leave no name.
    const Case cases[] = {
        {"the page's own title", "Inbox (3)", "Whatever — Mail", "Mail", mail,
         SitePage::Label{"Inbox (3)", Source::page}},
        {"an empty title falls to the window title less the app", "", "Inbox — Mail", "Mail", mail,
         SitePage::Label{"Inbox", Source::window}},
        {"Untitled, with blanks, and a window titled as the app", "  untitled ", "Mail", "Mail",
         mail, SitePage::Label{"mail.example.com", Source::domain}},
        {"a title that is only a link", "HTTPS://mail.example.com", "Inbox | Mail", "mail", mail,
         SitePage::Label{"Inbox", Source::window}},
        {"a notion link as title", "notion://x", std::nullopt, std::nullopt, mail,
         SitePage::Label{"mail.example.com", Source::domain}},
        {"line breaks and runs of blanks become one blank", "  Big\n\n  news\t today ", "", "",
         mail, SitePage::Label{"Big news today", Source::page}},
        {"exactly 20 characters stay whole", "abcdefghijklmnopqrst", "", "", mail,
         SitePage::Label{"abcdefghijklmnopqrst", Source::page}},
        {"21 characters become 19 and an ellipsis", "abcdefghijklmnopqrstu", "", "", mail,
         SitePage::Label{"abcdefghijklmnopqrs…", Source::page}},
        {"no app name leaves the window title whole", std::nullopt, " Inbox — Mail ", "", mail,
         SitePage::Label{"Inbox — Mail", Source::window}},
        {"the em dash ending before the hyphen ending", "", "A - B — Mail", "MAIL", mail,
         SitePage::Label{"A - B", Source::window}},
        {"an ending as long as the title is not cut", "", " — Mail", "Mail", mail,
         SitePage::Label{"— Mail", Source::window}},
        {"the en dash ending", "", "Docs – Mail", "Mail", mail,
         SitePage::Label{"Docs", Source::window}},
        {"no domain: nothing whatever the titles say", "Page", "Window", "App",
         "file:///Users/me/page.html", std::nullopt},
        {"an undotted host has no domain", "Page", "", "", "http://localhost:8080/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SitePage::label(c.title, c.windowTitle, c.appName, c.url), c.label) << c.name;

    // Characters are user-perceived: a family of four is one.
    std::string family, cut;
    for (int i = 0; i < 21; ++i) family += "👩‍👩‍👧‍👦";
    for (int i = 0; i < 19; ++i) cut += "👩‍👩‍👧‍👦";
    // Each family is seven code points, so a limit counted in code points or bytes would cut
    // inside an emoji. Here 21 characters become 19 and the ellipsis. The result can be read
    // without a check because this link has a domain.
    EXPECT_EQ(SitePage::label(family, "", "", mail)->name, cut + "…");
}

TEST(SitePage, CanonicalLinks) {
    struct Case {
        const char* link;
        const char* canonical;
    };
    // Scheme and host lose their capitals, but path, query and fragment keep theirs because case
    // can matter there. A slash is dropped only when it is the whole path, so "/Docs/" and "//"
    // stay. Text that is no link is just trimmed.
    const Case cases[] = {
        {"HTTPS://Example.COM/", "https://example.com"},
        {"  https://Example.com/Docs/ \n", "https://example.com/Docs/"},
        {"https://Example.com?Q=A", "https://example.com?Q=A"},
        {"https://Example.com#Top", "https://example.com#Top"},
        {"https://Example.com//", "https://example.com//"},
        {"  Not A Link ", "Not A Link"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SitePage::canonical(c.link), c.canonical) << c.link;

    EXPECT_TRUE(SitePage::sameLink("HTTPS://EXAMPLE.com/", "https://example.com"));
    EXPECT_FALSE(SitePage::sameLink("https://example.com/A", "https://example.com/a"));
    // Two blank links are not the same link, so pills without one don't match each other.
    EXPECT_FALSE(SitePage::sameLink("  ", ""));
    EXPECT_EQ(SitePage::capturable("https://www.example.com/x"), "example.com");
    EXPECT_EQ(SitePage::capturable("mailto:me@example.com"), std::nullopt);
}

TEST(SitePage, NameSourcesReadTheirRawTexts) {
    for (Source s : {Source::page, Source::window, Source::domain})
        EXPECT_EQ(SitePage::fromString(SitePage::toString(s)), s);
    EXPECT_EQ(SitePage::toString(Source::window), "window");
    // Reading is case-sensitive.
    EXPECT_EQ(SitePage::fromString("Page"), std::nullopt);
}

}  // namespace
}  // namespace kestramond
