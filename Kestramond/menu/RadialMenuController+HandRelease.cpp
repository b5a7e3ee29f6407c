// Two resets many paths share: letting a caught hand go, and ending the hold-to-arm fill.

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/input/Pointer.h"

namespace kestramond {

void RadialMenuController::releaseHand(const std::string& why) {
    HandCatchState& h = handCatch;
    // A second call after the first finds nothing caught, so the paths that share this can each
    // call it without another re-association or log line.
    if (!h.handCaught) return;
    h.handCaught = false;
    if (h.handCatchFailsafe) h.handCatchFailsafe->invalidate();
    h.handCatchFailsafe.reset();
    platform::Pointer::shared().associateMouseAndCursorPosition(true);
    DebugLog::write([&why] { return "[CATCH] hand released — " + why; });
}

void RadialMenuController::clearArmFill() {
    // The tether's index is the gate: with none set the model is left untouched, and with one set
    // it is cleared even when there is no model.
    if (!tether.armFillIndex) return;
    tether.armFillIndex.reset();
    if (!model) return;
    if (model->armFillIndex.peek()) model->armFillIndex = std::nullopt;
    if (model->armFillProgress.peek() != 0) model->armFillProgress = 0.0;
}

}  // namespace kestramond
