// The film card: its layout at two widths, the caption line, the caps it shows, the clock, and
// both panes read as data (what the hand pane places where, what the screen pane fills and
// strokes for a frame); a picture of every film's card just after it fires.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/tours/GestureDemoView.h"
#include "Kestramond/view/kit/KeyCapView.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/runtime/Clock.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Shapes.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::drawing::Color;
using platform::drawing::DrawCommand;
using platform::drawing::RecordingContext;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Frame = GestureDemo::Frame;

const GestureDemo::Ring kDemoRing{56, 14, 40, 110};
constexpr Size kPane{199, 124};

Rect commandBounds(const DrawCommand& c) {
    platform::drawing::Path p = c.path;
    p.transform(c.transform);
    return p.bounds();
}

double alphaOf(const DrawCommand& c) {
    return c.color.resolved(platform::drawing::ColorScheme::light).a * c.opacity;
}

bool near(double a, double b, double eps = 1e-6) { return std::abs(a - b) <= eps; }

std::vector<DrawCommand> ofKind(const std::vector<DrawCommand>& all, DrawCommand::Kind kind) {
    std::vector<DrawCommand> out;
    for (const auto& c : all)
        if (c.kind == kind) out.push_back(c);
    return out;
}

// ---- Hand pane ----

struct PlacedSymbol {
    int tag = 0;
    Point centre;
    double scale = 1;
};

// The symbols the hand pane places (each drawn as a unit marker whose transform tells where),
// and every command it drew.
struct HandDrawing {
    std::vector<PlacedSymbol> symbols;
    std::vector<DrawCommand> commands;
};

HandDrawing drawHand(const GestureDemo& demo, const Frame& f, Size pane = kPane) {
    RecordingContext rec(pane);
    std::vector<int> tags;
    GestureDemoView::drawHand(rec.context(), pane, demo, f,
                              [&tags](platform::drawing::GraphicsContext& g, int t) {
                                  tags.push_back(t);
                                  g.fill(platform::drawing::Path::rect(Rect(0, 0, 1, 1)),
                                         Color::rgb(1, 0, 1, 0.5));
                              });
    HandDrawing out;
    std::size_t next = 0;
    for (const auto& c : rec.commands()) {
        const bool marker = c.kind == DrawCommand::Kind::fill &&
                            c.path == platform::drawing::Path::rect(Rect(0, 0, 1, 1));
        if (marker && next < tags.size())
            out.symbols.push_back({tags[next++], {c.transform.tx, c.transform.ty}, c.transform.a});
        else
            out.commands.push_back(c);
    }
    return out;
}

GestureDemo demoWith(std::vector<GestureDemo::Cap> caps, bool keys, bool zones = false) {
    GestureDemo d = GestureDemo::make(GestureDemo::Kind::holdKeySwipe, kDemoRing, false);
    d.caps = std::move(caps);
    d.dirKeys = keys ? std::vector<GestureDemo::Track>(4) : std::vector<GestureDemo::Track>{};
    d.padZones = zones;
    return d;
}

