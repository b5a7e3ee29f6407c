// Leaving the pill the live editor is on: the one question about unsaved changes (save, discard
// or cancel) before a close, a move to another pill or the folder door; the hit test that turns
// a click on the open ring into an editor route; the retarget that moves the session and its
// editor; and the small editor window a retarget opens when the full editor is closed.

#include <algorithm>
#include <cmath>
#include <memory>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/arrange/edit/EditorDoors.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/windows/AppPicker.h"
#include "Kestramond/windows/SystemDialog.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/RingLayout.h"
#include "Platform/appkit/Alert.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Guards the way off the pill being edited. A retarget, the quick editor's close and the folder
// door each hand guardUnsavedEdits a continuation, which runs at once when nothing is dirty and
// otherwise after Save or Discard. For a retarget that continuation is performRetarget, which
// moves the liveEdit fields of state_ to the new pill before an editor is shown for it. The two
// hit tests only read the model and geometry and change nothing. Callbacks that may run later hold
// a weakSelf token and test it before they touch this object.
constexpr double kRetargetReachSlack = 6;
// The alternative's box hangs this much farther out than its base, beyond one pill.
constexpr double kRetargetAltGap = 30;

std::string retargetQuoted(const std::string& label) { return "\u201C" + label + "\u201D"; }

std::string retargetRouteText(const EditorRoute& route) {
    return std::string(route.isAlt() ? "alt(" : "main(") + route.id.toString() + ")";
}

// The window a question about the session's pill hangs from: the full editor, else the quick one.
platform::Window* retargetEditorHost(bool quickToo) {
    // A panel that exists but is hidden does not count, since a sheet needs a window on screen. A
    // null result makes guardUnsavedEdits ask in a dialog of its own.
    const std::shared_ptr<ZonePanel> full = EditorDoors::shellPanel();
    if (full && full->isVisible()) return full.get();
    if (!quickToo) return nullptr;
    const std::shared_ptr<ZonePanel> quick = EditorDoors::quickPanel();
    if (quick && quick->isVisible()) return quick.get();
    return nullptr;
}

}  // namespace

// Compares squares, so no root is taken, and a point exactly on the edge is a hit: with radius 26,
// an offset of (10, 24) gives 100 + 576 = 676, which equals 26 squared. A missing centre is a
// miss, so callers can pass an unmeasured pill straight in.
bool EditMode::hitWithin(platform::Point p, const std::optional<platform::Point>& centre,
                         double radius) const {
    if (!centre) return false;
    const double dx = p.x - centre->x, dy = p.y - centre->y;
    return dx * dx + dy * dy <= radius * radius;
}

// Callers must put whatever depends on the answer into `proceed`, not after the call: with a host
// window this method returns while the question is still open. `before` completes the sentence
// shown, as in "before closing", and an empty `proceed` is allowed.
void EditMode::guardUnsavedEdits(platform::Window* host, const std::string& before,
                                 std::function<void()> proceed) {
    if (!state_.liveEditDirty) {
        if (proceed) proceed();
        return;
    }
    // The label from before the edits comes first, so a pill renamed during the session is asked
    // about under its old name. The working label is used when there is no original or its label
    // is empty.
    std::string name = "this pill";
    if (state_.liveEditOriginalSlice && !state_.liveEditOriginalSlice->label.empty())
        name = retargetQuoted(state_.liveEditOriginalSlice->label);
    else if (state_.liveEditCurrentSlice && !state_.liveEditCurrentSlice->label.empty())
        name = "the new pill " + retargetQuoted(state_.liveEditCurrentSlice->label);

    auto alert = std::make_shared<platform::Alert>();
    alert->messageText = "Unsaved changes";
    alert->informativeText = "Save changes to " + name + " " + before + "?";
    // The order of the buttons is the contract with the handler below: first is Save, second is
    // Discard, and any other answer counts as Cancel. Moving a button here without changing the
    // handler would swap their effects.
    alert->addButton("Save");
    alert->addButton("Discard");
    alert->addButton("Cancel");

    // The owner may be gone when a sheet is answered, so the token is tested before any member is
    // used.
    std::weak_ptr<bool> alive = weakSelf();
    auto answered = [this, alive, proceed = std::move(proceed)](platform::ModalResponse answer) {
        if (alive.expired()) return;
        if (answer == platform::ModalResponses::alertFirstButton) {
            if (state_.liveEditPillID && state_.liveEditCurrentSlice)
                findAndReplaceSlice(*state_.liveEditPillID, *state_.liveEditCurrentSlice);
        } else if (answer == platform::ModalResponses::alertSecondButton) {
            discardLiveEdits();
        } else {
            // Cancel leaves the edits and the dirty flag as they are and drops the continuation,
            // so the editor stays on its pill.
            return;
        }
        if (proceed) proceed();
    };
    if (host) {
        // The alert lives until its answer has run.
        alert->beginSheetModal(*host, [alert, answered](platform::ModalResponse answer) {
            answered(answer);
        });
        return;
    }
    // With no host the dialog blocks, so the continuation has already run, or been dropped, when
    // guardUnsavedEdits returns.
    answered(runSystemDialog([&alert] { return alert->runModal(); }));
}

