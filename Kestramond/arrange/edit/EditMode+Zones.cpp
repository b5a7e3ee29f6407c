// The ring and the editor windows share the screen: where the editor windows are (the trigger
// engine lets clicks there through), the full editor's focus (the ring and the side columns fade
// out behind it), where the pen pill is on screen, the veil tuner beside arrange mode, and the
// ring panel's moves: a short one jumps the window and springs its content after it, a long one
// carries the window on the frame clock. And the pointer's glide home.

#include <cmath>
#include <cstdio>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/columns/ArrangeNavPanel.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/legend/VeilTunerWindowController.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/PanelSlide.h"
#include "Kestramond/windows/SystemPanel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace {

constexpr double kZonesFade = 0.22;
constexpr double kZonesShortMoveSlack = 330;
constexpr double kZonesZeta = 0.68;
constexpr double kZonesHomeStill = 4;

std::string zonesFrameText(const platform::Rect& r) {
    return logText("(%.0f,%.0f,%.0f,%.0f)", r.minX(), r.minY(), r.width(), r.height());
}

}  // namespace

void EditMode::applyEditorZones() {
    std::vector<platform::Rect> frames = ZonePanel::visibleFrames();
    if (platform::Window* system = SystemPanel::panel(); system && system->isVisible())
        frames.push_back(system->frame());
    if (DebugLog::probeChannels().contains("ZONES")) {
        std::string line = "[ZONES] " + std::to_string(frames.size()) + ":";
        for (const platform::Rect& f : frames) line += " " + zonesFrameText(f);
        DebugLog::write(line);
    }
    if (HotkeyManager* engine = session().hotkeyManager())
        engine->setEditorFrames(std::move(frames));
}

void EditMode::refreshEditorNoConsumeZone() {
    applyEditorZones();
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive] {
        if (!alive.expired()) applyEditorZones();
    });
}

void EditMode::setEditorFocusActive(bool on) {
    if (on == state_.editorFocusActive) return;
    state_.editorFocusActive = on;
    if (session().hotkeyManager()) session().hotkeyManager()->editorOverRing = on;
}

void EditMode::enterEditorFocus() {
    if (state_.editorFocusActive) return;
    setEditorFocusActive(true);
    // The columns are up when the navigator stands taking clicks, or the library column shows.
    const std::shared_ptr<ZonePanel>& navigator = ArrangeNavPanel::shared().panel;
    const bool shown = (navigator && navigator->isVisible() && !navigator->ignoresMouseEvents()) ||
                       PillLibraryPanel::shared().isShowing;
    state_.editorFocusLibraryWasShown = shown;
    arrangeMode().cancelLibraryArrival();
    if (shown) ArrangeSidePanels::hide();
    if (panel() && session().isVisible()) PanelSlide::fade(*panel(), 0, kZonesFade, nullptr);
    DebugLog::write(std::string("[EDITORFOCUS] the pill editor stands alone — ring faded, library ") +
                    (shown ? "hidden" : "was not shown"));
}

void EditMode::leaveEditorFocus() {
    if (!state_.editorFocusActive) return;
    setEditorFocusActive(false);
    const bool wasShown = std::exchange(state_.editorFocusLibraryWasShown, false);
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive, wasShown] {
        if (alive.expired() || state_.editorFocusActive) return;
        if (panel() && session().isVisible()) PanelSlide::fade(*panel(), 1, kZonesFade, nullptr);
        if (wasShown && model() && model()->editArrangeMode.peek())
            ArrangeSidePanels::show(*model(), panel() ? panel()->screen() : std::nullopt,
                                    session().lane() != TriggerStep::Lane::compass);
    });
    DebugLog::write("[EDITORFOCUS] the editor closed — ring, veil and library back");
}

std::optional<platform::Point> EditMode::editPillScreenCenter(const platform::Uuid& id) const {
    if (!model()) return std::nullopt;
    const KestramondModel& m = *model();
    if (m.satelliteParent.peek()) {
        const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
        for (std::size_t i = 0; i < petals.size(); ++i)
            if (petals[i].id == id)
                return ringFolders().satellitePillScreenPoint(static_cast<int>(i), std::nullopt,
                                                              std::nullopt);
    }
    const std::vector<SliceConfig>& rows = m.slices.peek();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return ringGeometry().pillScreenPoint(static_cast<int>(i));
    return std::nullopt;
}

void EditMode::syncVeilTuner() {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const bool wanted = model() && model()->editArrangeMode.peek() && look.backdropSpotlight &&
                        look.veilTunerInArrange && session().isVisible() && panel();
    if (!wanted) {
        VeilTunerWindowController::shared().hide();
        return;
    }
    std::weak_ptr<bool> alive = weakSelf();
    VeilTunerWindowController::shared().show(panel()->frame(), [this, alive] {
        if (!alive.expired()) showVeilBelowRing();
    });
}

