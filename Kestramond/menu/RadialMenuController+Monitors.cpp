// While the ring is open the controller hears the user through four event monitors (keys, left
// clicks and pressure on its own panel, right clicks anywhere) and the trigger engine's
// per-session callbacks; the cursor ticker feeds the drawn pointer; and the veil shows behind the
// ring.

#include <cmath>
#include <cstdio>

#include "Kestramond/FeedbackChipController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/editor/EditorPlacement.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ConfigRingKeys.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/CustomCursor.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

using platform::Event;
using platform::eventMaskFor;
using platform::EventType;

constexpr double kMonitorWarpStragglers = 0.25;
constexpr double kMonitorTickerInterval = 1.0 / 120;
constexpr std::uint16_t kMonitorReturn = 36;
constexpr std::uint16_t kMonitorEnter = 76;

void monitorRecord(const std::string& what, platform::Point p) {
    StandInCalls::record("RadialMenuController." + what + " " + std::to_string(long(p.x)) + "," +
                         std::to_string(long(p.y)));
}

double monitorDistance(platform::Point a, platform::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

void RadialMenuController::installEventMonitors() {
    std::weak_ptr<bool> alive = weakSelf();
    if (!keyMonitor)
        keyMonitor = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp),
            [this, alive](const Event& event) -> std::optional<Event> {
                if (alive.expired()) return event;
                return keyMonitorStep(event);
            });
    if (!clickMonitor)
        clickMonitor = platform::EventMonitor::addGlobalMonitor(
            eventMaskFor(EventType::rightMouseDown), [this, alive](const Event&) {
                if (alive.expired() || !panel || !visible_) return;
                if (!panel->frame().contains(freshCursorNS())) dismiss(true, "unspecified");
            });
    if (!pressureMonitor)
        pressureMonitor = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::pressure),
            [this, alive](const Event& event) -> std::optional<Event> {
                if (!alive.expired() && !captureQuiet)
                    handlePressure(static_cast<int>(event.stage()), event.pressure);
                return event;
            });
    if (!localMouseMonitor)
        localMouseMonitor = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::leftMouseDown),
            [this, alive](const Event& event) -> std::optional<Event> {
                if (alive.expired() || !panel || !visible_ || captureQuiet ||
                    event.windowNumber != panel->windowNumber())
                    return event;
                const platform::Point screen{panel->frame().minX() + event.locationInWindow.x,
                                             panel->frame().minY() + event.locationInWindow.y};
                platform::MainQueue::async([this, alive, screen] {
                    if (!alive.expired()) handlePanelClick(screen);
                });
                return std::nullopt;
            });
}

void RadialMenuController::removeEventMonitors() {
    for (platform::EventMonitor::Token* slot :
         {&keyMonitor, &clickMonitor, &pressureMonitor, &localMouseMonitor}) {
        if (*slot) platform::EventMonitor::removeMonitor(*slot);
        *slot = 0;
    }
}

