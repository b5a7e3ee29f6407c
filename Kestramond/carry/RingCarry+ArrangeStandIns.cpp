// Least stand-ins until their subsystems are built: the session's seating of the root ring, the
// pill editor's presentation, the spring-loaded carry's end and edit mode's clicks, recorded in
// `StandInCalls`.

#include "Kestramond/StandInCalls.h"
#include "Kestramond/carry/RingCarry.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

void RingCarry::cancelSpring(const std::string& why) {
    StandInCalls::recordRing("cancelSpring " + why);
}

void RingCarry::endSpringMove(platform::Point) {
    StandInCalls::recordRing("endSpringMove");
}

}  // namespace kestramond