// This test verifies the cap column: one cap centred in a 42-unit column, two in a 92-unit one
// 50 apart, a third ignored; a pressed cap sinks 1.5 units and shrinks 3.5 %.
TEST(GestureDemoHandPane, CapColumn) {
    using Cap = GestureDemo::Cap;
    struct Case {
        const char* name;
        std::vector<Cap> caps;
        std::vector<PlacedSymbol> expected;
    } cases[] = {
        {"one", {Cap::modifier()}, {{0, {44, 41 + 21 + 1.5}, 0.965}}},
        {"two", {Cap::modifier(), Cap::key("K")}, {{0, {44, 16 + 21 + 1.5}, 0.965}, {5, {44, 16 + 71 + 0.75}, 1 - 0.0175}}},
        {"three", {Cap::hyper(), Cap::option(), Cap::key("X")}, {{0, {44, 37 + 1.5}, 0.965}, {5, {44, 87.75}, 1 - 0.0175}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        Frame f;
        f.key = 1;
        f.key2 = 0.5;
        const HandDrawing hand = drawHand(demoWith(c.caps, false), f);
        ASSERT_EQ(hand.symbols.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(hand.symbols[i].tag, c.expected[i].tag) << c.name;
            EXPECT_NEAR(hand.symbols[i].centre.x, c.expected[i].centre.x, 1e-9) << c.name;
            EXPECT_NEAR(hand.symbols[i].centre.y, c.expected[i].centre.y, 1e-9) << c.name;
            EXPECT_NEAR(hand.symbols[i].scale, c.expected[i].scale, 1e-9) << c.name;
        }
    }
}

// This test verifies the direction keys start at x 86 beside caps and 26 without, that a short
// press list leaves keys up, and that a film with direction keys never draws the trackpad.
TEST(GestureDemoHandPane, DirectionKeysReplaceTheTrackpad) {
    for (bool withCaps : {true, false}) {
        Frame f;
        f.dirKeys = {0, 1};  // up at rest, left pressed, down and right missing
        const HandDrawing hand =
            drawHand(demoWith(withCaps ? std::vector{GestureDemo::Cap::modifier()}
                                       : std::vector<GestureDemo::Cap>{},
                              true),
                     f);
        const double x = withCaps ? 86 : 26;
        const double y = (124 - 64) / 2.0;
        std::vector<PlacedSymbol> keys;
        for (const auto& s : hand.symbols)
            if (s.tag >= 1 && s.tag <= 4) keys.push_back(s);
        ASSERT_EQ(keys.size(), 4u);
        const Point expected[4] = {{x + 49, y + 15}, {x + 15, y + 49 + 1.5}, {x + 49, y + 49},
                                   {x + 83, y + 49}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(keys[i].tag, i + 1);
            EXPECT_NEAR(keys[i].centre.x, expected[i].x, 1e-9) << withCaps << i;
            EXPECT_NEAR(keys[i].centre.y, expected[i].y, 1e-9) << withCaps << i;
            EXPECT_NEAR(keys[i].scale, i == 1 ? 0.965 : 1, 1e-9);
        }
        EXPECT_TRUE(hand.commands.empty()) << "no trackpad beside direction keys";
    }
}

// This test verifies the trackpad's place beside the caps and alone, and the tap-zones film's
// dashed diagonals and centre.
TEST(GestureDemoHandPane, Trackpad) {
    Frame f;
    const HandDrawing beside = drawHand(demoWith({GestureDemo::Cap::modifier()}, false), f);
    auto outline = [](const HandDrawing& h) {
        for (const auto& c : h.commands)
            if (c.kind == DrawCommand::Kind::stroke && c.stroke.lineWidth == 2) return commandBounds(c);
        return Rect();
    };
    const double h1 = 99 / 1.6;
    const Rect pad1 = outline(beside);
    EXPECT_NEAR(pad1.minX(), 86, 1e-6);
    EXPECT_NEAR(pad1.width(), 99, 1e-6);
    EXPECT_NEAR(pad1.height(), h1, 1e-6);
    EXPECT_NEAR(pad1.minY(), (124 - h1) / 2, 1e-6);

    const HandDrawing alone = drawHand(demoWith({}, false, true), f);
    const Rect pad2 = outline(alone);
    EXPECT_NEAR(pad2.height(), 96, 1e-6);
    EXPECT_NEAR(pad2.width(), 153.6, 1e-6);
    EXPECT_NEAR(pad2.minX(), (199 - 153.6) / 2, 1e-6);
    int dashed = 0;
    for (const auto& c : alone.commands)
        if (c.kind == DrawCommand::Kind::stroke && c.stroke.dash == std::vector<double>{3, 3}) {
            ++dashed;
            EXPECT_NEAR(alphaOf(c), 0.22, 1e-9);
        }
    EXPECT_EQ(dashed, 2) << "the diagonals and the centre's outline";
    EXPECT_TRUE(std::any_of(alone.commands.begin(), alone.commands.end(), [&](const DrawCommand& c) {
        const Rect b = commandBounds(c);
        return c.kind == DrawCommand::Kind::fill && near(b.width(), 0.36 * 153.6, 1e-3) &&
               near(b.height(), 0.36 * 96, 1e-3);
    }));
}

// This test verifies the finger dots: count, radius, spacing, the outer dots' drop and the
// opacity of touch.
TEST(GestureDemoHandPane, FingerDots) {
    struct Case {
        int fingers;
        double touch;
        int dots;
        double radius;
        double alpha;
    } cases[] = {{0, 1, 1, 7, 1}, {1, 0, 1, 8.5, 0.18}, {3, 1, 3, 5.5, 1}, {5, 0.5, 5, 6.25, 0.59},
                 {8, 1, 5, 5.5, 1}};
    const GestureDemo demo = demoWith({}, false);
    const Rect pad((199 - 153.6) / 2, 14, 153.6, 96);
    for (const Case& c : cases) {
        Frame f;
        f.fingers = c.fingers;
        f.touch = c.touch;
        f.finger = {0.5, 0.5};
        const HandDrawing hand = drawHand(demo, f);
        const auto fills = ofKind(hand.commands, DrawCommand::Kind::fill);
        ASSERT_EQ(static_cast<int>(fills.size()), c.dots) << c.fingers;
        const double middle = (c.dots - 1) / 2.0;
        for (int k = 0; k < c.dots; ++k) {
            const Rect b = commandBounds(fills[static_cast<std::size_t>(k)]);
            EXPECT_NEAR(b.width() / 2, c.radius, 1e-6) << c.fingers;
            EXPECT_NEAR(b.midX(), pad.midX() + (k - middle) * 13, 1e-6) << c.fingers;
            const double drop = c.dots == 1 ? 0 : std::abs(k - middle) * 3 - 2;
            EXPECT_NEAR(b.midY(), pad.midY() + drop, 1e-6) << c.fingers << " dot " << k;
            EXPECT_NEAR(alphaOf(fills[static_cast<std::size_t>(k)]), c.alpha, 1e-9);
        }
    }
}

// This test verifies the hand pane scales by pane width / 199 at the narrow card.
TEST(GestureDemoHandPane, NarrowPaneScales) {
    Frame f;
    const Size narrow{GestureDemoView::paneWidth(320), GestureDemoView::paneHeight(320)};
    EXPECT_EQ(narrow, (Size{139, 86}));
    const HandDrawing hand = drawHand(demoWith({GestureDemo::Cap::modifier()}, false), f, narrow);
    ASSERT_EQ(hand.symbols.size(), 1u);
    const double s = 139 / 199.0;
    const double H = 86 / s;
    EXPECT_NEAR(hand.symbols[0].scale, s, 1e-9);
    EXPECT_NEAR(hand.symbols[0].centre.x, 44 * s, 1e-9);
    EXPECT_NEAR(hand.symbols[0].centre.y, ((H - 42) / 2 + 21) * s, 1e-9);
}

// ---- Screen pane ----

struct ScreenPane {
    GestureDemo demo = GestureDemo::make(GestureDemo::Kind::holdKeySwipe, kDemoRing, false);
    double s() const { return 199 * 0.17 / kDemoRing.orbitRadius; }
    double P() const { return kDemoRing.pillSize * s(); }
    Point c() const { return {199 * demo.opensAt.x, 124 * demo.opensAt.y}; }

    std::vector<DrawCommand> draw(const Frame& f) const {
        RecordingContext rec(kPane);
        GestureDemoView::drawScreen(rec.context(), kPane, demo, f);
        return rec.commands();
    }
    // The hub's outline: the ring's commands follow it.
    static std::size_t hubStroke(const std::vector<DrawCommand>& all) {
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i].kind == DrawCommand::Kind::stroke && near(alphaOf(all[i]), 0.55, 1e-9))
                return i;
        return all.size();
    }
    // The seven pills of the ring that are not aimed at (no layer flight).
    static std::vector<DrawCommand> ringPills(const std::vector<DrawCommand>& all) {
        const std::size_t hub = hubStroke(all);
        std::vector<DrawCommand> out;
        for (std::size_t i = hub + 1; i < all.size() && out.size() < 7; ++i) out.push_back(all[i]);
        return out;
    }
    static Frame open() {
        Frame f;
        f.ring = 1;
        f.aimed = 0;
        f.pointer = {0.8, 0.3};
        return f;
    }
};

