// The looping schematics, read frame by frame through a recording context at fixed phases: what
// stands where, at which opacity and in which colour; the design box fitted into other canvases;
// two copies on screen in step on the manual clock; and one sheet of each family for people to
// look at.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/settings/CommitSchematic.h"
#include "Kestramond/settings/CompassSchematic.h"
#include "Kestramond/settings/GestureSchematic.h"
#include "Kestramond/settings/PadSchematic.h"
#include "Kestramond/settings/SubmenuStylePicker.h"
#include "Kestramond/settings/TriggerModeSchematic.h"
#include "Platform/runtime/Clock.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/legend/SchematicDrawing.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using Kind = DrawCommand::Kind;
using Commands = std::vector<DrawCommand>;

// Draws each schematic at chosen phases into a list of commands and searches that list for pills,
// pointer dots, key caps and accent colours by place and size. recordFrame hands the phase
// straight to draw, so these tests need no clock, and its default canvas of 160 by 132 makes the
// expected points the design's own coordinates. The finders return pointers into the recorded
// list, so a frame has to be kept in a variable while its commands are read. The last tests host
// the views instead: two copies compared pixel by pixel as the clock advances, and sheets of fixed
// phases written as pictures.
constexpr Kind kFill = Kind::fill;
constexpr Kind kStroke = Kind::stroke;

// The one fill of a size centred at a point, or none.
const DrawCommand* fillAt(const Commands& all, Point c, double w, double h, double tol = 0.02) {
    // The first match in drawing order wins, so where two fills share a place and size, the lower
    // one is returned. The pointer is good only while the caller's list lives.
    for (const auto& cmd : all)
        if (cmd.kind == kFill && near(boundsOf(cmd).center(), c, tol) &&
            near(boundsOf(cmd).width(), w, tol) && near(boundsOf(cmd).height(), h, tol))
            return &cmd;
    return nullptr;
}
// The key cap's body (26 x 16) and its top edge.
const DrawCommand* keyCapBody(const Commands& all) {
    // The cap is known by its size alone, wherever it stands, so this works only on frames drawn
    // at scale 1.
    for (const auto& c : all)
        if (c.kind == kFill && near(boundsOf(c).width(), 26) && near(boundsOf(c).height(), 16))
            return &c;
    return nullptr;
}
// Tells a pressed key from a raised one: y grows downwards, so 112 is down and 109 is up. Without
// a cap it gives -1, which can match neither.
double keyCapTop(const Commands& all) {
    const DrawCommand* cap = keyCapBody(all);
    return cap ? boundsOf(*cap).minY() : -1;
}
// The centres keep the drawing order, so with ghosts on screen the pointer, drawn after them, is
// the last.
std::vector<Point> dotCentres(const Commands& all) {
    std::vector<Point> out;
    for (const auto& d : dots(all)) out.push_back(boundsOf(d).center());
    return out;
}
// Exactly one pointer dot, centred at `c`.
bool onlyDotAt(const Commands& all, Point c) {
    const auto found = dotCentres(all);
    // The size is tested first, so an empty list is never indexed.
    return found.size() == 1 && near(found[0], c);
}
// The shadow's own colour is measured, without the opacity of the layer around it. A pill halfway
// through a fade therefore still passes.
bool hasShadow(const DrawCommand& c) {
    return c.shadow && near(c.shadow->radius, 3) && near(c.shadow->offset.y, 1.5) &&
           near(c.shadow->color.resolved(platform::drawing::ColorScheme::light).a, 0.5);
}

// -- shared conventions and the commit schematic ---------------------------------------------

TEST(CommitSchematicTest, UnknownVariantShowsTheIdleRingAtEveryPhase) {
    for (double p : {0.0, 0.3, 0.45, 0.6, 0.9}) {
        SCOPED_TRACE(p);
        // The variant is a plain string, and one that the schematic doesn't know must still draw a
        // resting ring. The second field, the fixed phase, stays empty because recordFrame
        // supplies the phase itself.
        const Commands frame = recordFrame(CommitSchematic{"hover", std::nullopt}, p);
        EXPECT_EQ(sized(frame, kFill, 21, 21).size(), 6u);  // five seats and the chosen pill
        ASSERT_NE(fillAt(frame, {80, 64}, 22.6, 22.6), nullptr);
        EXPECT_TRUE(onlyDotAt(frame, {80, 64}));
        EXPECT_EQ(countAccent(frame), 0u);
        EXPECT_TRUE(texts(frame).empty());
        // Nothing but the seven pills' outlines is stroked.
        std::size_t strokes = 0;
        for (const auto& c : frame) strokes += c.kind == kStroke;
        // Six pills and the hub make seven. One more stroke would mean that a key cap outline or a
        // dashed edge had slipped into the idle picture.
        EXPECT_EQ(strokes, 7u);
    }
}

