// The keyboard films (hold and swipe, tap, hyper, release, direction keys, quick swipes, a held
// shortcut, waiting pills) and the dispatch of `make`. Distances and some moments follow the
// user's ring: a bigger ring swipes farther and fires later.

#include <algorithm>
#include <initializer_list>

#include "KestramondCore/guides/GestureDemo.h"
#include "KestramondCore/input/DirectionKeys.h"

namespace kestramond {

namespace {

using Demo = GestureDemo;
using Fire = GestureDemo::Act::Fire;

// Points are pairs of time and value, written in rising time. Where a time depends on the ring,
// the films cap it with min so that it stays ahead of the event that follows.
Demo::Track keyboardTrack(std::initializer_list<Demo::Keyframe> points) { return {points}; }

Demo::Stroke keyboardStroke(double start, double end, platform::Point fingerFrom, platform::Point fingerTo,
                            platform::Point pointerFrom, platform::Point pointerTo) {
    return {start, end, fingerFrom, fingerTo, pointerFrom, pointerTo};
}

// A swipe out along the hub's row from `fromX` to `toX`, the finger crossing the pad with it.
Demo::Stroke keyboardSwipe(double start, double end, double fingerFrom, double fingerTo, double fromX,
                           double toX, double y = 0.5) {
    // `y` shifts the pointer's row only; the finger keeps to the middle of the pad.
    return keyboardStroke(start, end, {fingerFrom, 0.5}, {fingerTo, 0.5}, {fromX, y}, {toX, y});
}

// The swipe both held-key films start with: from 60 points behind the hub out past pill 0, and
// its moments: fired (the crossing), opened (passing the hub) and lit (reaching the pill).
struct KeyboardRunUp {
    // The pointer's x at the start and at the end of the swipe, kept so that the films can build
    // the return stroke.
    double back, out;
    Demo::Stroke stroke;
    double fired, opened, lit;
};

KeyboardRunUp keyboardRunUp(const Demo::Ring& ring) {
    // `u` turns points into the stage's units, in which fr and pn already are.
    const double u = ring.unit(), fr = ring.fireReach(), pn = ring.pillNear();
    // The hub is at 0.4, the value both callers put in opensAt, and the swipe ends 0.06 beyond the
    // fire distance so that the crossing lies inside it. With u = 0.002 and fr = 0.25, back is
    // 0.28 and out is 0.71.
    const double back = -60 * u + 0.4, out = fr + 0.46;
    const Demo::Stroke stroke = keyboardSwipe(0.97, 1.87, 0.24, 0.78, back, out);
    // Distances count from the start of the stroke, not from the hub, hence the 60 * u in each.
    // With the same numbers the hub is passed after 0.12 and the pill fires after 0.37, at x =
    // 0.28 + 0.37 = 0.65, which is hub plus fr.
    return {back, out, stroke, Demo::time(stroke, 60 * u + fr), Demo::time(stroke, 60 * u),
            Demo::time(stroke, 60 * u + pn)};
}

// Two endings for one run-up. When crossing fires, everything after t1 is an offset from it, so a
// bigger ring shifts the whole ending. When release fires, the ending keeps a fixed clock, and the
// ring only moves the moments of opening, lighting and arming.
Demo holdKeySwipeFilm(const Demo::Ring& ring, bool fireOnRelease) {
    Demo d;
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    const KeyboardRunUp run = keyboardRunUp(ring);
    const double back = run.back, out = run.out;
    const Demo::Stroke& out1 = run.stroke;
    const double t1 = run.fired, t2 = run.opened, t3 = run.lit;
    if (!fireOnRelease) {
        d.steps = {"Hold %@ and swipe, in one motion", "The pill that way fires"};
        d.stepTimes = {0, t1};
        d.duration = t1 + 2.22;
        d.acts = {Demo::Act(t2, t1, t1 + 0.72, Fire::crossing)};
        // With t1 inside the out-swipe (0.97 to 1.87), the return starts at 1.94 at the earliest,
        // so the two strokes cannot overlap.
        d.strokes = {out1, keyboardSwipe(t1 + 0.97, t1 + 1.67, 0.78, 0.24, out, back)};
        d.key = keyboardTrack({{0, 0}, {0.8, 0}, {0.95, 1}, {t1 + 0.62, 1}, {t1 + 0.77, 0}});
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t1 + 1.77, 1}, {t1 + 1.97, 0}});
        // The menu opens when the pointer passes the hub at t2, not when the key goes down at
        // 0.95.
        d.menu = keyboardTrack({{t2, 0}, {t2 + 0.16, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
        d.lit = keyboardTrack({{t3, 0}, {std::min(t1 - 0.01, t3 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
    } else {
        d.steps = {"Hold %@ and swipe, in one motion", "Let go — the pill that way fires"};
        d.stepTimes = {0, 2.17};
        d.duration = 4.4;
        // The key starts to rise at 2.17 and is up at 2.32; the pill fires at 2.23, while it is
        // rising. The swipe is over by 1.87, so the pointer is at rest when that happens.
        d.acts = {Demo::Act(t2, 2.23, 2.95, Fire::letGo)};
        d.strokes = {out1, keyboardSwipe(3.15, 3.85, 0.78, 0.24, out, back)};
        d.key = keyboardTrack({{0, 0}, {0.8, 0}, {0.95, 1}, {2.17, 1}, {2.32, 0}});
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {3.95, 1}, {4.15, 0}});
        d.menu = keyboardTrack({{t2, 0}, {t2 + 0.16, 1}, {2.73, 1}, {2.95, 0}});
        d.lit = keyboardTrack({{t3, 0}, {std::min(2.22, t3 + 0.08), 1}, {2.73, 1}, {2.95, 0}});
        // Armed from the crossing at t1 until the release fires at 2.23, which shows that passing
        // the pill alone does nothing here.
        d.armed = Demo::Ending{true, t1, 2.23}.armed();
    }
    return d;
}

// tapKey, tapOpen and hyperModifier: a tap opens the ring and a swipe fires pill 0; with
// `holdAgain` the trigger is held again and the alternates show; with `hyper` the hyper key is
// held throughout and the trigger's taps move to the second cap.
Demo tapKeyFilm(const Demo::Ring& ring, bool fireOnRelease, bool holdAgain, bool hyper) {
    // The menu is already open when this swipe begins at the hub, so distances need no 60-point
    // run-up as in the held-key films.
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    const double out = fr + 0.46;
    const Demo::Stroke out1 = keyboardSwipe(1.38, 2.08, 0.28, 0.76, 0.4, out);
    const double t1 = Demo::time(out1, fr);
    const double near1 = Demo::time(out1, pn);
    const std::string first = hyper ? "%H + tap %@" : "Tap %@";
    // Filled by whichever branch runs and assigned at the end, because the cap it belongs to
    // depends on `hyper`.
    Demo::Track trigger;

    // Four timelines follow, one or two rounds for each of the two ways to fire. The first round
    // is the same in both lengths, so a change to its times has to be made in both branches of the
    // same firing mode.
    if (!holdAgain) {
        if (!fireOnRelease) {
            d.steps = {first, "Swipe to a pill"};
            d.stepTimes = {0, 1.03};
            d.duration = t1 + 1.97;
            d.acts = {Demo::Act(0.87, t1, t1 + 0.72, Fire::crossing)};
            d.strokes = {out1, keyboardSwipe(t1 + 0.92, t1 + 1.42, 0.76, 0.28, out, 0.4)};
            d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t1 + 1.52, 1}, {t1 + 1.72, 0}});
            // The menu opens at 0.87, when the trigger is fully up again: the release is what
            // makes the press a tap.
            d.menu = keyboardTrack({{0.87, 0}, {1.03, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
            d.lit = keyboardTrack({{near1, 0}, {std::min(t1 - 0.01, near1 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
        } else {
            d.steps = {first, "Swipe to a pill, lift"};
            d.stepTimes = {0, 1.03};
            d.duration = 4.48;
            d.acts = {Demo::Act(0.87, 2.39, 3.11, Fire::letGo)};
            d.strokes = {out1, keyboardSwipe(3.43, 3.93, 0.76, 0.28, out, 0.4)};
            // Here lifting the finger fires: it rises from 2.33 to 2.45, and the pill fires
            // midway, at 2.39. The finger lands again by 3.36, before the return stroke at 3.43,
            // so the pointer does not move without a touch.
            d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {2.33, 1}, {2.45, 0}, {3.16, 0}, {3.36, 1}, {4.03, 1}, {4.23, 0}});
            d.menu = keyboardTrack({{0.87, 0}, {1.03, 1}, {2.89, 1}, {3.11, 0}});
            d.lit = keyboardTrack({{near1, 0}, {std::min(2.38, near1 + 0.08), 1}, {2.89, 1}, {3.11, 0}});
            d.armed = Demo::Ending{true, t1, 2.39}.armed();
        }
        trigger = keyboardTrack({{0, 0}, {0.6, 0}, {0.7, 1}, {0.77, 1}, {0.87, 0}});
    } else if (!fireOnRelease) {
        // The second round hangs on t1 and its own ending on t2. A ring that delays the first
        // crossing therefore delays everything after it, and the rounds keep their distance.
        const Demo::Stroke out3 = keyboardSwipe(t1 + 3.6, t1 + 4.3, 0.28, 0.76, 0.4, out);
        const double t2 = Demo::time(out3, fr);
        const double near3 = Demo::time(out3, pn);
        d.steps = {first, "Swipe to a pill", "Hold %@ again", "The alternates"};
        d.stepTimes = {0, 1.03, t1 + 1.62, t1 + 2.85};
        d.duration = t2 + 1.97;
        d.acts = {Demo::Act(0.87, t1, t1 + 0.72, Fire::crossing), Demo::Act(t1 + 1.99, t2, t2 + 0.72, Fire::crossing)};
        d.strokes = {out1, keyboardSwipe(t1 + 0.92, t1 + 1.42, 0.76, 0.28, out, 0.4), out3,
                     keyboardSwipe(t2 + 0.92, t2 + 1.42, 0.76, 0.28, out, 0.4)};
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t2 + 1.52, 1}, {t2 + 1.72, 0}});
        d.menu = keyboardTrack({{0.87, 0}, {1.03, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0},
                                {t1 + 1.99, 0}, {t1 + 2.15, 1}, {t2 + 0.5, 1}, {t2 + 0.72, 0}});
        d.lit = keyboardTrack({{near1, 0}, {std::min(t1 - 0.01, near1 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0},
                               {near3, 0}, {std::min(t2 - 0.01, near3 + 0.08), 1}, {t2 + 0.5, 1}, {t2 + 0.72, 0}});
        // The alternates come 0.25 after the trigger is down for the second time in this round (t1
        // + 2.6 to t1 + 2.85), and they drop once the menu is gone at t2 + 0.72.
        d.alt = keyboardTrack({{t1 + 2.85, 0}, {t1 + 3.25, 1}, {t2 + 0.72, 1}, {t2 + 0.74, 0}});
        // The second round has two presses: a tap that opens the menu at t1 + 1.99, then a hold
        // from t1 + 2.6 that lasts until the menu has faded.
        trigger = keyboardTrack({{0, 0}, {0.6, 0}, {0.7, 1}, {0.77, 1}, {0.87, 0}, {t1 + 1.72, 0}, {t1 + 1.82, 1},
                                 {t1 + 1.89, 1}, {t1 + 1.99, 0}, {t1 + 2.5, 0}, {t1 + 2.6, 1}, {t2 + 0.74, 1}, {t2 + 0.84, 0}});
        // The hyper key is down at 0.45, before the trigger's first press at 0.6, and comes up
        // after the trigger's last release at t2 + 0.84, so each press happens under it.
        if (hyper) d.key = keyboardTrack({{0, 0}, {0.33, 0}, {0.45, 1}, {t2 + 1.52, 1}, {t2 + 1.67, 0}});
    } else {
        // Firing by lift keeps a fixed clock for both rounds; only lighting and arming still
        // follow the ring.
        const Demo::Stroke out3 = keyboardSwipe(6.11, 6.81, 0.28, 0.76, 0.4, out);
        const double near3 = Demo::time(out3, pn);
        const double t6 = Demo::time(out3, fr);
        d.steps = {first, "Swipe to a pill, lift", "Hold %@ again", "The alternates"};
        d.stepTimes = {0, 1.03, 4.13, 5.36};
        d.duration = 9.21;
        d.acts = {Demo::Act(0.87, 2.39, 3.11, Fire::letGo), Demo::Act(4.5, 7.12, 7.84, Fire::letGo)};
        d.strokes = {out1, keyboardSwipe(3.43, 3.93, 0.76, 0.28, out, 0.4), out3,
                     keyboardSwipe(8.16, 8.66, 0.76, 0.28, out, 0.4)};
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {2.33, 1}, {2.45, 0}, {3.16, 0}, {3.36, 1}, {7.06, 1},
                                 {7.18, 0}, {7.89, 0}, {8.09, 1}, {8.76, 1}, {8.96, 0}});
        d.menu = keyboardTrack({{0.87, 0}, {1.03, 1}, {2.89, 1}, {3.11, 0}, {4.5, 0}, {4.66, 1}, {7.62, 1}, {7.84, 0}});
        d.lit = keyboardTrack({{near1, 0}, {std::min(2.38, near1 + 0.08), 1}, {2.89, 1}, {3.11, 0},
                               {near3, 0}, {std::min(7.11, near3 + 0.08), 1}, {7.62, 1}, {7.84, 0}});
        d.alt = keyboardTrack({{5.36, 0}, {5.76, 1}, {7.84, 1}, {7.86, 0}});
        // Two separate armed spans in one track: the second round's points are added behind the
        // first's, which keeps the times rising.
        Demo::Track armed = Demo::Ending{true, t1, 2.39}.armed();
        for (const auto& k : Demo::Ending{true, t6, 7.12}.armed().points) armed.points.push_back(k);
        d.armed = armed;
        trigger = keyboardTrack({{0, 0}, {0.6, 0}, {0.7, 1}, {0.77, 1}, {0.87, 0}, {4.23, 0}, {4.33, 1}, {4.4, 1},
                                 {4.5, 0}, {5.01, 0}, {5.11, 1}, {7.86, 1}, {7.96, 0}});
        if (hyper) d.key = keyboardTrack({{0, 0}, {0.33, 0}, {0.45, 1}, {8.76, 1}, {8.91, 0}});
    }
    if (hyper) {
        // The order of the caps matters: `key` drives the first and `key2` the second, so the
        // trigger's track has to move along with its cap.
        d.caps = {Demo::Cap::hyper(), Demo::Cap::modifier()};
        d.key2 = trigger;
    } else {
        d.key = trigger;
    }
    return d;
}

// Shows that crossing only arms: the first swipe goes out and is taken back, and the second, to
// the opposite side, fires when the finger lifts. It ends by letting go whatever firing mode the
// user has set.
Demo letGoFilm(const Demo::Ring& ring) {
    const double u = ring.unit(), fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.steps = {"Swipe — only armed", "Slide back — cancelled", "Lift — it fires"};
    d.stepTimes = {0, 2, 3.68};
    d.opensAt = {0.5, 0.5};
    // The aim changes only while no pill is lit: at 2.65 between the slide back and the second
    // swipe, and at 4.51 after the menu has gone at 4.46.
    d.aims = {{0, 0}, {2.65, 4}, {4.51, 0}};
    d.duration = 5.71;
    // The times below index into this list, so the strokes have to be set first and keep their
    // order. The leftward end, -fr + 0.44, is the hub minus fr minus the same 0.06 overshoot.
    d.strokes = {keyboardSwipe(1.1, 1.7, 0.5, 0.82, 0.5, fr + 0.56), keyboardSwipe(2, 2.6, 0.82, 0.5, fr + 0.56, 0.5),
                 keyboardSwipe(2.8, 3.4, 0.5, 0.18, 0.5, -fr + 0.44), keyboardSwipe(4.76, 5.21, 0.18, 0.5, -fr + 0.44, 0.5)};
    const double t1 = Demo::time(d.strokes[0], pn);
    // The slide back starts 0.06 outside the fire distance, so this is the moment the pointer is 8
    // points inside it again. With u = 0.002 and fr = 0.25 it starts at 0.81, travels 0.076 and is
    // then 0.234 from the hub. The pill loses its light and its armed state from here.
    const double t2 = Demo::time(d.strokes[1], 8 * u + 0.06);
    const double t3 = Demo::time(d.strokes[2], pn);
    const double t4 = Demo::time(d.strokes[0], fr);
    const double t5 = Demo::time(d.strokes[2], fr);
    d.acts = {Demo::Act(0.77, 3.74, 4.46, Fire::letGo)};
    d.key = keyboardTrack({{0, 0}, {0.5, 0}, {0.6, 1}, {0.67, 1}, {0.77, 0}});
    d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {3.68, 1}, {3.8, 0}, {4.51, 0}, {4.71, 1}, {5.31, 1}, {5.51, 0}});
    d.menu = keyboardTrack({{0.77, 0}, {0.93, 1}, {4.24, 1}, {4.46, 0}});
    d.lit = keyboardTrack({{t1, 0}, {t1 + 0.08, 1}, {t2, 1}, {t2 + 0.1, 0}, {t3, 0}, {std::min(3.73, t3 + 0.08), 1},
                           {4.24, 1}, {4.46, 0}});
    d.armed = keyboardTrack({{t4, 0}, {t4 + 0.08, 1}, {t2, 1}, {t2 + 0.04, 0}, {t5, 0}, {t5 + 0.08, 1}, {3.74, 1}, {3.79, 0}});
    return d;
}

