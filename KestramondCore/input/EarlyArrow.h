#pragma once

#include "KestramondCore/input/QuickSwipeEdge.h"

namespace kestramond {

// A direction key pressed while the ring is still opening hides the ring while the user aims with
// keys, and reveals it after a pause.
struct EarlyArrow {
    enum class Verdict { none, hide, extend };

    static constexpr double revealAfter = 0.3;  // seconds after the last arrow key

    static bool hidesMenu(double openProgress) { return openProgress < 0.98; }
    static Verdict onArrow(bool hidden, double openProgress) {
        if (hidden) return Verdict::extend;
        return hidesMenu(openProgress) ? Verdict::hide : Verdict::none;
    }
    // Both times in seconds.
    static bool revealsBefore(double now, double lastArrowEvent) {
        return now - lastArrowEvent >= revealAfter;
    }
    static bool hidesAfterAim(bool aimOpensFolder) { return !aimOpensFolder; }
    static QuickSwipeEdge::Outcome revealOutcome(bool folderOpen) {
        return folderOpen ? QuickSwipeEdge::Outcome::opened : QuickSwipeEdge::Outcome::nothing;
    }
    static bool pointerMayMove(bool menuHidden) { return !menuHidden; }
};

}  // namespace kestramond
