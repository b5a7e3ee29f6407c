// The arrange aims: each row's resting place, whether it glides, and the rule that chose it.

#include "KestramondCore/arrange/ArrangeAims.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using Rule = ArrangeAim::Rule;
using Channel = ArrangeAim::Channel;
using S = ArrangeSurface;

const platform::Uuid kAimsMain = uid("main");
const platform::Uuid kAimsAlt = uid("alt");

struct Expect {
    double angle;
    double radius;
    bool glide;
    Rule rule;
};

void expectTravel(const TravelAim& aim, const platform::Uuid& id, const Expect& e,
                  const std::string& name) {
    EXPECT_EQ(aim.angle, (ArrangeAim{S::root, id, Channel::angle, e.angle, e.glide, e.rule}))
        << name;
    EXPECT_EQ(aim.radius, (ArrangeAim{S::root, id, Channel::radius, e.radius, e.glide, e.rule}))
        << name;
    EXPECT_EQ(aim.rule(), e.rule) << name;
}

TEST(ArrangeAims, RuleNamesAreTheirRawValues) {
    for (Rule rule : {Rule::rootSeat, Rule::rootToShelf, Rule::rootAlt, Rule::rootAltToSeat,
                      Rule::fanSeat, Rule::fanAlt})
        EXPECT_EQ(ArrangeAim::ruleFromString(ArrangeAim::toString(rule)), rule);
    EXPECT_STREQ(ArrangeAim::toString(Rule::rootAltToSeat), "rootAltToSeat");
    EXPECT_EQ(ArrangeAim::ruleFromString("RootSeat"), std::nullopt);
}

TEST(ArrangeAims, RootMainPillsHeadForTheirSeatThePreviewOrTheShelf) {
    struct Case {
        const char* name;
        std::optional<SeatPreview> preview;
        std::optional<double> trade;
        bool dragged;
        Expect expect;
    };
    const Case cases[] = {
        {"at rest", std::nullopt, std::nullopt, false, {30, 100, true, Rule::rootSeat}},
        {"in the hand it jumps",
         std::nullopt,
         std::nullopt,
         true,
         {30, 100, false, Rule::rootSeat}},
        {"a trade replaces the seat", std::nullopt, 45, false, {45, 100, true, Rule::rootSeat}},
        {"previewed to seat 0", SeatPreview{0, false}, 45, false, {-90, 100, true, Rule::rootSeat}},
        {"previewed to seat 2",
         SeatPreview{2, false},
         std::nullopt,
         false,
         {0, 100, true, Rule::rootSeat}},
        {"previewed to seat 6, held",
         SeatPreview{6, false},
         std::nullopt,
         true,
         {180, 100, false, Rule::rootSeat}},
        {"seats are not reduced",
         SeatPreview{9, false},
         std::nullopt,
         false,
         {315, 100, true, Rule::rootSeat}},
        {"onto the shelf glides even held",
         SeatPreview{3, true},
         std::nullopt,
         true,
         {45, 170, true, Rule::rootToShelf}},
    };
    for (const Case& c : cases) {
        const RootAimRow row{kAimsMain, 30, 100, c.preview, c.trade, c.dragged, std::nullopt};
        expectTravel(ArrangeAims::rootMain(row, 170), kAimsMain, c.expect, c.name);
    }
}

TEST(ArrangeAims, RootParkedAlternativesStayOnTheShelfUntilPreviewedIntoASeat) {
    struct Case {
        const char* name;
        std::optional<SeatPreview> preview;
        bool dragged;
        Expect expect;
    };
    const Case cases[] = {
        {"parked", std::nullopt, false, {90, 170, true, Rule::rootAlt}},
        {"held and not previewed jumps", std::nullopt, true, {90, 170, false, Rule::rootAlt}},
        {"previewed along the shelf", SeatPreview{1, true}, false, {-45, 170, true, Rule::rootAlt}},
        {"previewed into seat 3 glides",
         SeatPreview{3, false},
         true,
         {45, 100, true, Rule::rootAltToSeat}},
    };
    for (const Case& c : cases) {
        const RootParkedAlt alt{kAimsAlt, 4, c.preview, c.dragged};
        expectTravel(ArrangeAims::rootParked(alt, 170, 100), kAimsAlt, c.expect, c.name);
    }
}

