// Where the release of an arrange drag goes: the tray column keeps a copy and leaves the source
// as it was, an option-drop places a copy, and otherwise what the hand holds and the surface
// pick the drop; the root ring's loose drop trades places with the pill let go on.

#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/RingLayout.h"

namespace kestramond {

namespace {

// Settles the release of an arrange drag in a fixed order of claims. arrangeDrop offers the point
// to the tray, then to the option copy, and only then to the drop for the held marker and surface.
// Both early claims read the held pill through arrangeDraggedSlice as a value and then take back
// the drag's saves, so the source stays as it was. A root pill without a base table goes to the
// loose drop, which tests the point against the resting centres from restingRootScreenPoint.
constexpr std::uint64_t kDropOptionKey = 0x80000;

const char* dropSurfaceName(ArrangeSurface surface) {
    return surface == ArrangeSurface::root ? "root" : "satellite";
}

}  // namespace

// Works out where a root pill sits when no hand moves it: the row's captured rest, lean and tear
// go through RingLayout, and the result is placed around the panel's middle. Gives nothing for an
// index outside the rows or when the panel, the capture geometry or the ring frame is absent.
std::optional<platform::Point> ArrangeDrag::restingRootScreenPoint(int index) const {
    if (!panel() || !model() || index < 0 ||
        index >= static_cast<int>(model()->slices.peek().size()))
        return std::nullopt;
    const std::optional<RingCaptureGeometry> geometry = ringGeometry().captureGeometry();
    if (!geometry || !ringGeometry().ringFrame()) return std::nullopt;
    const RootRowRead row = RingCapture::rootRow(*model(), *geometry, index, true);
    std::optional<RingLayout::Tear> tear;
    if (row.tear) tear = RingLayout::Tear{row.tear->bloomPoint, row.tear->t, row.tear->drift};
    const platform::Point t = RingLayout::rootTarget(row.rest, row.lean, tear, row.confirmOut,
                                                     std::nullopt, std::nullopt);
    const platform::Rect frame = panel()->frame();
    // The layout's y runs opposite to the screen's, hence the minus: with the panel's middle at
    // (500, 400), a target of (30, -40) lands at (530, 440).
    return platform::Point(frame.midX() + t.x, frame.midY() - t.y);
}

// Returns a copy of the held pill, so callers can keep using it after the rows change. An alt
// comes from its host row's altAction, and a held ghost seat, which has no pill, gives nothing.
std::optional<SliceConfig> ArrangeDrag::arrangeDraggedSlice(ArrangeSurface surface) const {
    if (!model()) return std::nullopt;
    const KestramondModel& m = *model();
    const auto at = [](const std::vector<SliceConfig>& rows,
                       std::optional<int> i) -> const SliceConfig* {
        return i && *i >= 0 && *i < static_cast<int>(rows.size())
                   ? &rows[static_cast<std::size_t>(*i)]
                   : nullptr;
    };
    if (surface == ArrangeSurface::satellite) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        if (const SliceConfig* main = at(petals, m.editDragSatIndex.peek())) return *main;
        if (const SliceConfig* host = at(petals, m.editDragSatAltIndex.peek()))
            return host->altAction();
        return std::nullopt;
    }
    const std::vector<SliceConfig>& rows = m.slices.peek();
    if (const SliceConfig* host = at(rows, m.editDragAltIndex.peek())) return host->altAction();
    // The root main comes from the press: a sides swap may have re-grabbed the drag's index.
    if (const SliceConfig* main = at(rows, dragState_.editPressPillIndex)) return *main;
    return std::nullopt;
}

void ArrangeDrag::arrangeDrop(ArrangeSurface surface, platform::Point at) {
    if (!model()) return;
    KestramondModel& m = *model();
    if (m.arrangeRefusalHint.peek()) m.arrangeRefusalHint = std::nullopt;
    // The tray is asked first, so a release over it collects the pill even with the option key
    // down.
    if (trayCollect(surface, at)) return;
    // The copy may decline, for instance when a ghost seat is held and there is no pill to copy;
    // the release then goes on as an ordinary drop.
    if ((HotkeyManager::liveModifierRaws.load() & kDropOptionKey) && arrangeCopyDrop(surface, at))
        return;
    if (surface == ArrangeSurface::satellite) {
        if (const std::optional<int> i = m.editDragSatIndex.peek())
            arrangeMainDrop(surface, *i, at);
        else if (const std::optional<int> alt = m.editDragSatAltIndex.peek())
            arrangeAltDrop(surface, *alt, at);
        else if (const std::optional<int> ghost = m.editDragSatGhost.peek())
            satGhostDrop(*ghost, at);
        return;
    }
    if (const std::optional<int> alt = m.editDragAltIndex.peek()) {
        arrangeAltDrop(surface, *alt, at);
    } else if (const std::optional<int> i = m.editDragIndex.peek()) {
        // engageEditDrag sets this table for a root main outside the compass lane when a fixed
        // slot table exists. In the compass lane it stays empty, so compass drags take the loose
        // path and are passed on from there.
        if (dragState_.editDragBaseTable)
            arrangeMainDrop(surface, *i, at);
        else
            rootLoosePillDrop(*i, at);
    }
}