TEST(CommitSchematicTest, ReleaseHoldsTheKeyThenCommitsWithTheAccent) {
    const CommitSchematic release{"release", std::nullopt};
    const Commands start = recordFrame(release, 0);
    EXPECT_TRUE(onlyDotAt(start, {80, 64}));
    // At phase 0 the key is already held: its top is 3 points lower than when raised, and its body
    // carries a shade of 0.3 that is gone once it is released.
    EXPECT_NEAR(keyCapTop(start), 112, 0.01);
    EXPECT_NEAR(alphaOf(*keyCapBody(start)), 0.3, 0.001);
    ASSERT_EQ(texts(start).size(), 1u);
    EXPECT_EQ(texts(start)[0].text, "⌃");

    const Commands lit = recordFrame(release, 0.55);
    EXPECT_NEAR(keyCapTop(lit), 109, 0.01);
    EXPECT_NEAR(alphaOf(*keyCapBody(lit)), 0, 0.001);
    EXPECT_TRUE(dots(lit).empty());
    // The ring at full size and opacity.
    for (Point seat :
         {Point{112.9, 83}, Point{80, 102}, Point{47.1, 83}, Point{47.1, 45}, Point{80, 26}}) {
        // The seats stand 38 from the hub at 80, 64, one every 60°. For the first, 38 x cos 30° =
        // 32.9 and 38 x sin 30° = 19, giving 112.9, 83. The sixth seat, 112.9, 45, is the chosen
        // one and is left out because it has grown past 21.
        const DrawCommand* pill = fillAt(lit, seat, 21, 21);
        ASSERT_NE(pill, nullptr);
        EXPECT_NEAR(pill->opacity, 1, 1e-9);
    }
    // The chosen pill: black, the accent at 0.85 over it, an accent outline 1.6 wide, side 27.
    auto chosen = at(lit, kFill, {112.9, 45});
    // Both fills share one centre and are told apart by order: black must come first, or it would
    // cover the accent.
    ASSERT_EQ(chosen.size(), 2u);  // black, then the accent
    EXPECT_NEAR(boundsOf(chosen[0]).width(), 27, 0.01);
    EXPECT_TRUE(isAccent(chosen[1].color));
    EXPECT_NEAR(alphaOf(chosen[1]), 0.85, 0.001);
    auto outline = at(lit, kStroke, {112.9, 45});
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_TRUE(isAccent(outline[0].color));
    EXPECT_NEAR(outline[0].stroke.lineWidth, 1.6, 1e-9);
}

TEST(CommitSchematicTest, PillsAndHubCastTheShadowAtTheirOpacityAndThePointerNone) {
    // Phase 0.1 lies before the collapse begins at 0.48, so the hub still has its full 22.6.
    const Commands frame = recordFrame(CommitSchematic{"crossing", std::nullopt}, 0.1);
    const DrawCommand* hub = fillAt(frame, {80, 64}, 22.6, 22.6);
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hasShadow(*hub));
    for (const auto& d : dots(frame)) EXPECT_FALSE(d.shadow.has_value());

    // Mid-collapse the ring fades as one: every pill's layer carries 1 - B.
    const double p = 0.55;  // B = ramp(0.48, 0.60) for "crossing"
    // The ramp is a smoothstep. At 0.55, t = 0.07 / 0.12 = 0.583 and b = 0.624, so the hub has
    // shrunk to 22.6 x (1 - 0.35 x 0.624) = 17.67 and its opacity is 0.376.
    const double t = (p - 0.48) / 0.12, b = t * t * (3 - 2 * t);
    const Commands fading = recordFrame(CommitSchematic{"crossing", std::nullopt}, p);
    const DrawCommand* fadingHub =
        fillAt(fading, {80, 64}, 22.6 * (1 - 0.35 * b), 22.6 * (1 - 0.35 * b));
    ASSERT_NE(fadingHub, nullptr);
    EXPECT_NEAR(fadingHub->opacity, 1 - b, 1e-6);
    // The fade sits on the layer and not on the colours, which is why the shadow keeps its alpha
    // of 0.5 here.
    EXPECT_TRUE(hasShadow(*fadingHub));
}