constexpr std::size_t kDesktopFills = 16;

Color resolvedAccent() { return Color::accent; }

bool isAccent(const DrawCommand& c) {
    const auto a = c.color.resolved(platform::drawing::ColorScheme::light);
    const auto e = resolvedAccent().resolved(platform::drawing::ColorScheme::light);
    return near(a.r, e.r) && near(a.g, e.g) && near(a.b, e.b);
}

// This test verifies a closed ring leaves the desktop and the pointer only, and that a ripple,
// a strip and the label are the only extras around a closed or open ring.
TEST(GestureDemoScreenPane, ClosedRingShowsTheDesktopAndPointer) {
    ScreenPane pane;
    Frame f;
    f.ring = 0.001;
    f.waiting = 0.001;
    const auto all = pane.draw(f);
    EXPECT_EQ(ofKind(all, DrawCommand::Kind::fill).size(), kDesktopFills + 1);
    ASSERT_EQ(ofKind(all, DrawCommand::Kind::stroke).size(), 1u);
    const DrawCommand pointer = ofKind(all, DrawCommand::Kind::stroke).back();
    EXPECT_NEAR(commandBounds(pointer).minX(), 199 * f.pointer.x, 1e-9);
    EXPECT_NEAR(commandBounds(pointer).height(), 15, 1e-9);

    // A finished ripple is 18 wide around the pointer and invisible.
    f.click = 1;
    const auto rippled = pane.draw(f);
    const auto strokes = ofKind(rippled, DrawCommand::Kind::stroke);
    ASSERT_EQ(strokes.size(), 2u);
    EXPECT_NEAR(commandBounds(strokes[0]).width(), 36, 1e-9);
    EXPECT_NEAR(alphaOf(strokes[0]), 0, 1e-12);
}

