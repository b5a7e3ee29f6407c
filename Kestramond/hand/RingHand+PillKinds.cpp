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
#include "KestramondCore/strips/FolderStrip.h"

namespace kestramond {

namespace {

bool handPillIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

// A launch pill whose app has windows to open as petals.
bool handPillHasWindowChoice(const SliceConfig& pill) {
    return ActionType::from(pill.actionType) == ActionType::launch &&
           WindowPicker::petals(pill).has_value();
}

}  // namespace

std::optional<FolderStrip::StripSource> RingHand::tearSource(const SliceConfig& pill) const {
    const bool launch = ActionType::from(pill.actionType) == ActionType::launch;
    int windows = 0;
    if (pill.bundleId && !pill.bundleId->empty())
        if (auto at = RunningWindows::shared().counts().find(*pill.bundleId);
            at != RunningWindows::shared().counts().end())
            windows = at->second;
    return FolderStrip::tearSource(handPillIsFolder(pill), handPillHasWindowChoice(pill), launch,
                                   windows, DirectoryStrips::folderPath(pill).has_value());
}

std::optional<RingHand::Tearable> RingHand::tearablePill(int index) const {
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
        const std::optional<FolderStrip::StripSource> source = tearSource(pill);
        if (source == FolderStrip::StripSource::directory)
            if (std::optional<std::string> path = DirectoryStrips::folderPath(pill))
                return Tearable{pill, std::nullopt, std::move(path)};
        if (source == FolderStrip::StripSource::appWindows && pill.bundleId &&
            !pill.bundleId->empty())
            return Tearable{pill, pill.bundleId, std::nullopt};
    }
    if (model() && index >= 0 && static_cast<std::size_t>(index) < model()->slices.peek().size()) {
        const SliceConfig& pill = model()->slices.peek()[static_cast<std::size_t>(index)];
        if (ringFiring().activationKind(pill) == GrammarEngine::ActivationKind::folder &&
            ringFolders().stripSource(pill) == FolderStrip::StripSource::folder)
            return Tearable{pill, std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace kestramond
