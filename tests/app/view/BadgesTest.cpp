/*
 * Pins down where the pill badges sit, when they show and how they appear, by hosting small views
 * and querying the laid-out tree through a probe. The pill helper tags its body inside the badge
 * modifier, so a test can measure badges against the body alone. Visibility is checked on the
 * overlay by itself, the fade is driven by the test clock, and a golden dump covers a whole row.
 */
#include <gtest/gtest.h>

#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/PillChrome.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::tag;
using platform::testing::type;

class BadgesTest : public platform::testing::PlatformFixture {};

// A pill of `size` wearing the badges, its body tagged "pill".
ui::View pill(double size, const PillBadgesModifier& badges) {
    // Size 60 gives a corner radius of 16.8. The tag is put on before the modifier, so it marks
    // the body without its badges.
    return ui::fill(ui::RoundedRectangle{size * 0.28}, Color::rgb(0.2, 0.5, 0.9))
        .frame(size, size)
        .tag("pill")
        .modifier(badges);
}

// Both centres come from the same probe, so their difference does not depend on where the pill
// lands in the host; positive x is right and positive y is down.
platform::Point offsetFromPill(Probe& p, const platform::testing::Found& badge) {
    const auto centre = p.find(tag("pill")).center();
    const auto c = badge.center();
    return {c.x - centre.x, c.y - centre.y};
}

void expectNear(platform::Point got, platform::Point want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-9) << what;
    EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

// This test verifies where each badge sits on a pill of size 60 (y down) and which take clicks.
TEST_F(BadgesTest, BadgesSitOnTheirCornersAtPillSize60) {
    // The frame leaves room for the overhang: a 22 point badge centred 25.2 out reaches 36.2 from
    // the pill's centre, past the pill's edge at 30 but well inside 60.
    ui::HostingView host(
        ui::ZStack({pill(60, {SafeguardBadge::confirm, true, true, true, true, false, 60})})
            .frame(120, 120));
    Probe p(host);
    auto gear = p.find(type<EditBadge>());
    auto minus = p.find(type<MinusBadge>());
    auto guard = p.find(type<SecurityBadge>());
    // 25.2 is 0.42 of the pill size, which puts a badge's centre 4.8 inside both edges that meet
    // at its corner.
    expectNear(offsetFromPill(p, gear), {25.2, -25.2}, "gear");
    expectNear(offsetFromPill(p, minus), {-25.2, -25.2}, "minus");
    expectNear(offsetFromPill(p, guard), {25.2, 25.2}, "safeguard");
    EXPECT_EQ(gear.frame().size, (platform::Size{22, 22}));
    EXPECT_EQ(minus.frame().size, (platform::Size{22, 22}));
    EXPECT_EQ(guard.frame().size, (platform::Size{20, 20}));
    // Gear and safeguard only inform, so a press on them must reach the pill; the minus has to
    // take its own click.
    EXPECT_FALSE(gear.isHitTestable());
    EXPECT_FALSE(guard.isHitTestable());
    EXPECT_TRUE(minus.isHitTestable());
    // A click on the minus badge lands on it; one on the gear goes through to the pill.
    auto taker = [&](platform::Point q) {
        // The minus is looked for in the whole hit list before any tag is read, because the pill
        // beneath may be in the same list and its tag would otherwise hide the answer.
        for (const auto* n : p.hitTest(q))
            if (n->typeName == "MinusBadge") return std::string("minus");
        for (const auto* n : p.hitTest(q))
            if (n->kind == ui::NodeKind::tag) return n->node->text;
        return std::string("none");
    };
    EXPECT_EQ(taker(minus.center()), "minus");
    EXPECT_EQ(taker(gear.center()), "pill");

    EXPECT_EQ(p.find(symbol("checkmark.shield.fill")).font().size, 10.5);
    EXPECT_EQ(p.find(symbol("gearshape.fill")).font().size, 10);
    EXPECT_EQ(p.find(symbol("minus")).font().size, 12);
    EXPECT_EQ(p.find(symbol("minus")).font().weight, platform::drawing::FontWeight::medium);
}

TEST_F(BadgesTest, SafeguardSymbols) {
    struct Case {
        SafeguardBadge kind;
        const char* symbol;
    } cases[] = {{SafeguardBadge::undo, "arrow.uturn.backward"},
                 {SafeguardBadge::hardPress, "hand.tap.fill"},
                 {SafeguardBadge::confirm, "checkmark.shield.fill"},
                 {SafeguardBadge::clickOnly, "cursorarrow.click"}};
    for (const auto& c : cases) {
        // The badge is hosted without a pill, so the symbol found can only come from its kind.
        ui::HostingView host(SecurityBadge{c.kind});
        Probe p(host);
        EXPECT_TRUE(p.exists(symbol(c.symbol))) << c.symbol;
        EXPECT_EQ(p.find(symbol(c.symbol)).font().weight, platform::drawing::FontWeight::bold);
    }
}