// No pointer moves in this film, so no distance matters and all times are fixed.
Demo directionKeysFilm() {
    // The pills the arrows aim at come from the ring's own direction rules.
    const auto slotPill = [](const std::vector<std::uint16_t>& held) {
        const auto slot = DirectionKeys::slot(held, DirectionKeys::allClusters(), DirectionKeys::Layout::standard());
        // A combination without a slot falls back to pill 6, the one above the hub.
        return slot ? Demo::pill(*slot) : 6;
    };
    Demo d;
    d.steps = {"Hold a direction", "Let go — it fires", "Two keys: a diagonal"};
    d.stepTimes = {0, 2.05, 3.17};
    d.opensAt = {0.5, 0.56};
    const int up = slotPill({126});
    // The aim switches at 2.97 and 5.92, each 0.1 or less after the menu has faded out (2.87 and
    // 5.87), so the change is not seen.
    d.aims = {{0, up}, {2.97, slotPill({126, 124})}, {5.92, up}};
    d.duration = 6.47;
    d.acts = {Demo::Act(0.72, 2.15, 2.87, Fire::letGo), Demo::Act(3.59, 5.15, 5.87, Fire::letGo)};
    d.key = keyboardTrack({{0, 0}, {0.45, 0}, {0.55, 1}, {0.62, 1}, {0.72, 0}, {3.32, 0}, {3.42, 1}, {3.49, 1}, {3.59, 0}});
    d.menu = keyboardTrack({{0.72, 0}, {0.88, 1}, {2.65, 1}, {2.87, 0}, {3.59, 0}, {3.75, 1}, {5.65, 1}, {5.87, 0}});
    d.lit = keyboardTrack({{1.32, 0}, {1.4, 1}, {2.65, 1}, {2.87, 0}, {4.23, 0}, {4.31, 1}, {5.65, 1}, {5.87, 0}});
    // One track per key, found by its index, so the two idle keys need their zero tracks. In the
    // second round the keys go down 0.04 apart, and the pill fires at 5.15, after both have
    // started to rise.
    d.dirKeys = {keyboardTrack({{0, 0}, {1.28, 0}, {1.36, 1}, {2.11, 1}, {2.21, 0}, {4.15, 0}, {4.23, 1}, {5.02, 1}, {5.12, 0}}),
                 keyboardTrack({{0, 0}}), keyboardTrack({{0, 0}}),
                 keyboardTrack({{0, 0}, {4.19, 0}, {4.27, 1}, {5.11, 1}, {5.21, 0}})};
    return d;
}