// The ring is brought back to the saved configuration first, which takes the previewed edits off
// the shown pills; then the working copy returns to the original and the session counts as clean.
// The session itself stays on the same pill.
void EditMode::discardLiveEdits() {
    syncVisibleSlicesFromConfig();
    state_.liveEditCurrentSlice = state_.liveEditOriginalSlice;
    state_.liveEditDirty = false;
}

// Takes a screen point and gives the pill whose centre lies within reach. The first match in list
// order wins, not the nearest, so where two reaches overlap the lower index is chosen.
std::optional<platform::Uuid> EditMode::pillIDUnderPoint(platform::Point p) const {
    if (!model()) return std::nullopt;
    const KestramondModel& m = *model();
    // Half a pill plus the slack: a pill size of 52 gives a reach of 26 + 6 = 32.
    const double reach =
        ConfigManager::shared().config().appearance.pillSize / 2 + kRetargetReachSlack;
    // Petals first: an open folder's petal wins over a root pill as near.
    if (m.satelliteParent.peek()) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        for (std::size_t i = 0; i < petals.size(); ++i)
            if (hitWithin(p, ringFolders().satellitePillScreenPoint(static_cast<int>(i),
                                                                    std::nullopt, std::nullopt),
                          reach))
                return petals[i].id;
    }
    // Root positions are offsets from the panel's centre, so without a panel and a measured ring
    // no root pill can be placed and the answer is a miss.
    if (!panel() || !ringGeometry().ringFrame()) return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = ringGeometry().captureGeometry();
    if (!geometry) return std::nullopt;
    const platform::Rect frame = panel()->frame();
    const std::vector<SliceConfig>& rows = m.slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Where the pill comes to rest, not where a pill in flight is drawn.
        const RootRowRead row = RingCapture::rootRow(m, *geometry, static_cast<int>(i), true);
        const platform::Point rest = RingLayout::rootTarget(row.rest, std::nullopt, std::nullopt,
                                                            std::nullopt, std::nullopt,
                                                            std::nullopt);
        // The resting offset counts y downward while the panel's frame counts it upward, hence the
        // minus. With the panel centred on (500, 400), a rest of (30, -80) lands at (530, 480),
        // above the centre.
        if (hitWithin(p, platform::Point(frame.midX() + rest.x, frame.midY() - rest.y), reach))
            return rows[i].id;
    }
    return std::nullopt;
}