// This test verifies which edit badges show for each combination of the overlay's inputs.
TEST_F(BadgesTest, EditBadgeOverlayCases) {
    // The overlay values go by position. As the case names show, they are: editing active, two
    // badges, folder open, delete corner, hub, and the size. Swapping two flags still compiles, so
    // keep the order when adding a case.
    struct Case {
        const char* name;
        EditBadgeOverlay overlay;
        bool gear, minus;
    } cases[] = {
        {"inactive with delete corner: minus only",
         {false, false, false, true, false, 60},
         false,
         true},
        {"pill, two badges, folder closed: no gear",
         {true, true, false, false, false, 60},
         false,
         false},
        {"pill, two badges, folder open: gear", {true, true, true, false, false, 60}, true, false},
        {"pill, one badge, folder open: no gear",
         {true, false, true, false, false, 60},
         false,
         false},
        {"hub: gear whatever the rest", {true, false, false, false, true, 60}, true, false},
        {"inactive hub: nothing", {false, true, true, false, true, 60}, false, false},
    };
    for (const auto& c : cases) {
        // A plain view carries the overlay, since the pill helper would bring in the full badge
        // modifier and its own edit badges.
        ui::HostingView host(ui::ColorView(Color::black).frame(60, 60).modifier(c.overlay));
        Probe p(host);
        EXPECT_EQ(p.exists(type<EditBadge>()), c.gear) << c.name;
        EXPECT_EQ(p.exists(type<MinusBadge>()), c.minus) << c.name;
    }
}

// A root view with just the two inputs that the animation test changes, so the host goes from one
// state to the next instead of being built again.
struct Guarded {
    std::optional<SafeguardBadge> badge;
    bool edit;
    ui::View body(ui::Context&) const {
        // The flag before the size marks a hub, for which editing alone brings out the gear; the
        // two-badge and folder flags can stay off.
        return pill(60, {badge, edit, false, false, false, true, 60});
    }
    bool operator==(const Guarded&) const = default;
};

TEST_F(BadgesTest, SafeguardShowsAtOnceAndTheGearFades) {
    ui::HostingView host(Guarded{std::nullopt, false});
    Probe p(host);
    EXPECT_FALSE(p.exists(type<SecurityBadge>()));
    // Both inputs change in one animated update, so the safeguard badge has to opt out of an
    // animation that the gear takes part in.
    ui::withAnimation(ui::Animation::easeOut(0.3), [&] {
        host.setRootView(Guarded{SafeguardBadge::undo, true});
    });
    runUntilIdle();
    // Only 0.01 of the 0.3 seconds has gone by, early enough to catch the gear partway.
    advance(0.01);
    // The safeguard badge is there in full at once; the gear stack is fading in.
    EXPECT_EQ(p.find(type<SecurityBadge>()).presented().opacity, 1);
    EXPECT_EQ(p.find(type<SecurityBadge>()).presented().scaleX, 1);
    const auto gear = p.find(type<EditBadge>()).presented();
    EXPECT_LT(gear.opacity, 1);
    EXPECT_LT(gear.scaleX, 1);
    // The gear grows from 0.6 to full size, so partway its scale lies from 0.6 up to but not
    // including 1.
    EXPECT_GE(gear.scaleX, 0.6);
    // This brings the total to 0.31 seconds, just past the end of the fade.
    advance(0.3);
    EXPECT_EQ(p.find(type<EditBadge>()).presented().opacity, 1);
}

// A row of pills wearing every badge, as the golden dump and the snapshot show it.
ui::View badgeRow() {
    // The gap of 24 keeps neighbours' badges apart: each overhangs its pill by 6.2, so two facing
    // ones use up 12.4.
    return ui::HStack({pill(60, {SafeguardBadge::undo, true, true, true, true, false, 60}),
                       pill(60, {SafeguardBadge::hardPress, true, false, false, false, false, 60}),
                       pill(60, {SafeguardBadge::confirm, false, false, false, true, false, 60}),
                       pill(60, {SafeguardBadge::clickOnly, true, false, false, false, true, 60}),
                       ui::ColorView(Color::white(0.3))
                           .frame(60, 60)
                           .clipShape(ui::Circle{})
                           .overlay(ui::View(BackGlyph{60, Color::white(1), std::nullopt}))},
                      24)
        .padding(24)
        .background(ui::ColorView(Color::white(0.12)));
}

TEST_F(BadgesTest, BadgeRowGoldenDumpAndSnapshot) {
    ui::HostingView host(badgeRow());
    Probe p(host);
    platform::testing::expectGolden("badge_row", p.dump());
    // The picture's pixels are not compared, only that the file was written; the text dump is what
    // holds the row to its expected form.
    const auto path = platform::testing::snapshotPng(host, "badge_row");
    EXPECT_TRUE(std::filesystem::exists(path));
    // The dump stays with fixed metrics after the snapshot.
    platform::testing::expectGolden("badge_row", p.dump());
}

}  // namespace
}  // namespace kestramond
