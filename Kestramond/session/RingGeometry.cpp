/*
 * Binds a geometry object to its session and defaults its destruction.
 */
#include "Kestramond/session/RingGeometry.h"

namespace kestramond {

RingGeometry::RingGeometry(RingSession& session) : RingPart(session) {}

RingGeometry::~RingGeometry() = default;

}  // namespace kestramond