// Plays the same swipe twice, first firing in the user's own mode and then early, by the stroke.
// The second round fires on the way even when `fireOnRelease` is set.
Demo speedFilm(const Demo::Ring& ring, bool fireOnRelease) {
    const double u = ring.unit();
    Demo d;
    d.opensAt = {0.4, 0.5};
    d.aims = {{0, 0}};
    const KeyboardRunUp run = keyboardRunUp(ring);
    const double back = run.back, out = run.out;
    const Demo::Stroke& out1 = run.stroke;
    const double t1 = run.fired, t2 = run.opened, t5 = run.lit;
    if (!fireOnRelease) {
        const Demo::Stroke out3 = keyboardSwipe(t1 + 2.09, t1 + 2.99, 0.24, 0.78, back, out);
        const double t3 = Demo::time(out3, 60 * u);
        // The menu opens after 60 points of travel and the pill fires after 120, so 60 points past
        // the hub are enough, however far out the pill sits.
        const double t4 = Demo::time(out3, 120 * u);
        d.steps = {"Normal: fires as it passes", "Quick: fires on the way"};
        d.stepTimes = {0, t1 + 1.77};
        d.duration = t4 + 2.07;
        d.acts = {Demo::Act(t2, t1, t1 + 0.72, Fire::crossing), Demo::Act(t3, t4, t4 + 0.72, Fire::stroke)};
        d.strokes = {out1, keyboardSwipe(t1 + 0.97, t1 + 1.52, 0.78, 0.24, out, back), out3,
                     keyboardSwipe(t4 + 0.97, t4 + 1.52, 0.78, 0.24, out, back)};
        d.key = keyboardTrack({{0, 0}, {0.8, 0}, {0.95, 1}, {t1 + 0.62, 1}, {t1 + 0.77, 0}, {t1 + 1.92, 0},
                               {t1 + 2.07, 1}, {t4 + 0.62, 1}, {t4 + 0.77, 0}});
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t4 + 1.62, 1}, {t4 + 1.82, 0}});
        d.menu = keyboardTrack({{t2, 0}, {t2 + 0.16, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}, {t3, 0}, {t3 + 0.16, 1},
                                {t4 + 0.5, 1}, {t4 + 0.72, 0}});
        // In the quick round the pill lights 0.02 after the menu opens instead of when the pointer
        // reaches it, since it may fire before that.
        d.lit = keyboardTrack({{t5, 0}, {std::min(t1 - 0.01, t5 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0},
                               {t3 + 0.02, 0}, {std::min(t4 - 0.01, t3 + 0.1), 1}, {t4 + 0.5, 1}, {t4 + 0.72, 0}});
    } else {
        const Demo::Stroke out3 = keyboardSwipe(4.27, 5.17, 0.24, 0.78, back, out);
        const double t6 = Demo::time(out3, 60 * u);
        const double t7 = Demo::time(out3, 120 * u);
        d.steps = {"Normal: fires as it passes", "Quick: fires on the way"};
        d.stepTimes = {0, 3.95};
        d.duration = t7 + 2.07;
        d.acts = {Demo::Act(t2, 2.23, 2.95, Fire::letGo), Demo::Act(t6, t7, t7 + 0.72, Fire::stroke)};
        d.strokes = {out1, keyboardSwipe(3.15, 3.7, 0.78, 0.24, out, back), out3,
                     keyboardSwipe(t7 + 0.97, t7 + 1.52, 0.78, 0.24, out, back)};
        d.key = keyboardTrack({{0, 0}, {0.8, 0}, {0.95, 1}, {2.17, 1}, {2.32, 0}, {4.1, 0}, {4.25, 1},
                               {t7 + 0.62, 1}, {t7 + 0.77, 0}});
        d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t7 + 1.62, 1}, {t7 + 1.82, 0}});
        d.menu = keyboardTrack({{t2, 0}, {t2 + 0.16, 1}, {2.73, 1}, {2.95, 0}, {t6, 0}, {t6 + 0.16, 1},
                                {t7 + 0.5, 1}, {t7 + 0.72, 0}});
        d.lit = keyboardTrack({{t5, 0}, {std::min(2.22, t5 + 0.08), 1}, {2.73, 1}, {2.95, 0}, {t6 + 0.02, 0},
                               {std::min(t7 - 0.01, t6 + 0.1), 1}, {t7 + 0.5, 1}, {t7 + 0.72, 0}});
        // Only the first round arms; the second does not wait for a release.
        d.armed = Demo::Ending{true, t1, 2.23}.armed();
    }
    return d;
}

