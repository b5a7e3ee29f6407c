// Firing a root pill or petal at once, or arming a tether to a root pill for a later release or
// click; and the end of a folder pill's shrink once its folder opens or closes.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/FolderClose.h"

namespace kestramond {

namespace {

template <class T>
void directFiresWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

}  // namespace

void RingFiring::fireSliceDirect(int index) {
    if (ringComposition().currentRootDisabled().contains(index)) return;
    if (sessionCommitted_) {
        DebugLog::write("[FLICK-FIRE] session already committed → inert");
        return;
    }
    if (ringFolders().closesForFadedRoot(
            index,
            "[SATELLITE] fireSliceDirect(" + std::to_string(index) + ") blocked — faded root pill",
            "fireSliceDirect(_:)"))
        return;
    const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        session().dismiss(true, "unspecified");
        return;
    }
    const SliceConfig pill = rows[static_cast<std::size_t>(index)];
    switch (activationKind(pill)) {
        case GrammarEngine::ActivationKind::leaf:
            ringHand().logFlickAgreement(index, pill.label);
            fireResolvedSlice(pill, false, false, false, RingCues::EchoAt{index, false}, false,
                              false);
            return;
        case GrammarEngine::ActivationKind::folder:
            ringFolders().enterSubmenu(pill, false);
            return;
        case GrammarEngine::ActivationKind::confirm:
            if (!tryPushConfirmSubmenu(pill, "DIRECT")) startConfirmHold(index);
            return;
        case GrammarEngine::ActivationKind::cancelConfirm:
            ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{index, false}, false);
            session().dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::addSeat:
            editModePort().offerToFillSeat(index, ArrangeSurface::root);
            return;
    }
}

void RingFiring::satelliteClicked(int index, bool viaClick) {
    if (!model() || index < 0 || index >= static_cast<int>(model()->satelliteSlices.peek().size()))
        return;
    if (sessionCommitted_) {
        DebugLog::write("[SATELLITE] session already committed → inert");
        return;
    }
    if (editModePort().petalRevealAbsorbs(index)) return;
    const SliceConfig pill = ringFolders().altResolvedPetals(
        model()->satelliteSlices.peek(), false)[static_cast<std::size_t>(index)];
    switch (activationKind(pill)) {
        case GrammarEngine::ActivationKind::folder:
            ringFolders().closeSatellite(BloomClose::Reason::drilling,
                                         "satelliteClicked(_:viaClick:)");
            ringFolders().enterSubmenu(pill, false);
            return;
        case GrammarEngine::ActivationKind::leaf:
            DebugLog::write("[SATELLITE] fires '" + pill.label +
                            "' viaClick=" + (viaClick ? "true" : "false"));
            fireResolvedSlice(pill, false, viaClick, false, RingCues::EchoAt{index, true}, viaClick,
                              false);
            return;
        case GrammarEngine::ActivationKind::confirm:
            if (confirmStyle(pill) != ConfirmStyle::inline_)
                ringFolders().closeSatellite(BloomClose::Reason::confirmRing,
                                             "satelliteClicked(_:viaClick:)");
            tryPushConfirmSubmenu(pill, "SATELLITE");
            return;
        case GrammarEngine::ActivationKind::cancelConfirm:
            ringCues().fired(RingCues::EchoKind::cancel, RingCues::EchoAt{index, true}, false);
            session().dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::addSeat:
            editModePort().offerToFillSeat(index, ArrangeSurface::satellite);
            return;
    }
}

void RingFiring::clearFolderShrink() {
    if (!model() || !model()->folderShrinkIndex.peek()) return;
    model()->folderShrinkIndex = std::nullopt;
    if (model()->folderShrinkProgress.peek() != 0) model()->folderShrinkProgress = 0.0;
}

void RingFiring::clearSatFolderShrink() {
    if (!model() || !model()->satFolderShrinkIndex.peek()) return;
    model()->satFolderShrinkIndex = std::nullopt;
    if (model()->satFolderShrinkProgress.peek() != 0) model()->satFolderShrinkProgress = 0.0;
}

}  // namespace kestramond