TEST(CommitSchematicTest, CrossingDrawsTheDashedEdgeAndVelocityItsMarks) {
    const Commands crossing = recordFrame(CommitSchematic{"crossing", std::nullopt}, 0.2);
    std::vector<DrawCommand> dashed;
    for (const auto& c : crossing)
        if (c.kind == kStroke && !c.stroke.dash.empty()) dashed.push_back(c);
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0].stroke.dash, (std::vector<double>{4, 4}));
    EXPECT_NEAR(dashed[0].stroke.lineWidth, 1.4, 1e-9);
    // From -70° to 14° is 84°, or 28 steps of 3°, and the starting point makes 29 elements.
    EXPECT_EQ(dashed[0].path.elements().size(), 29u);  // -70° to 14° in 3° steps
    EXPECT_NEAR(alphaOf(dashed[0]), 0.45, 1e-6);

    // The flick: fast marks and three ghost dots behind the pointer.
    const Commands flick = recordFrame(CommitSchematic{"velocity", std::nullopt}, 0.5);
    // The pointer counts as a dot too, so three ghosts make four.
    EXPECT_EQ(dots(flick).size(), 4u);
    const Commands probe = recordFrame(CommitSchematic{"velocity", std::nullopt}, 0.15);
    // This earlier, slower movement leaves no ghosts; they belong to the flick.
    EXPECT_EQ(dots(probe).size(), 1u);
    bool curve = false;
    for (const auto& c : probe)
        for (const auto& e : c.path.elements())
            curve |= e.kind == platform::drawing::Path::Element::Kind::cubic && c.kind == kStroke;
    EXPECT_TRUE(curve);
}

TEST(CommitSchematicTest, PhasesOutsideTheLoopSaturateInsteadOfWrapping) {
    const CommitSchematic release{"release", std::nullopt};
    // 0.55 is lit; 1.55 is past every ramp: ring back, no highlight, no pointer.
    EXPECT_GT(countAccent(recordFrame(release, 0.55)), 0u);
    // Wrapped round, 1.55 would be 0.55, the lit moment checked above. The drawing does no modulo
    // of its own, so whoever passes a phase has to bring it into the loop first.
    const Commands late = recordFrame(release, 1.55);
    EXPECT_EQ(countAccent(late), 0u);
    EXPECT_TRUE(dots(late).empty());
    // Wrapping would turn -0.5 into 0.5. Held at the start instead, the pointer is still resting
    // on the hub.
    const Commands early = recordFrame(release, -0.5);
    EXPECT_TRUE(onlyDotAt(early, {80, 64}));
}

TEST(CommitSchematicTest, TheDesignBoxIsFittedAndCentredInAnyCanvas) {
    const CommitSchematic idle{"", std::nullopt};
    const Commands wide = recordFrame(idle, 0, {320, 132});
    EXPECT_NE(fillAt(wide, {160, 64}, 22.6, 22.6), nullptr);  // scale 1, 80 empty each side
    // The width decides: 80 / 160 = 0.5. The drawing is then 66 high, which leaves 33 above and
    // below, so the hub lands at 33 + 64 x 0.5 = 65 and measures 22.6 x 0.5 = 11.3.
    const Commands narrow = recordFrame(idle, 0, {80, 132});
    EXPECT_NE(fillAt(narrow, {40, 33 + 32}, 11.3, 11.3), nullptr);  // scale 0.5, centred vertically
}

// -- trigger mode ----------------------------------------------------------------------------

TEST(TriggerModeSchematicTest, TogglePlaysTapOpenTapClose) {
    const TriggerModeSchematic toggle{"toggle", std::nullopt};
    const Commands open = recordFrame(toggle, 0.5);
    EXPECT_NE(fillAt(open, {80, 58}, 22.6, 22.6), nullptr);
    EXPECT_TRUE(onlyDotAt(open, {80, 58}));
    // The key is up while the ring stays open, which is what sets this variant apart from holding.
    EXPECT_NEAR(keyCapTop(open), 109, 0.01);
    const Commands closed = recordFrame(toggle, 0.9);
    // Counting every command proves that the ring and the pointer are gone, not merely faded.
    EXPECT_EQ(closed.size(), 3u);  // the key cap's body, outline and glyph
    EXPECT_NEAR(keyCapTop(closed), 109, 0.01);
    ASSERT_EQ(texts(closed).size(), 1u);
    EXPECT_EQ(texts(closed)[0].text, "⌥");
}

