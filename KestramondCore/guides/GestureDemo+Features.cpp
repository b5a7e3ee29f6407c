// The ring-feature films: arrange mode, alternates under Option, a blooming folder, a flight to
// another layer and the three ways a folder pill opens. Each starts with a trigger tap.

#include <algorithm>
#include <initializer_list>

#include "KestramondCore/guides/GestureDemo.h"

namespace kestramond {

namespace {

using Demo = GestureDemo;
using Fire = GestureDemo::Act::Fire;

// Each point is a time and a value, and the films list their points in rising time.
Demo::Track featureTrack(std::initializer_list<Demo::Keyframe> points) { return {points}; }

// The short trigger tap that opens the ring in every feature film.
Demo::Track featureTap() { return featureTrack({{0, 0}, {0.35, 0}, {0.42, 1}, {0.52, 1}, {0.6, 0}}); }

}  // namespace

// A film on a fixed clock. The mode turns on at 1.12 and starts to fade at 4.94, each 0.02 after a
// click (1.1 and 4.92), so moving a click means moving its edge of `arranging` too.
Demo GestureDemo::arrangeFilm() {
    Demo d;
    d.steps = {"Tap %@", "Right-click the centre", "Drag a pill", "Click the centre"};
    d.stepTimes = {0, 0.92, 1.85, 4.65};
    d.opensAt = {0.5, 0.5};
    d.aims = {{0, 6}};
    d.duration = 5.95;
    // In the first stroke the finger moves while the pointer stays put: it runs from 1.42 to 1.7,
    // inside the gap in `touch` from 1.32 to 1.72, and sets the lifted finger lower on the pad to
    // make room for the swipe up. Each later stroke starts where the one before it ended, for
    // finger and pointer alike, so neither jumps.
    d.strokes = {{1.42, 1.7, {0.5, 0.5}, {0.5, 0.68}, {0.5, 0.5}, {0.5, 0.5}},
                 {1.9, 2.45, {0.5, 0.68}, {0.5, 0.34}, {0.5, 0.5}, {0.5, 0.228}},
                 {2.75, 3.65, {0.5, 0.34}, {0.74, 0.6}, {0.5, 0.228}, {0.67, 0.5}},
                 {4.3, 4.78, {0.74, 0.6}, {0.5, 0.5}, {0.67, 0.5}, {0.5, 0.5}}};
    d.key = featureTrack({{0.3, 0}, {0.4, 1}, {0.5, 1}, {0.6, 0}});
    d.touch = featureTrack({{1, 0}, {1.1, 1}, {1.22, 1}, {1.32, 0}, {1.72, 0}, {1.84, 1}, {5.12, 1}, {5.24, 0}});
    d.menu = featureTrack({{0.6, 0}, {0.78, 1}, {5.4, 1}, {5.62, 0}});
    d.arranging = featureTrack({{1.12, 0}, {1.3, 1}, {4.94, 1}, {5.09, 0}});
    // The carry is full from 2.75 to 3.75 and so covers the drag stroke, 2.75 to 3.65. The two
    // neighbours step back one after the other within it, at 2.95 to 3.25 and 3.25 to 3.55, and at
    // the end the eight pills again fill eight different seats.
    d.carry = featureTrack({{2.6, 0}, {2.75, 1}, {3.75, 1}, {3.9, 0}});
    d.badge = featureTrack({{2.46, 0}, {2.56, 1}, {2.6, 1}, {2.7, 0}, {3.9, 0}, {4, 1}, {4.2, 1}, {4.29, 0}});
    // Pill 6 is carried clockwise to 3 o'clock (seat 8, a full turn from seat 0); pills 7 and 0
    // step back one seat each. Pill 0 starts at seat 8, which draws where seat 0 does.
    d.seatTracks = {featureTrack({{3.25, 8}, {3.55, 7}}), featureTrack({{0, 1}}), featureTrack({{0, 2}}),
                    featureTrack({{0, 3}}), featureTrack({{0, 4}}), featureTrack({{0, 5}}),
                    featureTrack({{2.75, 6}, {3.65, 8}}), featureTrack({{2.95, 7}, {3.25, 6}})};
    // Two fingers make the right-click, then one finger does the rest. The count goes back to two
    // at 5.66, once the menu has gone at 5.62.
    d.fingerCounts = {{0, 2}, {1.4, 1}, {5.66, 2}};
    d.clicks = {1.1, 4.92};
    return d;
}

Demo GestureDemo::altLayerFilm(const Ring& ring) {
    const double fr = ring.fireReach(), pn = ring.pillNear();
    Demo d;
    d.steps = {"Tap %@", "Hold ⌥ — the pills turn", "Swipe — the alternate fires"};
    d.stepTimes = {0, 1.29, 2.04};
    d.opensAt = {0.5, 0.5};
    d.caps = {Cap::modifier(), Cap::option()};
    d.aims = {{0, 0}};
    // Ends 0.06 beyond the fire distance (hub 0.5 + fr + 0.06), so the crossing falls inside the
    // stroke whatever the ring's size. What follows the crossing is timed from t1.
    const Stroke out{2.04, 2.84, {0.42, 0.5}, {0.8, 0.5}, {0.5, 0.5}, {fr + 0.56, 0.5}};
    const double t1 = time(out, fr);
    const double t2 = time(out, pn);
    d.duration = t1 + 2.37;
    d.acts = {Act(0.54, t1, t1 + 0.72, Fire::crossing)};
    d.strokes = {out, {t1 + 1.12, t1 + 1.82, {0.8, 0.5}, {0.42, 0.5}, {fr + 0.56, 0.5}, {0.5, 0.5}}};
    d.key = featureTap();
    d.touch = featureTrack({{0, 0}, {1.89, 0}, {2.04, 1}, {t1 + 1.92, 1}, {t1 + 2.12, 0}});
    d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
    // Fully lit 0.08 after the pill is reached, but no later than 0.01 before it fires: with t2 at
    // 2.40 and t1 at 2.46 the peak comes at 2.45, not 2.48.
    d.lit = featureTrack({{t2, 0}, {std::min(t1 - 0.01, t2 + 0.08), 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
    // The alternates drop only at t1 + 0.77, after the menu has faded out at t1 + 0.72, so the
    // pills are not seen turning back.
    d.alt = featureTrack({{1.29, 0}, {1.69, 1}, {t1 + 0.77, 1}, {t1 + 0.79, 0}});
    d.key2 = featureTrack({{0, 0}, {1.24, 0}, {1.29, 1}, {t1 + 0.77, 1}, {t1 + 0.89, 0}});
    return d;
}

// The hub stands at 0.36, left of the middle, and the folder and its petals open to the right of
// it. Rest and swipe are two strokes that meet at `onFolder`, with the finger at 0.66 in both.
Demo GestureDemo::folderBloomFilm(const Ring& ring) {
    const double fr = ring.fireReach();
    // The pointer rests on the folder pill's centre, one orbit right of the hub.
    const platform::Point onFolder{ring.orbitRadius * ring.unit() + 0.36, 0.5};
    Demo d;
    d.steps = {"Tap %@", "Rest on the folder", "Swipe through a petal"};
    d.stepTimes = {0, 1.75, 2.55};
    d.opensAt = {0.36, 0.5};
    d.aims = {{0, 0}};
    const Stroke through{2.55, 3.15, {0.66, 0.5}, {0.86, 0.5}, onFolder, {fr + 0.42, 0.5}};
    const double t1 = time(through, fr);
    d.duration = t1 + 2.32;
    d.acts = {Act(0.54, t1, t1 + 0.72, Fire::crossing)};
    d.strokes = {{1.09, 1.55, {0.42, 0.5}, {0.66, 0.5}, {0.36, 0.5}, onFolder}, through,
                 {t1 + 1.07, t1 + 1.77, {0.86, 0.5}, {0.42, 0.5}, {fr + 0.42, 0.5}, {0.36, 0.5}}};
    d.key = featureTap();
    d.touch = featureTrack({{0, 0}, {0.94, 0}, {1.09, 1}, {t1 + 1.87, 1}, {t1 + 2.07, 0}});
    d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {t1 + 0.5, 1}, {t1 + 0.72, 0}});
    d.lit = featureTrack({{1.47, 0}, {1.55, 1}, {t1 + 0.66, 1}, {t1 + 0.7, 0}});
    // The bloom starts at 1.75, after the pointer has rested on the folder for 0.2 (it arrives at
    // 1.55), and is full at 2.1, before the swipe through it begins at 2.55.
    d.bloom = featureTrack({{1.75, 0}, {2.1, 1}, {t1 + 0.72, 1}, {t1 + 0.9, 0}});
    return d;
}

Demo GestureDemo::layerFlightFilm() {
    Demo d;
    d.steps = {"Tap %@", "Press 2 — one layer deeper", "Press 1 to come back"};
    d.stepTimes = {0, 1.49, 2.14};
    d.opensAt = {0.5, 0.5};
    d.caps = {Cap::modifier(), Cap::key("2")};
    d.aims = {{0, 0}};
    d.duration = 3.24;
    d.key = featureTap();
    // No finger takes part: a single zero point keeps the touch off for the whole film.
    d.touch = featureTrack({{0, 0}});
    d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {2.84, 1}, {3.02, 0}});
    // The second key is fully down at 1.49, the moment the layer starts to move.
    d.key2 = featureTrack({{0, 0}, {1.46, 0}, {1.49, 1}, {1.64, 1}, {1.74, 0}});
    d.layer = featureTrack({{1.49, 0}, {1.74, 1}});
    return d;
}

