// The arrange bar above the arranged ring and the layer row below it: where their buttons stand,
// which button a point hits, what each does, the arrange keys, the drop mode and the layer
// popover.

#include <cmath>
#include <numbers>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/EditFeedback.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/windows/AppPicker.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/arrange/ArrangeNav.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {

namespace {

constexpr double kBarHitRadius = 26;
constexpr double kBarPitch = 52;

const char* barModeName(ArrangeDropMode mode) {
    switch (mode) {
        case ArrangeDropMode::insert:
            return "insert";
        case ArrangeDropMode::folder:
            return "folder";
        default:
            return "swap";
    }
}

bool barHits(platform::Point at, double x, double y) {
    return std::hypot(at.x - x, at.y - y) <= kBarHitRadius;
}

}  // namespace

std::optional<platform::Point> ArrangeMode::arrangeHubScreen() const {
    if (!model()) return std::nullopt;
    const ArrangeSurface surface =
        model()->satelliteParent.peek() ? ArrangeSurface::satellite : ArrangeSurface::root;
    const ArrangeSurfaceSpec spec = arrangeSpec(surface);
    return spec.centrePoint ? spec.centrePoint() : std::nullopt;
}

std::optional<ArrangeMode::ArrangeBarGeometry> ArrangeMode::arrangeBarGeometry() const {
    if (!panel() || !model()) return std::nullopt;
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double p = look.pillSize;
    const platform::Rect frame = panel()->frame();
    const platform::Point hub =
        arrangeHubScreen().value_or(platform::Point{frame.midX(), frame.midY()});
    double r = look.orbitRadius * model()->orbitScale.peek();
    int n = static_cast<int>(model()->slices.peek().size());
    if (n >= 2) {
        if (RingMetrics::fixedSlotTable &&
            n == static_cast<int>(RingMetrics::fixedSlotTable->size()))
            n = RingMetrics::fixedSlotSpacingN;
        r = std::max(r, (p + 8) / (2 * std::sin(std::numbers::pi / n)));
    }
    if (model()->satelliteParent.peek())
        if (const std::optional<RingFolders::BloomScreen> bloom =
                ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt))
            r = bloom->g.radius;
    ArrangeBarGeometry g;
    g.shelfRadius = p + r + 30;
    g.cx = hub.x + model()->arrangeBarShift.peek();
    g.y = hub.y + g.lift(p);
    g.hubY = hub.y;
    g.pillSize = p;
    return g;
}

std::optional<ArrangeBarAction> ArrangeMode::arrangeUndoButtonHit(platform::Point at) const {
    if (!model()) return std::nullopt;
    const std::optional<ArrangeBarGeometry> g = arrangeBarGeometry();
    if (!g) return std::nullopt;
    using Kind = ArrangeBarAction::Kind;
    if (model()->arrangeLayerRowShows()) {
        const std::vector<ArrangeLayerFace>& faces = model()->arrangeLayerRowStore.layerFaces();
        const int k = static_cast<int>(faces.size());
        const double rowY = g->hubY - g->lift(g->pillSize);
        for (int i = 0; i <= k; ++i) {
            if (!barHits(at, g->cx + (i - k / 2.0) * kBarPitch, rowY)) continue;
            if (i < k) return ArrangeBarAction::forLayer(faces[static_cast<std::size_t>(i)].id);
            return ArrangeBarAction{Kind::addLayer, {}};
        }
    }
    const bool portals = model()->arrangePortalsOnly.peek();
    const bool context = session().lane() == TriggerStep::Lane::context;
    struct Button {
        Kind kind;
        double dx;
        bool takesPart;
    };
    const Button buttons[] = {
        {Kind::undo, -122, true},
        {Kind::redo, -70, true},
        {Kind::done, 210, true},
        {Kind::swapMode, 18, !portals},
        {Kind::folderMode, 122, !portals},
        {Kind::insertMode, 70, !portals},
        {Kind::contextApp, -262, context && !portals},
        {Kind::focusMode, -314, context && !portals},
        {Kind::share, -210, !portals},
    };
    for (const Button& b : buttons)
        if (b.takesPart && barHits(at, g->cx + b.dx, g->y)) return ArrangeBarAction{b.kind, {}};
    return std::nullopt;
}

