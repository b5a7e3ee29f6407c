/*
 * Lets the user choose which menu a key or pad tap opens, from a floating strip driven by one
 * shared model. toggle leads to show or close; show stores the target first, because the pills'
 * scripts are built from it, then fills the model, places the panel, settles who holds the veil
 * and starts the pop. A tap in the strip comes back through pick, which marks the choice and runs
 * the pill's script without closing anything. close undoes what show set up. Deferred and event
 * callbacks hold a weak alive_ and do nothing once the panel object is gone.
 */
#include "Kestramond/menu/ModifierChooserPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Kestramond/actions/SystemAction.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ModifierChooserStrip.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "KestramondCore/input/ModifierTap.h"
#include "KestramondCore/input/ModifierTrigger.h"
#include "Platform/appkit/Screen.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Animation.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Rect;

namespace {

// Tries the screen under the pointer, then the main one, then the first listed. With no screen at
// all the result is empty, and show leaves the panel at the origin it already has.
std::optional<platform::Screen> chooserScreen() {
    if (auto screen = platform::Screen::underCursor()) return screen;
    if (auto screen = platform::Screen::main()) return screen;
    auto all = platform::Screen::screens();
    if (all.empty()) return std::nullopt;
    return all.front();
}

}  // namespace

ModifierChooserPanel& ModifierChooserPanel::shared() {
    // The constructor is private, so the factory lambda has to sit inside a member to reach it.
    return platform::SharedInstance<ModifierChooserPanel>::get(
        "ModifierChooserPanel", [] { return new ModifierChooserPanel; });
}

ModifierChooserPanel::~ModifierChooserPanel() {
    if (outsideClick) platform::EventMonitor::removeMonitor(*outsideClick);
    if (panel) panel->orderOut();
}

void ModifierChooserPanel::toggle(const ModifierChooser::Target& next) {
    // A different target while the strip is up falls through to show, which refills the visible
    // strip in place without a close in between.
    if (isVisible() && next == target) {
        close(false);
        return;
    }
    show(next);
}

std::vector<ModifierChooserModel::Item> ModifierChooserPanel::buildItems() const {
    const RadialConfig& config = ConfigManager::shared().config();
    std::vector<ModifierChooserModel::Item> items;
    // The order of ModifierChooser::order is the order of the pills from left to right.
    for (std::string_view laneView : ModifierChooser::order) {
        const std::string lane(laneView);
        SliceConfig pill;
        if (lane == "picker") {
            pill.icon = "safari";
            pill.label = std::string(ModifierTap::menuName(lane));
        } else {
            // Lanes other than the picker take icon and label from the ring's own compass pills;
            // only main is handed a fixed name.
            auto identity = RingHand::compassPillIdentity(
                lane, config, std::nullopt,
                lane == "main" ? std::optional<std::string>("Universal") : std::nullopt);
            pill.icon = identity.first;
            pill.label = identity.second;
        }
        // The id is new on each build, so it cannot identify a pill from one showing to the next;
        // the strip keys its row by lane instead.
        pill.id = platform::Uuid::random();
        pill.hotkey = "";
        pill.actionType = "system";
        pill.script = ModifierChooser::script(lane, target);
        items.push_back({lane, std::move(pill)});
    }
    return items;
}

void ModifierChooserPanel::show(const ModifierChooser::Target& next) {
    // 1–3: the target, its choices and the fresh state.
    target = next;
    const RadialConfig config = ConfigManager::shared().config();
    // Stays off when the key has no entry in modifierMenus, so an unassigned key shows the off
    // lane as current.
    std::string current(ModifierTrigger::off);
    if (target.kind == ModifierChooser::Target::Kind::padTap) {
        current = config.padClickTrigger;
    } else if (auto at = config.modifierMenus.find(target.key); at != config.modifierMenus.end()) {
        current = at->second;
    }
    model->lanes = buildItems();
    model->current = current;
    model->opacity = 1.0;
    model->popped = std::nullopt;
    picking = false;
    model->caption = ModifierChooser::caption(target);
    // A hover left from the last showing would otherwise open the strip with a pill already grown
    // and named.
    model->hovered = std::nullopt;
    // 4–5: the panel, centred on the screen under the pointer, popping in.
    ensurePanel();
    if (auto screen = chooserScreen()) {
        // Whole coordinates keep the strip off half points: a panel 253 wide on a visible frame
        // centred at 720 gives 593.5, which is rounded.
        const Rect visible = screen->visibleFrame;
        const Rect frame = panel->frame();
        panel->setFrameOrigin({std::round(visible.midX() - frame.width() / 2),
                               std::round(visible.midY() - frame.height() / 2)});
    }
    // Set outside any animation and before the panel comes to the front, so the spring below has
    // 0.8 to start from and the strip is not first seen at full size.
    model->appearScale = 0.8;
    panel->orderFrontRegardless();
    // 6: the veil, taken over while no ring holds it.
    if (RadialMenuController* ring = RadialMenuController::shared()) {
        ring->setSidePanelHoldsVeil(true);
        // A visible ring keeps its veil as it is. Otherwise a veil that is still up is adopted and
        // its confinement lifted, and one that is down is raised around the strip.
        if (!ring->isVisible()) {
            BackdropWindow& veil = ring->backdropWindow();
            if (veil.isUp()) {
                veil.adopt();
                veil.confine(std::nullopt, std::nullopt);
            } else {
                const Rect frame = panel->frame();
                // Half the longer side, so the radius reaches the strip's far ends: a 260 by 90
                // panel gives 130.
                veil.ringRadius = std::max(frame.width(), frame.height()) / 2;
                veil.revealCentre = frame.center();
                std::optional<platform::Screen> screen = panel->screen();
                if (!screen) screen = platform::Screen::main();
                if (screen) veil.show(*screen, *panel);
            }
            // Where the veil is a window of this application over the whole screen, it takes
            // the clicks beside the strip: a click on it is a click elsewhere. (Closed on a
            // later turn: the close takes this handler away.)
            if (platform::ui::NativeView* root = veil.root()) {
                std::weak_ptr<bool> alive = alive_;
                root->onMouseDown = [this, alive](platform::Point) {
                    platform::MainQueue::async([this, alive] {
                        // The strip may have been closed between the click and this turn, so
                        // visibility is tested again.
                        if (!alive.expired() && isVisible()) close(true);
                    });
                };
                // Tells close that the veil's handler is ours to remove.
                veilClicks = true;
            }
        }
    }
    // 7–8: the pop and the open sound.
    ui::withAnimation(ui::Animation::spring(0.36, 0.42, 0), [this] { model->appearScale = 1.0; });
    if (RadialMenuController* ring = RadialMenuController::shared())
        ring->ringCues().playSurfaceVoice("chooser-open");
    // 9: a click in another application closes the strip; clicks on the strip never reach it.
    if (!outsideClick) {
        std::weak_ptr<bool> alive = alive_;
        outsideClick = platform::EventMonitor::addGlobalMonitor(
            platform::eventMaskFor(platform::EventType::leftMouseDown) |
                platform::eventMaskFor(platform::EventType::rightMouseDown),
            [this, alive](const platform::Event&) {
                if (!alive.expired()) close(true);
            });
    }
    // 10.
    const platform::Point pointer = platform::Pointer::shared().location();
    DebugLog::write("[CTRLKEY] chooser strip (" + target.logName() + ") at (" +
                    std::to_string(static_cast<long long>(pointer.x)) + "," +
                    std::to_string(static_cast<long long>(pointer.y)) + ") current=" + current);
}