// A pill under the point wins and gives its main route; the alternative boxes are tried after
// that. They are left out while a folder is open or the session is picker-only, so there a click
// beside the pills yields no route.
std::optional<EditorRoute> EditMode::liveEditRoute(platform::Point p) const {
    if (const std::optional<platform::Uuid> id = pillIDUnderPoint(p)) return EditorRoute::main(*id);
    if (!model() || !panel() || model()->satelliteParent.peek() || session().pickerOnlyMode())
        return std::nullopt;
    const KestramondModel& m = *model();
    const double size = ConfigManager::shared().config().appearance.pillSize;
    const platform::Rect frame = panel()->frame();
    const platform::Point c(frame.midX(), frame.midY());
    const bool arranging = m.editArrangeMode.peek();
    const std::vector<SliceConfig>& rows = m.slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Outside arrange mode the pill being edited is the one whose alternative box can be hit;
        // while arranging, each row with a base point is tried.
        if (!arranging && rows[i].id != state_.liveEditPillID) continue;
        const std::optional<platform::Point> base =
            arrangeMode().arrangeAltBase(static_cast<int>(i));
        if (!base) continue;
        const double vx = base->x - c.x, vy = base->y - c.y;
        // The floor keeps the division below finite when the base sits on the panel's centre.
        const double d = std::max(std::hypot(vx, vy), 0.001);
        // Stretches the line from centre to base by one pill and the gap. A base 100 out with a
        // pill size of 52 gives (100 + 52 + 30) / 100 = 1.82, so the box is centred 182 out in the
        // same direction.
        const double out = (d + size + kRetargetAltGap) / d;
        // The box is hit within half a pill, without the slack that pills get.
        if (hitWithin(p, platform::Point(c.x + vx * out, c.y + vy * out), size / 2))
            return EditorRoute::alt(rows[i].id);
    }
    return std::nullopt;
}

// Does nothing outside a live edit, for the route already being edited, or for an id that
// findSlice does not know. Otherwise the move waits behind the unsaved-changes question, and
// Cancel leaves the session where it was.
void EditMode::retargetLiveEdit(const EditorRoute& route) {
    if (!state_.liveEditMode || state_.liveEditRouteNow == route) return;
    const std::optional<SliceConfig> pill = findSlice(route.id);
    if (!pill) return;
    std::weak_ptr<bool> alive = weakSelf();
    guardUnsavedEdits(retargetEditorHost(true), "before editing " + retargetQuoted(pill->label),
                      [this, alive, route, target = *pill] {
                          if (!alive.expired()) performRetarget(route, target);
                      });
}

// Expects the question about unsaved changes to be settled, because it overwrites the working copy
// without looking at the dirty flag.
void EditMode::performRetarget(const EditorRoute& route, const SliceConfig& pill) {
    const platform::Uuid& id = route.id;
    // 1 to 3.
    if (const std::optional<platform::Uuid>& pending = arrangeMode().pendingArrangeAddID();
        pending && *pending != id)
        arrangeMode().cleanupPendingArrangeAdd();
    // The children editor belongs to the pill being left, so it is closed before the session's
    // fields change.
    if (EditorDoors::childrenEditorOpen()) EditorDoors::closeChildrenEditor();
    if (!route.isAlt()) arrangeMode().claimBlankForEditing(id);
    // 4. The new pill starts clean.
    state_.liveEditRouteNow = route;
    state_.liveEditPillID = id;
    // Both copies start equal: the original is what Discard goes back to, the current one is what
    // Save writes.
    state_.liveEditOriginalSlice = pill;
    state_.liveEditCurrentSlice = pill;
    state_.liveEditDirty = false;
    // 5. A root pill is edited with the folder shut.
    if (model()) {
        KestramondModel& m = *model();
        const std::vector<SliceConfig>& rows = m.slices.peek();
        // A petal is not among the root rows, so a retarget to a petal leaves its folder open.
        const bool rootPill = std::any_of(rows.begin(), rows.end(),
                                          [&id](const SliceConfig& row) { return row.id == id; });
        if (rootPill && m.satelliteParent.peek()) {
            ringFolders().closeSatellite(BloomClose::Reason::editRetarget,
                                         "performRetarget(to:newSlice:)");
            if (m.satPullOutOffset.peek()) m.satPullOutOffset = std::nullopt;
        }
    }
    // 6, 7.
    ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
    ringHand().setHovered(ArrangeSurface::satellite, std::nullopt, false);
    setEditPill(id);
    // 8.
    if (const std::shared_ptr<ZonePanel> shell = EditorDoors::shellPanel();
        shell && shell->isVisible()) {
        // A visible full editor is pointed at the new route in place; otherwise the quick editor
        // is presented, and it gets the pill but not the route.
        EditorDoors::showInShell(route);
    } else {
        presentQuickLiveEditor(id, pill);
    }
    DebugLog::write("[LIVEEDIT] retarget \u2192 " + retargetRouteText(route) + " ('" + pill.label +
                    "')");
}