bool ArrangeDrag::trayCollect(ArrangeSurface surface, platform::Point at) {
    if (!model()) return false;
    const std::shared_ptr<ZonePanel>& tray = TrayPanel::shared().panel;
    // A tray that is hidden or ignoring the mouse claims nothing, so a release over its frame
    // still reaches the ring.
    if (!tray || !tray->isVisible() || tray->ignoresMouseEvents() || !tray->frame().contains(at))
        return false;
    const std::optional<SliceConfig> held = arrangeDraggedSlice(surface);
    if (!held) return false;
    PillLibrary::shared().addToTray(*held);
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "trayCollect(_:at:)");
    // Follows the copy into the tray: held was read before the drag's own changes are taken back.
    arrangeMode().takeBackDragSaves("tray drop", nullptr);
    DebugLog::write([&] {
        return "[TRAY] collected '" + held->label + "' from " + dropSurfaceName(surface) +
               " — source untouched";
    });
    arrangeClearMarkers();
    KestramondModel& m = *model();
    if (m.arrangePreview.peek()) m.arrangePreview = std::nullopt;
    if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
    return true;
}

// Puts the original back first and places the copy afterwards, from the take-back's callback. True
// means that the copy path has taken the release, not that a seat was found; a failed placement is
// only logged.
bool ArrangeDrag::arrangeCopyDrop(ArrangeSurface surface, platform::Point at) {
    if (!model()) return false;
    const std::optional<SliceConfig> held = arrangeDraggedSlice(surface);
    if (!held) return false;
    const SliceConfig copy = PillLibrary::template_(*held);
    arrangeClearMarkers();
    if (model()->arrangePreview.peek()) model()->arrangePreview = std::nullopt;
    DebugLog::write([&] {
        return "[ARRANGE] ⌥-drop: a copy of '" + held->label + "' from " +
               dropSurfaceName(surface) + " — the original stays";
    });
    // The callback holds this as a bare pointer, so it carries a weak token and checks it before
    // touching any member, in case the drag object is gone by then. The copy and the point are
    // captured by value for the same reason.
    const std::weak_ptr<bool> alive = weakSelf();
    arrangeMode().takeBackDragSaves("⌥-drop", [this, alive, copy, at] {
        if (alive.expired()) return;
        if (!placeNewSlice(copy, at, false, "COPY")) {
            DebugLog::write("[COPY] no seat under the drop — nothing placed, the original is home");
            return;
        }
        EditFeedback::play();
        FiredToast::present(InfoCapsuleView{"Copied: " + (copy.label.empty() ? "pill" : copy.label),
                                            "info.circle", InfoCapsuleView::Style::regular},
                            4, FiredToast::Placement::topCenter);
    });
    return true;
}

// Swaps the released pill with the first other pill, in index order, whose resting centre is
// within reach; a release near none of them swaps nothing. Compass drags have their own drop and
// leave before the search.
void ArrangeDrag::rootLoosePillDrop(int from, platform::Point at) {
    if (!model()) return;
    if (session().lane() == TriggerStep::Lane::compass) {
        dropCompassDrag(from, at);
        return;
    }
    // Half a pill plus 10 points of slack: a pill size of 60 gives 40. The test compares squares
    // and lets the edge count, so a release 24 across and 32 down, exactly 40 away, still swaps.
    const double r = ConfigManager::shared().config().appearance.pillSize / 2 + 10;
    const int count = static_cast<int>(model()->slices.peek().size());
    for (int i = 0; i < count; ++i) {
        // A short drag often ends close to the pill's own resting place, which must not count as a
        // hit.
        if (i == from) continue;
        const std::optional<platform::Point> c = restingRootScreenPoint(i);
        if (!c) continue;
        const double dx = c->x - at.x, dy = c->y - at.y;
        if (dx * dx + dy * dy > r * r) continue;
        arrangeMark("root: pill → pill · position swap", std::nullopt);
        DebugLog::write([&] {
            return "[EDITDRAG] position swap " + std::to_string(from) + " <-> " + std::to_string(i);
        });
        swapLivePositions(from, i);
        return;
    }
}

}  // namespace kestramond