// The monitor, the pick guard and the veil's handler are cleared before the visibility test, so
// they go even when the panel is already off screen. The veil, the sound and the log line follow
// only when a visible strip was really closed.
void ModifierChooserPanel::close(bool voiced) {
    if (outsideClick) {
        platform::EventMonitor::removeMonitor(*outsideClick);
        outsideClick.reset();
    }
    picking = false;
    RadialMenuController* ring = RadialMenuController::shared();
    if (veilClicks) {
        veilClicks = false;
        if (ring)
            if (platform::ui::NativeView* root = ring->backdropWindow().root())
                root->onMouseDown = nullptr;
    }
    if (!panel || !panel->isVisible()) return;
    panel->orderOut();
    if (ring) {
        ring->setSidePanelHoldsVeil(false);
        // A visible ring still needs the veil, so it is hidden only when no ring is showing.
        if (!ring->isVisible()) ring->backdropWindow().hide(true, kVeilSlideOut, std::nullopt);
    }
    if (voiced && ring) ring->ringCues().playSurfaceVoice("chooser-close");
    DebugLog::write(std::string("[CTRLKEY] chooser strip closed") +
                    (voiced ? " (by the user)" : ""));
}

void ModifierChooserPanel::ensurePanel() {
    // Built on the first show and kept; later shows only move it and refill the model.
    if (panel) return;
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    const FolderStrip::Metrics metrics = ModifierChooserStrip::metricsFor(pillSize);
    // The width counts ModifierChooser::lanes while buildItems walks ModifierChooser::order, so
    // the two must stay equally long for the row to fit.
    const platform::Size size =
        ModifierChooserStrip::panelSize(metrics, static_cast<int>(ModifierChooser::lanes.size()));
    // A nonactivating panel takes clicks without bringing this application forward.
    panel = std::make_shared<platform::Panel>(Rect(0, 0, size.width, size.height),
                                              platform::StyleMask::nonactivatingPanel,
                                              platform::BackingStore::buffered, false);
    panel->setOpaque(false);
    panel->setClearBackground(true);
    panel->setHasShadow(false);
    panel->setLevel(kLevel);
    panel->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                 platform::CollectionBehavior::fullScreenAuxiliary);
    std::weak_ptr<bool> alive = alive_;
    host_ = std::make_shared<FirstClickHostingView>(
        ModifierChooserStrip{model,
                             [this, alive](const ModifierChooserModel::Item& item) {
                                 if (!alive.expired()) pick(item);
                             },
                             metrics});
    host_->setFrame(Rect(0, 0, size.width, size.height));
    panel->setContentView(host_);
}

void ModifierChooserPanel::pick(const ModifierChooserModel::Item& item) {
    // A second click within kPickGuard seconds of an accepted one is dropped, so a double click
    // runs the script once.
    if (picking) return;
    picking = true;
    RingCues::hapticActionFired();
    // Marked before the script runs, so the ring moves to the picked pill at once and does not
    // wait for the stored choice.
    model->current = item.lane;
    model->popped = item.lane;
    std::weak_ptr<bool> alive = alive_;
    platform::MainQueue::asyncAfter(kPickGuard, [this, alive] {
        if (alive.expired()) return;
        model->popped = std::nullopt;
        picking = false;
    });
    SystemAction::run(item.slice.script.value_or(""));
}

}  // namespace kestramond
