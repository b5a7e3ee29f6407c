// Arrange mode works on the ring that is open: the menu list beside it, the hand-over that closes
// this ring and opens another menu's ring in arrange mode at the same place, entering arrange
// from outside the ring, the reopen after a preset install, and the library's note of which menu
// is being arranged.

#include <set>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/arrange/columns/ArrangeNavModel.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/model/MenuWalk.h"
#include "Platform/input/Pointer.h"

namespace kestramond {

namespace {

// Moves arrange mode from one ring to another and tells the side list and the library what is
// being arranged. publishArrangeNav builds the list from the stored menus and the session.
// arrangeReopen closes an arranged ring and opens the next, while arrangeFromOutside starts
// without one; both prepare the session first (anchor, lane switch, deck flags), then call
// openRing, and enter arrange mode only if a ring became visible. The text made here for a
// destination goes into the log, the spoken cue and the tag passed to enterArrangeMode.
std::string navDestText(const ArrangeNav::Dest& dest) {
    using Kind = ArrangeNav::Dest::Kind;
    switch (dest.kind) {
        case Kind::context:
            return "context(" + dest.bundleId.value_or("") + ")";
        case Kind::universal:
            return "universal";
        case Kind::window:
            return "window";
        case Kind::apps:
            return "apps";
        case Kind::deck:
            return "deck";
        case Kind::compass:
            return "compass";
    }
    return "universal";
}

// Layers alone do not count: a menu whose layers are all empty is treated as having no pills.
bool navMenuHasPills(const MenuLayers<SliceConfig>& menu) {
    for (const auto& layer : menu.layers)
        if (!layer.slices.empty()) return true;
    return false;
}

}  // namespace

void ArrangeMode::publishArrangeNav() {
    const RadialConfig config = ConfigManager::shared().config();
    std::vector<ArrangeNav::App> apps;
    bool hasDeck = false;
    std::vector<std::string> keys;
    for (const auto& entry : config.menus) keys.push_back(entry.first);
    // This loop yields only the apps and the deck flag. Keys that are neither are passed over
    // here, and the rows for the remaining destinations come out of ArrangeNav::rows.
    for (const std::string& key : MenuWalk::order(keys)) {
        if (!navMenuHasPills(config.menus.at(key))) continue;
        if (std::optional<std::string> app = MenuStoreKey::bundleId(key))
            apps.push_back({*app, AppName::display(*app)});
        else if (key == MenuStoreKey::deck)
            hasDeck = true;
    }
    const std::optional<ArrangeNav::Dest> current =
        ArrangeNav::current(session().sessionMenu().kind, session().sessionMenu().appBundleId,
                            session().lane() == TriggerStep::Lane::compass);

    std::vector<ArrangeNavModel::Row> rows;
    std::vector<std::string> icons;
    // These three rows take their label and icon from compassPillIdentity, using the same copy of
    // the configuration as the rest of the list.
    auto laneRow = [&](const ArrangeNav::Dest& dest, const char* laneName, const char* title) {
        const auto [icon, label] =
            RingHand::compassPillIdentity(laneName, config, std::nullopt, title);
        rows.push_back({dest, label, icon});
    };
    using Kind = ArrangeNav::Dest::Kind;
    for (const ArrangeNav::Dest& dest : ArrangeNav::rows(apps, hasDeck, current)) {
        switch (dest.kind) {
            case Kind::universal:
                laneRow(dest, "main", "Universal Menu");
                break;
            case Kind::window:
                laneRow(dest, "window", "Window Menu");
                break;
            case Kind::apps:
                laneRow(dest, "switcher", "App Launcher");
                break;
            case Kind::deck:
                rows.push_back({dest, "Control Deck", "dial.medium"});
                break;
            case Kind::compass:
                rows.push_back({dest, "Compass", "safari"});
                break;
            case Kind::context:
                // App rows carry no symbol name. Their bundle ids are collected instead, so the
                // icon cache is warmed in one call before the rows are published.
                rows.push_back({dest, AppName::display(dest.bundleId.value_or("")), std::nullopt});
                icons.push_back(dest.bundleId.value_or(""));
                break;
        }
    }
    if (!icons.empty()) AppIconCache::prewarm(icons);

    ArrangeNavModel& nav = ArrangeNavModel::shared();
    // Assigned only when different, so an unchanged list or highlight is not published again.
    if (nav.rows() != rows) nav.rows = rows;
    if (nav.current() != current) nav.current = current;
    DebugLog::write([&] {
        return "[ARRANGE] menu list: " + std::to_string(rows.size()) + " rows (" +
               std::to_string(apps.size()) +
               " apps), lit=" + (current ? navDestText(*current) : std::string("none"));
    });
}

// Does nothing outside arrange mode or while a pill is being dragged. Without force it also
// ignores the destination already open; force lets the same menu be closed and opened afresh.
void ArrangeMode::arrangeReopen(const ArrangeNav::Dest& dest, const std::string& via, bool force) {
    if (!model() || !model()->editArrangeMode.peek() || model()->editDragIndex.peek()) return;
    const std::optional<ArrangeNav::Dest> current =
        ArrangeNav::current(session().sessionMenu().kind, session().sessionMenu().appBundleId,
                            session().lane() == TriggerStep::Lane::compass);
    if (!force && current == dest) return;
    const RadialConfig& config = ConfigManager::shared().config();
    Haptics::feel(HapticFeel::snap);
    const std::string destText = navDestText(dest);
    ringCues().emitMenuVoice(config, "arrange: menu list → " + destText, false);
    // The centre and the window target are read before the dismissal below, because both describe
    // the ring that is about to close. Arranging an app's menu and then choosing the window menu
    // thus aims at that same app.
    std::optional<platform::Point> centre;
    if (panel()) centre = platform::Point{panel()->frame().midX(), panel()->frame().midY()};
    const std::string windowTarget =
        session().sessionMenu().appBundleId.value_or(session().contextualBundleId());
    DebugLog::write("[ARRANGE] reopen → " + destText + " via " + via);

    // Both flags must be up before dismiss runs, so that the close is treated as a hand-over and
    // the side panels stay. They come down again at the end whether or not a new ring opened.
    ArrangeSidePanels::heldForReopen = true;
    session().setHandoverInProgress(true);
    session().dismiss(false, "unspecified");
    // If the close was refused, no other ring is opened and only the flags are cleared.
    if (!session().handoverCloseRefused()) {
        session().setPendingAnchorOverride(centre);
        session().setOpenViaLaneSwitch(true);
        // Must precede openRing, which makes the same plain show() call for the deck and the
        // universal menu; this flag is what tells them apart. For other destinations the deck
        // session is switched off explicitly.
        session().setControlDeckPending(dest.kind == ArrangeNav::Dest::Kind::deck);
        if (!session().controlDeckPending()) session().setControlDeckSession(false);
        openRing(dest, windowTarget);
        // openRing returns nothing, so visibility is the only sign of success.
        if (session().isVisible()) {
            enterArrangeMode(via + " → " + destText);
        } else {
            DebugLog::write("[ARRANGE] reopen → " + destText + " refused to open — arrange ends");
            // No ring came up, so the hold is lifted here, ahead of hiding the panels, instead of
            // at the end.
            ArrangeSidePanels::heldForReopen = false;
            ArrangeSidePanels::hide();
        }
    }
    session().setHandoverInProgress(false);
    ArrangeSidePanels::heldForReopen = false;
}

// Expects the caller to have set the anchor and the deck flags already. It may return without
// opening anything, which callers detect through isVisible.
void ArrangeMode::openRing(const ArrangeNav::Dest& dest, const std::string& windowTarget) {
    using Kind = ArrangeNav::Dest::Kind;
    switch (dest.kind) {
        case Kind::universal:
            session().show();
            return;
        case Kind::context:
            session().setExplicitTargetBundleId(dest.bundleId);
            session().setLane(TriggerStep::Lane::context);
            session().show();
            return;
        case Kind::window:
            // The target is set before the capture. If the capture fails, neither the lane is
            // changed nor a ring shown.
            if (!windowTarget.empty()) session().setExplicitTargetBundleId(windowTarget);
            if (!session().captureAppUnderCursor("WINDOW", std::string("window"))) return;
            session().setLane(TriggerStep::Lane::window);
            session().show();
            return;
        case Kind::apps:
            session().setLane(TriggerStep::Lane::switcher);
            session().show();
            return;
        case Kind::deck:
            session().show();
            return;
        case Kind::compass:
            ringHand().showPicker();
            return;
    }
}

// Covers three starting points: an arranged ring is handed to arrangeReopen, a ring that is open
// but not being arranged is dismissed first, and with no ring the new one is opened directly.
void ArrangeMode::arrangeFromOutside(const ArrangeNav::Dest& dest, const std::string& via) {
    if (session().isVisible()) {
        if (model() && model()->editArrangeMode.peek()) {
            arrangeReopen(dest, via, false);
            return;
        }
        session().dismiss(false, "unspecified");
    }
    const platform::Point pointer = ringPointer().freshCursorNS();
    const std::vector<platform::Screen> screens = platform::Screen::screens();
    if (screens.empty()) return;
    // The first screen is the fallback for a pointer that lies in no screen's frame.
    platform::Screen screen = screens.front();
    for (const platform::Screen& s : screens)
        if (s.frame.contains(pointer)) {
            screen = s;
            break;
        }
    const std::string destText = navDestText(dest);
    DebugLog::write("[ARRANGE] " + via + " → arrange " + destText);
    // The full frame picked the screen, but the ring is centred in the visible part: a
    // visibleFrame running from x 0 to 1440 gives x 720.
    session().setPendingAnchorOverride(
        platform::Point{screen.visibleFrame.midX(), screen.visibleFrame.midY()});
    session().setOpenViaLaneSwitch(true);
    session().setControlDeckPending(dest.kind == ArrangeNav::Dest::Kind::deck);
    if (!session().controlDeckPending()) session().setControlDeckSession(false);
    openRing(dest, session().contextualBundleId());
    if (session().isVisible())
        enterArrangeMode(via + " → " + destText);
    else
        DebugLog::write("[ARRANGE] " + via + " → " + destText + " refused to open");
}

void ArrangeMode::refreshAfterPresetInstall(const std::string& bundleId) {
    if (!model() || !model()->editArrangeMode.peek()) return;
    if (session().sessionMenu().kind != RingKind::context ||
        session().sessionMenu().appBundleId != bundleId)
        return;
    // Forced, because the destination is the menu already open and arrangeReopen would otherwise
    // return early.
    arrangeReopen(ArrangeNav::Dest::context(bundleId), "preset installed", true);
}

void ArrangeMode::publishLibraryArrangeContext() {
    PillLibrary::ArrangeContext next;
    const std::optional<LayerRef> ref = currentEditRef();
    // Stands when no layer is being edited; the app fields then keep their defaults.
    next.menu = "Main";
    if (ref) {
        next.menu = layerDisplayName(ConfigManager::shared().config(), *ref);
        next.appBundleId = MenuStoreKey::bundleId(ref->menu).value_or("");
    }
    // Filled for app menus only. saveCurrentLayout reads this name first, so other menus fall back
    // to the layer's display name there.
    if (!next.appBundleId.empty()) next.appName = AppName::display(next.appBundleId);
    using Picker = GrammarEngine::PickerLane;
    switch (session().lane()) {
        case TriggerStep::Lane::main:
            next.lane = Picker::main;
            break;
        case TriggerStep::Lane::context:
            next.lane = Picker::context;
            break;
        case TriggerStep::Lane::window:
            next.lane = Picker::window;
            break;
        case TriggerStep::Lane::switcher:
            next.lane = Picker::switcher;
            break;
        // Lanes without a counterpart in the picker, such as the compass, leave the context's
        // default lane.
        default:
            break;
    }
    PillLibrary& library = PillLibrary::shared();
    if (!(library.context() == next)) library.context = next;
}

}  // namespace kestramond
