// The trackpad films: fingers rest at the tap point while the tap is drawn, one finger slides to
// the pad's left and swipes out with the pointer, then returns.

#include <algorithm>
#include <initializer_list>

#include "KestramondCore/guides/GestureDemo.h"
#include "KestramondCore/input/HyperKeySpec.h"
#include "KestramondCore/input/ModifierTap.h"

namespace kestramond {

namespace {

using Demo = GestureDemo;
using Fire = GestureDemo::Act::Fire;

// Track::value stops at the first keyframe later than the asked time, so the points must be listed
// in rising time order.
Demo::Track trackpadTrack(std::initializer_list<Demo::Keyframe> points) { return {points}; }

// The finger moves on the pad while the pointer stays on the hub.
Demo::Stroke trackpadSlide(double start, double end, platform::Point from, platform::Point to) {
    return {start, end, from, to, {0.4, 0.5}, {0.4, 0.5}};
}

// The inward stroke is the outward one with both ends swapped, so finger and pointer retrace their
// path. The outward pointer goes from x 0.4 to fireReach + 0.46, a travel of fireReach + 0.06.
// That extra 0.06 makes the pointer cross the firing distance before the stroke ends, so time()
// gives a moment inside the stroke rather than its clamped end.
Demo::Stroke trackpadSwipe(double start, double end, bool outward, double fireReach) {
    const platform::Point padLeft{0.3, 0.5}, padRight{0.78, 0.5};
    const platform::Point hub{0.4, 0.5}, past{fireReach + 0.46, 0.5};
    return outward ? Demo::Stroke{start, end, padLeft, padRight, hub, past}
                   : Demo::Stroke{start, end, padRight, padLeft, past, hub};
}

}  // namespace

// Builds one loop: tap at the middle, slide to the pad's left, swipe out, return. The two settings
// share the opening up to the end of the swipe and differ in what follows. With crossing, later
// times are offsets from the moment the pointer reaches fireReach; with release, they are fixed,
// because the lift at 2.45 does not depend on the ring. The last slide ends at the middle, where
// the first begins, so the loop restarts without a jump.
Demo GestureDemo::fourFingerTapFilm(const Ring& ring, bool fireOnRelease) {
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.caps = {};
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    d.steps = {"Tap with four fingers", fireOnRelease ? "Swipe to a pill, lift" : "Swipe to a pill"};
    d.stepTimes = {0, 1.34};
    d.key = trackpadTrack({{0, 0}});
    // The count drops to one at 0.73, after the tap has lifted at 0.69 and before the single
    // finger starts sliding at 0.74.
    d.fingerCounts = {{0.14, 4}, {0.73, 1}};
    d.labels = {{0.14, ""}};
    const platform::Point middle{0.5, 0.5}, padLeft{0.3, 0.5};
    const Stroke out = trackpadSwipe(1.44, 2.14, true, fr);
    // t1 is when the pointer reaches fireReach and t2 when it reaches pillNear. Both lie within
    // 1.44 to 2.14, and the tracks below are placed around them.
    const double t1 = time(out, fr);
    const double t2 = time(out, pn);
    if (!fireOnRelease) {
        // The last slide and the touch fade end at t1 + 1.7, which leaves 0.02 of rest before the
        // loop wraps. Lengthening the return means raising this too, or its end is cut off.
        d.duration = t1 + 1.72;
        d.acts = {Act(0.69, t1, t1 + 0.72, Fire::crossing)};
        d.strokes = {trackpadSlide(0.15, 0.43, middle, middle), trackpadSlide(0.74, 1.12, middle, padLeft), out,
                     trackpadSwipe(t1 + 0.92, t1 + 1.42, false, fr), trackpadSlide(t1 + 1.5, t1 + 1.7, padLeft, middle)};
        d.touch = trackpadTrack({{0, 0}, {0.45, 0}, {0.53, 1}, {0.61, 1}, {0.69, 0}, {1.14, 0}, {1.29, 1},
                                 {t1 + 1.52, 1}, {t1 + 1.7, 0}});
        d.menu = trackpadTrack({{0.69, 0}, {0.85, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
        // The pill lights over 0.08, but is full at least 0.01 before the firing at t1. The
        // keyframes stay in order only while pillNear is reached more than 0.01 before fireReach.
        d.lit = trackpadTrack({{t2, 0}, {std::min(t1 - 0.01, t2 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
    } else {
        d.duration = 4.29;
        d.acts = {Act(0.69, 2.45, 3.17, Fire::letGo)};
        d.strokes = {trackpadSlide(0.15, 0.43, middle, middle), trackpadSlide(0.74, 1.12, middle, padLeft), out,
                     trackpadSwipe(3.49, 3.99, false, fr), trackpadSlide(4.07, 4.27, padLeft, middle)};
        // The lift runs from 2.39 to 2.51, so the touch is half gone at 2.45, the moment the act
        // fires. The finger lands again by 3.42, before the return swipe starts at 3.49.
        d.touch = trackpadTrack({{0, 0}, {0.45, 0}, {0.53, 1}, {0.61, 1}, {0.69, 0}, {1.14, 0}, {1.29, 1}, {2.39, 1},
                                 {2.51, 0}, {3.22, 0}, {3.42, 1}, {4.09, 1}, {4.27, 0}});
        d.menu = trackpadTrack({{0.69, 0}, {0.85, 1}, {2.95, 1}, {3.17, 0}});
        d.lit = trackpadTrack({{t2, 0}, {std::min(2.44, t2 + 0.08), 1}, {2.95, 1}, {3.17, 0}});
        // Arming starts at t1, at the latest 2.14, so its 0.08 rise is complete well before the
        // release at 2.45.
        d.armed = Ending{true, t1, 2.45}.armed();
    }
    return d;
}

// Plays the four-finger film twice in one loop, first tapping near the pad's top, then near its
// bottom. The second round repeats the first round's timing with a constant shift, so a change to
// one round has to be made in the other as well.
Demo GestureDemo::tapZonesFilm(const Ring& ring, bool fireOnRelease) {
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.caps = {};
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    d.padZones = true;
    d.key = trackpadTrack({{0, 0}});
    d.steps = {"Four fingers at the top", "…at the bottom"};
    const std::string top(ModifierTap::menuName("context")), bottom(ModifierTap::menuName("main"));
    const platform::Point topZone{0.5, 0.17}, bottomZone{0.5, 0.83}, padLeft{0.3, 0.5};
    const Stroke out1 = trackpadSwipe(1.44, 2.14, true, fr);
    const double t1 = time(out1, fr);
    const double t3 = time(out1, pn);
    if (!fireOnRelease) {
        // Round two is round one moved by t1 + 1.82: the swipe start 1.44 becomes t1 + 3.26 and
        // the tap's lift 0.69 becomes t1 + 2.51. Its own crossing t2 then anchors the rest of that
        // round.
        const Stroke out7 = trackpadSwipe(t1 + 3.26, t1 + 3.96, true, fr);
        const double t2 = time(out7, fr);
        const double t4 = time(out7, pn);
        d.stepTimes = {0, t1 + 2.12};
        d.duration = t2 + 1.72;
        d.acts = {Act(0.69, t1, t1 + 0.72, Fire::crossing), Act(t1 + 2.51, t2, t2 + 0.72, Fire::crossing)};
        d.strokes = {trackpadSlide(0.15, 0.43, topZone, topZone), trackpadSlide(0.74, 1.12, topZone, padLeft), out1,
                     trackpadSwipe(t1 + 0.92, t1 + 1.42, false, fr), trackpadSlide(t1 + 1.97, t1 + 2.25, padLeft, bottomZone),
                     trackpadSlide(t1 + 2.56, t1 + 2.94, bottomZone, padLeft), out7,
                     trackpadSwipe(t2 + 0.92, t2 + 1.42, false, fr), trackpadSlide(t2 + 1.5, t2 + 1.7, padLeft, topZone)};
        d.touch = trackpadTrack({{0, 0}, {0.45, 0}, {0.53, 1}, {0.61, 1}, {0.69, 0}, {1.14, 0}, {1.29, 1}, {t1 + 1.52, 1},
                                 {t1 + 1.7, 0}, {t1 + 2.27, 0}, {t1 + 2.35, 1}, {t1 + 2.43, 1}, {t1 + 2.51, 0},
                                 {t1 + 2.96, 0}, {t1 + 3.11, 1}, {t2 + 1.52, 1}, {t2 + 1.7, 0}});
        d.menu = trackpadTrack({{0.69, 0}, {0.85, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}, {t1 + 2.51, 0}, {t1 + 2.67, 1},
                                {t2 + 0.5, 1}, {t2 + 0.72, 0}});
        d.lit = trackpadTrack({{t3, 0}, {std::min(t1 - 0.01, t3 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}, {t4, 0},
                               {std::min(t2 - 0.01, t4 + 0.08), 1}, {t2 + 0.5, 1}, {t2 + 0.72, 0}});
        d.fingerCounts = {{0.14, 4}, {0.73, 1}, {t1 + 1.96, 4}, {t1 + 2.55, 1}};
        // The label changes while the menu is closed, between t1 + 0.72 and t1 + 2.51, so the open
        // menu is not seen switching names.
        d.labels = {{0.14, top}, {t1 + 1.96, bottom}};
    } else {
        // With release, round two is shifted by a fixed 4.39: 1.44 becomes 5.83, and the release
        // at 2.45 becomes 6.84.
        const Stroke out7 = trackpadSwipe(5.83, 6.53, true, fr);
        const double t5 = time(out7, pn);
        const double t6 = time(out7, fr);
        d.stepTimes = {0, 4.69};
        d.duration = 8.68;
        d.acts = {Act(0.69, 2.45, 3.17, Fire::letGo), Act(5.08, 6.84, 7.56, Fire::letGo)};
        d.strokes = {trackpadSlide(0.15, 0.43, topZone, topZone), trackpadSlide(0.74, 1.12, topZone, padLeft), out1,
                     trackpadSwipe(3.49, 3.99, false, fr), trackpadSlide(4.54, 4.82, padLeft, bottomZone),
                     trackpadSlide(5.13, 5.51, bottomZone, padLeft), out7,
                     trackpadSwipe(7.88, 8.38, false, fr), trackpadSlide(8.46, 8.66, padLeft, topZone)};
        d.touch = trackpadTrack({{0, 0}, {0.45, 0}, {0.53, 1}, {0.61, 1}, {0.69, 0}, {1.14, 0}, {1.29, 1}, {2.39, 1},
                                 {2.51, 0}, {3.22, 0}, {3.42, 1}, {4.09, 1}, {4.27, 0}, {4.84, 0}, {4.92, 1}, {5, 1},
                                 {5.08, 0}, {5.53, 0}, {5.68, 1}, {6.78, 1}, {6.9, 0}, {7.61, 0}, {7.81, 1}, {8.48, 1},
                                 {8.66, 0}});
        d.menu = trackpadTrack({{0.69, 0}, {0.85, 1}, {2.95, 1}, {3.17, 0}, {5.08, 0}, {5.24, 1}, {7.34, 1}, {7.56, 0}});
        d.lit = trackpadTrack({{t3, 0}, {std::min(2.44, t3 + 0.08), 1}, {2.95, 1}, {3.17, 0}, {t5, 0},
                               {std::min(6.83, t5 + 0.08), 1}, {7.34, 1}, {7.56, 0}});
        Track armed = Ending{true, t1, 2.45}.armed();
        // One track has to carry both endings. The first has fallen to 0 by 2.5 and the second
        // starts from 0 at t6, so the joined points stay in time order and read 0 in between.
        for (const Keyframe& k : Ending{true, t6, 6.84}.armed().points) armed.points.push_back(k);
        d.armed = armed;
        d.fingerCounts = {{0.14, 4}, {0.73, 1}, {4.53, 4}, {5.12, 1}};
        d.labels = {{0.14, top}, {4.53, bottom}};
    }
    return d;
}

// Always fires when the hyper key is let go, whatever the release setting.
Demo GestureDemo::hyperFingersFilm(const Ring& ring) {
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    // The tap and swipe run 0.5 later than in fourFingerTapFilm (1.44 becomes 1.94), which leaves
    // room for the key to go down first, from 0.33 to 0.45.
    d.caps = {Cap::hyper()};
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    d.steps = {"Hold %H, tap with 2 fingers", "Swipe to a pill", "Let %H go — it fires"};
    d.stepTimes = {0, 1.84, 2.99};
    d.duration = 4.77;
    d.acts = {Act(1.19, 3.05, 3.77, Fire::letGo)};
    const platform::Point middle{0.5, 0.5}, padLeft{0.3, 0.5};
    const Stroke out = trackpadSwipe(1.94, 2.64, true, fr);
    // Here t1 is the crossing of pillNear and t2 that of fireReach, the reverse of
    // fourFingerTapFilm. The pill therefore lights from t1 and arms from t2.
    const double t1 = time(out, pn);
    const double t2 = time(out, fr);
    d.strokes = {trackpadSlide(0.65, 0.93, middle, middle), trackpadSlide(1.24, 1.62, middle, padLeft), out,
                 trackpadSwipe(3.97, 4.47, false, fr), trackpadSlide(4.55, 4.75, padLeft, middle)};
    // The key starts to rise at 2.99, together with the third caption, and the act fires at 3.05
    // during that rise. The finger stays down until 4.57, since lifting it is not what fires.
    d.key = trackpadTrack({{0, 0}, {0.33, 0}, {0.45, 1}, {2.99, 1}, {3.14, 0}});
    d.touch = trackpadTrack({{0, 0}, {0.95, 0}, {1.03, 1}, {1.11, 1}, {1.19, 0}, {1.64, 0}, {1.79, 1}, {4.57, 1}, {4.75, 0}});
    d.menu = trackpadTrack({{1.19, 0}, {1.35, 1}, {3.55, 1}, {3.77, 0}});
    d.lit = trackpadTrack({{t1, 0}, {std::min(3.04, t1 + 0.08), 1}, {3.55, 1}, {3.77, 0}});
    d.armed = Ending{true, t2, 3.05}.armed();
    d.fingerCounts = {{0.64, 2}, {1.23, 1}};
    // The label follows the default lane for a two-finger tap, and falls back to "context" when
    // the defaults give none.
    const std::string lane = HyperKeySpec::fingerTapLane(2, HyperKeySpec::defaultFingerTaps()).value_or("context");
    d.labels = {{0.64, std::string(ModifierTap::menuName(lane))}};
    return d;
}

}  // namespace kestramond