TEST(TriggerModeSchematicTest, HoldPressesTravelsAndCommitsOnRelease) {
    const TriggerModeSchematic hold{"hold", std::nullopt};
    const Commands held = recordFrame(hold, 0.3);
    EXPECT_NEAR(keyCapTop(held), 112, 0.01);
    EXPECT_NEAR(alphaOf(*keyCapBody(held)), 0.3, 0.001);
    EXPECT_NE(fillAt(held, {80, 58}, 22.6, 22.6), nullptr);  // scale 1
    ASSERT_EQ(dots(held).size(), 1u);
    const Point dot = dotCentres(held)[0];
    // The pointer must be more than half a point away from both the hub at 80 and the chosen seat
    // at 112.9, so it is caught on its way and not at either end.
    EXPECT_GT(dot.x, 80.5);
    EXPECT_LT(dot.x, 112.9 - 0.5);
    const Commands released = recordFrame(hold, 0.6);
    EXPECT_NEAR(keyCapTop(released), 109, 0.01);
    EXPECT_GT(countAccent(released), 0u);
}

TEST(TriggerModeSchematicTest, SmartTapKeepsTheRingThenAHeldPressCommits) {
    const TriggerModeSchematic smart{"smart", std::nullopt};
    // The first tap is over by now: the key is up, yet the ring stays open with the pointer on the
    // hub.
    const Commands open = recordFrame(smart, 0.3);
    EXPECT_TRUE(onlyDotAt(open, {80, 58}));
    EXPECT_NEAR(keyCapTop(open), 109, 0.01);
    // Fading out after the tap: the formula gives 0.80 of the way out at 0.45.
    const double t = (0.45 - 0.40) / 0.07, fade = t * t * (3 - 2 * t);
    const Commands fading = recordFrame(smart, 0.45);
    // With t = 0.05 / 0.07 = 0.714 the fade is 0.802, which leaves an opacity of 0.198. The scale
    // runs from 1 down to 0.85 with it, here 0.85 + 0.15 x 0.198 = 0.880, so the hub is 19.88
    // wide.
    const double o = 1 - fade, s = 0.85 + 0.15 * o;
    const DrawCommand* hub = fillAt(fading, {80, 58}, 22.6 * s, 22.6 * s);
    ASSERT_NE(hub, nullptr);
    EXPECT_NEAR(hub->opacity, o, 1e-6);
    // This is the second press, held this time: the key is down again and the pointer has left the
    // hub.
    const Commands travelling = recordFrame(smart, 0.65);
    EXPECT_NEAR(keyCapTop(travelling), 112, 0.01);
    ASSERT_EQ(dots(travelling).size(), 1u);
    EXPECT_GT(dotCentres(travelling)[0].x, 80.5);
}

TEST(TriggerModeSchematicTest, TheKeyFadesWithTheCollapseExceptInToggle) {
    // Reads the layer's opacity alone, because alphaOf would mix in the shade that changes with
    // each press. A missing cap counts as 0, fully faded.
    const auto keyOpacity = [](const std::string& variant, double p) {
        const Commands frame = recordFrame(TriggerModeSchematic{variant, std::nullopt}, p);
        const DrawCommand* cap = keyCapBody(frame);
        return cap ? cap->opacity : 0.0;
    };
    // Adding 0.05 again and again can end a hair above 1, so the limit of 1.0001 keeps the last
    // phase in the loop.
    for (double p = 0; p <= 1.0001; p += 0.05) EXPECT_NEAR(keyOpacity("toggle", p), 1, 1e-9) << p;
    EXPECT_LT(keyOpacity("hold", 0.7), 0.5);
    EXPECT_LT(keyOpacity("smart", 0.9), 0.5);
    for (double p = 0; p <= 1.0001; p += 0.1) {
        // The comparison is exact, so a capital letter makes this an unknown variant: no key cap,
        // and one pointer dot throughout.
        const Commands other = recordFrame(TriggerModeSchematic{"Toggle", std::nullopt}, p);
        EXPECT_EQ(keyCapBody(other), nullptr) << p;
        EXPECT_EQ(dots(other).size(), 1u);
    }
}

// -- compass and pad -------------------------------------------------------------------------

const Point kCompassPills[4] = {{80, 26}, {118, 64}, {80, 102}, {42, 64}};

