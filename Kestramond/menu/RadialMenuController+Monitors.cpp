// While the ring is open the controller hears the user through four event monitors (keys, left
// clicks and pressure on its own panel, right clicks anywhere) and the trigger engine's
// per-session callbacks; the cursor ticker feeds the drawn pointer; and the veil shows behind the
// ring.

#include <cmath>
#include <cstdio>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/dials/CornerDialController.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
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

// Seconds after an edge warp during which panelMoveRule still expects moves in the old
// coordinates.
constexpr double kMonitorWarpStragglers = 0.25;
constexpr double kMonitorTickerInterval = 1.0 / 120;
constexpr std::uint16_t kMonitorReturn = 36;
constexpr std::uint16_t kMonitorEnter = 76;

double monitorDistance(platform::Point a, platform::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// Each monitor is added only while its token is zero, so calling this again doesn't install a
// second one; removeEventMonitors zeroes the tokens so that they can be added anew. The handlers
// capture this, hence the alive check before a member is touched.
void RadialMenuController::installEventMonitors() {
    std::weak_ptr<bool> alive = weakSelf();
    if (!keyMonitor_)
        keyMonitor_ = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp),
            [this, alive](const Event& event) -> std::optional<Event> {
                // Returning the event passes it on, returning nullopt swallows it.
                if (alive.expired()) return event;
                return keyMonitorStep(event);
            });
    if (!clickMonitor_)
        clickMonitor_ = platform::EventMonitor::addGlobalMonitor(
            eventMaskFor(EventType::rightMouseDown), [this, alive](const Event&) {
                if (alive.expired() || !state_.panel || !state_.visible) return;
                // Reads the pointer's current place and not the event's; a right click within the
                // panel's frame closes nothing here.
                if (!state_.panel->frame().contains(ringPointer().freshCursorNS()))
                    dismiss(true, "unspecified");
            });
    if (!pressureMonitor_)
        pressureMonitor_ = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::pressure),
            [this, alive](const Event& event) -> std::optional<Event> {
                if (!alive.expired() && !PillDispatch::captureQuiet)
                    ringHand().handlePressure(static_cast<int>(event.stage()), event.pressure);
                return event;
            });
    if (!localMouseMonitor_)
        localMouseMonitor_ = platform::EventMonitor::addLocalMonitor(
            eventMaskFor(EventType::leftMouseDown),
            [this, alive](const Event& event) -> std::optional<Event> {
                // Only presses in the ring's own panel are taken; those in other windows, and all
                // of them during captureQuiet, go on untouched.
                if (alive.expired() || !state_.panel || !state_.visible ||
                    PillDispatch::captureQuiet ||
                    event.windowNumber != state_.panel->windowNumber())
                    return event;
                // The event's place counts from the window's corner, so the frame's origin is
                // added: origin (200,100) and (30,40) in the window give (230,140) on screen.
                const platform::Point screen{
                    state_.panel->frame().minX() + event.locationInWindow.x,
                    state_.panel->frame().minY() + event.locationInWindow.y};
                // Handled after this monitor has returned, so the click can change or close the
                // panel outside event delivery. The controller may be gone by then, so alive is
                // checked again.
                platform::MainQueue::async([this, alive, screen] {
                    if (!alive.expired()) ringHand().handlePanelClick(screen);
                });
                return std::nullopt;
            });
}

void RadialMenuController::removeEventMonitors() {
    for (platform::EventMonitor::Token* slot :
         {&keyMonitor_, &clickMonitor_, &pressureMonitor_, &localMouseMonitor_}) {
        // Zeroing the slot afterwards keeps a second removal from touching the same token and lets
        // installEventMonitors fill it again.
        if (*slot) platform::EventMonitor::removeMonitor(*slot);
        *slot = 0;
    }
}

