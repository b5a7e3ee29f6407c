// Sampling a gesture film: tracks, the hand, acts, the open-ring gates, captions, geometry.

#include <gtest/gtest.h>

#include <cmath>

#include "KestramondCore/guides/GestureDemo.h"

namespace kestramond {
namespace {

using Demo = GestureDemo;
using Fire = GestureDemo::Act::Fire;

// This test verifies a track: hold before and after, a keyframe's own time reads that keyframe,
// smoothstep between, and two keyframes at one time make a step.
TEST(GestureDemoModelTest, TrackHoldsEasesAndSteps) {
    const Demo::Track track{{{1, 0}, {2, 1}, {3, 1}, {3, 0.25}}};
    struct Case {
        double t, value;
    } cases[] = {{-5, 0}, {1, 0}, {1.5, 0.5}, {1.25, 0.15625}, {2, 1}, {2.99, 1}, {3, 0.25}, {9, 0.25}};
    for (const Case& c : cases) EXPECT_NEAR(track.value(c.t), c.value, 1e-9) << c.t;
    EXPECT_EQ(Demo::Track{}.value(4), 0);
}

Demo modelFilm() {
    Demo d;
    d.duration = 10;
    d.opensAt = {0.4, 0.5};
    d.strokes = {{1, 2, {0.2, 0.5}, {0.8, 0.5}, {0.4, 0.5}, {0.7, 0.5}}};
    d.menu = {{{0.6, 0}, {1, 1}, {6, 1}, {7, 0}}};
    d.alt = {{{0, 1}}};
    d.armed = {{{0, 1}}};
    d.bloom = {{{0, 1}}};
    d.labels = {{0.5, "Apps"}};
    d.fingerCounts = {{4, 3}};
    d.aims = {{0, 2}, {3, 5}};
    Demo::Act held(1, 2, 5, Fire::crossing);
    held.holdsUntil = 4;
    held.cancelFaceAt = 3;
    d.acts = {Demo::Act(0.5, 1, 1.5, Fire::crossing), held};
    d.clicks = {2, 2.2};
    return d;
}

// This test verifies a frame over the loop: the hand, a held act's flash and wait, the gates of
// the open ring, aims, finger counts and only the latest click.
TEST(GestureDemoModelTest, FrameFollowsTheScript) {
    const Demo d = modelFilm();

    const Demo::Frame before = d.frame(0.5);
    EXPECT_EQ(before.pointer, (platform::Point{0.4, 0.5}));
    EXPECT_EQ(before.finger, (platform::Point{0.2, 0.5}));
    EXPECT_EQ(before.fingers, 1);
    EXPECT_EQ(before.aimed, 2);
    EXPECT_EQ(before.ring, 0);
    EXPECT_EQ(before.alt, 0);
    EXPECT_EQ(before.label, "");
    EXPECT_NEAR(d.frame(1.5).pointer.x, 0.55, 1e-12);
    EXPECT_EQ(d.frame(8).pointer, (platform::Point{0.7, 0.5}));

    // First act fires at 1; the second takes over from 2 (acts are checked in order).
    EXPECT_NEAR(d.frame(1.35).fire, 0.5, 1e-9);
    const Demo::Frame waiting = d.frame(3.5);
    EXPECT_EQ(waiting.fire, 0.78);
    EXPECT_EQ(waiting.waiting, 1);
    EXPECT_EQ(waiting.border, 1);
    EXPECT_NEAR(waiting.cancel, 1, 1e-12);
    EXPECT_EQ(waiting.aimed, 5);
    EXPECT_EQ(waiting.label, "Apps");
    EXPECT_EQ(waiting.alt, 1);
    EXPECT_EQ(waiting.bloom, 1);
    EXPECT_NEAR(d.frame(3.06).cancel, 0.5, 1e-9);
    const Demo::Frame done = d.frame(4.35);
    EXPECT_NEAR(done.fire, 1, 1e-9);
    EXPECT_EQ(done.border, 0);
    EXPECT_EQ(done.fingers, 3);
    EXPECT_EQ(d.frame(5.5).fire, 0);  // between acts nothing fires

    EXPECT_NEAR(d.frame(2.1).click, 0.1 / 0.35, 1e-9);
    EXPECT_NEAR(d.frame(2.3).click, 0.1 / 0.35, 1e-9);  // the later click restarts the ripple
    EXPECT_EQ(d.frame(2.6).click, 0);
    EXPECT_EQ(d.frame(2).click, 0.0001);

    EXPECT_EQ(d.frame(-0.5), d.frame(9.5));
    EXPECT_EQ(d.frame(23.5), d.frame(3.5));
    Demo still = d;
    still.duration = 0;
    EXPECT_EQ(still.frame(3.5), d.frame(0));
}

// This test verifies arrange state and its clicks only while the ring is open; seat(of:) falls
// back to the pill's own seat.
TEST(GestureDemoModelTest, ArrangeStateNeedsTheOpenRing) {
    Demo d;
    d.duration = 4;
    d.menu = {{{1, 0}, {1, 1}, {3, 1}, {3, 0}}};
    d.seatTracks = {{{{0, 8}}}, {{{0, 1}, {2, 3}}}};
    d.arranging = {{{0, 1}}};
    d.clicks = {0.5, 2};
    EXPECT_EQ(d.frame(0.6).click, 0);
    EXPECT_EQ(d.frame(0.6).seats.size(), 0u);
    EXPECT_EQ(d.frame(0.6).seat(1), 1);
    const Demo::Frame open = d.frame(2.1);
    EXPECT_EQ(open.arrange, 1);
    EXPECT_EQ(open.seat(0), 8);
    EXPECT_EQ(open.seat(1), 3);
    EXPECT_EQ(open.seat(7), 7);
    EXPECT_GT(open.click, 0);
}

// This test verifies the caption index, caption room and the pill of each direction slot.
TEST(GestureDemoModelTest, CaptionsAndSlots) {
    Demo d;
    d.duration = 6;
    d.stepTimes = {0, 2, 4};
    EXPECT_EQ(d.step(1.99), 0);
    EXPECT_EQ(d.step(2), 1);
    EXPECT_EQ(d.step(-1), 2);

    // 2 gaps × 22 + 61 characters × 6 = 410; "%@" and "%H" count as one each, "—" as one.
    d.steps = {"%@ %H" + std::string(58, 'a'), "", ""};
    EXPECT_TRUE(d.captionsFit());
    d.steps = {"%@ %H—" + std::string(58, 'a'), "", ""};
    EXPECT_FALSE(d.captionsFit());
    d.steps = {};
    EXPECT_TRUE(d.captionsFit());

    const int pills[] = {6, 7, 0, 1, 2, 3, 4, 5};
    for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(Demo::pill(slot), pills[slot]) << slot;
    EXPECT_EQ(Demo::pill(-3), 3);
    const platform::Point below = Demo::seatPoint(2, {0.5, 0.5});
    EXPECT_NEAR(below.x, 0.5, 1e-12);
    EXPECT_NEAR(below.y, 0.5 + 0.17 * 1.6, 1e-12);
    Demo hub;
    hub.opensAt = {0.5, 0.5};
    EXPECT_NEAR(hub.reach({0.5, 0.5 + 0.16}), 0.1, 1e-12);
}

// This test verifies the ring's clamps and its film distances, and travel time along a stroke.
TEST(GestureDemoModelTest, RingGeometryAndTravel) {
    const Demo::Ring clamped(0, 9, -3, 0);
    EXPECT_EQ(clamped, Demo::Ring(1, 0.5, 1, 1));
    EXPECT_EQ(Demo::Ring(40, -2, 30, 100).cornerRadius, 0);
    const Demo::Ring ring(40, 10, 30, 100);
    EXPECT_NEAR(ring.unit(), 0.0017, 1e-12);
    EXPECT_NEAR(ring.fireReach(), 0.0017 * 134, 1e-12);
    EXPECT_NEAR(ring.pillNear(), 0.0017 * 74, 1e-12);

    const Demo::Stroke stroke{1, 3, {}, {}, {0, 0}, {0.4, 0}};
    EXPECT_NEAR(Demo::time(stroke, 0.2), 2, 1e-9);  // the eased midpoint
    EXPECT_NEAR(Demo::time(stroke, 5), 3, 1e-7);  // smoothstep is flat at its ends
    EXPECT_NEAR(Demo::time(stroke, 0), 1, 1e-9);
    const Demo::Stroke still{2, 2, {}, {}, {0, 0}, {0, 0}};
    EXPECT_NEAR(Demo::time(still, 0.1), 2, 1e-12);
}

// This test verifies where a popup opens beside a row: left of the panel, centred on the row,
// kept inside the screen, and never over the panel.
TEST(GestureDemoModelTest, PopupFrameKeepsInsideTheScreen) {
    const platform::Rect screen(0, 0, 1440, 900);
    const platform::Size size(440, 300);
    struct Case {
        const char* name;
        platform::Rect row, panel, frame;
    } cases[] = {
        {"beside", {1000, 400, 300, 40}, {1000, 100, 340, 700}, {546, 270, 440, 300}},
        {"near the top", {1000, 850, 300, 40}, {1000, 100, 340, 700}, {546, 592, 440, 300}},
        {"near the bottom", {1000, 10, 300, 40}, {1000, 0, 340, 700}, {546, 8, 440, 300}},
        {"left edge pins 8 in", {460, 400, 300, 40}, {460, 100, 340, 700}, {8, 270, 440, 300}},
        {"never over the panel", {445, 400, 300, 40}, {445, 100, 340, 700}, {5, 270, 440, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(Demo::popupFrame(c.row, c.panel, size, screen), c.frame) << c.name;
}

TEST(GestureDemoModelTest, KindsByName) {
    EXPECT_EQ(Demo::allKinds.size(), 19u);
    for (Demo::Kind kind : Demo::allKinds) EXPECT_EQ(Demo::kindFromString(Demo::toString(kind)), kind);
    EXPECT_EQ(Demo::toString(Demo::Kind::openAsStrip), "openAsStrip");
    EXPECT_FALSE(Demo::kindFromString("HoldKeySwipe"));
    EXPECT_EQ(Demo::openAs(FolderOpenStyle::menu), Demo::Kind::openAsMenu);
    EXPECT_EQ(Demo::openAs(FolderOpenStyle::strip), Demo::Kind::openAsStrip);
    EXPECT_EQ(Demo::openAs(FolderOpenStyle::submenu), Demo::Kind::openAsSubmenu);
}

}  // namespace
}  // namespace kestramond