// Counts the pills standing at full size on their own seats, whatever their opacity. A pill that
// is shrunken or on the move isn't counted.
std::size_t compassPills(const Commands& frame) {
    std::size_t n = 0;
    for (Point c : kCompassPills) n += fillAt(frame, c, 19, 19) != nullptr;
    return n;
}
std::size_t ringPills(const Commands& frame) {
    std::size_t n = 0;
    for (int i = 0; i < 6; ++i) {
        // The first pill is at -30°, which is up and to the right as y grows downwards: 80 + 36 x
        // 0.866 = 111.18 and 64 - 18 = 46. No ring seat coincides with a compass seat, so the two
        // counts can't be mixed up.
        const double t = (-30 + 60 * i) * 3.14159265358979323846 / 180;
        n += fillAt(frame, {80 + 36 * std::cos(t), 64 + 36 * std::sin(t)}, 19, 19) != nullptr;
    }
    return n;
}

TEST(CompassSchematicTest, StoriesAtTheirEdgePhases) {
    const Commands switched = recordFrame(CompassSchematic{"switch", std::nullopt}, 0.5);
    EXPECT_EQ(compassPills(switched), 0u);
    EXPECT_EQ(ringPills(switched), 6u);
    // Stops the test here on a wrong count, since back on an empty list would be undefined.
    ASSERT_EQ(dots(switched).size(), 4u);  // three ghosts, then the pointer
    const Point pointer = dotCentres(switched).back();
    // Still travelling: more than half a point from the centre at 80 and from the right-hand seat
    // at 118.
    EXPECT_GT(pointer.x, 80.5);
    EXPECT_LT(pointer.x, 117.5);

    const Commands drilled = recordFrame(CompassSchematic{"drill", std::nullopt}, 0.5);
    EXPECT_EQ(ringPills(drilled), 6u);
    EXPECT_TRUE(onlyDotAt(drilled, {118, 64}));
    // The chevron has no size or place to search for here; its line width of 1.8 together with
    // round caps identifies it.
    bool chevron = false;
    for (const auto& c : drilled)
        chevron |= c.kind == kStroke && near(c.stroke.lineWidth, 1.8) &&
                   c.stroke.lineCap == platform::drawing::LineCap::round;
    EXPECT_TRUE(chevron);

    const Commands nudge = recordFrame(CompassSchematic{"nudge", std::nullopt}, 0);
    EXPECT_EQ(compassPills(nudge), 4u);
    EXPECT_EQ(ringPills(nudge), 0u);
    EXPECT_TRUE(onlyDotAt(nudge, {80, 64}));
    std::vector<DrawCommand> dashed;
    for (const auto& c : nudge)
        if (c.kind == kStroke && !c.stroke.dash.empty()) dashed.push_back(c);
    ASSERT_EQ(dashed.size(), 1u);
    // The colour's alpha and the strength of the dashed circle multiply to 0.315. At 24 across,
    // the circle has a radius of 12.
    EXPECT_NEAR(alphaOf(dashed[0]), 0.9 * 0.35, 1e-6);
    EXPECT_NEAR(boundsOf(dashed[0]).width(), 24, 0.01);

    for (const char* variant : {"switch", "nudge", "drill", "other"}) {
        SCOPED_TRACE(variant);
        // The stories end alike, an unknown variant included: the compass pills are back on their
        // seats at full size and only their opacity is still rising.
        const Commands late = recordFrame(CompassSchematic{variant, std::nullopt}, 0.9);
        EXPECT_EQ(ringPills(late), 0u);
        EXPECT_EQ(compassPills(late), 4u);
        EXPECT_LT(fillAt(late, {80, 26}, 19, 19)->opacity, 0.5);  // coming back
        EXPECT_TRUE(dots(late).empty());
    }
}

