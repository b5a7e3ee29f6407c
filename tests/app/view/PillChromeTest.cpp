/*
 * Checks how the pills, the hub, the folder petals and the empty box look and move, by hosting
 * them and reading the rendered tree back through a Probe. A test changes its input either by
 * giving the host a new root view or by writing to an object the view watches, such as HandClock
 * or FolderBackLight. updateNow or runUntilIdle then brings the change into the tree, and advance
 * moves the clock. An animation has to begin before the clock moves, or the expected times no
 * longer line up.
 */
#include <gtest/gtest.h>

#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/NotchDarkPalette.h"
#include "Kestramond/view/PillChrome.h"
#include "Platform/sim/Desktop.h"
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

class PillChromeTest : public platform::testing::PlatformFixture {};

// With the flag set the corner radius has no effect, so 12 and 99 give the same path. An 80 by 50
// rectangle yields a circle 50 across, centred at x 40 and not pushed to the left edge.
TEST_F(PillChromeTest, PillShapeIsARoundedRectangleOrACircleOfTheShorterSide) {
    const platform::Rect r{0, 0, 80, 50};
    EXPECT_EQ((PillShape{12, true}.path(r)), (PillShape{99, true}.path(r)));
    const platform::Rect circle = PillShape{12, true}.path(r).bounds();
    EXPECT_NEAR(circle.width(), 50, 1e-6);
    EXPECT_NEAR(circle.height(), 50, 1e-6);
    EXPECT_NEAR(circle.midX(), 40, 1e-6);
    EXPECT_EQ((PillShape{12, false}.path(r)),
              platform::drawing::Path::roundedRect(r, 12, platform::drawing::Corners::continuous));
}

// Confirmed comes before suppress: with both set the veil stays at 0.32, while suppress takes a
// hovered veil from 0.16 to 0.
TEST_F(PillChromeTest, VeilOpacityConfirmedWinsAndTheOverlayIsAlwaysThere) {
    struct Case {
        const char* name;
        bool hovered, confirmed, suppress;
        double opacity;
    } cases[] = {
        {"resting", false, false, false, 0},
        {"hovered", true, false, false, 0.16},
        {"hovered, suppressed", true, false, true, 0},
        {"confirmed", false, true, false, 0.32},
        {"confirmed and suppressed", true, true, true, 0.32},
    };
    for (const auto& c : cases) {
        PillVeil veil{14, c.hovered, c.confirmed, c.suppress, false};
        EXPECT_EQ(veil.veilOpacity(), c.opacity) << c.name;
        ui::HostingView host(ui::ColorView(Color::black).frame(60, 60).modifier(veil));
        Probe p(host);
        auto shapes = p.findAll(platform::testing::Selector{
            [](const ui::RNode& n) { return n.kind == ui::NodeKind::shape; }, "shape"});
        // Even the resting veil at opacity 0 keeps its shape in the tree, so a change of state
        // alters an opacity and does not insert a node. The assertion also guards the shapes[0]
        // reads below.
        ASSERT_EQ(shapes.size(), 1u) << c.name;
        EXPECT_EQ(shapes[0].frame(), (platform::Rect{0, 0, 60, 60})) << c.name;
        EXPECT_DOUBLE_EQ(
            shapes[0].node().node->shapeStyle().color->resolved(ui::ColorScheme::light).a,
            c.opacity)
            << c.name;
    }
}

// The limit is exclusive and works on the size of the angle: 0.49 and -0.49 give no rotation,
// while exactly 0.5 is shown as 0.5.
TEST_F(PillChromeTest, AltFlipIsFlatBelowHalfADegree) {
    for (double degrees : {0.49, -0.49, 0.5, 30.0}) {
        ui::HostingView host(ui::ColorView(Color::black)
                                 .frame(10, 10)
                                 .tag("pill")
                                 .modifier(AltFlipModifier{degrees, {0, 1, 0}}));
        Probe p(host);
        const auto presented = p.find(tag("pill")).presented();
        const bool flat = std::abs(degrees) < 0.5;
        EXPECT_EQ(presented.rotation3D, flat ? 0 : degrees) << degrees;
        if (!flat) {
            EXPECT_EQ(presented.perspective, 0.45);
        }
    }
}

