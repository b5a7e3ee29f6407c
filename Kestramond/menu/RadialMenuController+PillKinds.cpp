// The small classifiers of a pill: what choosing it does, which pills it opens with as a folder,
// whether and how it tears off the ring as a strip, and its confirmation style; and the window
// folders a launch pill opens with its app's windows.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/strips/DirectoryStrips.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/RunningWindows.h"
#include "Kestramond/windows/WindowPicker.h"
#include "KestramondCore/model/ActionType.h"

namespace kestramond {

namespace {

// Sorts pills by action type, flags and window petals, and opens, fills and leaves the folders
// made of an app's windows. The classifiers gather facts about a pill and mostly leave the verdict
// to GrammarEngine or FolderStrip. Petals are asked for anew at each question and not kept here.
// At the fire they become the children of a copied pill, which is entered like a submenu; site
// icons are filled in afterwards by a callback, and leaving closes or pops such folders while the
// user's own stay open.
bool pillKindsIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

// A launch pill whose app has windows to open as petals.
bool pillKindsHasWindowChoice(const SliceConfig& pill) {
    // The action type is tested first, so petals are looked up for launch pills only.
    return ActionType::from(pill.actionType) == ActionType::launch &&
           WindowPicker::petals(pill).has_value();
}

}  // namespace

// A parent is a submenu pill, or a launch pill with petals. A pill that drillChildren accepts
// merely because its children focus windows does not count as a parent here.
GrammarEngine::ActivationKind RadialMenuController::activationKind(const SliceConfig& pill) const {
    const ActionType kind = ActionType::from(pill.actionType);
    const bool parent = pillKindsIsFolder(pill) ||
                        (kind == ActionType::launch && WindowPicker::petals(pill).has_value());
    // A window pill confirms only when a direction key fires it; a click-bound or hard-press pill
    // asks for a confirmation when a direction key fires it.
    const bool confirm = pill.requireConfirm
                             ? directionKeyFiring || kind != ActionType::focusWindow
                             : directionKeyFiring && (pill.hardPress || pill.clickOnly);
    return GrammarEngine::activationKind(parent, confirm, pill.actionType == "cancelConfirm",
                                         pill.isAddSeat && pill.isFaceless());
}

// Kinds keep the order of the pills, so an index into one list fits the other.
std::vector<GrammarEngine::ActivationKind> RadialMenuController::activationKinds(
    const std::vector<SliceConfig>& pills) const {
    std::vector<GrammarEngine::ActivationKind> kinds;
    kinds.reserve(pills.size());
    for (const SliceConfig& pill : pills) kinds.push_back(activationKind(pill));
    return kinds;
}

GrammarEngine::Activation RadialMenuController::activationVerb(const SliceConfig& pill) const {
    return GrammarEngine::activation(activationKind(pill));
}

std::optional<std::vector<SliceConfig>> RadialMenuController::drillChildren(
    const SliceConfig& pill) const {
    // A submenu without children gives an empty list, not nullopt, so it still counts as a folder.
    if (pillKindsIsFolder(pill)) return pill.children.value_or(std::vector<SliceConfig>{});
    // A launch pill without petals goes on to the test of its own children below.
    if (ActionType::from(pill.actionType) == ActionType::launch)
        if (auto petals = WindowPicker::petals(pill)) return petals;
    // A hand-made window folder: every child but a synthetic confirm focuses a window.
    if (!pill.children || pill.children->empty()) return std::nullopt;
    // The empty list was turned away above because all_of would accept it.
    const bool windows =
        std::all_of(pill.children->begin(), pill.children->end(), [](const SliceConfig& child) {
            return child.isSyntheticConfirm ||
                   ActionType::from(child.actionType) == ActionType::focusWindow;
        });
    if (!windows) return std::nullopt;
    return pill.children;
}

void RadialMenuController::openWindowPickerAtFire(const SliceConfig& pill, const SliceConfig& row,
                                                  bool satellite, const std::string& why,
                                                  bool viaGesture) {
    // Without petals nothing has been changed yet, so returning leaves the ring as it was.
    std::optional<std::vector<SliceConfig>> petals = WindowPicker::petals(pill);
    if (!petals) return;
    SliceConfig folder = pill;
    // The folder has the pill's content but the id of the row that fired.
    folder.id = row.id;
    // Counted before the move on the next line empties the optional's list.
    const std::size_t count = petals->size();
    folder.children = std::move(petals);
    if (model) {
        model->confirmedSlice = std::nullopt;
        model->firedPill = std::nullopt;
    }
    DebugLog::write("[WINPICK] '" + pill.label + "' opens its " + std::to_string(count) +
                    " window petal(s) at the fire (" + why + ")");
    // The satellite closes before the submenu is entered.
    if (satellite)
        closeSatellite(BloomClose::Reason::drilling,
                       "openWindowPickerAtFire(_:row:satellite:why:viaGesture:)");
    enterSubmenu(folder, viaGesture);
}

void RadialMenuController::leaveWindowFolders() {
    std::size_t stripped = 0;
    if (model) {
        // The satellite is dealt with before the path. Its parent is an index into the resolved
        // rows and is range-checked, since the two may disagree.
        const std::optional<int> open = model->satelliteParent.peek();
        const std::vector<SliceConfig> rows = resolvedSlices(false);
        if (open && *open >= 0 && static_cast<std::size_t>(*open) < rows.size()) {
            const SliceConfig& root = rows[static_cast<std::size_t>(*open)];
            if (!pillKindsIsFolder(root) && WindowPicker::petals(root)) {
                // Counted before the close, for the log line at the end.
                stripped = model->satelliteSlices.peek().size();
                closeSatellite(BloomClose::Reason::arrangeTakesRing, "leaveWindowFolders()");
            }
        }
    }
    // Pops window folders from the deepest level up and stops at the first submenu pill or pill
    // without petals, so window folders above that one stay.
    while (!submenuPath.empty()) {
        const SliceConfig& last = submenuPath.back();
        if (pillKindsIsFolder(last) || !WindowPicker::petals(last)) break;
        // Read before the pop, because last refers to an element of the path that the pop may
        // remove.
        stripped += last.children ? last.children->size() : 0;
        const std::size_t before = submenuPath.size();
        popSubmenu();
        // If the pop did not shorten the path, going on would loop for ever.
        if (submenuPath.size() >= before) break;
    }
    if (stripped >= 1)
        DebugLog::write("[WINPICK] arrange stripped=" + std::to_string(stripped) +
                        " — a folder of windows is not his menu");
}

// Clears any confirmation, arm fill, armed tether and hint left from before, then asks for the
// petals' sites. The answer changes rows of the satellite, matched by id.
void RadialMenuController::windowFolderOpens(const std::vector<SliceConfig>& petals) {
    exitInlineConfirm();
    clearArmFill();
    if (stickyFlickSelection) clearSticky();
    FiredToast::hideArmHint();
    std::weak_ptr<bool> alive = weakSelf();
    WindowPicker::resolveSites(
        petals, [this, alive](const std::unordered_map<platform::Uuid, std::string>& sites) {
            // The expiry test must come first: if the controller is gone, reading model would
            // already touch freed memory.
            if (alive.expired() || !model || sites.empty()) return;
            // Taken from the model when the answer arrives, not from the petals asked about, so
            // sites for rows no longer shown find no match and are ignored.
            std::vector<SliceConfig> rows = model->satelliteSlices.peek();
            bool changed = false;
            for (SliceConfig& row : rows) {
                const auto at = sites.find(row.id);
                // Rows without a site, or already carrying it, are left alone and do not count as
                // a change.
                if (at == sites.end() || (row.script == at->second && row.useFavicon)) continue;
                row.script = at->second;
                row.useFavicon = true;
                changed = true;
            }
            // One write for all rows, and none if nothing differed.
            if (changed) model->satelliteSlices = std::move(rows);
        });
}

std::optional<FolderStrip::StripSource> RadialMenuController::stripSource(
    const SliceConfig& pill) const {
    return FolderStrip::stripSource(pillKindsIsFolder(pill), pillKindsHasWindowChoice(pill));
}

std::optional<FolderStrip::StripSource> RadialMenuController::tearSource(
    const SliceConfig& pill) const {
    const bool launch = ActionType::from(pill.actionType) == ActionType::launch;
    // Stays 0 for a pill without a bundle id or an app that has no count.
    int windows = 0;
    if (pill.bundleId && !pill.bundleId->empty())
        if (auto at = RunningWindows::shared().counts().find(*pill.bundleId);
            at != RunningWindows::shared().counts().end())
            windows = at->second;
    return FolderStrip::tearSource(pillKindsIsFolder(pill), pillKindsHasWindowChoice(pill), launch,
                                   windows, DirectoryStrips::folderPath(pill).has_value());
}

// Looks the index up twice: first in the resolved slices, for directories and app windows, then in
// the model's slices, for folders. The Tearable carries a bundle id for app windows, a path for a
// directory, and neither for a folder.
std::optional<RadialMenuController::Tearable> RadialMenuController::tearablePill(int index) const {
    const std::vector<SliceConfig> rows = resolvedSlices(false);
    if (index >= 0 && static_cast<std::size_t>(index) < rows.size()) {
        const SliceConfig& pill = rows[static_cast<std::size_t>(index)];
        const std::optional<FolderStrip::StripSource> source = tearSource(pill);
        // A directory source whose path cannot be had falls through to the checks below.
        if (source == FolderStrip::StripSource::directory)
            if (std::optional<std::string> path = DirectoryStrips::folderPath(pill))
                return Tearable{pill, std::nullopt, std::move(path)};
        if (source == FolderStrip::StripSource::appWindows && pill.bundleId &&
            !pill.bundleId->empty())
            return Tearable{pill, pill.bundleId, std::nullopt};
    }
    if (model && index >= 0 && static_cast<std::size_t>(index) < model->slices.peek().size()) {
        const SliceConfig& pill = model->slices.peek()[static_cast<std::size_t>(index)];
        // Both tests must agree, which keeps out a launch pill that is a folder only through its
        // windows unless its strip source is a folder as well.
        if (activationKind(pill) == GrammarEngine::ActivationKind::folder &&
            stripSource(pill) == FolderStrip::StripSource::folder)
            return Tearable{pill, std::nullopt, std::nullopt};
    }
    return std::nullopt;
}

ConfirmStyle RadialMenuController::confirmStyle(const SliceConfig& pill) const {
    // Window pills confirm inline whatever the configured style is.
    if (ActionType::from(pill.actionType) == ActionType::focusWindow) return ConfirmStyle::inline_;
    return ConfigManager::shared().config().confirmStyle;
}

}  // namespace kestramond