TEST(PadSchematicTest, TapNeverPressesAndPressSinksThePad) {
    // The pad must be the first command drawn, because that is how it is found. Its outline comes
    // second, as read below.
    const auto padOf = [](const Commands& frame) { return boundsOf(frame.front()); };
    // The rectangle is compared exactly at 51 phases, so even a slight sink during a tap would
    // show.
    for (double p = 0; p <= 1.0001; p += 0.02)
        EXPECT_EQ(padOf(recordFrame(PadSchematic{"tap", std::nullopt}, p)),
                  (platform::Rect{30, 32, 100, 72}))
            << p;
    const Commands pressed = recordFrame(PadSchematic{"press", std::nullopt}, 0.3);
    const Rect pad = padOf(pressed);
    // The pad is inset by 1.5 on each side and not scaled: 100 - 3 = 97 and 72 - 3 = 69, where a
    // scale of 0.97 would give a height of 69.84.
    EXPECT_NEAR(pad.minX(), 31.5, 0.01);
    EXPECT_NEAR(pad.width(), 97, 0.01);
    EXPECT_NEAR(pad.height(), 69, 0.01);
    ASSERT_EQ(pressed[1].kind, kStroke);
    EXPECT_NEAR(pressed[1].stroke.lineWidth, 2.2, 1e-6);
    EXPECT_NEAR(alphaOf(pressed[1]), 0.5, 1e-6);
    EXPECT_EQ(sized(pressed, kFill, 9, 9).size(), 4u);  // the fingers
    // The ring icon is growing: its hub is smaller than 11.
    bool growingHub = false;
    // Both bounds matter: under 10.9 means not yet full-grown, over 0.1 means it has really begun
    // to appear.
    for (const auto& c : pressed)
        if (c.kind == kFill && near(boundsOf(c).center(), {80, 66}) && boundsOf(c).width() < 10.9)
            growingHub = boundsOf(c).width() > 0.1;
    EXPECT_TRUE(growingHub);

    // Just before the loop restarts, only the pad's body and outline are left, so the jump back to
    // phase 0 has no fingers or icon to cut off.
    for (const char* variant : {"press", "tap", "both"})
        EXPECT_EQ(recordFrame(PadSchematic{variant, std::nullopt}, 0.99).size(), 2u) << variant;
}

// -- gestures --------------------------------------------------------------------------------

TEST(GestureSchematicTest, ChargeSwellsTheFolderThenOpensItsChildren) {
    const GestureSchematic charge{"charge", std::nullopt};
    const Commands swollen = recordFrame(charge, 0.45);
    auto folder = at(swollen, kFill, {112.9, 45});
    ASSERT_FALSE(folder.empty());
    const double side = boundsOf(folder[0]).width();
    // The folder has swollen to about 21 x 1.15 = 24.15. No child pill may exist yet, and the
    // wider tolerance of 0.5 below also catches one that is nearly full size.
    EXPECT_NEAR(side / 21, 1.15, 0.01);
    EXPECT_EQ(sized(swollen, kFill, 15, 15, 0.5).size(), 0u);
    ASSERT_EQ(dots(swollen).size(), 1u);
    // Half of 24.15 is 12.08, so the pointer must be beyond about 122.98: at the folder's outer
    // edge, not on its centre.
    EXPECT_GT(dotCentres(swollen)[0].x, 112.9 + side / 2 - 2);

    const Commands open = recordFrame(charge, 0.7);
    // The folder is back at its resting 21 by the time its children stand at 15, so the swelling
    // ends as they open.
    EXPECT_NEAR(boundsOf(at(open, kFill, {112.9, 45})[0]).width(), 21, 0.01);
    EXPECT_NE(fillAt(open, {112.9 + 7.0792, 45 - 28.3884}, 15, 15), nullptr);
    EXPECT_NE(fillAt(open, {112.9 + 28.2063, 45 + 8.5107}, 15, 15), nullptr);
    // The label bar stays where the resting pill has it.
    EXPECT_NE(fillAt(swollen, {106.9 + 6, 46.5 + 1.25}, 12, 2.5), nullptr);
}

TEST(GestureSchematicTest, ArmFillChargesTheRingArmsAndFires) {
    // The ring is recognised by where its path starts, 16 above the seat at 112.9, 45. That point
    // stays put however far the ring has filled, while its bounds would change. Empty paths are
    // skipped before the first element is read.
    const auto chargeRing = [](const Commands& frame) -> const DrawCommand* {
        for (const auto& c : frame)
            if (c.kind == kStroke && !c.path.elements().empty() &&
                near(c.path.elements()[0].p[0], {112.9, 29}))
                return &c;
        return nullptr;
    };
    const Commands filling = recordFrame(GestureSchematic{"armfill", std::nullopt}, 0.4);
    const DrawCommand* ring = chargeRing(filling);
    ASSERT_NE(ring, nullptr);
    // A full ring has 41 elements, the top and 40 steps, as the armed frame below shows; 17 steps
    // is therefore a ring still filling, in its thinner line and without the accent.
    EXPECT_EQ(ring->path.elements().size(), 18u);  // the top, then 17 steps
    EXPECT_FALSE(isAccent(ring->color));
    EXPECT_NEAR(ring->stroke.lineWidth, 1.2, 1e-9);
    EXPECT_NEAR(keyCapTop(filling), 112, 0.01);

    const Commands armed = recordFrame(GestureSchematic{"armfill", std::nullopt}, 0.6);
    ring = chargeRing(armed);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->path.elements().size(), 41u);
    EXPECT_TRUE(isAccent(ring->color));
    EXPECT_NEAR(ring->stroke.lineWidth, 1.8, 1e-9);

    const Commands firing = recordFrame(GestureSchematic{"armfill", std::nullopt}, 0.7);
    ring = chargeRing(firing);
    ASSERT_NE(ring, nullptr);
    EXPECT_LT(alphaOf(*ring), 0.9);
    // The ring can account for one accent command, so there must be a second to show that the pill
    // is turning too.
    EXPECT_GT(countAccent(firing), 1u);  // the pill turning to the accent

    // Any other variant plays the arm fill.
    for (double p : {0.4, 0.6, 0.7}) {
        // The capital in "Charge" makes it an unknown variant. The sizes are asserted first so
        // that both lists can be walked with one index, and then the outlines are compared, not
        // the colours.
        const Commands a = recordFrame(GestureSchematic{"armfill", std::nullopt}, p);
        const Commands b = recordFrame(GestureSchematic{"Charge", std::nullopt}, p);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].path, b[i].path);
    }
}