// This test verifies the flip: edge-on and white at alt 0.5, cream at base 0.78 just past it,
// full width again at 1.
TEST(GestureDemoScreenPane, AlternatesFlip) {
    struct Case {
        double alt;
        double widthOfHeight;
        Color colour;
        double alpha;
    } cases[] = {{0, 1, Color::white(1), 0.5},
                 {0.5, 0.06, Color::white(1), 0.5},
                 {0.51, 0.06, Color::rgb(1, 0.8, 0.5), 0.78},
                 {1, 1, Color::rgb(1, 0.8, 0.5), 0.78}};
    ScreenPane pane;
    for (const Case& c : cases) {
        Frame f = ScreenPane::open();
        f.alt = c.alt;
        const auto pills = ScreenPane::ringPills(pane.draw(f));
        ASSERT_EQ(pills.size(), 7u);
        for (const auto& pill : pills) {
            const Rect b = commandBounds(pill);
            EXPECT_NEAR(b.height(), pane.P(), 1e-6) << c.alt;
            EXPECT_NEAR(b.width(), std::max(0.06, std::abs(std::cos(std::numbers::pi * c.alt))) * pane.P(), 1e-6) << c.alt;
            EXPECT_NEAR(b.width() / b.height(), c.widthOfHeight, 0.002) << c.alt;
            const auto got = pill.color.resolved(platform::drawing::ColorScheme::light);
            const auto want = c.colour.resolved(platform::drawing::ColorScheme::light);
            EXPECT_NEAR(got.g, want.g, 1e-9) << c.alt;
            EXPECT_NEAR(got.b, want.b, 1e-9) << c.alt;
            EXPECT_NEAR(alphaOf(pill), c.alpha, 1e-9) << c.alt;
        }
        // Pill 1 stands on seat 1, an eighth of a turn round from the right.
        const Rect one = commandBounds(pills[0]);
        const double R = kDemoRing.orbitRadius * pane.s();
        EXPECT_NEAR(one.midX(), pane.c().x + R * std::cos(std::numbers::pi / 4), 1e-6);
        EXPECT_NEAR(one.midY(), pane.c().y + R * std::sin(std::numbers::pi / 4), 1e-6);
    }
}

