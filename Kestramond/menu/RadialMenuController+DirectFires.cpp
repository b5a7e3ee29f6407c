// Firing a root pill or petal at once, or arming a tether to a root pill for a later release or
// click; and the end of a folder pill's shrink once its folder opens or closes.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// Starts a root pill or petal by its activation kind, or arms a root pill so that a later release
// or click can commit it. armTether() turns down an unfit pill before it changes state, then
// records the selection and copies it to the model, the trigger side and the tether window.
// fireSliceDirect() and satelliteClicked() go inert once the session has committed, and otherwise
// switch on the kind: fire, open a folder, ask for confirmation, cancel or fill a seat. Fields
// written through the helper here are touched only when their value differs.
template <class T>
void directFiresWrite(platform::ui::Observed<T>& field, const T& value) {
    if (!(field.peek() == value)) field = value;
}

}  // namespace

void RadialMenuController::armTether(int index) {
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    // A selection that is already armed blocks a new one; it has to be cleared before another pill
    // can arm. The range test comes before the row is read below.
    if (currentRootDisabled().contains(index) || !visible_ || stickyFlickSelection || index < 0 ||
        index >= static_cast<int>(rows.size()))
        return;
    // This reference stays valid through the method because rows is a local copy, whatever the
    // calls below do to the model.
    const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
    if (!mayArm(pill, index)) {
        DebugLog::write("[TRANSIT] armTether(" + std::to_string(index) + ") refused — gate (suppressed=" +
                        (suppressReArmIndex ? std::to_string(*suppressReArmIndex) : "nil") + ")");
        return;
    }
    clearArmFill();
    if (model) directFiresWrite(model->armDrain, 1.0);
    stickyFlickSelection = index;
    if (model)
        directFiresWrite(model->stickyIsCancel,
                         pill.actionType == std::optional<std::string>("cancelConfirm"));
    tether.hasLeftOrigin = false;
    if (hotkeyManager) hotkeyManager->stickyArmed = true;
    // The first armed pill stays the origin: with originIndex at 2, arming pill 5 later leaves it
    // at 2.
    if (!tether.originIndex) tether.originIndex = index;
    if (model) {
        directFiresWrite(model->stickySelection, std::optional<int>(index));
        directFiresWrite(model->stickyPillScreen, pillScreenPoint(index));
        // Without a panel the hub point falls back to (0, 0), and the tether window is not shown
        // either.
        directFiresWrite(model->stickyHubScreen,
                         std::optional<platform::Point>(panel ? panel->frame().center()
                                                              : platform::Point(0, 0)));
        std::optional<platform::Screen> screen = panel ? panel->screen() : std::nullopt;
        if (!screen) screen = platform::Screen::main();
        if (panel && screen) tetherWindow.show(*model, *screen);
    }
    DebugLog::write("[FLICK-SELECT] sticky " + std::to_string(index) + " '" + pill.label +
                    "' — " +
                    (ConfigManager::shared().config().researchReselection
                         ? "fluid border + verb label"
                         : "tether window on"));
    // A pill that already has the hover is not set again; without a model there is nothing to
    // compare with, so the call is made.
    if (!model || model->hoveredSlice.peek() != index)
        setHovered(ArrangeSurface::root, index, false);
    const auto hint = armCommitHint(pill);
    FiredToast::showArmHint(hint.first, hint.second);
}

