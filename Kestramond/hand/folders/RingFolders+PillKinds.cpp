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
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/model/ActionType.h"
#include "KestramondCore/strips/FolderStrip.h"

namespace kestramond {

namespace {

bool foldersPillIsFolder(const SliceConfig& pill) {
    return pill.actionType == "submenu";
}

// A launch pill whose app has windows to open as petals.
bool foldersPillHasWindowChoice(const SliceConfig& pill) {
    return ActionType::from(pill.actionType) == ActionType::launch &&
           WindowPicker::petals(pill).has_value();
}

}  // namespace

// An empty optional means the pill does not open as a folder, while an empty list means a folder
// with nothing in it. The tests run in order: a submenu gives its own children, a launch pill its
// window petals, and a launch pill without petals still goes on to the hand-made test.
std::optional<std::vector<SliceConfig>> RingFolders::drillChildren(const SliceConfig& pill) const {
    if (foldersPillIsFolder(pill)) return pill.children.value_or(std::vector<SliceConfig>{});
    if (ActionType::from(pill.actionType) == ActionType::launch)
        if (auto petals = WindowPicker::petals(pill)) return petals;
    // A hand-made window folder: every child but a synthetic confirm focuses a window.
    if (!pill.children || pill.children->empty()) return std::nullopt;
    const bool windows =
        std::all_of(pill.children->begin(), pill.children->end(), [](const SliceConfig& child) {
            return child.isSyntheticConfirm ||
                   ActionType::from(child.actionType) == ActionType::focusWindow;
        });
    if (!windows) return std::nullopt;
    return pill.children;
}

void RingFolders::openWindowPickerAtFire(const SliceConfig& pill, const SliceConfig& row,
                                         bool satellite, const std::string& why, bool viaGesture) {
    // Asked for at the moment of firing; with no petals the call returns before it changes
    // anything.
    std::optional<std::vector<SliceConfig>> petals = WindowPicker::petals(pill);
    if (!petals) return;
    SliceConfig folder = pill;
    // The opened folder carries the id of the row that was fired, while its other fields come from
    // the pill.
    folder.id = row.id;
    // Read before the move below, which gives the list away.
    const std::size_t count = petals->size();
    folder.children = std::move(petals);
    if (model()) {
        model()->confirmedSlice = std::nullopt;
        model()->firedPill = std::nullopt;
    }
    DebugLog::write("[WINPICK] '" + pill.label + "' opens its " + std::to_string(count) +
                    " window petal(s) at the fire (" + why + ")");
    // The satellite is closed before the submenu is entered, so the bloom is not left open over
    // the new ring.
    if (satellite)
        closeSatellite(BloomClose::Reason::drilling,
                       "openWindowPickerAtFire(_:row:satellite:why:viaGesture:)");
    enterSubmenu(folder, viaGesture);
}

// Closes an open satellite of windows first, then pops window folders from the deepest level up,
// stopping at the first real submenu. With a path of a submenu and then a folder of 3 windows, the
// 3 are counted as stripped and the submenu stays open.
void RingFolders::leaveWindowFolders() {
    std::size_t stripped = 0;
    if (model()) {
        const std::optional<int> open = model()->satelliteParent.peek();
        const std::vector<SliceConfig> rows = ringComposition().resolvedSlices(false);
        // satelliteParent is an index into these rows, so it is checked against their current
        // number before use.
        if (open && *open >= 0 && static_cast<std::size_t>(*open) < rows.size()) {
            const SliceConfig& root = rows[static_cast<std::size_t>(*open)];
            if (!foldersPillIsFolder(root) && WindowPicker::petals(root)) {
                // Counted before closeSatellite, which may change the list.
                stripped = model()->satelliteSlices.peek().size();
                closeSatellite(BloomClose::Reason::arrangeTakesRing, "leaveWindowFolders()");
            }
        }
    }
    while (!submenuPath_.empty()) {
        const SliceConfig& last = submenuPath_.back();
        if (foldersPillIsFolder(last) || !WindowPicker::petals(last)) break;
        // last refers into submenuPath_, so its children are counted before popSubmenu can remove
        // it.
        stripped += last.children ? last.children->size() : 0;
        const std::size_t before = submenuPath_.size();
        popSubmenu();
        // If the pop did not shorten the path, the loop would meet the same folder again and never
        // end.
        if (submenuPath_.size() >= before) break;
    }
    if (stripped >= 1)
        DebugLog::write("[WINPICK] arrange stripped=" + std::to_string(stripped) +
                        " — a folder of windows is not his menu");
}

// Clears what the earlier selection left behind: the inline confirm, the arm fill, a sticky flick
// and the arm hint. It then asks for the sites of the petals and fills them into the open
// satellite when they arrive.
void RingFolders::windowFolderOpens(const std::vector<SliceConfig>& petals) {
    ringFiring().exitInlineConfirm();
    ringHand().clearArmFill();
    if (ringHand().stickyFlickSelection()) ringHand().clearSticky();
    FiredToast::hideArmHint();
    std::weak_ptr<bool> alive = weakSelf();
    WindowPicker::resolveSites(
        petals, [this, alive](const std::unordered_map<platform::Uuid, std::string>& sites) {
            if (alive.expired() || !model() || sites.empty()) return;
            // Reads the satellite as it is when the answer comes, not as it was at the request.
            // Rows are matched by id, so rows that were not among the petals asked about are left
            // alone.
            std::vector<SliceConfig> rows = model()->satelliteSlices.peek();
            bool changed = false;
            for (SliceConfig& row : rows) {
                const auto at = sites.find(row.id);
                // A row that already has this site and its favicon flag is skipped, so a repeated
                // answer does not count as a change.
                if (at == sites.end() || (row.script == at->second && row.useFavicon)) continue;
                row.script = at->second;
                row.useFavicon = true;
                changed = true;
            }
            // The rows are edited in a copy and written back once, so one answer causes at most
            // one update of the model.
            if (changed) model()->satelliteSlices = std::move(rows);
        });
}

// Gathers the two facts about the pill, submenu or launch pill with windows, and leaves the choice
// between them to FolderStrip.
std::optional<FolderStrip::StripSource> RingFolders::stripSource(const SliceConfig& pill) const {
    return FolderStrip::stripSource(foldersPillIsFolder(pill), foldersPillHasWindowChoice(pill));
}

}  // namespace kestramond