// Pressing the trigger opens the menu at 0.7, without any movement, so the swipe starts at the
// hub. Letting go fires: the trigger rises from 2.2 to 2.35 and the pill fires at 2.26. The caller
// must pass three steps, to go with the three step times.
Demo heldTriggerFilm(const Demo::Ring& ring, std::vector<Demo::Cap> caps, std::vector<std::string> steps) {
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.steps = std::move(steps);
    d.stepTimes = {0, 1.05, 2.2};
    d.opensAt = {0.4, 0.5};
    d.caps = std::move(caps);
    d.aims = {{0, 0}};
    d.duration = 4.43;
    const double out = fr + 0.46;
    d.strokes = {keyboardSwipe(1.15, 1.85, 0.28, 0.76, 0.4, out), keyboardSwipe(3.33, 3.88, 0.76, 0.28, out, 0.4)};
    const double t1 = Demo::time(d.strokes[0], pn);
    const double t2 = Demo::time(d.strokes[0], fr);
    d.acts = {Demo::Act(0.7, 2.26, 2.98, Fire::letGo)};
    d.key = keyboardTrack({{0, 0}, {0.58, 0}, {0.7, 1}, {2.2, 1}, {2.35, 0}});
    d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {3.98, 1}, {4.18, 0}});
    d.menu = keyboardTrack({{0.7, 0}, {0.86, 1}, {2.76, 1}, {2.98, 0}});
    d.lit = keyboardTrack({{t1, 0}, {std::min(2.25, t1 + 0.08), 1}, {2.76, 1}, {2.98, 0}});
    d.armed = Demo::Ending{true, t2, 2.26}.armed();
    return d;
}