// This test verifies the fire halo stays away until v passes 0.18, whatever its alpha says.
TEST(GestureDemoScreenPane, FireHaloThreshold) {
    ScreenPane pane;
    for (double fire : {0.3, 0.355, 0.37, 0.5, 0.9}) {
        Frame f = ScreenPane::open();
        f.fire = fire;
        int halos = 0;
        for (const auto& c : pane.draw(f))
            if (c.kind == DrawCommand::Kind::stroke && isAccent(c)) ++halos;
        const bool expected = (std::min(fire, 1.0) - 0.22) / 0.78 > 0.18 &&
                              PillReaction::ringAlpha(fire) > 0.004;
        EXPECT_EQ(halos, expected ? 1 : 0) << fire;
        if (fire <= 0.355) {
            EXPECT_EQ(halos, 0) << fire;
        }
    }
}

// This test verifies that during a layer flight or a drill the aimed pill keeps to the ring
// and ignores lit, carry and fire, while the armed line still leaves from the carried place.
TEST(GestureDemoScreenPane, FlightsKeepTheAimedPillOnTheRing) {
    ScreenPane pane;
    for (const char* which : {"layer", "drill"}) {
        Frame f = ScreenPane::open();
        (std::string(which) == "layer" ? f.layer : f.drill) = 0.3;
        f.lit = 1;
        f.carry = 0.5;
        f.armed = 1;
        const auto all = pane.draw(f);
        const auto ring = all.begin() + static_cast<std::ptrdiff_t>(ScreenPane::hubStroke(all));
        EXPECT_FALSE(std::any_of(ring, all.end(), [](const DrawCommand& c) {
            return c.kind == DrawCommand::Kind::fill && isAccent(c);
        })) << which << ": a lit pill would turn to the accent";
        const double R = kDemoRing.orbitRadius * pane.s();
        const Point p{199 * 0.8, 124 * 0.3};
        const Point onRing{pane.c().x + R, pane.c().y};
        const Point carried{onRing.x + 0.5 * (p.x - onRing.x), onRing.y + 0.5 * (p.y - onRing.y)};
        bool line = false;
        for (const auto& c : all)
            if (c.kind == DrawCommand::Kind::stroke && isAccent(c) && near(c.stroke.lineWidth, 1.2)) {
                line = true;
                ASSERT_GE(c.path.elements().size(), 2u);
                EXPECT_NEAR(c.path.elements()[0].p[0].x, carried.x, 1e-6) << which;
                EXPECT_NEAR(c.path.elements()[0].p[0].y, carried.y, 1e-6) << which;
            }
        EXPECT_TRUE(line) << which;
    }
    // The other layer's ring comes in from the depth in the other-ring tint.
    Frame flight = ScreenPane::open();
    flight.layer = 0.5;
    const auto all = pane.draw(flight);
    const std::size_t hub = ScreenPane::hubStroke(all);
    const LayerFlight::Look deep = LayerFlight::deep(0.5);
    for (std::size_t i = hub + 1; i < hub + 9; ++i) {
        EXPECT_EQ(all[i].color.resolved(platform::drawing::ColorScheme::light).b, 1.0);
        EXPECT_NEAR(alphaOf(all[i]), 0.5 * deep.fade, 1e-9);
        EXPECT_NEAR(commandBounds(all[i]).height(), pane.P() * deep.scale, 1e-6);
    }
}

