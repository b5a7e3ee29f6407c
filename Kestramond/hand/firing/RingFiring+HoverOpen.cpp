// What a hover change does beyond the highlight: a folder opens on hover, or after a dwell while
// the trigger is held; an app's window census is asked for as soon as the hand reaches its pill.
// Also the hover click, and the encoder's two-step commit on a guarded pill.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/ActionType.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

bool RingFiring::handleDiscreteCommit(int index, bool gateEnabled, const std::string& source) {
    if (!gateEnabled) return false;
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) return false;
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (activationKind(pill) != GrammarEngine::ActivationKind::confirm) return false;
    if (tryPushConfirmSubmenu(pill, source)) return true;
    if (!model()) return false;
    if (model()->confirmingSlice.peek() == index) {
        DebugLog::write("[CONFIRM-" + source + "] second commit on armed slice " +
                        std::to_string(index) + " → firing");
        cancelConfirmHold();
        ringHand().clickPill(index, true, true);
        return true;
    }
    DebugLog::write("[CONFIRM-" + source + "] first commit → arming slice " +
                    std::to_string(index));
    startConfirmHold(index);
    return true;
}

}  // namespace kestramond