// Two runs of a pill that waits while the key is held: in the first, letting go runs it; in the
// second, a click on it cancels it while the key is still down. t1, t3 and t5 are the first run's
// firing, opening and lighting, and t2, t4 and t6 the second's.
Demo waitForKeyFilm(const Demo::Ring& ring) {
    const double u = ring.unit(), fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.opensAt = {0.36, 0.5};
    d.aims = {{0, 0}};
    const double back = -60 * u + 0.36, out = fr + 0.42;
    const Demo::Stroke out1 = keyboardSwipe(0.97, 1.87, 0.24, 0.78, back, out);
    const double t1 = Demo::time(out1, 60 * u + fr);
    const Demo::Stroke out3 = keyboardSwipe(t1 + 2.954, t1 + 3.854, 0.24, 0.78, back, out);
    const double t2 = Demo::time(out3, 60 * u + fr);
    const double t3 = Demo::time(out1, 60 * u);
    const double t4 = Demo::time(out3, 60 * u);
    const double t5 = Demo::time(out1, 60 * u + pn);
    const double t6 = Demo::time(out3, 60 * u + pn);
    // The later of two ends, the menu's fade and the second swipe, since the stroke to the pill
    // starts right after it and must not overlap either. With t1 = 1.5 and t2 = 4.984 the fade
    // ends at 5.704 and the swipe at 5.354, so t7 is 5.704 and t8 is 6.204.
    const double t7 = std::max(t2 + 0.72, t1 + 3.854);
    const double t8 = std::max(t7 + 0.5, t2 + 1);
    // The finger comes back as far, on the pad's scale, as the pointer does onto the pill.
    const double clickFinger = 0.78 - 0.0324 / (fr + 60 * u + 0.06);
    d.steps = {"Hold %@, swipe", "Let go — it runs", "Click it — cancelled"};
    d.stepTimes = {0, t1 + 1.37, t7 + 0.05};
    d.duration = t8 + 2.45;
    Demo::Act first(t3, t1, t1 + 1.634, Fire::crossing);
    // The pill waits until the key comes up (t1 + 1.42 to t1 + 1.57), not just until the menu has
    // closed at t1 + 0.72.
    first.holdsUntil = t1 + 1.48;
    Demo::Act second(t4, t2, t8 + 0.42, Fire::crossing);
    second.holdsUntil = t8 + 0.42;
    // The cancel face appears 0.05 after the pointer has reached the pill (t7 + 0.45) and 0.4
    // before the click. The key stays down until t8 + 0.95, so the wait ends by the click and not
    // by a release.
    second.cancelFaceAt = t8;
    d.acts = {first, second};
    // In a full swipe the finger covers 0.54 while the pointer covers fr + 60 * u + 0.06. The
    // pointer's 0.06 back onto the pill therefore takes 0.06 * 0.54 = 0.0324 divided by that
    // length: with fr = 0.25 and u = 0.002 the finger goes back 0.075, from 0.78 to about 0.705.
    // The last stroke starts from there, so the finger does not jump.
    d.strokes = {out1, keyboardSwipe(t1 + 1.884, t1 + 2.484, 0.78, 0.24, out, back), out3,
                 keyboardSwipe(t7 + 0.05, t7 + 0.45, 0.78, clickFinger, out, fr + 0.36),
                 keyboardSwipe(t8 + 1.25, t8 + 1.9, clickFinger, 0.24, fr + 0.36, back)};
    d.key = keyboardTrack({{0, 0}, {0.8, 0}, {0.95, 1}, {t1 + 1.42, 1}, {t1 + 1.57, 0}, {t1 + 2.784, 0},
                           {t1 + 2.934, 1}, {t8 + 0.95, 1}, {t8 + 1.1, 0}});
    d.touch = keyboardTrack({{0, 0}, {0.05, 0}, {0.3, 1}, {t8 + 2, 1}, {t8 + 2.2, 0}});
    d.menu = keyboardTrack({{t3, 0}, {t3 + 0.16, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}, {t4, 0}, {t4 + 0.16, 1},
                            {t2 + 0.5, 1}, {t2 + 0.72, 0}});
    d.lit = keyboardTrack({{t5, 0}, {std::min(t1 - 0.01, t5 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}, {t6, 0},
                           {std::min(t2 - 0.01, t6 + 0.08), 1}, {t2 + 0.5, 1}, {t2 + 0.72, 0}});
    d.clicks = {t8 + 0.4};
    return d;
}

}  // namespace