std::optional<Event> RadialMenuController::keyMonitorStep(const Event& event) {
    // 1, 2.
    if (!model) return event;
    if (!panel || panel->alphaValue() <= 0.02) {
        navHoldKey.reset();
        HotkeyManager::navHoldKeyForTaps = -1;
        forgetDirectionKeys();
        return event;
    }
    // 3. The navigation hold key's release is the trigger's release.
    if (event.type == EventType::keyUp) {
        if (navHoldKey && *navHoldKey == event.keyCode) {
            navHoldKey.reset();
            HotkeyManager::navHoldKeyForTaps = -1;
            DebugLog::write("[NAV] hold-key release → smartTriggerUp");
            smartTriggerUp();
            return std::nullopt;
        }
        return event;
    }
    // 5. Another window of ours holds the keys, or the live editor does.
    platform::Window* key = platform::Application::shared().keyWindow();
    if ((key && key != panel.get()) || liveEditMode) return event;
    // 9, 10. Close keys and Return; the rest of the ring's keys are the ring keys' own.
    if (RingKeys::closeKeys().contains(event.keyCode)) {
        // The unwinding is not built: its last rung, the close, stands in for it.
        StandInCalls::record("RadialMenuController.handleEscape");
        dismiss(true, "unspecified");
        return std::nullopt;
    }
    // 8. On the compass a direction jumps to its lane.
    if (lane == TriggerStep::Lane::compass && !model->editArrangeMode.peek()) {
        if (const auto dirDeg = compassDirDegrees(event.keyCode)) {
            if (!event.isARepeat()) compassLaneJump(event.keyCode, *dirDeg, "NAV");
            return std::nullopt;
        }
    }
    // 9. The scheme's step keys walk the ring.
    const auto scheme = ConfigRingKeys::navSchemeKeys(ConfigManager::shared().config().navScheme);
    if (event.keyCode == scheme[1]) {
        navigateNext(*model);
        return std::nullopt;
    }
    if (event.keyCode == scheme[0]) {
        navigatePrev(*model);
        return std::nullopt;
    }
    if (event.keyCode != kMonitorReturn && event.keyCode != kMonitorEnter) return event;
    if (!event.isARepeat()) fireHoverCard("Return");
    return std::nullopt;
}