// Fills the quick editor with callbacks into this object. Save and the children door capture the
// id given here, so they act on the pill the window was opened for rather than on whatever the
// session holds later.
void EditMode::presentQuickLiveEditor(const platform::Uuid& id, const SliceConfig& slice) {
    std::weak_ptr<bool> alive = weakSelf();
    EditorDoors::QuickEdit quick;
    quick.slice = slice;
    quick.leftEdge = state_.liveEditPopupLeft;
    quick.centerY = state_.liveEditPopupCenterY;
    // The panel is looked up when the close is asked for, because it is presented after this
    // callback is built. The window's close continuation is passed on as `proceed`, so Cancel
    // keeps the window open.
    quick.confirmClose = [this, alive](std::function<void()> go) {
        if (alive.expired()) return;
        const std::shared_ptr<ZonePanel> own = EditorDoors::quickPanel();
        guardUnsavedEdits(own.get(), "before closing", std::move(go));
    };
    quick.discard = [this, alive] {
        if (!alive.expired()) discardLiveEdits();
    };
    quick.pickApp = [](EditorDoors::AppChosen done) {
        AppPicker::present("Choose an Application", std::move(done));
    };
    quick.configureChildren = [this, alive, id] {
        if (!alive.expired()) openFolderForLiveEdit(id);
    };
    quick.save = [this, alive, id](const SliceConfig& pill) {
        if (!alive.expired()) findAndReplaceSlice(id, pill);
    };
    quick.liveChange = [this, alive](const SliceConfig& pill) {
        if (!alive.expired()) liveChange(pill);
    };
    quick.closed = [this, alive] {
        if (!alive.expired()) exitLiveEdit(false);
    };
    EditorDoors::presentQuick(std::move(quick));
    refreshEditorNoConsumeZone();
}

// Answers whether the id is a folder on the current layer, not whether it was opened: true comes
// back even while the question is still unanswered or after Cancel. False means that nothing was
// asked or closed.
bool EditMode::openFolderWorkspaceFromEditor(const platform::Uuid& id) {
    const std::vector<SliceConfig> layer = ringComposition().resolvedSlices(false);
    const auto folder = std::find_if(layer.begin(), layer.end(), [&id](const SliceConfig& pill) {
        return pill.id == id && pill.actionType == "submenu";
    });
    if (folder == layer.end()) return false;
    std::weak_ptr<bool> alive = weakSelf();
    guardUnsavedEdits(retargetEditorHost(false), "before opening the folder", [this, alive, id] {
        if (alive.expired()) return;
        // Clean now, so the editor's own close question does not ask a second time.
        state_.liveEditDirty = false;
        EditorDoors::closeShell();
        // The folder opens on a later turn of the main queue, after closeShell has returned. The
        // layer is resolved again there, so the folder is entered with its present content, and
        // one that has gone by then is left alone.
        platform::MainQueue::async([this, alive, id] {
            if (alive.expired()) return;
            const std::vector<SliceConfig> now = ringComposition().resolvedSlices(false);
            for (const SliceConfig& pill : now)
                if (pill.id == id && pill.actionType == "submenu") {
                    arrangeMode().enterFolderArrange(id, pill, "editor folder door");
                    return;
                }
        });
    });
    return true;
}

}  // namespace kestramond
