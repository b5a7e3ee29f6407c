// Two resets many paths share: letting a caught hand go, and ending the hold-to-arm fill.

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RingPointer.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/input/Pointer.h"

namespace kestramond {

void RingPointer::releaseHand(const std::string& why) {
    HandCatchState& h = handCatch_;
    if (!h.handCaught) return;
    h.handCaught = false;
    if (h.handCatchFailsafe) h.handCatchFailsafe->invalidate();
    h.handCatchFailsafe.reset();
    platform::Pointer::shared().associateMouseAndCursorPosition(true);
    DebugLog::write([&why] { return "[CATCH] hand released — " + why; });
}

}  // namespace kestramond
