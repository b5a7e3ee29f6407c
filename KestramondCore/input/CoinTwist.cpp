/*
 * Measures how far the line between two fingers has turned since the pair landed, and fires once
 * both fingers have also travelled far enough.
 */
#include "KestramondCore/input/CoinTwist.h"

#include <cmath>
#include <utility>

namespace kestramond {

bool CoinTwist::feed(std::span<const Contact> contacts) {
    if (contacts.size() != 2) {
        pair_.reset();
        fired_ = false;
        return false;
    }
    Contact a = contacts[0], b = contacts[1];
    // Ordered by id, so contacts listed the other way round neither look like a new pair nor turn
    // the angle by 180.
    if (b.id < a.id) std::swap(a, b);
    double angle = std::atan2(b.pos.y - a.pos.y, (b.pos.x - a.pos.x) * padAspect) * 180 / M_PI;

    if (!pair_ || pair_->a != a.id || pair_->b != b.id) {
        pair_ = Pair{a.id, b.id};
        startAngle_ = angle;
        startPos_ = {a.pos, b.pos};
        fired_ = false;
        return false;
    }
    if (fired_) return false;

    double turn = angle - startAngle_;
    // Angles wrap at 180: from 170 to -170 reads as -340 and becomes 20.
    if (turn > 180) turn -= 360;
    if (turn < -180) turn += 360;
    bool moved =
        a.pos.distance(startPos_.a) >= minTravel && b.pos.distance(startPos_.b) >= minTravel;
    if (!moved || !(std::abs(turn) >= flipDegrees)) return false;
    fired_ = true;
    return true;
}

}  // namespace kestramond
