// Two resets many paths share: letting a caught hand go, and ending the hold-to-arm fill.

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/input/Pointer.h"

namespace kestramond {

void RingHand::clearArmFill() {
    if (!tether_.armFillIndex) return;
    tether_.armFillIndex.reset();
    if (!model()) return;
    if (model()->armFillIndex.peek()) model()->armFillIndex = std::nullopt;
    if (model()->armFillProgress.peek() != 0) model()->armFillProgress = 0.0;
}

}  // namespace kestramond