// The three styles share the tap, the move to the folder, the click at 1.75 and the way back at
// 3.86, and no pill fires. Only the reaction to the click differs, and it must be over before the
// way back starts.
Demo GestureDemo::folderOpensFilm(const Ring& ring, FolderOpenStyle style) {
    const platform::Point onFolder{ring.orbitRadius * ring.unit() + 0.36, 0.5};
    Demo d;
    d.stepTimes = {0, 1.09, 1.81};
    d.opensAt = {0.36, 0.5};
    d.aims = {{0, 0}};
    d.duration = 5.01;
    d.strokes = {{1.09, 1.55, {0.42, 0.5}, {0.66, 0.5}, {0.36, 0.5}, onFolder},
                 {3.86, 4.56, {0.66, 0.5}, {0.42, 0.5}, onFolder, {0.36, 0.5}}};
    d.key = featureTap();
    d.touch = featureTrack({{0, 0}, {0.94, 0}, {1.09, 1}, {4.66, 1}, {4.86, 0}});
    d.clicks = {1.75};
    d.opensAs = style;
    switch (style) {
        case FolderOpenStyle::submenu:
            d.steps = {"Tap %@", "Click a folder", "Pills open around it"};
            d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {3.41, 1}, {3.59, 0}});
            d.lit = featureTrack({{1.47, 0}, {1.55, 1}, {3.41, 1}, {3.46, 0}});
            d.bloom = featureTrack({{1.81, 0}, {2.16, 1}, {3.41, 1}, {3.59, 0}});
            break;
        case FolderOpenStyle::menu:
            d.steps = {"Tap %@", "Click a folder", "It becomes the menu"};
            d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {3.41, 1}, {3.59, 0}});
            d.lit = featureTrack({{1.47, 0}, {1.55, 1}, {1.81, 1}, {1.86, 0}});
            // The fall takes just 0.01 and waits until 3.66, when the menu has already faded out
            // at 3.59, so the snap back is not seen. The centre label changes at 2.06, halfway
            // through the rise from 1.81 to 2.31.
            d.drill = featureTrack({{1.81, 0}, {2.31, 1}, {3.66, 1}, {3.67, 0}});
            d.labels = {{0, ""}, {2.06, "Folder"}, {3.66, ""}};
            break;
        case FolderOpenStyle::strip:
            d.steps = {"Tap %@", "Click a folder", "Pills float in a strip"};
            // The ring fades from 1.87 to 2.05 while the strip rises from 1.85 to 2.21, so one
            // replaces the other without a blank moment.
            d.menu = featureTrack({{0.54, 0}, {0.7, 1}, {1.87, 1}, {2.05, 0}});
            d.lit = featureTrack({{1.47, 0}, {1.55, 1}, {1.81, 1}, {1.86, 0}});
            d.strip = featureTrack({{1.85, 0}, {2.21, 1}, {3.41, 1}, {3.61, 0}});
            break;
    }
    return d;
}

}  // namespace kestramond