void EditMode::showVeilBelowRing() {
    if (!panel()) return;
    BackdropWindow& veil = session().backdropWindow();
    veil.ringRadius = ringGeometry().currentRingRadius();
    if (const std::optional<platform::Screen> screen =
            panel()->screen() ? panel()->screen() : platform::Screen::main())
        veil.show(*screen, *panel());
    ringFolders().refreshBackdropSpots();
}

void EditMode::movePanelTo(platform::Point center, bool animated,
                           std::function<void()> completion, std::optional<double> response,
                           std::optional<double> damping) {
    // 1.
    const std::shared_ptr<RadialMenuPanel> ring = panel();
    if (!ring) {
        if (completion) completion();
        return;
    }
    // 2. The trigger engine knows the new frame before anything moves.
    const platform::Rect now = ring->frame();
    const double w = now.width(), h = now.height();
    const platform::Point o(center.x - w / 2, center.y - h / 2);
    const platform::Rect to{o.x, o.y, w, h};
    if (HotkeyManager* engine = session().hotkeyManager())
        engine->setMenuPanelFrame(to, arrangeMode().arrangeHeadroomApplied()
                                          ? 0
                                          : arrangeMode().arrangeHeadroomInset());
    // 3.
    if (state_.panelMoveTimer) state_.panelMoveTimer->live = false;
    const int token = ++state_.panelGlideToken;
    // 4. What an earlier glide still carries is where the ring is drawn.
    const platform::Size carried = PanelSlide::glideOffset(*ring);
    if (platform::drawing::Layer* layer = ring->contentView() ? ring->contentView()->layer() : nullptr)
        layer->removeAnimation(PanelSlide::kGlideKey);
    const platform::Rect drawn = now.offsetBy(carried.width, carried.height);
    // 5.
    if (!animated) {
        ring->setFrame(to, true);
        if (completion) completion();
        return;
    }
    // 6.
    const double omega = response ? 2 * 3.14159265358979323846 / *response : HouseSpring::omega;
    const double zeta = damping.value_or(kZonesZeta);
    // 7. A short move: the window jumps, its content springs after it.
    const double reach = std::min(w, h) * 0.5 - kZonesShortMoveSlack;
    if (std::abs(drawn.minX() - o.x) <= reach && std::abs(drawn.minY() - o.y) <= reach) {
        state_.panelMoveProgress = 1;
        std::weak_ptr<bool> alive = weakSelf();
        auto done = [this, alive, token, completion] {
            if (alive.expired() || state_.panelGlideToken != token) return;
            if (completion) completion();
        };
        ring->setFrame(to, false);
        PanelSlide::glide(*ring, {drawn.minX() - o.x, drawn.minY() - o.y}, omega, zeta,
                          AnimSpeed::factor(), done);
        return;
    }
    // 8. A long move: the window travels, stepped by the frame clock.
    ring->setFrame(drawn, false);
    state_.panelMoveProgress = 0;
    std::weak_ptr<bool> alive = weakSelf();
    const platform::Point start = drawn.origin;
    const std::shared_ptr<SpringHandle> spring = ringClock().startProgressSpring(
        state_.panelMoveTimer, 1,
        [this, alive] { return alive.expired() ? 1.0 : state_.panelMoveProgress; },
        [this, alive, start, o, w, h](double p) {
            if (alive.expired()) return;
            state_.panelMoveProgress = p;
            if (panel())
                panel()->setFrame({start.x + p * (o.x - start.x), start.y + p * (o.y - start.y),
                                   w, h},
                                  false);
        },
        [this, alive, to, completion] {
            if (alive.expired()) return;
            if (panel()) panel()->setFrame(to, false);
            if (completion) completion();
        });
    spring->omega = omega;
    spring->zeta = zeta;
}

void EditMode::glideHandHome(platform::Point home, const std::string& via) {
    const platform::Point p = ringPointer().freshCursorNS();
    const platform::Point d = home - p;
    DebugLog::write(logText("[GLIDE] hand home d=(%.0f,%.0f) from=(%.0f,%.0f) (%s)", d.x, d.y, p.x,
                            p.y, via.c_str()));
    if (std::hypot(d.x, d.y) <= kZonesHomeStill) return;
    ringPointer().animateCursorRecenter(d, 0.07, 0.17, home, false, std::nullopt, false,
                                        "glideHandHome(to:via:)");
}

}  // namespace kestramond
