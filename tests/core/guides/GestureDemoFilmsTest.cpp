// The scripted films: each builds for both settings, fires where the user's ring fires, and keeps
// the moments the lessons teach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KestramondCore/guides/GestureDemo.h"

namespace kestramond {
namespace {

using Demo = GestureDemo;
using Kind = GestureDemo::Kind;
using Fire = GestureDemo::Act::Fire;

const Demo::Ring filmsRing(40, 10, 30, 100);
const Demo::Ring filmsBigRing(64, 12, 40, 160);

const Kind keyboardKinds[] = {Kind::holdKeySwipe, Kind::tapKey, Kind::tapOpen, Kind::letGo, Kind::directionKeys,
                              Kind::speed, Kind::keyCombo, Kind::hyperModifier, Kind::waitForKey};

const Kind trackpadKinds[] = {Kind::fourFingerTap, Kind::tapZones, Kind::hyperFingers, Kind::altLayer,
                              Kind::folderBloom};

// This test verifies every film, for both settings and two rings: captions start at 0 in order,
// acts and strokes lie inside the loop in order, the ring opens and the pill lights for each act,
// the ring is closed as the loop starts, and the film is the same each time it is built.
TEST(GestureDemoFilmsTest, EveryFilmIsWellFormed) {
    for (const Demo::Ring& ring : {filmsRing, filmsBigRing}) {
        for (Kind kind : Demo::allKinds) {
            for (bool onRelease : {false, true}) {
                const Demo d = Demo::make(kind, ring, onRelease);
                SCOPED_TRACE(std::string(Demo::toString(kind)) + (onRelease ? " on release" : ""));
                EXPECT_EQ(d.kind, kind);
                EXPECT_EQ(d.ring, ring);
                EXPECT_EQ(d, Demo::make(kind, ring, onRelease));
                ASSERT_FALSE(d.steps.empty());
                ASSERT_EQ(d.steps.size(), d.stepTimes.size());
                EXPECT_EQ(d.stepTimes.front(), 0);
                EXPECT_TRUE(std::is_sorted(d.stepTimes.begin(), d.stepTimes.end()));
                EXPECT_TRUE(d.captionsFit());
                double last = 0;
                for (const Demo::Act& act : d.acts) {
                    EXPECT_LE(last, act.opens);
                    EXPECT_LT(act.opens, act.fires);
                    EXPECT_LT(act.fires, act.gone);
                    EXPECT_LE(act.gone, d.duration);
                    // A quick stroke fires while the ring is still opening.
                    EXPECT_GT(d.frame(act.fires).ring, act.by == Fire::stroke ? 0.5 : 0.99);
                    EXPECT_GT(d.frame(act.fires).lit, 0.99);
                    last = act.gone;
                }
                for (const Demo::Stroke& s : d.strokes) EXPECT_LE(s.end, d.duration);
                EXPECT_EQ(d.frame(0).ring, 0);
            }
        }
    }
}

// This test verifies that a crossing fires where the pointer has swiped the ring's fire reach, and
// a quick stroke where it is 60 points past the hub, for a small and a big ring.
TEST(GestureDemoFilmsTest, FiresWhereTheUsersRingFires) {
    std::vector<Kind> swiped(std::begin(keyboardKinds), std::end(keyboardKinds));
    swiped.insert(swiped.end(), std::begin(trackpadKinds), std::end(trackpadKinds));
    for (const Demo::Ring& ring : {filmsRing, filmsBigRing}) {
        for (Kind kind : swiped) {
            if (kind == Kind::directionKeys) continue;  // steered by keys, not by the pointer
            for (bool onRelease : {false, true}) {
                const Demo d = Demo::make(kind, ring, onRelease);
                for (const Demo::Act& act : d.acts) {
                    const double reach = d.reach(d.frame(act.fires).pointer);
                    SCOPED_TRACE(std::string(Demo::toString(kind)) + " at " + std::to_string(act.fires));
                    // The folder's swipe starts on the pill and fires as it ends, past the crossing.
                    if (kind == Kind::folderBloom) { EXPECT_GE(reach, ring.fireReach()); continue; }
                    if (act.by == Fire::crossing) { EXPECT_NEAR(reach, ring.fireReach(), 1e-9); }
                    if (act.by == Fire::stroke) { EXPECT_NEAR(reach, 60 * ring.unit(), 1e-9); }
                    if (act.by == Fire::letGo) { EXPECT_GE(reach, ring.fireReach() - 1e-9); }
                }
            }
        }
    }
}

// This test verifies which films follow the release setting and which do not, the quick stroke
// as the only fire of its kind, and the hold-and-swipe loop lengths.
TEST(GestureDemoFilmsTest, ReleaseSettingAndLoopLengths) {
    for (Kind kind : {Kind::letGo, Kind::directionKeys, Kind::keyCombo, Kind::waitForKey, Kind::hyperFingers,
                      Kind::arrange, Kind::altLayer, Kind::folderBloom, Kind::layerFlight, Kind::openAsSubmenu,
                      Kind::openAsMenu, Kind::openAsStrip})
        EXPECT_EQ(Demo::make(kind, filmsRing, false), Demo::make(kind, filmsRing, true)) << Demo::toString(kind);
    for (Kind kind : {Kind::holdKeySwipe, Kind::tapKey, Kind::tapOpen, Kind::speed, Kind::hyperModifier,
                      Kind::fourFingerTap, Kind::tapZones}) {
        const Demo released = Demo::make(kind, filmsRing, true);
        EXPECT_NE(Demo::make(kind, filmsRing, false), released) << Demo::toString(kind);
        EXPECT_TRUE(released.acts.front().firesOnRelease()) << Demo::toString(kind);
        // Armed from the crossing until the release.
        EXPECT_EQ(released.frame(released.firesAt() - 0.02).armed, 1) << Demo::toString(kind);
    }

    EXPECT_TRUE(Demo::make(Kind::hyperFingers, filmsRing, false).acts.front().firesOnRelease());
    int strokeFires = 0;
    for (Kind kind : Demo::allKinds)
        for (bool onRelease : {false, true})
            for (const Demo::Act& act : Demo::make(kind, filmsRing, onRelease).acts) strokeFires += act.by == Fire::stroke;
    EXPECT_EQ(strokeFires, 2);  // speed's second act, in each setting
    EXPECT_EQ(Demo::make(Kind::speed, filmsRing, false).acts[1].by, Fire::stroke);

    EXPECT_EQ(Demo::make(Kind::holdKeySwipe, filmsRing, true).duration, 4.4);
    EXPECT_EQ(Demo::make(Kind::holdKeySwipe, filmsBigRing, true).duration, 4.4);
    const Demo small = Demo::make(Kind::holdKeySwipe, filmsRing, false);
    EXPECT_NEAR(small.duration, small.firesAt() + 2.22, 1e-12);
    EXPECT_GT(Demo::make(Kind::holdKeySwipe, Demo::Ring(64, 10, 30, 100), false).duration, small.duration);
}

// This test verifies the waiting pill: the first wait holds the flash at 0.78 with its border
// until the key is let go, then completes; the second shows the cancel face after the click.
TEST(GestureDemoFilmsTest, WaitForKeyHoldsThenCancels) {
    const Demo d = Demo::make(Kind::waitForKey, filmsRing, false);
    ASSERT_EQ(d.acts.size(), 2u);
    const Demo::Act& first = d.acts[0];
    const double released = *first.holdsUntil;
    EXPECT_NEAR(released, first.fires + 1.48, 1e-12);
    const Demo::Frame holding = d.frame(released - 0.01);
    EXPECT_EQ(holding.fire, 0.78);
    EXPECT_EQ(holding.border, 1);
    EXPECT_EQ(holding.waiting, 1);
    EXPECT_EQ(holding.cancel, 0);
    const Demo::Frame running = d.frame(released + 0.1);
    EXPECT_EQ(running.border, 0);
    EXPECT_NEAR(running.fire, 0.78 + 0.1 / 0.7, 1e-9);

    const Demo::Act& second = d.acts[1];
    ASSERT_TRUE(second.cancelFaceAt);
    const double cancelAt = *second.cancelFaceAt;
    EXPECT_EQ(second.gone, cancelAt + 0.42);
    EXPECT_EQ(d.frame(cancelAt - 0.01).cancel, 0);
    EXPECT_EQ(d.frame(cancelAt - 0.01).fire, 0.78);
    EXPECT_NEAR(d.frame(cancelAt + 0.06).cancel, 0.5, 1e-9);
    EXPECT_EQ(d.clicks, std::vector<double>{cancelAt + 0.4});
    EXPECT_EQ(d.frame(second.gone).fire, 0);
    EXPECT_EQ(d.step(cancelAt), 2);
}

// This test verifies the steered films: Up aims pill 6 and Up with Right the diagonal pill 7;
// the hyper film is the tap film with the trigger on the second cap.
TEST(GestureDemoFilmsTest, DirectionKeysAndHyper) {
    const Demo keys = Demo::make(Kind::directionKeys, filmsRing, false);
    EXPECT_TRUE(keys.usesKeys());
    EXPECT_EQ(keys.frame(1.5).aimed, 6);
    EXPECT_EQ(keys.frame(1.5).dirKeys, (std::vector<double>{1, 0, 0, 0}));
    EXPECT_EQ(keys.frame(4.5).aimed, 7);
    EXPECT_EQ(keys.frame(4.5).dirKeys, (std::vector<double>{1, 0, 0, 1}));

    for (bool onRelease : {false, true}) {
        const Demo tap = Demo::make(Kind::tapKey, filmsRing, onRelease);
        const Demo hyper = Demo::make(Kind::hyperModifier, filmsRing, onRelease);
        EXPECT_EQ(hyper.caps, (std::vector<Demo::Cap>{Demo::Cap::hyper(), Demo::Cap::modifier()}));
        EXPECT_EQ(hyper.key2, tap.key);
        EXPECT_EQ(hyper.acts, tap.acts);
        EXPECT_EQ(hyper.menu, tap.menu);
        EXPECT_EQ(hyper.frame(0.6).key, 1);  // the hyper key is already down
        EXPECT_EQ(hyper.steps.front(), "%H + tap %@");
    }
    EXPECT_EQ(Demo::make(Kind::keyCombo, filmsRing, false).caps, std::vector<Demo::Cap>{Demo::Cap::shortcut()});
    EXPECT_NE(Demo::Cap::key("A"), Demo::Cap::key("B"));
    EXPECT_EQ(Demo::Cap::key("A"), Demo::Cap::key("A"));
}

// This test verifies the release-to-fire lesson: armed on the way out, disarmed sliding back,
// fired on the lift over pill 4.
TEST(GestureDemoFilmsTest, LetGoArmsCancelsAndFires) {
    const Demo d = Demo::make(Kind::letGo, filmsRing, false);
    EXPECT_EQ(d.frame(1.8).armed, 1);
    EXPECT_EQ(d.frame(1.8).aimed, 0);
    EXPECT_EQ(d.frame(2.7).armed, 0);
    EXPECT_EQ(d.frame(3.6).aimed, 4);
    EXPECT_EQ(d.frame(3.6).armed, 1);
    EXPECT_GT(d.frame(3.8).fire, 0);
    EXPECT_EQ(d.frame(3.8).touch, 0);
}

// This test verifies the trackpad films: the finger count of each tap, its menu on the ring only
// while the ring is open, and the finger lifted between swipe and return when fired on release.
TEST(GestureDemoFilmsTest, TrackpadTapsCountFingersAndNameTheirMenu) {
    const Demo tap = Demo::make(Kind::fourFingerTap, filmsRing, true);
    EXPECT_TRUE(tap.caps.empty());
    EXPECT_EQ(tap.frame(0.1).fingers, 1);
    EXPECT_EQ(tap.frame(0.5).fingers, 4);
    EXPECT_EQ(tap.frame(0.8).fingers, 1);
    EXPECT_EQ(tap.frame(2.51).touch, 0);
    EXPECT_EQ(tap.frame(3.0).touch, 0);
    EXPECT_EQ(tap.frame(3.42).touch, 1);

    for (bool onRelease : {false, true}) {
        const Demo zones = Demo::make(Kind::tapZones, filmsRing, onRelease);
        EXPECT_TRUE(zones.padZones);
        ASSERT_EQ(zones.labels.size(), 2u);
        EXPECT_NE(zones.labels[0].text, zones.labels[1].text);
        EXPECT_EQ(zones.frame(0.5).label, "");  // labelled from 0.14, but the ring opens at 0.69
        EXPECT_EQ(zones.frame(1.5).label, zones.labels[0].text);
        EXPECT_EQ(zones.frame(zones.acts[1].fires).label, zones.labels[1].text);
        EXPECT_EQ(zones.frame(zones.acts[1].fires).fingers, 1);
    }
    const Demo hyper = Demo::make(Kind::hyperFingers, filmsRing, false);
    EXPECT_EQ(hyper.caps, std::vector<Demo::Cap>{Demo::Cap::hyper()});
    EXPECT_EQ(hyper.frame(0.8).fingers, 2);
    EXPECT_FALSE(hyper.frame(2).label.empty());
}

// This test verifies the ring-feature films' moments: arrange's seats and its gates, the layer
// flight, the strip that outlives the ring and the folder label only while open.
TEST(GestureDemoFilmsTest, RingFeatureFilmsKeepTheirMoments) {
    const Demo arrange = Demo::make(Kind::arrange, filmsRing, false);
    EXPECT_TRUE(arrange.arranges());
    EXPECT_EQ(arrange.frame(3.2).seat(0), 8);
    EXPECT_EQ(arrange.frame(3.6).seat(0), 7);
    EXPECT_EQ(arrange.frame(3.7).seat(6), 8);
    EXPECT_EQ(arrange.frame(3.7).seat(7), 6);
    EXPECT_EQ(arrange.frame(3.2).carry, 1);
    EXPECT_GT(arrange.frame(1.2).click, 0);
    EXPECT_GT(arrange.frame(1.5).arrange, 0.99);
    const Demo::Frame closed = arrange.frame(5.8);
    EXPECT_EQ(closed.ring, 0);
    EXPECT_TRUE(closed.seats.empty());
    EXPECT_EQ(closed.arrange, 0);
    const platform::Point seat8 = Demo::seatPoint(8, arrange.opensAt), seat0 = Demo::seatPoint(0, arrange.opensAt);
    EXPECT_NEAR(seat8.x, seat0.x, 1e-12);
    EXPECT_NEAR(seat8.y, seat0.y, 1e-12);

    const Demo flight = Demo::make(Kind::layerFlight, filmsRing, false);
    EXPECT_TRUE(flight.flies());
    EXPECT_EQ(flight.caps, (std::vector<Demo::Cap>{Demo::Cap::modifier(), Demo::Cap::key("2")}));
    EXPECT_EQ(flight.frame(2.5).layer, 1);
    EXPECT_EQ(flight.frame(3.1).layer, 0);

    const Demo strip = Demo::make(Kind::openAsStrip, filmsRing, false);
    EXPECT_EQ(strip.frame(2.5).ring, 0);
    EXPECT_EQ(strip.frame(2.5).strip, 1);
    const Demo asMenu = Demo::make(Kind::openAsMenu, filmsRing, false);
    EXPECT_EQ(asMenu.frame(2.5).label, "Folder");
    EXPECT_EQ(asMenu.frame(2.5).drill, 1);
    EXPECT_EQ(asMenu.frame(3.7).label, "");
    for (FolderOpenStyle style : {FolderOpenStyle::submenu, FolderOpenStyle::menu, FolderOpenStyle::strip})
        EXPECT_EQ(Demo::make(Demo::openAs(style), filmsRing, false).opensAs, style);

    const Demo bloom = Demo::make(Kind::folderBloom, filmsRing, false);
    EXPECT_TRUE(bloom.restsOnPill());
    EXPECT_NEAR(bloom.frame(2.3).pointer.x, 0.53, 1e-12);
    EXPECT_EQ(bloom.frame(2.3).bloom, 1);
    const Demo alt = Demo::make(Kind::altLayer, filmsRing, true);
    EXPECT_EQ(alt.frame(alt.firesAt()).alt, 1);
    EXPECT_EQ(alt.frame(alt.firesAt()).key2, 1);
}

}  // namespace
}  // namespace kestramond