// Takes one key event through the rules in order, and the first match wins: no model or a hidden
// ring, key release, another window or the live editor, close keys, compass directions, step keys,
// Return or Enter. nullopt means the ring used the key; keys no rule claims are passed on.
std::optional<Event> RadialMenuController::keyMonitorStep(const Event& event) {
    // 1, 2.
    if (!state_.model) return event;
    // A panel faded to 0.02 or less counts as closed. The hold key is forgotten in both places, or
    // its later release would be read as the trigger's.
    if (!state_.panel || state_.panel->alphaValue() <= 0.02) {
        state_.navHoldKey.reset();
        HotkeyManager::navHoldKeyForTaps = -1;
        ringHand().forgetDirectionKeys();
        return event;
    }
    // 3. The navigation hold key's release is the trigger's release.
    if (event.type == EventType::keyUp) {
        if (state_.navHoldKey && *state_.navHoldKey == event.keyCode) {
            // Cleared before smartTriggerUp, so the same release arriving through the hook in
            // installSessionCallbacks finds no hold key and doesn't end the trigger twice.
            state_.navHoldKey.reset();
            HotkeyManager::navHoldKeyForTaps = -1;
            DebugLog::write("[NAV] hold-key release → smartTriggerUp");
            smartTriggerUp();
            return std::nullopt;
        }
        return event;
    }
    // 5. Another window of ours holds the keys, or the live editor does.
    platform::Window* key = platform::Application::shared().keyWindow();
    // No key window at all lets the ring take the keys; only a key window other than the panel, or
    // the live editor, hands them on.
    if ((key && key != state_.panel.get()) || editMode().liveEditMode()) return event;
    // 9, 10. Close keys and Return; the rest of the ring's keys are the ring keys' own.
    if (RingKeys::closeKeys().contains(event.keyCode)) {
        ringHand().handleEscape();
        return std::nullopt;
    }
    // 8. On the compass a direction jumps to its lane.
    if (state_.lane == TriggerStep::Lane::compass && !state_.model->editArrangeMode.peek()) {
        if (const auto dirDeg = ringHand().compassDirDegrees(event.keyCode)) {
            // Held-down repeats are swallowed without jumping again, so one press is one jump.
            if (!event.isARepeat()) ringFolders().compassLaneJump(event.keyCode, *dirDeg, "NAV");
            return std::nullopt;
        }
    }
    // 9. The scheme's step keys walk the ring.
    const auto scheme = ConfigRingKeys::navSchemeKeys(ConfigManager::shared().config().navScheme);
    if (event.keyCode == scheme[1]) {
        ringHand().navigateNext(*state_.model);
        return std::nullopt;
    }
    if (event.keyCode == scheme[0]) {
        ringHand().navigatePrev(*state_.model);
        return std::nullopt;
    }
    if (event.keyCode != kMonitorReturn && event.keyCode != kMonitorEnter) return event;
    if (!event.isARepeat()) ringFolders().fireHoverCard("Return");
    return std::nullopt;
}

