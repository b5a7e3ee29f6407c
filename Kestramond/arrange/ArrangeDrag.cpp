#include "Kestramond/arrange/ArrangeDrag.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

ArrangeDrag::ArrangeDrag(RingSession& session) : RingPart(session) {}

ArrangeDrag::~ArrangeDrag() = default;

void ArrangeDrag::forgetPressedPill() {
    dragState_.editPressPillIndex.reset();
}

void ArrangeDrag::setArrangeCommitRigid(bool rigid) {
    dragState_.arrangeCommitRigid = rigid;
}

void ArrangeDrag::setSwapCommittedUnderHand(bool committed) {
    dragState_.swapCommittedUnderHand = committed;
}

void ArrangeDrag::setFolderArrangeFromRoot(bool fromRoot) {
    dragState_.folderArrangeFromRoot = fromRoot;
}

void ArrangeDrag::setExitResyncCut(bool cut) {
    dragState_.exitResyncCut = cut;
}

void ArrangeDrag::setSpringHeldTake(std::optional<SatHover::Take> take) {
    dragState_.springHeldTake = take;
}

// The session's own objects reach this object through its port.
ArrangeDragPort& RingSession::arrangeDragPort() const {
    return arrangeDrag();
}

}  // namespace kestramond
