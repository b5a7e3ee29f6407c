/*
 * Judges how a flick-opened ring reads the hand: whether it already crossed toward a pill, what a
 * key release does, and whether two directions agree.
 */
#include "KestramondCore/input/FlickSession.h"

#include "KestramondCore/input/RadialDirection.h"

namespace kestramond {


bool FlickSession::firstLookIsACrossing(bool openedByFlick, bool firstLook, platform::Point hand,
                                        double arcR, platform::Point flick,
                                        std::optional<int> handPill, std::optional<int> swipePill) {
    if (!openedByFlick || !firstLook || !(arcR > 0)) return false;
    if (!handPill || !swipePill || *handPill != *swipePill) return false;
    // The hand must lie strictly outside the arc, which also keeps its length above zero for the
    // division below.
    if (!(dot(hand, hand) > arcR * arcR)) return false;
    double flickLength = flick.length();
    if (!(flickLength > 0)) return false;
    double cosine = dot(flick, hand) / (flickLength * hand.length());
    return cosine > RadialDirection::outwardOpens;
}

FlickSession::End FlickSession::afterKeyUp(bool menuOpen, bool fired, bool acted,
                                           double outwardSpeed) {
    if (!menuOpen || fired || acted) return End::keep;
    // A speed of exactly 250 closes; 251 waits.
    return outwardSpeed > stillSwiping ? End::wait : End::close;
}

bool FlickSession::agrees(platform::Point flick, platform::Point pill) {
    double a = flick.length(), b = pill.length();
    // Returning early avoids dividing by zero.
    if (a == 0 || b == 0) return true;
    return dot(flick, pill) / (a * b) > 0;
}

}  // namespace kestramond