void RadialMenuController::fireSliceDirect(int index) {
    // The disabled check comes first, so a click on an empty or barred seat changes nothing, not
    // even an open satellite.
    if (currentRootDisabled().contains(index)) return;
    if (sessionCommitted) {
        DebugLog::write("[FLICK-FIRE] session already committed → inert");
        return;
    }
    if (model) {
        // While a satellite is open, its own parent pill may still act. With pill 3 open, a click
        // on pill 1 just closes the satellite and fires nothing; it takes a second click to fire
        // pill 1.
        if (const std::optional<int> open = model->satelliteParent.peek(); open && *open != index) {
            DebugLog::write("[SATELLITE] fireSliceDirect(" + std::to_string(index) +
                            ") blocked — faded root pill");
            closeSatellite(BloomClose::Reason::clickedFadedPill, "fireSliceDirect(_:)");
            return;
        }
    }
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    // An index that names no row closes the ring, whereas satelliteClicked() ignores one.
    if (index < 0 || index >= static_cast<int>(rows.size())) {
        dismiss(true, "unspecified");
        return;
    }
    const SliceConfig pill = rows[static_cast<std::size_t>(index)];
    switch (activationKind(pill)) {
        case GrammarEngine::ActivationKind::leaf:
            logFlickAgreement(index, pill.label);
            fireResolvedSlice(pill, false, false, false, EchoAt{index, false}, false, false);
            return;
        case GrammarEngine::ActivationKind::folder:
            enterSubmenu(pill, false);
            return;
        case GrammarEngine::ActivationKind::confirm:
            // The hold is the fallback for a pill whose confirm ring could not be pushed.
            if (!tryPushConfirmSubmenu(pill, "DIRECT")) startConfirmHold(index);
            return;
        case GrammarEngine::ActivationKind::cancelConfirm:
            // The cancel cue goes out before the teardown; markFiredPill() makes no mark for this
            // kind.
            fired(EchoKind::cancel, EchoAt{index, false}, false);
            dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::addSeat:
            offerToFillSeat(index, ArrangeSurface::root);
            return;
    }
}

void RadialMenuController::satelliteClicked(int index, bool viaClick) {
    if (!model || index < 0 || index >= static_cast<int>(model->satelliteSlices.peek().size()))
        return;
    if (sessionCommitted) {
        DebugLog::write("[SATELLITE] session already committed → inert");
        return;
    }
    if (petalRevealAbsorbs(index)) return;
    // The range was checked against satelliteSlices, so altResolvedPetals() must keep the count
    // and order of the petals. The petal is copied so that it stays valid while closeSatellite()
    // runs below.
    const SliceConfig pill =
        altResolvedPetals(model->satelliteSlices.peek(), false)[static_cast<std::size_t>(index)];
    switch (activationKind(pill)) {
        case GrammarEngine::ActivationKind::folder:
            // The satellite is closed before the submenu replaces the current level.
            closeSatellite(BloomClose::Reason::drilling, "satelliteClicked(_:viaClick:)");
            enterSubmenu(pill, false);
            return;
        case GrammarEngine::ActivationKind::leaf:
            DebugLog::write("[SATELLITE] fires '" + pill.label +
                            "' viaClick=" + (viaClick ? "true" : "false"));
            fireResolvedSlice(pill, false, viaClick, false, EchoAt{index, true}, viaClick, false);
            return;
        case GrammarEngine::ActivationKind::confirm:
            // An inline confirmation keeps the satellite open; the other styles give up the petals
            // before the confirm ring is pushed.
            if (confirmStyle(pill) != ConfirmStyle::inline_)
                closeSatellite(BloomClose::Reason::confirmRing, "satelliteClicked(_:viaClick:)");
            tryPushConfirmSubmenu(pill, "SATELLITE");
            return;
        case GrammarEngine::ActivationKind::cancelConfirm:
            fired(EchoKind::cancel, EchoAt{index, true}, false);
            dismiss(true, "unspecified");
            return;
        case GrammarEngine::ActivationKind::addSeat:
            offerToFillSeat(index, ArrangeSurface::satellite);
            return;
    }
}

void RadialMenuController::clearFolderShrink() {
    // The index tells whether a shrink is under way; without one the progress is left untouched.
    if (!model || !model->folderShrinkIndex.peek()) return;
    model->folderShrinkIndex = std::nullopt;
    if (model->folderShrinkProgress.peek() != 0) model->folderShrinkProgress = 0.0;
}

// The petals' counterpart of clearFolderShrink(), with its own index and progress, so ending one
// shrink leaves the other alone.
void RadialMenuController::clearSatFolderShrink() {
    if (!model || !model->satFolderShrinkIndex.peek()) return;
    model->satFolderShrinkIndex = std::nullopt;
    if (model->satFolderShrinkProgress.peek() != 0) model->satFolderShrinkProgress = 0.0;
}

}  // namespace kestramond