void ArrangeMode::performArrangeBarAction(const ArrangeBarAction& action) {
    using Kind = ArrangeBarAction::Kind;
    const ArrangeDropMode mode = arrangeDropMode();
    switch (action.kind) {
        case Kind::layer:
            arrangeSwitchLayer(action.layer, "row", true);
            return;
        case Kind::undo:
            DebugLog::write("[ARRANGE] undo bar click → undo");
            arrangeUndoStep();
            return;
        case Kind::redo:
            DebugLog::write("[ARRANGE] undo bar click → redo");
            arrangeRedoStep();
            return;
        case Kind::swapMode:
            setArrangeDropMode(ArrangeDropMode::swap, "swap button");
            return;
        case Kind::folderMode:
            setArrangeDropMode(
                mode == ArrangeDropMode::folder ? ArrangeDropMode::swap : ArrangeDropMode::folder,
                "folder");
            return;
        case Kind::insertMode:
            setArrangeDropMode(
                mode == ArrangeDropMode::insert ? ArrangeDropMode::swap : ArrangeDropMode::insert,
                "bar");
            return;
        case Kind::addLayer:
            arrangeAddLayer();
            return;
        case Kind::focusMode: {
            if (!model()) return;
            RadialConfig copy = ConfigManager::shared().config();
            copy.focusModeOn = !copy.focusModeOn;
            const bool on = copy.focusModeOn;
            ConfigManager::shared().save(std::move(copy));
            EditFeedback::play();
            writeChanged(model()->arrangeFocusOn, on);
            DebugLog::write(std::string("[ARRANGE] focus mode → ") + (on ? "ON" : "OFF"));
            return;
        }
        case Kind::contextApp: {
            std::weak_ptr<bool> alive = weakSelf();
            AppPicker::present("Choose an Application", [this, alive](const std::string& bundleId,
                                                                      const std::string& name) {
                if (alive.expired()) return;
                RadialConfig copy = ConfigManager::shared().config();
                if (copy.ensureMenu(MenuStoreKey::context(bundleId)))
                    ConfigManager::shared().save(std::move(copy));
                DebugLog::write("[ARRANGE] bar → Context set for " + name + " (" + bundleId + ")");
                arrangeReopen(ArrangeNav::Dest::context(bundleId), "another app", true);
            });
            return;
        }
        case Kind::share:
            exportMenuToFile();
            return;
        case Kind::done:
            leaveArrange("bar ✓");
            return;
    }
}

bool ArrangeMode::arrangeKey(ArrangeKeys::Step step) {
    if (!session().isVisible() || !model() || !model()->editArrangeMode.peek()) return false;
    switch (step) {
        case ArrangeKeys::Step::undo:
            arrangeUndoStep();
            break;
        case ArrangeKeys::Step::redo:
            arrangeRedoStep();
            break;
        case ArrangeKeys::Step::folderMode:
            if (session().lane() == TriggerStep::Lane::compass) return false;
            performArrangeBarAction({ArrangeBarAction::Kind::folderMode, {}});
            break;
    }
    return true;
}

ArrangeDropMode ArrangeMode::arrangeDropMode() const {
    if (!model()) return ArrangeDropMode::swap;
    if (model()->arrangeFolderMode.peek()) return ArrangeDropMode::folder;
    if (model()->arrangeInsertMode.peek()) return ArrangeDropMode::insert;
    return ArrangeDropMode::swap;
}

void ArrangeMode::setArrangeDropMode(ArrangeDropMode mode, const std::string& via) {
    if (!model() || mode == arrangeDropMode()) return;
    writeChanged(model()->arrangeInsertMode, mode == ArrangeDropMode::insert);
    writeChanged(model()->arrangeFolderMode, mode == ArrangeDropMode::folder);
    platform::UserDefaults::standard().set("arrange.folderMode", model()->arrangeFolderMode.peek());
    const std::string name = barModeName(mode);
    ringCues().emitMenuVoice(ConfigManager::shared().config(), "arrange: " + name + " mode", false);
    DebugLog::write("[ARRANGE] mode → " + name + " (" + via + ")");
    syncFolderModeCursor(ringPointer().freshCursorNS());
    if (model()->arrangeDragSurface()) arrangeDrag().arrangeModeKeyChanged(false);
}

void ArrangeMode::openLayerPopover(const platform::Uuid& layer) {
    if (!model() || !model()->arrangeLayerRowShows() || !session().sessionMenu().key) return;
    const std::vector<ArrangeLayerFace>& faces = model()->arrangeLayerRowStore.layerFaces();
    std::optional<int> index;
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (faces[i].id == layer) index = static_cast<int>(i);
    if (!index) return;
    const std::optional<ArrangeBarGeometry> g = arrangeBarGeometry();
    if (!g) return;
    DebugLog::write("[ARRANGE] layer " + std::to_string(*index + 1) + " popover");
    const int k = static_cast<int>(faces.size());
    const platform::Point anchor{g->cx + (*index - k / 2.0) * kBarPitch,
                                 g->hubY - g->lift(g->pillSize) - 22 - 8};
    LayerPopoverController::shared().present(layer, *session().sessionMenu().key, anchor,
                                             panel() ? panel()->screen() : std::nullopt, *this);
}

void ArrangeMode::refocusRing() {
    if (panel() && panel()->isVisible()) panel()->makeKeyWindow();
}

}  // namespace kestramond