// Wires what a session listens to. Hooks that don't need the engine are set whether or not there
// is one; the blocks under if (engine), and all that follows the early return, are skipped without
// it.
void RadialMenuController::installSessionCallbacks() {
    std::weak_ptr<bool> alive = weakSelf();
    HotkeyManager::setNavKeyUpHook([this, alive](std::uint16_t keyCode) {
        // The counterpart of the key-up rule in keyMonitorStep. Whichever sees the release first
        // clears navHoldKey, and the other then finds it empty.
        if (alive.expired() || !state_.navHoldKey || *state_.navHoldKey != keyCode) return;
        state_.navHoldKey.reset();
        HotkeyManager::navHoldKeyForTaps = -1;
        DebugLog::write("[NAV] hold-key release (tap) → smartTriggerUp");
        smartTriggerUp();
    });
    installEventMonitors();
    HotkeyManager* engine = state_.hotkeyManager;
    if (engine) {
        engine->onPanelMouseDown = [this, alive](platform::Point p) {
            if (!alive.expired()) ringHand().handlePanelClick(p);
        };
    }
    EditorPlacement::onWindowsChanged = [this, alive] {
        if (!alive.expired()) editMode().refreshEditorNoConsumeZone();
    };
    if (engine) {
        engine->onAnnotate = [this, alive](bool on) {
            // Handed to the main queue, so the checks on the controller and the model are made
            // when the block runs, not when the engine calls.
            platform::MainQueue::async([this, alive, on] {
                if (!alive.expired() && state_.model) state_.model->annotateActive = on;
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
                    // The layer stays on while locked: a release (on false) with the lock set
                    // still gives true. The strips below get the bare on, and get it even when the
                    // controller is gone.
                    const bool locked = state_.hotkeyManager && state_.hotkeyManager->altLocked();
                    editMode().setAltLayer(on || locked);
                }
                FolderStripController::shared().setAltLayer(on);
            });
        };
        engine->onAltLock = [this, alive](bool on) {
            platform::MainQueue::async([this, alive, on] {
                if (!alive.expired()) editMode().setAltLayer(on);
            });
        };
        engine->onFlickKeyUp = [this, alive] {
            if (!alive.expired()) ringHand().quickSwipeKeyUp();
        };
    }
    legendWindow_.onFrameChange = [this, alive](platform::Rect frame) {
        if (alive.expired() || !state_.hotkeyManager) return;
        // The current surfaces are read, one frame is changed and the set is written back, so the
        // toggles' frame isn't lost; the togglesWindow_ hook does the same the other way round.
        HotkeyManager::Surfaces surfaces = state_.hotkeyManager->surfaces();
        surfaces.legendFrame = frame;
        state_.hotkeyManager->setSurfaces(surfaces);
    };
    togglesWindow_.onFrameChange = [this, alive](platform::Rect frame) {
        if (alive.expired() || !state_.hotkeyManager) return;
        HotkeyManager::Surfaces surfaces = state_.hotkeyManager->surfaces();
        surfaces.togglesFrame = frame;
        state_.hotkeyManager->setSurfaces(surfaces);
    };
    MenuHooks::watchFeedbackChip([this, alive](platform::Rect frame) {
        if (!alive.expired() && state_.hotkeyManager) state_.hotkeyManager->setFeedbackFrame(frame);
    });
    if (!engine) return;
    engine->onPressureStage = [this, alive](int stage) {
        if (!alive.expired()) ringHand().handlePressure(stage, 0);
    };
    engine->onPanelRightMouseDown = [this, alive](platform::Point p) {
        if (!alive.expired()) editMode().handlePanelRightClick(p);
    };
    engine->onOutsideMouseDown = [this, alive](platform::Point p) {
        if (!alive.expired()) outsideClick(p);
    };
    engine->onPanelMouseMoved = [this, alive](platform::Point p, double eventTime) {
        if (!alive.expired()) panelMoveRule(p, eventTime);
    };
    // A scroll over the open ring: a hub swipe between layers, else the dial pill under the
    // pointer, else the Pomodoro.
    engine->onPomodoroScroll = [this, alive](double deltaY, bool momentum) {
        if (alive.expired()) return;
        // Each handler answers whether it took the scroll, and the && stops at the first that did,
        // so a scroll taken by one isn't passed to the next.
        if (!ringFolders().layerFromHubSwipe(deltaY, momentum) &&
            !ringCarry().turnMenuDial(deltaY, momentum))
            ringDials().handlePomodoroScroll(deltaY, momentum);
    };
    // A drag goes to the held card, dial or folder press, in this order, else to arrange.
    engine->onPanelMouseDragged = [this, alive](platform::Point p) {
        if (alive.expired()) return;
        RingHand& hand = ringHand();
        if (hand.tearPress().cardPress)
            hand.cardTearDrag(p);
        else if (hand.dialPress())
            hand.dialTearDrag(p);
        else if (hand.folderPress())
            hand.tearDrag(p);
        else
            arrangeDrag().updateEditDrag(p);
    };
    // The card, dial, folder and arrange presses claim their own releases, in this order; a
    // pending confirmation gets the rest.
    engine->onPanelMouseUp = [this, alive](platform::Point at) {
        if (alive.expired()) return;
        // A claimed release ends the chain, so letting go of a card, dial, folder or arrange press
        // doesn't also commit a pending confirmation.
        if (ringHand().endCardPress(at) || ringHand().endDialPress(at) ||
            ringHand().endFolderPress(at))
            return;
        if (arrangeDrag().endEditPress(at)) return;
        ringFiring().handleConfirmCommit();
    };
    engine->onEscape = [this, alive] {
        if (!alive.expired() && state_.visible) ringHand().handleEscape();
    };
    engine->onRingKey = [this, alive](DirectionKeys::KeyEvent key) {
        if (!alive.expired()) ringHand().ringKeyFromTap(key);
    };
    engine->onArrangeInsertTap = [this, alive] {
        if (alive.expired() || !state_.visible || !state_.model ||
            !state_.model->editArrangeMode.peek())
            return;
        arrangeMode().setArrangeDropMode(arrangeMode().arrangeDropMode() == ArrangeDropMode::insert
                                             ? ArrangeDropMode::swap
                                             : ArrangeDropMode::insert,
                                         "⇧ tap");
    };
    engine->onArrangeHistoryKey = [this, alive](ArrangeKeys::Step step) {
        if (!alive.expired()) arrangeMode().arrangeKey(step);
    };
    engine->onShiftChanged = [this, alive](bool held) {
        // Repeated reports of the same state stop here, so the arrange drag hears only real
        // changes.
        if (alive.expired() || !state_.model || state_.model->shiftHeld.peek() == held) return;
        state_.model->shiftHeld = held;
        arrangeDrag().arrangeModeKeyChanged(held);
    };
}

