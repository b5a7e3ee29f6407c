/*
 * Binds a composition object to its session and defaults its destruction.
 */
#include "Kestramond/session/RingComposition.h"

namespace kestramond {

RingComposition::RingComposition(RingSession& session) : RingPart(session) {}

RingComposition::~RingComposition() = default;

}  // namespace kestramond
