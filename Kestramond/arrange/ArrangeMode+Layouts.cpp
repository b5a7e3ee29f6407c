// Saved layouts of the arranged root ring: saving the layer's rows under a name, and putting a
// layout back onto the layer it was saved from as one ordinary, undoable arranged write.

#include <array>
#include <cstdio>
#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillLayouts.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/model/LayoutScope.h"
#include "KestramondCore/model/PillIDs.h"
#include "Platform/foundation/Date.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Copies the rows of the layer being arranged into a named layout, and writes such a layout back
// over that layer. Both directions pass canSaveLayout first and then work through the root
// surface's ArrangeStore: saving loads from it, restoring saves to it. The scope key built from
// the layer's LayerRef joins the two, since it is stored with the layout and compared again before
// a restore. Neither path reports a refusal to the user; the cue and the toast come only after the
// work is done.
constexpr double kArrangeLayoutsToastHold = 4;

// "d MMM HH:mm" in this machine's zone.
std::string arrangeLayoutsStamp() {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const platform::DateParts parts =
        platform::dateParts(platform::Clock::shared().now(), platform::TimeZone::current());
    char text[32];
    // Months count from 1, hence the shift into the table. The day is not padded but the time is:
    // 3 March at 9:05 gives "3 Mar 09:05".
    std::snprintf(text, sizeof text, "%d %s %02d:%02d", parts.day,
                  months[static_cast<std::size_t>(parts.month - 1)], parts.hour, parts.minute);
    return text;
}

void arrangeLayoutsToast(const std::string& text) {
    FiredToast::present(InfoCapsuleView{text, "info.circle", InfoCapsuleView::Style::regular},
                        kArrangeLayoutsToastHold, FiredToast::Placement::topCenter);
}

}  // namespace

// An open folder or satellite rules a layout out, because rows are read from and written to the
// root surface only. The model is tested first, as the later conditions dereference it.
bool ArrangeMode::canSaveLayout() const {
    return model() && model()->editArrangeMode.peek() && ringFolders().submenuPath().empty() &&
           !model()->satelliteParent.peek() && currentEditRef().has_value();
}

bool ArrangeMode::saveCurrentLayout() {
    if (!canSaveLayout()) return false;
    const LayerRef ref = *currentEditRef();
    const std::optional<ArrangeStore> store = arrangeStore(ArrangeSurface::root);
    if (!store) return false;
    const std::optional<std::vector<SliceConfig>> rows = store->load();
    if (!rows) return false;
    // The name starts with the app's name, else the layer's display name, else "Main", as in "Main
    // · 3 Mar 09:05".
    std::string base = PillLibrary::shared().context().appName;
    if (base.empty()) base = layerDisplayName(ConfigManager::shared().config(), ref);
    if (base.empty()) base = "Main";
    PillLayouts::shared().save(base + " · " + arrangeLayoutsStamp(), LayoutScope::key(ref), *rows);
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "saveCurrentLayout");
    arrangeLayoutsToast("Layout saved");
    return true;
}

void ArrangeMode::restoreLayout(const platform::Uuid& id) {
    if (!canSaveLayout()) return;
    const std::optional<MenuLayout> layout = PillLayouts::shared().layout(id);
    if (!layout) return;
    const std::optional<LayerRef> ref = currentEditRef();
    // A layout only ever goes back onto the layer it was saved from.
    if (!ref || layout->scope != LayoutScope::key(*ref)) return;
    const std::optional<ArrangeStore> store = arrangeStore(ArrangeSurface::root);
    if (!store) return;
    std::vector<SliceConfig> pills = layout->slices;
    // Stored pills carry the ids they had when saved, and one may be in use elsewhere by now.
    // Reminting works on the local copy, so the stored layout keeps its own ids.
    std::unordered_set<platform::Uuid> taken = ConfigManager::shared().config().takenPillIDs(*ref);
    const int reminted = PillIDs::remint(pills, taken);
    DebugLog::write("[LAYOUTS] restore '" + layout->name + "' pills=" +
                    std::to_string(pills.size()) + " re-minted=" + std::to_string(reminted));
    store->save(pills, true);
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false, "restoreLayout");
    arrangeLayoutsToast("Layout restored — ⌘Z to undo");
}

}  // namespace kestramond
