/*
 * Passes the session to the part base and keeps the destructor out of line.
 */
#include "Kestramond/dials/RingDials.h"

namespace kestramond {

RingDials::RingDials(RingSession& session) : RingPart(session) {}

RingDials::~RingDials() = default;

}  // namespace kestramond
