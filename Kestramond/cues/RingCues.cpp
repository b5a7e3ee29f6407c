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

}  // namespace kestramond