// This test verifies the hub tilt's angle and axis, and that it is absent when disabled.
TEST_F(PillChromeTest, HubTiltRotatesAboutTheAxisAcrossTheLean) {
    // The angle is 20 degrees times the length of the lean, and the axis is (-ty, tx) divided by
    // that length. For the diagonal, (0.3, 0.4) has length 0.5, which gives 10 degrees about
    // (-0.8, 0.6, 0). With no lean there is no length to divide by and the axis is (0, 1, 0); a
    // disabled tilt reports a zero axis.
    struct Case {
        const char* name;
        double tx, ty;
        bool enabled;
        double angle;
        ui::Axis3 axis;
    } cases[] = {
        {"lean right", 1, 0, true, 20, {0, 1, 0}}, {"lean down", 0, 1, true, 20, {-1, 0, 0}},
        {"no lean", 0, 0, true, 0, {0, 1, 0}},     {"diagonal", 0.3, 0.4, true, 10, {-0.8, 0.6, 0}},
        {"disabled", 1, 0, false, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        ui::HostingView host(ui::ColorView(Color::black)
                                 .frame(10, 10)
                                 .tag("hub")
                                 .modifier(HubTilt{c.tx, c.ty, false, c.enabled}));
        Probe p(host);
        const auto presented = p.find(tag("hub")).presented();
        EXPECT_NEAR(presented.rotation3D, c.angle, 1e-9) << c.name;
        EXPECT_NEAR(presented.axis3.x, c.axis.x, 1e-9) << c.name;
        EXPECT_NEAR(presented.axis3.y, c.axis.y, 1e-9) << c.name;
        EXPECT_EQ(presented.axis3.z, 0) << c.name;
        if (c.enabled) {
            EXPECT_EQ(presented.perspective, 0.6) << c.name;
        }
    }
}

// The last two HubTilt flags are animated and enabled. A tenth of a second in, the angle has to
// match the spring from 0 to 20 with parameters 0.25 and 0.7, and later it has to rest on exactly
// 20.
TEST_F(PillChromeTest, AnimatedHubTiltSpringsToItsAngle) {
    auto hub = [](double tx) {
        return ui::ColorView(Color::black)
            .frame(10, 10)
            .tag("hub")
            .modifier(HubTilt{tx, 0, true, true});
    };
    ui::HostingView host(hub(0));
    Probe p(host);
    EXPECT_EQ(p.find(tag("hub")).presented().rotation3D, 0);
    host.setRootView(hub(1));
    // Takes up the new root before the clock moves, so that the spring starts at the beginning of
    // the 0.1 seconds measured next.
    host.updateNow();
    advance(0.1);
    EXPECT_NEAR(p.find(tag("hub")).presented().rotation3D,
                platform::testing::springValue(0, 20, 0.25, 0.7, 0.1), 1e-6);
    advance(2);
    EXPECT_EQ(p.find(tag("hub")).presented().rotation3D, 20);
}

struct Petal {
    PetalPlacement placement;
    ui::View body(ui::Context&) const {
        return ui::ColorView(Color::black).frame(20, 20).tag("petal").modifier(placement);
    }
};

// The last placement field is the dragging flag. While it is set, position and fade take their new
// values at once, even inside withAnimation.
TEST_F(PillChromeTest, PetalPlacementFollowsTheHandAndDropsAnimationWhileDragging) {
    HandClock hand;
    PetalPlacement placement{1, false, std::nullopt, std::nullopt, 1, 1, {100, 50}, &hand, true};
    ui::HostingView host(ui::ZStack({Petal{placement}}).frame(300, 300));
    Probe p(host);
    EXPECT_EQ(p.find(tag("petal")).frame().center(), (platform::Point{100, 50}));

    // Dragging: an animated move lands at once.
    placement.position = {150, 80};
    placement.fade = 0.5;
    ui::withAnimation(ui::Animation::easeOut(0.3),
                      [&] { host.setRootView(ui::ZStack({Petal{placement}}).frame(300, 300)); });
    // Only 0.05 of the 0.3 seconds have passed, so an ease still running would show a place short
    // of (150, 80) and an opacity above 0.5.
    advance(0.05);
    EXPECT_EQ(p.find(tag("petal")).frame().center(), (platform::Point{150, 80}));
    EXPECT_EQ(p.find(tag("petal")).presented().opacity, 0.5);

    // The hand's offset moves the petal through its own clock.
    hand.offset = platform::Size{5, -5};
    // No new root view is set here: the write to hand.offset alone has to reach the petal. The
    // offset is added to the placed position, 150 + 5 and 80 - 5.
    runUntilIdle();
    EXPECT_EQ(p.find(tag("petal")).frame().center(), (platform::Point{155, 75}));
    EXPECT_EQ(p.find(tag("petal")).presented().offset, (platform::Point{5, -5}));
}

TEST_F(PillChromeTest, PetalPlacementEasesItsPositionWhenNotDragging) {
    PetalPlacement placement{1, false,     std::nullopt,       std::nullopt, 1,
                             1, {100, 50}, &HandClock::idle(), false};
    ui::HostingView host(ui::ZStack({Petal{placement}}).frame(300, 300));
    Probe p(host);
    EXPECT_EQ(p.find(tag("petal")).frame().center(), (platform::Point{100, 50}));
    placement.position = {200, 50};
    ui::withAnimation(ui::Animation::linear(0.2),
                      [&] { host.setRootView(ui::ZStack({Petal{placement}}).frame(300, 300)); });
    // Takes up the new root without using animation time. The next 0.1 seconds are then half of
    // the linear 0.2, and x is halfway from 100 to 200.
    runUntilIdle();
    advance(0.1);
    EXPECT_NEAR(p.find(tag("petal")).frame().center().x, 150, 1e-6);
    advance(0.1);
    EXPECT_EQ(p.find(tag("petal")).frame().center(), (platform::Point{200, 50}));
}

// Puts a face for index 0 next to a sibling that is not given the light. The sibling carries a
// PetalPlacement so that its evaluations can be counted by type. The defaulted comparison looks at
// the light's address and not its contents, so a change inside the light has to reach the face by
// observation.
struct BackFaces {
    FolderBackLight* light;
    ui::View body(ui::Context&) const {
        return ui::HStack(
            {ui::View(
                 FolderBackFace{light, 0, 40, std::nullopt, [] { return ui::Text("A").tag("a"); }})
                 .tag("face"),
             ui::ColorView(Color::black).frame(20, 20).tag("sibling").modifier(PetalPlacement{})});
    }
    bool operator==(const BackFaces&) const = default;
};

// This test verifies that the back-light re-evaluates its face and not a sibling, that the face
// shows the arrow for its own index, and that the arrow is gone exactly when its removal ends.
TEST_F(PillChromeTest, FolderBackFaceSwapsToTheArrowAndBack) {
    FolderBackLight light;
    ui::HostingView host(BackFaces{&light});
    Probe p(host);
    auto faceEvaluations = [&] { return p.find(type<FolderBackFace>()).evaluations(); };
    auto siblingEvaluations = [&] { return p.find(type<PetalPlacement>()).evaluations(); };
    EXPECT_TRUE(p.exists(tag("a")));
    EXPECT_EQ(faceEvaluations(), 1);
    EXPECT_EQ(siblingEvaluations(), 1);

    // Index 3 is not this face's index 0. The face is still evaluated again, because it reads the
    // light to find that out, but its content stays.
    light.set(3, 90.0);  // another index
    runUntilIdle();
    EXPECT_EQ(faceEvaluations(), 2);
    EXPECT_EQ(siblingEvaluations(), 1);
    EXPECT_TRUE(p.exists(tag("a")));

    light.set(0, 180.0);
    runUntilIdle();
    ASSERT_TRUE(p.exists(symbol("arrow.right")));
    EXPECT_FALSE(p.exists(tag("a")));
    auto arrow = p.find(symbol("arrow.right"));
    EXPECT_DOUBLE_EQ(arrow.font().size, 40 * 0.42);
    EXPECT_EQ(arrow.font().weight, platform::drawing::FontWeight::bold);
    EXPECT_DOUBLE_EQ(arrow.presented().rotation, 180);
    EXPECT_NEAR(arrow.foreground().resolved(ui::ColorScheme::light).a, 0.92, 1e-12);
    EXPECT_EQ(p.find(type<BackGlyph>()).frame().size, (platform::Size{40 * 0.42, 40 * 0.42}));
    EXPECT_EQ(siblingEvaluations(), 1);

    // Clearing the light brings the letter back at once, while the arrow stays in the tree for the
    // length of the ease, so for a while both exist. 0.2499 is just short of the 0.25 seconds and
    // the last 0.0001 completes them.
    ui::withAnimation(ui::Animation::easeOut(0.25), [&] { light.set(std::nullopt, std::nullopt); });
    runUntilIdle();
    EXPECT_TRUE(p.exists(tag("a")));
    EXPECT_TRUE(p.exists(symbol("arrow.right")));
    advance(0.2499);
    EXPECT_TRUE(p.exists(symbol("arrow.right")));
    advance(0.0001);
    EXPECT_FALSE(p.exists(symbol("arrow.right")));
}

// With the last argument empty the glyph is the turn arrow, unrotated, at 0.45 of the side: 18 for
// a side of 40, against 16.8 for the folder arrow.
TEST_F(PillChromeTest, HubBackGlyphIsTheLargerTurnArrow) {
    ui::HostingView host(BackGlyph{40, Color::red, std::nullopt});
    Probe p(host);
    auto glyph = p.find(symbol("arrow.turn.down.left"));
    EXPECT_DOUBLE_EQ(glyph.font().size, 40 * 0.45);
    EXPECT_EQ(glyph.presented().rotation, 0);
    EXPECT_STREQ(glyph.foreground().name(), "red");
}

using Box = EmptyBoxChrome<ui::RoundedRectangle>;

// This test verifies the empty box: the plus at 0.28 of the side, the border inside the outline,
// and the press spring (0.25, 0.6) at set clock times.
TEST_F(PillChromeTest, EmptyBoxDrawsInsideItsOutlineAndSpringsWhenPressed) {
    ui::HostingView host(Box{ui::RoundedRectangle{12}, 50, false});
    Probe p(host);
    auto plus = p.find(symbol("plus"));
    EXPECT_DOUBLE_EQ(plus.font().size, 14);
    EXPECT_EQ(plus.font().weight, platform::drawing::FontWeight::semibold);
    EXPECT_EQ(p.find(type<Box>()).frame(), (platform::Rect{0, 0, 50, 50}));
    auto borders = p.findAll(platform::testing::Selector{
        [](const ui::RNode& n) {
            return n.kind == ui::NodeKind::shape &&
                   n.node->shapeStyle().mode == ui::ShapeStyle::Mode::strokeBorder;
        },
        "border"});
    ASSERT_EQ(borders.size(), 1u);
    const auto& style = borders[0].node().node->shapeStyle().stroke;
    EXPECT_EQ(style.lineWidth, 1.2);
    EXPECT_EQ(style.dash, (std::vector<double>{5, 4}));
    // The stroked outline, widened by half the line width, stays within the box's own outline.
    const auto outline = borders[0].node().node->shape().path({0, 0, 50, 50});
    // The stroke is 1.2 wide and so reaches 0.6 past its path. The path therefore has to run from
    // 0.6 to 49.4 for the stroke to end at 0 and 50.
    const auto outer = outline.bounds();
    EXPECT_NEAR(outer.minX() - 0.6, 0, 1e-9);
    EXPECT_NEAR(outer.maxX() + 0.6, 50, 1e-9);

    host.setRootView(Box{ui::RoundedRectangle{12}, 50, true});
    host.updateNow();
    double elapsed = 0;
    // advance takes a step and not a point in time, so the time already passed is taken off: the
    // steps are 0.03, 0.05, 0.07 and 0.15 seconds.
    for (double t : {0.03, 0.08, 0.15, 0.3}) {
        advance(t - elapsed);
        elapsed = t;
        EXPECT_NEAR(p.find(type<Box>()).presented().scaleX,
                    platform::testing::springValue(1, 0.9, 0.25, 0.6, t), 1e-6)
            << t;
    }
    advance(2);
    EXPECT_EQ(p.find(type<Box>()).presented().scaleX, 0.9);
}

TEST_F(PillChromeTest, EmptyBoxEasesOutUnderReduceMotion) {
    desktop().reduceMotion = true;
    ui::HostingView host(Box{ui::RoundedRectangle{12}, 50, false});
    Probe p(host);
    host.updateNow();
    host.setRootView(Box{ui::RoundedRectangle{12}, 50, true});
    host.updateNow();
    advance(0.06);
    const double mid = p.find(type<Box>()).presented().scaleX;
    EXPECT_LT(mid, 1);
    EXPECT_GT(mid, 0.9);
    advance(0.0599);
    EXPECT_GT(p.find(type<Box>()).presented().scaleX, 0.9);
    advance(0.0001);
    EXPECT_EQ(p.find(type<Box>()).presented().scaleX, 0.9);
}

TEST_F(PillChromeTest, DarkPaletteWritesTheSchemeOnlyWhenActive) {
    for (bool active : {false, true}) {
        ui::HostingView host(
            ui::Text("x").tag("x").modifier(NotchDarkPalette{active, ui::ColorScheme::dark}));
        Probe p(host);
        EXPECT_EQ(p.find(tag("x")).colorScheme(),
                  active ? ui::ColorScheme::dark : ui::ColorScheme::light);
        const auto env = p.findAll(platform::testing::Selector{
            [](const ui::RNode& n) { return n.kind == ui::NodeKind::environment; }, "environment"});
        // Counting environment nodes tells writing nothing apart from writing the light scheme,
        // which the colour scheme check alone could not do.
        EXPECT_EQ(env.size(), active ? 1u : 0u);
    }
}

// The chrome in the dark palette, for a person to look at: an empty box, a hovered and a confirmed
// veil, a flipped pill, the hub's back arrow and a lit folder face pointing toward the hub.
TEST_F(PillChromeTest, ChromeSnapshot) {
    FolderBackLight light;
    // Index 1 is also the index of the folder face built below, which is why that face shows the
    // arrow and not its empty content.
    light.set(1, 135.0);
    // The argument does not set the veil's opacity. It chooses the confirmed flag, and the veil
    // derives its own value: 0.16 gives a hovered veil and 0.32 a confirmed one.
    auto pillFace = [](double opacity) {
        return ui::fill(PillShape{16, false}, Color::rgb(0.85, 0.35, 0.3))
            .frame(60, 60)
            .modifier(PillVeil{16, true, opacity > 0.2, false, false});
    };
    ui::HostingView host(
        ui::HStack(
            {ui::View(Box{ui::RoundedRectangle{14}, 60, false}), pillFace(0.16), pillFace(0.32),
             ui::fill(PillShape{16, true}, Color::rgb(0.3, 0.6, 0.4)).frame(60, 60),
             ui::fill(ui::Circle{}, Color::white(0.25))
                 .frame(60, 60)
                 .overlay(ui::View(BackGlyph{60, std::nullopt, std::nullopt})),
             ui::fill(ui::Circle{}, Color::white(0.25))
                 .frame(60, 60)
                 .overlay(ui::View(
                     FolderBackFace{&light, 1, 60, std::nullopt, [] { return ui::View{}; }}))},
            20)
            .padding(20)
            .background(ui::ColorView(Color::white(0.1)))
            .modifier(NotchDarkPalette{true, ui::ColorScheme::dark}));
    Probe p(host);
    EXPECT_TRUE(p.exists(symbol("arrow.right")));
    EXPECT_TRUE(std::filesystem::exists(platform::testing::snapshotPng(host, "pill_chrome")));
}

}  // namespace
}  // namespace kestramond