// -- submenu schematic -----------------------------------------------------------------------

TEST(SubmenuSchematicTest, OpensALevelOrASatelliteRing) {
    const auto rootPill = [](const Commands& frame, Point c) { return fillAt(frame, c, 18, 18); };
    for (const char* variant : {"drill", "satellite"})
        for (double p : {0.0, 0.92, 0.97}) {
            // Phase 0 and the two late phases must show the same resting picture, so the loop
            // closes without a jump. The sixth seat, 110, 49, is the one that opens and isn't in
            // the list.
            SCOPED_TRACE(std::string(variant) + " " + std::to_string(p));
            const Commands frame = recordFrame(SubmenuSchematic{variant}, p);
            for (Point c :
                 {Point{80, 26}, Point{110, 83}, Point{80, 106}, Point{50, 83}, Point{50, 49}})
                ASSERT_NE(rootPill(frame, c), nullptr);
            EXPECT_TRUE(onlyDotAt(frame, {80, 66}));
            EXPECT_EQ(sized(frame, kFill, 16, 16).size(), 0u);
        }

    const Commands drill = recordFrame(SubmenuSchematic{"drill"}, 0.5);
    EXPECT_EQ(rootPill(drill, {110, 83}), nullptr);  // faded out
    // The opened pill isn't removed: it stays under the pointer at 0.35 as the way back, while the
    // root pill at 110, 83 is gone.
    EXPECT_NEAR(fillAt(drill, {110, 49}, 18, 18)->opacity, 0.35, 1e-9);
    // The seat at 80, 26 belongs to the root ring as well. fillAt returns the first match, so a
    // faded root pill left there beneath the new one would fail the opacity of 1.
    for (Point c : {Point{80, 26}, Point{112, 66}, Point{48, 66}})
        EXPECT_NEAR(fillAt(drill, c, 18, 18)->opacity, 1, 1e-9);
    EXPECT_TRUE(onlyDotAt(drill, {110, 49}));

    const Commands satellite = recordFrame(SubmenuSchematic{"satellite"}, 0.5);
    EXPECT_NEAR(rootPill(satellite, {110, 83})->opacity, 1, 1e-9);
    // Here the root ring keeps its full opacity, and the children are an extra pair of smaller
    // pills, 16 across, beside it.
    EXPECT_EQ(sized(satellite, kFill, 16, 16).size(), 2u);
    bool dashedRing = false;
    for (const auto& c : satellite)
        dashedRing |= c.kind == kStroke && c.stroke.dash == std::vector<double>{3, 4} &&
                      near(boundsOf(c).width(), 112);
    EXPECT_TRUE(dashedRing);
    // The comparison is exact: "Drill" is a satellite.
    EXPECT_EQ(sized(recordFrame(SubmenuSchematic{"Drill"}, 0.5), kFill, 16, 16).size(), 2u);
}

// -- on screen -------------------------------------------------------------------------------

class SchematicClockTest : public platform::testing::PlatformFixture {};