TEST(ArrangeAims, FolderRowsAimAnglesOnlyWithinTheirSeats) {
    const std::vector<double> seats{0, 10, 20, 30, 40, 50, 60, 70};
    struct Case {
        const char* name;
        SeatPreview placed;
        int row;
        bool dragged;
        std::optional<double> target;
        bool glide;
    };
    const Case cases[] = {
        {"on its placed seat", {2, false}, 5, false, 20, true},
        {"held jumps", {2, false}, 5, true, 20, false},
        {"a placed seat out of range falls back to its row", {9, false}, 5, false, 50, true},
        {"a negative placed seat too", {-1, false}, 3, false, 30, true},
        {"a row out of range has no aim", {2, false}, 8, false, std::nullopt, true},
        {"a negative row has no aim", {2, false}, -1, false, std::nullopt, true},
        {"onto the shelf has no aim", {2, true}, 5, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const FanAimRow row{kAimsMain, c.placed, c.row, c.dragged, std::nullopt};
        const std::optional<ArrangeAim> aim = ArrangeAims::fanMain(row, seats);
        if (!c.target) {
            EXPECT_EQ(aim, std::nullopt) << c.name;
            continue;
        }
        EXPECT_EQ(aim, (ArrangeAim{S::satellite, kAimsMain, Channel::angle, *c.target, c.glide,
                                   Rule::fanSeat}))
            << c.name;
    }

    EXPECT_EQ(ArrangeAims::fanParked({kAimsAlt, 3, false, false}, seats),
              (ArrangeAim{S::satellite, kAimsAlt, Channel::angle, 30, true, Rule::fanAlt}));
    EXPECT_EQ(ArrangeAims::fanParked({kAimsAlt, 3, true, false}, seats), std::nullopt);
    EXPECT_EQ(ArrangeAims::fanParked({kAimsAlt, 3, false, true}, seats), std::nullopt);
    EXPECT_EQ(ArrangeAims::fanParked({kAimsAlt, -1, false, false}, seats), std::nullopt);
    EXPECT_EQ(ArrangeAims::fanParked({kAimsAlt, 8, false, false}, seats), std::nullopt);
}

TEST(ArrangeAims, AllAimsComeInRowOrder) {
    EXPECT_TRUE(ArrangeAims::aims({}).empty());
    const auto id = [](const std::string& name) { return uid(name); };
    ArrangeAimState state;
    state.rootShelfRadius = 170;
    state.orbit = 100;
    state.root = {
        RootAimRow{id("r0"), -90, 100, std::nullopt, std::nullopt, false,
                   RootParkedAlt{id("p0"), 5, std::nullopt, false}},
        RootAimRow{id("r1"), -45, 100, std::nullopt, std::nullopt, false, std::nullopt},
    };
    state.fanSeatAngles = {0, 10, 20};
    state.fan = {
        FanAimRow{id("f0"), {1, false}, 0, false, FanParkedAlt{id("q0"), 2, false, false}},
        FanAimRow{id("f1"), {0, true}, 1, false, FanParkedAlt{id("q1"), 0, false, true}},
    };
    const auto names = [&](const std::vector<ArrangeAim>& aims) {
        std::vector<std::pair<platform::Uuid, Channel>> out;
        for (const ArrangeAim& a : aims) out.emplace_back(a.id, a.channel);
        return out;
    };
    using Named = std::vector<std::pair<platform::Uuid, Channel>>;
    state.rootAltsShown = true;
    EXPECT_EQ(names(ArrangeAims::aims(state)), (Named{{id("r0"), Channel::angle},
                                                      {id("r0"), Channel::radius},
                                                      {id("p0"), Channel::angle},
                                                      {id("p0"), Channel::radius},
                                                      {id("r1"), Channel::angle},
                                                      {id("r1"), Channel::radius},
                                                      {id("f0"), Channel::angle},
                                                      {id("q0"), Channel::angle}}));
    // Hidden root alternatives: exactly two aims per root row.
    state.rootAltsShown = false;
    EXPECT_EQ(ArrangeAims::aims(state).size(), 2 * state.root.size() + 2);
}

}  // namespace
}  // namespace kestramond::testing
