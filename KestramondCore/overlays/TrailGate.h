#pragma once

// Whether the pointer trail takes a position from the hand: off with the feature, never while the
// program glides the pointer, and only inside the trail's window (always on, the menu open, or
// less than the trail's lifetime since the menu closed), where an editing surface still denies it.

#include <string>
#include <string_view>

#include "KestramondCore/overlays/TrailSample.h"

namespace kestramond {

struct TrailGate {
    struct Context {
        bool featureOn = false;
        bool alwaysOn = false;
        bool menuVisible = false;
        double sinceClose = 0;  // seconds; infinity when the menu never closed
        double lifetime = 0;
        bool gliding = false;
        bool editing = false;
    };

    // Allowed, or denied with one of "featureOff", "gliding", "editing", "outsideWindow".
    struct Verdict {
        std::string_view denied;  // empty: allowed
        bool allows() const { return denied.empty(); }
        // "allow", or "deny:" and the reason.
        std::string text() const;
        bool operator==(const Verdict&) const = default;
    };

    static Verdict handFeed(const Context& context);
    // A session draws the trail unless a quick swipe opened it and the quick-swipe trail is off.
    static bool sessionDraws(bool openedBySwipe, bool trailOnQuickSwipe) {
        return !openedBySwipe || trailOnQuickSwipe;
    }
    // The setting that governs an author: the glide trail for glides, the pointer trail for hands.
    static bool draws(TrailSample::Author author, bool pointerTrail, bool glideTrail) {
        return author == TrailSample::Author::glide ? glideTrail : pointerTrail;
    }
};

}  // namespace kestramond