// One line of state for the log. -1 petals or roots means no model, 0 an empty list; bloom is nil
// when no satellite parent is set.
std::string RadialMenuController::markLine() const {
    const KestramondModel* m = state_.model.get();
    const auto parent = m ? m->satelliteParent.peek() : std::nullopt;
    return std::string("[MARK] state: arrange=") +
           (m && m->editArrangeMode.peek() ? "true" : "false") +
           " bloom=" + (parent ? std::to_string(*parent) : std::string("nil")) +
           " petals=" + std::to_string(m ? int(m->satelliteSlices.peek().size()) : -1) +
           " visible=" + (state_.visible ? "true" : "false") +
           " liveEdit=" + (editMode().liveEditMode() ? "true" : "false") +
           " roots=" + std::to_string(m ? int(m->slices.peek().size()) : -1);
}

// Decides a click outside the panel. The live editor and the side windows come first; then, with
// no sticky selection, it picks by wedge or closes the ring; with one, it does nothing while the
// trigger is held and commits once it is not.
void RadialMenuController::outsideClick(platform::Point p) {
    if (editMode().liveEditMode()) return;
    // A click on a side panel is the panel's.
    if (legendWindow_.contains(p) || togglesWindow_.contains(p)) return;
    if (!ringHand().stickyFlickSelection()) {
        const RadialConfig& config = ConfigManager::shared().config();
        if (config.selectionStyle == SelectionStyle::wedge && state_.panel) {
            const platform::Rect f = state_.panel->frame();
            const double dx = p.x - f.midX(), dy = p.y - f.midY();
            // Squares are compared, which needs no root: with a reach of 300, a click 180 across
            // and 240 down gives 32400 + 57600 = 90000, just within it. Beyond the reach the click
            // closes the ring.
            if (config.wedgeInfiniteReach ||
                dx * dx + dy * dy <= config.wedgeMaxReach * config.wedgeMaxReach) {
                ringHand().handlePanelClick(p);
                return;
            }
        }
        dismiss(true, "unspecified");
        return;
    }
    if (state_.isTriggerActivelyHeld) {
        DebugLog::write("[CLICK] tether armed → outside click inert");
        return;
    }
    DebugLog::write("[CLICK] parked tether → outside click commits " +
                    std::to_string(*ringHand().stickyFlickSelection()));
    ringHand().commitArmedTether(*ringHand().stickyFlickSelection());
}