void RadialMenuController::installSessionCallbacks() {
    std::weak_ptr<bool> alive = weakSelf();
    HotkeyManager::setNavKeyUpHook([this, alive](std::uint16_t keyCode) {
        if (alive.expired() || !navHoldKey || *navHoldKey != keyCode) return;
        navHoldKey.reset();
        HotkeyManager::navHoldKeyForTaps = -1;
        DebugLog::write("[NAV] hold-key release (tap) → smartTriggerUp");
        smartTriggerUp();
    });
    installEventMonitors();
    HotkeyManager* engine = hotkeyManager;
    if (engine) {
        engine->onPanelMouseDown = [this, alive](platform::Point p) {
            if (!alive.expired()) handlePanelClick(p);
        };
    }
    EditorPlacement::onWindowsChanged = [this, alive] {
        if (!alive.expired()) refreshEditorNoConsumeZone();
    };
    if (engine) {
        engine->onAnnotate = [this, alive](bool on) {
            platform::MainQueue::async([this, alive, on] {
                if (!alive.expired() && model) model->annotateActive = on;
            });
        };
        engine->onVoskMark = [this, alive] {
            if (alive.expired()) {
                DebugLog::write("[MARK] state: controller gone");
                return;
            }
            DebugLog::write(markLine());
        };
    }
    CornerDialController::shared().refresh();
    if (engine) {
        engine->onAltLayer = [this, alive](bool on) {
            platform::MainQueue::async([this, alive, on] {
                if (!alive.expired()) {
                    const bool locked = hotkeyManager && hotkeyManager->altLocked();
                    setAltLayer(on || locked);
                }
                StandInCalls::record(std::string("FolderStripController.setAltLayer ") +
                                     (on ? "true" : "false"));
            });
        };
        engine->onAltLock = [this, alive](bool on) {
            platform::MainQueue::async([this, alive, on] {
                if (!alive.expired()) setAltLayer(on);
            });
        };
        engine->onFlickKeyUp = [this, alive] {
            if (!alive.expired()) quickSwipeKeyUp();
        };
    }
    legendWindow.onFrameChange = [this, alive](platform::Rect frame) {
        if (alive.expired() || !hotkeyManager) return;
        HotkeyManager::Surfaces surfaces = hotkeyManager->surfaces();
        surfaces.legendFrame = frame;
        hotkeyManager->setSurfaces(surfaces);
    };
    togglesWindow.onFrameChange = [this, alive](platform::Rect frame) {
        if (alive.expired() || !hotkeyManager) return;
        HotkeyManager::Surfaces surfaces = hotkeyManager->surfaces();
        surfaces.togglesFrame = frame;
        hotkeyManager->setSurfaces(surfaces);
    };
    FeedbackChipController::shared().onFrameChange = [this, alive](platform::Rect frame) {
        if (!alive.expired() && hotkeyManager) hotkeyManager->setFeedbackFrame(frame);
    };
    if (!engine) return;
    engine->onPressureStage = [this, alive](int stage) {
        if (!alive.expired()) handlePressure(stage, 0);
    };
    engine->onPanelRightMouseDown = [alive](platform::Point p) {
        if (!alive.expired()) monitorRecord("handlePanelRightClick", p);
    };
    engine->onOutsideMouseDown = [this, alive](platform::Point p) {
        if (!alive.expired()) outsideClick(p);
    };
    engine->onPanelMouseMoved = [this, alive](platform::Point p, double eventTime) {
        if (!alive.expired()) panelMoveRule(p, eventTime);
    };
    // A scroll over the open ring: a hub swipe between layers, else the Pomodoro (the menu dial,
    // which would come between them, is not built).
    engine->onPomodoroScroll = [this, alive](double deltaY, bool momentum) {
        if (alive.expired()) return;
        if (!layerFromHubSwipe(deltaY, momentum)) handlePomodoroScroll(deltaY, momentum);
    };
    engine->onPanelMouseDragged = [this, alive](platform::Point p) {
        if (!alive.expired()) updateEditDrag(p);
    };
    // The release goes to a pending confirmation; the card, dial, folder and arrange presses,
    // once they exist, claim their own releases before it.
    engine->onPanelMouseUp = [this, alive](platform::Point at) {
        if (alive.expired()) return;
        // An arrange or edit press takes its own release; the confirm commit gets the rest.
        if (endEditPress(at)) return;
        handleConfirmCommit();
    };
    engine->onEscape = [this, alive] {
        if (alive.expired()) return;
        StandInCalls::record("RadialMenuController.handleEscape");
        if (visible_) dismiss(true, "unspecified");
    };
    engine->onRingKey = [this, alive](DirectionKeys::KeyEvent key) {
        if (!alive.expired()) ringKeyFromTap(key);
    };
    engine->onArrangeInsertTap = [this, alive] {
        if (alive.expired() || !visible_ || !model || !model->editArrangeMode.peek()) return;
        setArrangeDropMode(arrangeDropMode() == ArrangeDropMode::insert ? ArrangeDropMode::swap
                                                                        : ArrangeDropMode::insert,
                           "⇧ tap");
    };
    engine->onArrangeHistoryKey = [this, alive](ArrangeKeys::Step step) {
        if (!alive.expired()) arrangeKey(step);
    };
    engine->onShiftChanged = [this, alive](bool held) {
        if (alive.expired() || !model || model->shiftHeld.peek() == held) return;
        model->shiftHeld = held;
        arrangeModeKeyChanged(held);
    };
}

std::string RadialMenuController::markLine() const {
    const KestramondModel* m = model.get();
    const auto parent = m ? m->satelliteParent.peek() : std::nullopt;
    return std::string("[MARK] state: arrange=") +
           (m && m->editArrangeMode.peek() ? "true" : "false") +
           " bloom=" + (parent ? std::to_string(*parent) : std::string("nil")) +
           " petals=" + std::to_string(m ? int(m->satelliteSlices.peek().size()) : -1) +
           " visible=" + (visible_ ? "true" : "false") +
           " liveEdit=" + (liveEditMode ? "true" : "false") +
           " roots=" + std::to_string(m ? int(m->slices.peek().size()) : -1);
}

