/*
 * Ties the carry to its ring session and keeps the hand's point in `springCarry_`.
 */
#include "Kestramond/carry/RingCarry.h"

namespace kestramond {

RingCarry::RingCarry(RingSession& session) : RingPart(session) {}

RingCarry::~RingCarry() = default;

void RingCarry::setSpringHand(platform::Point hand) {
    springCarry_.springHand = hand;
}

}  // namespace kestramond