// After an edge warp, moves measured before the jump can still arrive and would throw the hover
// back. Each is judged by which place it is nearer to, the last old one or that place shifted by
// d; old ones are shifted, and the hover gets p either way.
void RadialMenuController::panelMoveRule(platform::Point p, double eventTime) {
    if (state_.edgeWarp) {
        const double age = platform::Clock::shared().uptime() - state_.edgeWarp->at;
        if (age <= kMonitorWarpStragglers) {
            const platform::Point after{state_.edgeWarp->lastOld.x + state_.edgeWarp->d.x,
                                        state_.edgeWarp->lastOld.y + state_.edgeWarp->d.y};
            // With lastOld (1000,500) and d (-200,0) the new place is (800,500). A move at
            // (990,500) is 10 from the old and 190 from the new, so it becomes (790,500); one at
            // (805,500) is 195 and 5 away, so it is used as it is. A tie counts as new.
            if (monitorDistance(p, state_.edgeWarp->lastOld) < monitorDistance(p, after)) {
                // Kept unshifted, so the next straggler is measured against the old path as it
                // moves on.
                state_.edgeWarp->lastOld = p;
                const platform::Point moved{p.x + state_.edgeWarp->d.x, p.y + state_.edgeWarp->d.y};
                char line[160];
                std::snprintf(
                    line, sizeof line,
                    "[EDGEWARP] straggler (%.0f,%.0f) → (%.0f,%.0f), %.0f ms after the jump", p.x,
                    p.y, moved.x, moved.y, age * 1000);
                DebugLog::write(line);
                p = moved;
            } else {
                state_.edgeWarp.reset();
                char line[96];
                std::snprintf(line, sizeof line,
                              "[EDGEWARP] first new-frame move %.0f ms after the jump", age * 1000);
                DebugLog::write(line);
            }
        } else {
            state_.edgeWarp.reset();
        }
    }
    ringHand().handlePanelHover(p, eventTime, "real");
}

void RadialMenuController::startCursorTicker() {
    // The previous timer ends before anything is decided, so a start with the style off also stops
    // its ticks.
    cursorTicker_.invalidate();
    cursorTicker_ = {};
    if (!CustomCursor::styleEnabled()) {
        if (state_.model && state_.model->cursorViewPoint.peek())
            state_.model->cursorViewPoint = std::nullopt;
        return;
    }
    std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive] {
        // The ring or the style may have gone off between the call and this block, so both are
        // checked again.
        if (alive.expired() || !state_.visible || !CustomCursor::styleEnabled()) return;
        ringPointer().placeDot(ringPointer().freshCursorNS());
        cursorTicker_ = platform::Timer::scheduled(
            platform::RunLoop::main(), kMonitorTickerInterval, true,
            [this, alive](platform::Timer&) {
                // A tick with the ring hidden does nothing, but the timer keeps repeating until
                // startCursorTicker or stopCursorTicker invalidates it.
                if (alive.expired() || !state_.visible || !CustomCursor::styleEnabled()) return;
                ringPointer().placeDot(ringPointer().freshCursorNS());
            });
    });
}

void RadialMenuController::stopCursorTicker() {
    cursorTicker_.invalidate();
    cursorTicker_ = {};
    if (state_.model && state_.model->cursorViewPoint.peek())
        state_.model->cursorViewPoint = std::nullopt;
}

void RadialMenuController::showSessionVeil(const platform::Screen& screen) {
    // A lesson's practice ring opens without the veil, so the lesson beside it stays readable.
    if (!state_.panel || OnboardingPractice::isLive()) return;
    // Set before show, so the veil comes up with the ring's present radius.
    backdropWindow_.ringRadius = ringGeometry().onScreenRadius().first;
    backdropWindow_.show(screen, *state_.panel);
}

}  // namespace kestramond