// This test verifies a drill shrinks the ring to nothing at 0.5 and regrows it tinted.
TEST(GestureDemoScreenPane, DrillVanishesAndReturnsTinted) {
    ScreenPane pane;
    Frame half = ScreenPane::open();
    half.drill = 0.5;
    for (const auto& pill : ScreenPane::ringPills(pane.draw(half)))
        EXPECT_NEAR(commandBounds(pill).height(), 0, 1e-9);
    Frame later = ScreenPane::open();
    later.drill = 0.75;
    for (const auto& pill : ScreenPane::ringPills(pane.draw(later))) {
        EXPECT_NEAR(commandBounds(pill).height(), pane.P() * 0.5, 1e-6);
        const auto rgb = pill.color.resolved(platform::drawing::ColorScheme::light);
        EXPECT_NEAR(rgb.r, 0.62, 1e-9);
        EXPECT_NEAR(rgb.g, 0.82, 1e-9);
    }
}

// This test verifies the waiting pill, its border and its cancel face keep their own opacity
// when the ring is gone.
TEST(GestureDemoScreenPane, WaitingPillOutlivesTheRing) {
    ScreenPane pane;
    Frame f;
    f.ring = 0;
    f.waiting = 1;
    f.border = 1;
    f.cancel = 1;
    f.fire = 0.5;
    const auto all = pane.draw(f);
    const auto pills = ScreenPane::ringPills(all);
    for (const auto& pill : pills) EXPECT_EQ(alphaOf(pill), 0);
    const double fade = PillReaction::exitFade(0.5);
    int accentFills = 0, borders = 0, reds = 0, crosses = 0;
    for (const auto& c : all) {
        const auto rgb = c.color.resolved(platform::drawing::ColorScheme::light);
        if (c.kind == DrawCommand::Kind::fill && isAccent(c) && near(alphaOf(c), fade)) ++accentFills;
        if (c.kind == DrawCommand::Kind::stroke && near(c.stroke.lineWidth, 1.4) &&
            near(alphaOf(c), 0.9 * fade))
            ++borders;
        if (c.kind == DrawCommand::Kind::fill && near(rgb.r, 0.92) && near(rgb.g, 0.26) &&
            near(alphaOf(c), fade))
            ++reds;
        if (c.kind == DrawCommand::Kind::stroke && near(c.stroke.lineWidth, 1.6)) ++crosses;
    }
    EXPECT_EQ(accentFills, 1);
    EXPECT_EQ(borders, 1);
    EXPECT_EQ(reds, 1);
    EXPECT_EQ(crosses, 1);
}

// This test verifies the label sits under the ring on a dark plate and never below H − 7.
TEST(GestureDemoScreenPane, LabelStaysOnScreen) {
    for (double y : {0.3, 0.9}) {
        ScreenPane pane;
        pane.demo.opensAt = {0.5, y};
        Frame f = ScreenPane::open();
        f.label = "Layer 2";
        const auto all = pane.draw(f);
        const auto texts = ofKind(all, DrawCommand::Kind::text);
        ASSERT_EQ(texts.size(), 1u);
        const double R = kDemoRing.orbitRadius * pane.s();
        const double expected = std::min(124.0 - 7, 124 * y + R + pane.P() / 2 + 9);
        const Size size = platform::drawing::TextShaper::installed().measure(
            "Layer 2", platform::drawing::Font::system(9.5, platform::drawing::FontWeight::semibold));
        EXPECT_NEAR(texts[0].origin.y + size.height / 2, expected, 1e-6) << y;
        EXPECT_EQ(texts[0].font.size, 9.5);
    }
}

// ---- The card ----

