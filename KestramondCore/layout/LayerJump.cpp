/*
 * Decides whether a layer change may happen, which way it turns and which layer a ring opens on.
 * Everything is computed from the arguments, with layer indices running from 0 to count - 1.
 */
#include "KestramondCore/layout/LayerJump.h"

#include <algorithm>

namespace kestramond {

LayerTurn layerTurnOf(int direction) {
    return direction < 0 ? LayerTurn::back : LayerTurn::deeper;
}

LayerJump::Decision LayerJump::decide(int current, int target, int count) {
    // Tested before the stay case, so a lone layer refuses even a jump to itself.
    if (count < 2 || target < 0 || target >= count) return Decision::refuse();
    if (target == current) return Decision::stay();
    return Decision::go(target > current ? 1 : -1);
}

bool LayerJump::swapsInPlace(LayerCause cause, double bodyT) {
    return bodyT < 0.35 || cause == LayerCause::landing || cause == LayerCause::arrangeRow;
}

std::optional<int> LayerJump::hubSwipeTarget(int current, int count, int step) {
    // A negative step goes deeper; the ends do not wrap.
    const int target = step < 0 ? current + 1 : current - 1;
    if (target < 0 || target > count - 1) return std::nullopt;
    return target;
}

bool LayerJump::causeAllowed(LayerCause cause, bool arranging) {
    return arranging ? cause == LayerCause::arrangeRow : cause != LayerCause::arrangeRow;
}

bool LayerJump::endsAlternatesLock(int target, int start) {
    return target == start;
}

int LayerLanding::index(int count, int start, std::optional<int> override) {
    if (count < 2) return 0;
    // An override out of range is ignored, not clamped; start is clamped instead, so start 5 of 3
    // layers gives 2.
    if (override && *override >= 0 && *override <= count - 1) return *override;
    return std::clamp(start, 0, count - 1);
}

}  // namespace kestramond