// `fireOnRelease` reaches only the films that have two endings; the others play the same way in
// both modes. A new kind needs its own case here, or it yields an empty film that carries only its
// kind and ring.
GestureDemo GestureDemo::make(Kind kind, const Ring& ring, bool fireOnRelease) {
    GestureDemo d;
    switch (kind) {
        case Kind::holdKeySwipe: d = holdKeySwipeFilm(ring, fireOnRelease); break;
        // The two flags are holdAgain and hyper: this film has a second round with the alternates,
        // and tapOpen stops after the first.
        case Kind::tapKey: d = tapKeyFilm(ring, fireOnRelease, true, false); break;
        case Kind::tapOpen: d = tapKeyFilm(ring, fireOnRelease, false, false); break;
        case Kind::letGo: d = letGoFilm(ring); break;
        case Kind::directionKeys: d = directionKeysFilm(); break;
        case Kind::speed: d = speedFilm(ring, fireOnRelease); break;
        case Kind::keyCombo:
            d = heldTriggerFilm(ring, {Cap::shortcut()}, {"Hold your shortcut", "Swipe to a pill", "Let go — it fires"});
            break;
        case Kind::hyperModifier: d = tapKeyFilm(ring, fireOnRelease, true, true); break;
        case Kind::waitForKey: d = waitForKeyFilm(ring); break;
        case Kind::fourFingerTap: d = fourFingerTapFilm(ring, fireOnRelease); break;
        case Kind::tapZones: d = tapZonesFilm(ring, fireOnRelease); break;
        case Kind::hyperFingers: d = hyperFingersFilm(ring); break;
        case Kind::arrange: d = arrangeFilm(); break;
        case Kind::altLayer: d = altLayerFilm(ring); break;
        case Kind::folderBloom: d = folderBloomFilm(ring); break;
        case Kind::layerFlight: d = layerFlightFilm(); break;
        case Kind::openAsSubmenu: d = folderOpensFilm(ring, FolderOpenStyle::submenu); break;
        case Kind::openAsMenu: d = folderOpensFilm(ring, FolderOpenStyle::menu); break;
        case Kind::openAsStrip: d = folderOpensFilm(ring, FolderOpenStyle::strip); break;
    }
    // Set after the switch because each case replaces `d` as a whole, which would wipe anything
    // stored earlier.
    d.kind = kind;
    d.ring = ring;
    return d;
}

}  // namespace kestramond