TEST_F(SchematicClockTest, TwoCopiesOnScreenShowTheSameMomentAndFollowTheClock) {
    // Two commit schematics without a fixed phase side by side: both halves of the picture
    // are the same at every moment, and the picture moves as the wall clock does.
    ui::HostingView host(
        ui::HStack({ui::View(CommitSchematic{"release", std::nullopt}).frame(160, 132),
                    ui::View(CommitSchematic{"release", std::nullopt}).frame(160, 132)},
                   0));
    host.setFrame({0, 0, 320, 132});
    host.updateNow();
    // At scale 1 a point is a pixel, so each pixel in the left 160 columns is compared with the
    // one 160 to its right.
    const auto halvesEqual = [&] {
        const auto image = host.render(1.0);
        const auto& px = *image.bitmap;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < 160; ++x)
                if (px.pixels[y * px.width + x] != px.pixels[y * px.width + x + 160]) return false;
        return true;
    };
    platform::drawing::PixelWords previous;
    int changes = 0;
    // Twelve steps of half a second cover 6 s, one whole loop. The clock has to advance before
    // updateNow, or the same moment would be drawn again.
    for (int step = 0; step < 12; ++step) {
        advance(0.5);
        host.updateNow();
        EXPECT_TRUE(halvesEqual()) << step;
        const auto image = host.render(1.0);
        // The first pass has nothing to compare with, so at most 11 changes can be counted. Asking
        // for 6 leaves room for moments where the picture holds still.
        if (!previous.empty() && previous != image.bitmap->pixels) ++changes;
        previous = image.bitmap->pixels;
    }
    EXPECT_GE(changes, 6);
}

TEST_F(SchematicClockTest, ThePhaseIsTheWallDateSince2001ModuloSix) {
    using schematic::phase;
    // A fixed phase is returned as it is and the date is ignored. Even 1.7 isn't brought into the
    // loop.
    EXPECT_DOUBLE_EQ(phase(0.3, platform::Date{}), 0.3);
    EXPECT_DOUBLE_EQ(phase(1.7, platform::Date{}), 1.7);
    // 2001-01-01 00:00 UTC is 978307200 s after 1970; 9 s later is phase 0.5.
    EXPECT_NEAR(phase(std::nullopt, platform::Date::fromReferenceSeconds(9 + 6e8)), 0.5, 1e-9);
    // Dates before 2001 must still give a phase from 0 up to 1: -1.5 s becomes 4.5 s into the
    // loop, and 4.5 / 6 = 0.75. A plain remainder would give -0.25.
    EXPECT_NEAR(phase(std::nullopt, platform::Date::fromReferenceSeconds(-1.5)), 0.75, 1e-9);
}

// -- sheets for people to look at ------------------------------------------------------------

const double kSnapPhases[6] = {0.12, 0.25, 0.40, 0.55, 0.70, 0.88};

// Lays out one row per variant and one column per phase. S has to be constructible from a variant
// and a phase; as the phase is fixed, the sheet doesn't depend on the clock.
template <class S>
void writeSheet(const std::string& name, const std::vector<std::string>& variants) {
    std::vector<ui::View> rows;
    for (const std::string& variant : variants) {
        std::vector<ui::View> cells;
        for (double p : kSnapPhases) cells.push_back(ui::View(S{variant, p}).frame(208, 118));
        rows.push_back(ui::HStack(std::move(cells), 4));
    }
    ui::HostingView host(ui::VStack(std::move(rows), 4)
                             .padding(8)
                             .background(ui::ColorView(Color::rgb(0.16, 0.17, 0.19))));
    // The host is made exactly as large as its content: 16 of padding, six cells of 208 and five
    // gaps of 4 give a width of 1284, and three rows give 16 + 354 + 8 = 378. There must be at
    // least one variant, because size() - 1 is unsigned and would wrap at zero.
    host.setFrame({0, 0, 8 * 2 + 6 * 208 + 5 * 4,
                   8 * 2 + variants.size() * 118.0 + (variants.size() - 1) * 4.0});
    host.updateNow();
    platform::testing::snapshotPng(host, name, 1, "legends");
}

TEST_F(SchematicClockTest, SheetsOfEveryFamily) {
    // Each list names variants exactly as the schematics compare them; a misspelt one would still
    // draw, but as the fallback picture.
    writeSheet<CommitSchematic>("commit-sheet", {"crossing", "release", "velocity"});
    writeSheet<TriggerModeSchematic>("trigger-sheet", {"toggle", "hold", "smart"});
    writeSheet<CompassSchematic>("compass-sheet", {"switch", "nudge", "drill"});
    writeSheet<PadSchematic>("pad-sheet", {"press", "tap", "both"});
    writeSheet<GestureSchematic>("gesture-sheet", {"charge", "armfill"});
    EXPECT_TRUE(
        std::filesystem::exists(platform::testing::snapshotPath("commit-sheet", "legends")));
}

}  // namespace
}  // namespace kestramond::testing