void RadialMenuController::outsideClick(platform::Point p) {
    if (liveEditMode) return;
    if (!stickyFlickSelection) {
        const RadialConfig& config = ConfigManager::shared().config();
        if (config.selectionStyle == SelectionStyle::wedge && panel) {
            const platform::Rect f = panel->frame();
            const double dx = p.x - f.midX(), dy = p.y - f.midY();
            if (config.wedgeInfiniteReach ||
                dx * dx + dy * dy <= config.wedgeMaxReach * config.wedgeMaxReach) {
                handlePanelClick(p);
                return;
            }
        }
        dismiss(true, "unspecified");
        return;
    }
    if (isTriggerActivelyHeld) {
        DebugLog::write("[CLICK] tether armed → outside click inert");
        return;
    }
    DebugLog::write("[CLICK] parked tether → outside click commits " +
                    std::to_string(*stickyFlickSelection));
    commitArmedTether(*stickyFlickSelection);
}

void RadialMenuController::panelMoveRule(platform::Point p, double eventTime) {
    if (edgeWarp) {
        const double age = platform::Clock::shared().uptime() - edgeWarp->at;
        if (age <= kMonitorWarpStragglers) {
            const platform::Point after{edgeWarp->lastOld.x + edgeWarp->d.x,
                                        edgeWarp->lastOld.y + edgeWarp->d.y};
            if (monitorDistance(p, edgeWarp->lastOld) < monitorDistance(p, after)) {
                edgeWarp->lastOld = p;
                const platform::Point moved{p.x + edgeWarp->d.x, p.y + edgeWarp->d.y};
                char line[160];
                std::snprintf(
                    line, sizeof line,
                    "[EDGEWARP] straggler (%.0f,%.0f) → (%.0f,%.0f), %.0f ms after the jump", p.x,
                    p.y, moved.x, moved.y, age * 1000);
                DebugLog::write(line);
                p = moved;
            } else {
                edgeWarp.reset();
                char line[96];
                std::snprintf(line, sizeof line,
                              "[EDGEWARP] first new-frame move %.0f ms after the jump", age * 1000);
                DebugLog::write(line);
            }
        } else {
            edgeWarp.reset();
        }
    }
    handlePanelHover(p, eventTime, "real");
}

void RadialMenuController::startCursorTicker() {
    cursorTicker.invalidate();
    cursorTicker = {};
    if (!CustomCursor::styleEnabled()) {
        if (model && model->cursorViewPoint.peek()) model->cursorViewPoint = std::nullopt;
        return;
    }
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive] {
        if (alive.expired() || !visible_ || !CustomCursor::styleEnabled()) return;
        placeDot(freshCursorNS());
        cursorTicker = platform::Timer::scheduled(
            platform::RunLoop::main(), kMonitorTickerInterval, true,
            [this, alive](platform::Timer&) {
                if (alive.expired() || !visible_ || !CustomCursor::styleEnabled()) return;
                placeDot(freshCursorNS());
            });
    });
}

void RadialMenuController::stopCursorTicker() {
    cursorTicker.invalidate();
    cursorTicker = {};
    if (model && model->cursorViewPoint.peek()) model->cursorViewPoint = std::nullopt;
}

void RadialMenuController::placeDot(platform::Point screenPoint) {
    if (!model) return;
    const auto point = viewPoint(screenPoint);
    if (model->cursorViewPoint.peek() != point) model->cursorViewPoint = point;
    if (ConfigManager::shared().config().cursorScope != "global") return;
    // Over an editor window the roaming dot follows the real pointer, not the ring's.
    bool overEditor = false;
    if (hotkeyManager) {
        const platform::Point hardware = freshCursorNS();
        for (const auto& frame : hotkeyManager->editorFrames())
            if (frame.contains(hardware)) overEditor = true;
    }
    GlobalCursorOverlay::shared().setTruthPoint(overEditor ? std::nullopt
                                                           : std::optional(screenPoint));
}

void RadialMenuController::showSessionVeil(const platform::Screen& screen) {
    if (!panel) return;
    backdropWindow.ringRadius = onScreenRadius().first;
    backdropWindow.show(screen, *panel);
}

}  // namespace kestramond
