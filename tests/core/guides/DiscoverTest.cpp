// The discover tours: their order, lookups, progress and the next tour.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "KestramondCore/guides/Discover.h"

namespace kestramond {
namespace {

using Kind = GestureDemo::Kind;

// This test verifies the table: six tours in order, each with its film and lesson page, unique
// ids and signals.
TEST(DiscoverTest, TheSixToursInOrder) {
    struct Row {
        const char* id;
        Kind film;
        const char* signal;
        std::optional<int> setupStep;
    } rows[] = {{"open", Kind::tapOpen, "mod-tap", 1},
                {"swipe", Kind::holdKeySwipe, "mod-flick", 2},
                {"arrows", Kind::directionKeys, "key-arrow", 3},
                {"alternates", Kind::altLayer, "practice-alt", std::nullopt},
                {"folders", Kind::folderBloom, "practice-folder", std::nullopt},
                {"layers", Kind::layerFlight, "practice-layer", std::nullopt}};
    ASSERT_EQ(Discover::tours().size(), std::size(rows));
    std::set<std::string> ids, signals;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Discover::Tour& tour = Discover::tours()[i];
        EXPECT_EQ(tour.id, rows[i].id);
        EXPECT_EQ(tour.film, rows[i].film) << tour.id;
        EXPECT_EQ(tour.signal, rows[i].signal) << tour.id;
        EXPECT_EQ(tour.setupStep, rows[i].setupStep) << tour.id;
        EXPECT_NE(tour.verb.find("%@"), std::string::npos) << tour.id;
        ids.insert(tour.id);
        signals.insert(tour.signal);
    }
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(signals.size(), 6u);
    EXPECT_EQ(Discover::tour("alternates")->title, "⌥ alternates");
    EXPECT_EQ(Discover::tour("arrows")->verb, "Tap %@, press an arrow, let go");
}

// This test verifies the lookups (exact, case-sensitive), the progress that counts only known
// tours, and the next tour by order, not count.
TEST(DiscoverTest, LookupsProgressAndNext) {
    EXPECT_FALSE(Discover::tour("Open"));
    EXPECT_EQ(Discover::tourSignal("practice-layer")->id, "layers");
    EXPECT_FALSE(Discover::tourSignal("layers"));

    EXPECT_EQ(Discover::progress({"open", "someday"}), (std::pair<int, int>{1, 6}));
    EXPECT_DOUBLE_EQ(Discover::fraction({"open", "someday"}), 1.0 / 6);
    EXPECT_EQ(Discover::progress({}), (std::pair<int, int>{0, 6}));

    struct Case {
        std::set<std::string> done;
        std::optional<std::string> next;
    } cases[] = {
        {{}, "open"},
        {{"open", "swipe"}, "arrows"},
        {{"swipe"}, "open"},
        {{"open", "swipe", "arrows", "alternates", "folders"}, "layers"},
        {{"open", "swipe", "arrows", "alternates", "folders", "layers", "extra"}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto next = Discover::next(c.done);
        EXPECT_EQ(next ? std::optional<std::string>(next->id) : std::nullopt, c.next);
    }
    EXPECT_EQ(Discover::progress(cases[4].done), (std::pair<int, int>{6, 6}));
}

}  // namespace
}  // namespace kestramond
