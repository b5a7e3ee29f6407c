// The small classifiers of a pill: what choosing it does, which pills it opens with as a folder,
// whether and how it tears off the ring as a strip, and its confirmation style; and the window
// folders a launch pill opens with its app's windows.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/RunningWindows.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

bool pillKindsIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

}  // namespace

GrammarEngine::ActivationKind RingFiring::activationKind(const SliceConfig& pill) const {
    const ActionType kind = ActionType::from(pill.actionType);
    const bool parent = pillKindsIsFolder(pill) ||
                        (kind == ActionType::launch && WindowPicker::petals(pill).has_value());
    // A window pill confirms only when a direction key fires it; a click-bound or hard-press pill
    // asks for a confirmation when a direction key fires it.
    const bool confirm =
        pill.requireConfirm ? ringHand().directionKeyFiring() || kind != ActionType::focusWindow
                            : ringHand().directionKeyFiring() && (pill.hardPress || pill.clickOnly);
    return GrammarEngine::activationKind(parent, confirm, pill.actionType == "cancelConfirm",
                                         pill.isAddSeat && pill.isFaceless());
}

std::vector<GrammarEngine::ActivationKind> RingFiring::activationKinds(
    const std::vector<SliceConfig>& pills) const {
    std::vector<GrammarEngine::ActivationKind> kinds;
    kinds.reserve(pills.size());
    for (const SliceConfig& pill : pills) kinds.push_back(activationKind(pill));
    return kinds;
}

GrammarEngine::Activation RingFiring::activationVerb(const SliceConfig& pill) const {
    return GrammarEngine::activation(activationKind(pill));
}

ConfirmStyle RingFiring::confirmStyle(const SliceConfig& pill) const {
    if (ActionType::from(pill.actionType) == ActionType::focusWindow) return ConfirmStyle::inline_;
    return ConfigManager::shared().config().confirmStyle;
}

}  // namespace kestramond
