/*
 * Hands its session to the RingPart base and adds no work of its own.
 */
#include "Kestramond/menu/RingComposition.h"

namespace kestramond {

RingComposition::RingComposition(RingSession& session) : RingPart(session) {}

RingComposition::~RingComposition() = default;

}  // namespace kestramond