class GestureDemoViewTest : public platform::testing::PlatformFixture {
protected:
    Probe host(ui::View view, Size size = GestureDemoView::size) {
        host_ = std::make_unique<ui::HostingView>(std::move(view));
        host_->setFrame({0, 0, size.width, size.height});
        host_->updateNow();
        return Probe(*host_);
    }
    GestureDemoView view(GestureDemo::Kind kind, double width = 440) {
        GestureDemoView v;
        v.demo = GestureDemo::make(kind, kDemoRing, false);
        v.keyId = "control";
        v.dirLabels = {"↑", "←", "↓", "→"};
        v.hyperCap = {"⇪", "caps lock"};
        v.shortcutText = "⌃⌥Space";
        v.width = width;
        return v;
    }
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies the card's size and its panes at the standard width and at 320.
TEST_F(GestureDemoViewTest, LayoutFollowsTheWidth) {
    struct Case {
        double width, cardHeight, paneW, paneH;
    } cases[] = {{440, 180, 199, 124}, {320, 142, 139, 86}};
    for (const Case& c : cases) {
        GestureDemoView v = view(GestureDemo::Kind::tapOpen, c.width);
        v.fixedTime = 0.5;
        Probe p = host(ui::View(v), {c.width, 200});
        const Rect card = p.find(platform::testing::type<GestureDemoView>()).frame();
        EXPECT_EQ(card.size, (Size{c.width, c.cardHeight}));
        const Rect hand = p.find(tag("gestureDemo hand")).frame();
        const Rect screen = p.find(tag("gestureDemo screen")).frame();
        EXPECT_EQ(hand.size, (Size{c.paneW, c.paneH}));
        EXPECT_EQ(screen.size, (Size{c.paneW, c.paneH}));
        EXPECT_NEAR(hand.minX() - card.minX(), 14, 1e-9);
        EXPECT_NEAR(hand.minY() - card.minY(), 14, 1e-9);
        EXPECT_NEAR(screen.minX() - hand.maxX(), 14, 1e-9);
        EXPECT_NEAR(p.find(tag("gestureDemo caption")).frame().width(), c.width - 28, 1e-9);
    }
}

// This test verifies the caption: placeholders filled, the current step bold and bright, the
// others regular and dim, chevrons between them.
TEST_F(GestureDemoViewTest, CaptionLightsTheCurrentStep) {
    GestureDemoView v = view(GestureDemo::Kind::holdKeySwipe);
    v.keyId = "command";
    v.demo.steps = {"Hold %@", "Swipe", "%H then %@"};
    v.demo.stepTimes = {0, 1, 2};
    v.fixedTime = 1.2;
    Probe p = host(ui::View(v));
    EXPECT_EQ(p.find(text("Hold ⌘")).font().weight, ui::FontWeight::regular);
    EXPECT_EQ(p.find(text("Swipe")).font().weight, ui::FontWeight::semibold);
    EXPECT_NEAR(p.find(text("Swipe")).font().size, 11.5, 1e-9);
    EXPECT_NEAR(p.find(text("Swipe")).foreground().resolved(ui::ColorScheme::dark).a, 0.95, 1e-9);
    EXPECT_NEAR(p.find(text("⇪ then ⌘")).foreground().resolved(ui::ColorScheme::dark).a, 0.42, 1e-9);
    EXPECT_EQ(p.findAll(platform::testing::symbol("chevron.right")).size(), 2u);
}

// This test verifies which key cap each film cap becomes.
TEST_F(GestureDemoViewTest, CapViews) {
    using Cap = GestureDemo::Cap;
    struct Case {
        const char* keyId;
        Cap cap;
        std::vector<std::string> texts;
        Size size;
    } cases[] = {
        {"control", Cap::modifier(), {"⌃", "control"}, {60, 42}},
        {"capslock", Cap::modifier(), {"⇪", "caps lock"}, {60, 42}},
        {"fn", Cap::modifier(), {"fn"}, {60, 42}},
        {"control", Cap::hyper(), {"⇪", "caps lock"}, {60, 42}},
        {"control", Cap::option(), {"⌥", "option"}, {60, 42}},
        {"control", Cap::shortcut(), {"⌃⌥Space"}, {60, 42}},
        {"control", Cap::key("K"), {"K"}, {42, 42}},
    };
    for (const Case& c : cases) {
        GestureDemoView v = view(GestureDemo::Kind::holdKeySwipe);
        v.keyId = c.keyId;
        Probe p = host(v.capView(c.cap, 0));
        for (const auto& t : c.texts) EXPECT_TRUE(p.exists(text(t))) << c.keyId << " " << t;
        const bool globe = std::string(c.keyId) == "fn";
        EXPECT_EQ(p.exists(platform::testing::symbol("globe")), globe) << c.keyId;
        Rect frame = p.exists(platform::testing::type<KeyCapView>())
                         ? p.find(platform::testing::type<KeyCapView>()).frame()
                         : p.find(platform::testing::type<KeyCapSquare>()).frame();
        EXPECT_EQ(frame.size, c.size) << c.keyId;
    }
}

// This test verifies a running film follows the clock from its origin and a fixed one does not.
TEST_F(GestureDemoViewTest, FilmRunsOnTheClockUnlessFixed) {
    GestureDemoView running = view(GestureDemo::Kind::holdKeySwipe);
    running.demo.steps = {"First", "Second"};
    running.demo.stepTimes = {0, 1};
    running.origin = platform::Clock::shared().now();
    GestureDemoView still = running;
    still.fixedTime = 0.2;
    still.demo.steps = {"One", "Two"};
    Probe p = host(ui::VStack({ui::View(running), ui::View(still)}, 0), {440, 400});
    EXPECT_EQ(p.find(text("First")).font().weight, ui::FontWeight::semibold);
    EXPECT_EQ(p.find(text("One")).font().weight, ui::FontWeight::semibold);
    advance(1.25);
    host_->updateNow();
    EXPECT_EQ(p.find(text("Second")).font().weight, ui::FontWeight::semibold);
    EXPECT_EQ(p.find(text("First")).font().weight, ui::FontWeight::regular);
    EXPECT_EQ(p.find(text("One")).font().weight, ui::FontWeight::semibold) << "a still frame";
}

// This test verifies the card's kept pictures tell its moments apart: a card with its cap up
// drawn again after moments with the cap fully down and in mid-press comes out pixel for pixel
// as it was first drawn, and the moments differ where the cap does.
TEST_F(GestureDemoViewTest, AMomentDrawnAgainComesOutAsFirstDrawn) {
    GestureDemoView v = view(GestureDemo::Kind::holdKeySwipe);
    // The first moments with the cap up, fully down and in mid-press (the film's pointer rests).
    std::optional<double> up, down, mid;
    for (double t = 0; t < v.demo.duration; t += 0.01) {
        const double key = v.demo.frame(t).key;
        if (key == 0 && !up) up = t;
        if (key == 1 && !down) down = t;
        if (key > 0.2 && key < 0.8 && !mid) mid = t;
    }
    ASSERT_TRUE(up && down && mid);
    const auto draw = [&](double t) {
        v.fixedTime = t;
        host(ui::View(v));
        return host_->render(2).bitmap;
    };
    const auto first = draw(*up);
    ASSERT_TRUE(first);
    const auto pressed = draw(*down);
    const auto sinking = draw(*mid);
    const auto again = draw(*up);
    ASSERT_TRUE(pressed && sinking && again);
    EXPECT_TRUE(*again == *first);
    EXPECT_FALSE(*pressed == *first);
    EXPECT_FALSE(*sinking == *pressed);
    // The cap's middle, 44 units in and halfway down the hand pane: grey up, tinted down.
    const int x = 2 * (14 + 44), y = 2 * (14 + 62);
    EXPECT_LT(first->color(x, y).b, 0.5);
    EXPECT_GT(pressed->color(x, y).b, 0.5);
}

// Every film's card a moment after it fires (or well into its steps), in the dark scheme on the probe's grey card.
TEST_F(GestureDemoViewTest, PicturesOfEveryFilm) {
    for (GestureDemo::Kind kind : GestureDemo::allKinds) {
        GestureDemoView v = view(kind);
        // Films without a ring session show their second step under way.
        const auto& times = v.demo.stepTimes;
        v.fixedTime = !v.demo.acts.empty() ? v.demo.firesAt() + 0.05
                      : times.size() > 2   ? times[2] + 0.3
                                           : v.demo.duration / 2;
        ui::View card =
            ui::ZStack({ui::fill(ui::RoundedRectangle{18, ui::Corners::continuous}, Color::white(0.13)),
                        ui::View(v)})
                .frame(440, 180)
                .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
        host(card);
        const auto path = platform::testing::snapshotPng(
            *host_, "film-" + std::string(GestureDemo::toString(kind)), 2, "tours");
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
}

}  // namespace
}  // namespace kestramond::testing
