#include "Kestramond/cues/RingCues.h"

namespace kestramond {

RingCues::RingCues(RingSession& session) : RingPart(session) {}

RingCues::~RingCues() = default;

void RingCues::muteHoverClickUntil(double uptime) {
    cueState_.hoverClickMutedUntil = uptime;
}

void RingCues::setFolderTiltAwaitsHand(bool awaits) {
    cueState_.folderTiltAwaitsHand = awaits;
}

void RingCues::setCursorWasOnBloomHub(bool on) {
    cueState_.cursorWasOnBloomHub = on;
}

// The session's own objects reach this object through its port.
CuesPort& RingSession::cuesPort() const {
    return ringCues();
}

}  // namespace kestramond
