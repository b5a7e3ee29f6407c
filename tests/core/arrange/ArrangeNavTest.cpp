// The arrange navigator: the destinations it lists, in order, and the one being arranged.

#include "KestramondCore/arrange/ArrangeNav.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kestramond::testing {
namespace {

using Dest = ArrangeNav::Dest;
using App = ArrangeNav::App;

// Builds the expected list around the part that varies: apps go between universal and window, and
// the deck, when there is one, between apps and compass. The cases then spell out only what they
// are about.
std::vector<Dest> navFixed(std::vector<Dest> middle, bool deck = false) {
    std::vector<Dest> out{Dest::universal()};
    out.insert(out.end(), middle.begin(), middle.end());
    out.push_back(Dest::window());
    out.push_back(Dest::apps());
    if (deck) out.push_back(Dest::deck());
    out.push_back(Dest::compass());
    return out;
}

TEST(ArrangeNav, RowsListEveryMenuInDisplayOrder) {
    struct Case {
        const char* name;
        std::vector<App> apps;
        bool hasDeck;
        // The destination being arranged can add a row of its own, so that the navigator never
        // lacks the entry it has to mark.
        std::optional<Dest> current;
        std::vector<Dest> rows;
    };
    // The ids run against the names on purpose: alpha, Bravo, Charlie belong to com.z, com.m,
    // com.a, so sorting by id would fail. The app listed twice counts as Zeta and lands after
    // Middle; under Alpha it would come first. An arranged app that is not in the list has no
    // name, so Music.app sorts by its id between Mail and Notes. For the accented names, folding
    // case leaves the second letters to decide, a before c, while comparing raw characters would
    // put the capital É first.
    const Case cases[] = {
        {"nothing but the fixed menus", {}, false, Dest::universal(), navFixed({})},
        {"a deck", {}, true, std::nullopt, navFixed({}, true)},
        {"no deck, but the deck is arranged", {}, false, Dest::deck(), navFixed({}, true)},
        {"the arranged app is listed under its bundle id",
         {},
         false,
         Dest::context("com.b"),
         navFixed({Dest::context("com.b")})},
        {"sorted by name regardless of case",
         {{"com.z", "alpha"}, {"com.a", "Charlie"}, {"com.m", "Bravo"}},
         false,
         std::nullopt,
         navFixed({Dest::context("com.z"), Dest::context("com.m"), Dest::context("com.a")})},
        {"names equal but for case: by bundle id",
         {{"com.y", "Mail"}, {"com.x", "mail"}},
         false,
         std::nullopt,
         navFixed({Dest::context("com.x"), Dest::context("com.y")})},
        {"an app listed twice shows once, under its first name",
         {{"com.b", "Zeta"}, {"com.a", "Middle"}, {"com.b", "Alpha"}},
         false,
         std::nullopt,
         navFixed({Dest::context("com.a"), Dest::context("com.b")})},
        {"the arranged app among the others sorts under its id as its name",
         {{"com.a", "Mail"}, {"com.c", "Notes"}},
         false,
         Dest::context("Music.app"),
         navFixed({Dest::context("com.a"), Dest::context("Music.app"), Dest::context("com.c")})},
        {"the arranged app already listed is not added again",
         {{"com.a", "Mail"}},
         false,
         Dest::context("com.a"),
         navFixed({Dest::context("com.a")})},
        {"letters beyond ASCII compare without case",
         {{"com.e", "Éclair"}, {"com.f", "éa"}},
         false,
         std::nullopt,
         navFixed({Dest::context("com.f"), Dest::context("com.e")})},
    };
    // The comparison covers the whole list in order, so a missing, doubled or misplaced row fails
    // its case.
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeNav::rows(c.apps, c.hasDeck, c.current), c.rows) << c.name;
}

TEST(ArrangeNav, TheCurrentDestination) {
    struct Case {
        const char* name;
        RingKind kind;
        std::optional<std::string> app;
        bool compass;
        std::optional<Dest> dest;
    };
    // The compass flag is looked at before the kind, so a context ring with an app still gives the
    // compass. The app matters only for a context ring: the window case passes one and it is
    // ignored. A context ring that has no app gives no destination at all, not a context without
    // an id.
    const Case cases[] = {
        {"universal", RingKind::universal, std::nullopt, false, Dest::universal()},
        {"window", RingKind::window, "com.a", false, Dest::window()},
        {"apps", RingKind::apps, std::nullopt, false, Dest::apps()},
        {"deck", RingKind::deck, std::nullopt, false, Dest::deck()},
        {"compass", RingKind::compass, std::nullopt, false, Dest::compass()},
        {"a context ring", RingKind::context, "com.a", false, Dest::context("com.a")},
        {"a context ring without its app", RingKind::context, std::nullopt, false, std::nullopt},
        {"a context ring with an empty id", RingKind::context, "", false, std::nullopt},
        {"the compass flag wins", RingKind::context, "com.a", true, Dest::compass()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeNav::current(c.kind, c.app, c.compass), c.dest) << c.name;
    EXPECT_EQ(Dest::context("com.a").bundleId, "com.a");
    // Only context destinations carry an id. For the fixed ones it is absent, which is how callers
    // can tell them apart from apps.
    EXPECT_EQ(Dest::deck().bundleId, std::nullopt);
}

TEST(ArrangeNav, DestinationsHashByCaseAndBundleId) {
    const std::hash<Dest> hash;
    // This collects the hash values themselves, not the destinations, so two destinations that
    // share a hash would leave fewer than seven. That is stricter than an unordered container
    // needs, since containers cope with collisions.
    std::unordered_set<std::size_t> seen;
    for (const Dest& d : {Dest::universal(), Dest::window(), Dest::apps(), Dest::deck(),
                          Dest::compass(), Dest::context("com.a"), Dest::context("com.b")})
        seen.insert(hash(d));
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(hash(Dest::context("com.a")), hash(Dest::context("com.a")));
    // Here equality has to agree with the hash: the repeated context is recognised as the same
    // key, and three entries become two.
    const std::unordered_set<Dest> set{Dest::universal(), Dest::context("com.a"),
                                       Dest::context("com.a")};
    EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace kestramond::testing
