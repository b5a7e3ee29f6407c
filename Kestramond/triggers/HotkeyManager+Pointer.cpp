// The pointer side of the tap: which clicks, drags and scrolls belong to the program's own
// surfaces (the open ring, the dials, the strips, the side panel, the undo pill) and are
// swallowed and reported, and which pass to the application under the pointer.
#include <cmath>

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/input/PointerOwnership.h"
#include "Platform/input/TapAnswers.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

using platform::Event;
using platform::EventType;
using platform::Point;

constexpr double kDragSlop = 6;
constexpr std::uint16_t kEscapeKey = 53;

std::string pointerRectText(const platform::Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.0f,%.0f,%.0f,%.0f)", r.origin.x, r.origin.y,
                  r.size.width, r.size.height);
    return buffer;
}

bool pointerWithinFace(Point point, const platform::Rect& face) {
    if (face.width() <= 0) return false;
    const Point c = face.center();
    return std::hypot(point.x - c.x, point.y - c.y) <= face.width() / 2;
}

}  // namespace

void HotkeyManager::setSurfaces(const Surfaces& surfaces) {
    std::lock_guard guard(ringKeyLock);
    surfaces_ = surfaces;
}

HotkeyManager::Surfaces HotkeyManager::surfaces() const {
    std::lock_guard guard(const_cast<std::mutex&>(ringKeyLock));
    return surfaces_;
}

bool HotkeyManager::inPassThroughZone(Point point, bool forScroll) const {
    const Surfaces s = surfaces();
    if (s.legendFrame.contains(point) || s.togglesFrame.contains(point) ||
        feedbackFrame().contains(point))
        return true;
    return forScroll ? isInsideEditorFrame(point) : inEditorZone(point);
}

bool HotkeyManager::coverPasses(const Event& event, Point point) {
    using Kind = PointerOwnership::Event;
    Kind kind = Kind::move;
    bool press = false;
    const char* what = "pointer";
    switch (event.type) {
        case EventType::leftMouseDown:
            kind = Kind::down, press = true, what = "click";
            break;
        case EventType::rightMouseDown:
            kind = Kind::down, press = true, what = "right-click";
            break;
        case EventType::leftMouseUp:
        case EventType::rightMouseUp:
            kind = Kind::up;
            break;
        case EventType::leftMouseDragged:
            kind = Kind::drag;
            break;
        case EventType::scrollWheel:
            kind = Kind::scroll;
            break;
        case EventType::mouseMoved:
            break;
        default:
            return false;
    }
    const bool preview = ringIsPreview.load();
    const int panel = menuPanelWindowNumber.load();
    windowCover.refresh(panel, static_cast<int>(ownPid), press, preview);
    // The cover takes the event's own location (the window server's coordinates).
    auto owner = windowCover.cover(event.location, kind, preview, ringReach.load());
    if (!owner) return false;
    const double now = engine::uptime();
    if (press || now - coverNotedAt >= 1) {
        coverNotedAt = now;
        DebugLog::write([&] {
            return text("[COVER] %s at (%.0f,%.0f) under '%s' (panel #%d) — passed through", what,
                        point.x, point.y, owner->c_str(), panel);
        });
    }
    return true;
}

bool HotkeyManager::leftPress(const Event&, Point point) {
    // 1
    const bool ringOwnsIt =
        keyHoldAlternates.has_value() && ((menuIsOpen() && menuHitFrame().contains(point)) ||
                                          TriggerHooks::anyStripFocused());
    voidHeldModifier("click while held", ringOwnsIt);
    // 2: a corner dial's hot frame.
    if (TriggerHooks::cornerDialHotFrame().contains(point)) {
        cornerDrag.begin(point);
        onMain([point](HotkeyManager&) { TriggerHooks::cornerDialPressBegan(point); });
        return true;
    }
    // 3: the dial panel: its face drags it, anywhere else closes it.
    if (dialOpenForTap.load()) {
        if (pointerWithinFace(point, TriggerHooks::dialFaceFrame())) {
            dialDrag.begin(point);
            onMain([point](HotkeyManager&) { TriggerHooks::dialDragBegan(point); });
        } else {
            consumedLastMouseDown = true;
            onMain([](HotkeyManager&) { TriggerHooks::dialClose(); });
        }
        return true;
    }
    // 4: outside the side panel.
    if (auto frame = sidePanelFrameForTap(); frame && !frame->contains(point)) {
        consumedLastMouseDown = true;
        setSidePanelFrameForTap(std::nullopt);
        DebugLog::write([&] {
            return text("[SIDEPANEL] outside click swallowed → close (%.0f,%.0f) frame=%s", point.x,
                        point.y, pointerRectText(*frame).c_str());
        });
        onMain([](HotkeyManager&) { TriggerHooks::hideSidePanel(); });
        return true;
    }
    // 5: a hyper finger tap's click.
    const int fingers = std::max(1, TouchMonitor::touchPeak());
    if (hyperFingerClickBound(fingers)) {
        consumedLastMouseDown = true;
        DebugLog::write("[HYPERTAP] left click swallowed (hyper held, " + std::to_string(fingers) +
                        "-finger tap bound)");
        return true;
    }
    // 6: the four-finger press.
    {
        std::lock_guard guard(TouchMonitor::lock);
        TouchMonitor::clickDuringTouch = true;
    }
    if (padClickLane && padGestureStyle != "tap") {
        const int cluster = TouchMonitor::landingCluster(true);
        const int peak = TouchMonitor::touchPeak();
        if (cluster != peak)
            DebugLog::write("[PADCLICK] landing cluster " + std::to_string(cluster) + " (peak " +
                            std::to_string(peak) + ")");
        if (cluster >= 4) {
            bool moved = false;
            {
                std::lock_guard guard(TouchMonitor::lock);
                moved = TouchMonitor::movedDuringTouch;
            }
            if (moved) {
                DebugLog::write(
                    "[PADCLICK] drag veto — a finger travelled since landing; click passes "
                    "through");
            } else {
                padClickHeld = true;
                consumedLastMouseDown = false;
                DebugLog::write(std::string("[PADCLICK] click → ") + laneName(*padClickLane) +
                                " fingers=" + std::to_string(cluster) +
                                " menuOpen=" + (menuIsOpen() ? "true" : "false"));
                fireOpen(*padClickLane, MenuOpener::pad(), "");
                return true;
            }
        }
    }
    // 7
    if (!menuIsOpen()) {
        consumedLastMouseDown = false;
        return false;
    }
    // 8: the open ring.
    if (inPassThroughZone(point, false)) {
        consumedLastMouseDown = false;
        return false;
    }
    const platform::Rect hit = menuHitFrame();
    const platform::Rect card = surfaces().windowCardFrame;
    const bool onCard = card.contains(point);
    const bool inside = hit.contains(point) || onCard;
    if (onCard) DebugLog::write("[WINPICK] click on the card → inside");
    DebugLog::write([&] {
        const Surfaces s = surfaces();
        return text(
            "[CLICK] leftMouseDown menuOpen=true inside=%s screenPt=(%.0f,%.0f) "
            "panelFrame=%s zones=[legend %s, toggles %s]",
            inside ? "true" : "false", point.x, point.y, pointerRectText(hit).c_str(),
            pointerRectText(s.legendFrame).c_str(), pointerRectText(s.togglesFrame).c_str());
    });
    if (inside) {
        if (panelHasHardPress.load() && !editModeActive.load() && !confirmActive.load()) {
            consumedLastMouseDown = false;
            return false;
        }
        consumedLastMouseDown = true;
        onMain([point](HotkeyManager& self) {
            if (self.onPanelMouseDown) self.onPanelMouseDown(point);
        });
        return true;
    }
    onMain([point](HotkeyManager& self) {
        if (self.onOutsideMouseDown) self.onOutsideMouseDown(point);
    });
    consumedLastMouseDown = stickyArmed.load();
    return consumedLastMouseDown;
}

void HotkeyManager::pressureAndGestures(const Event& event) {
    if (event.type == EventType::pressure) {
        if (!menuIsOpen()) return;
        const int stage = static_cast<int>(event.pressureStage);
        onMain([stage](HotkeyManager& self) {
            if (self.onPressureStage) self.onPressureStage(stage);
        });
    } else if (event.type == EventType::gesture) {
        if (padGestureStyle == "press" || !padClickLane) return;
        std::array<platform::GestureTouch, Event::kMaxTouches> touching{};
        std::size_t count = 0;
        for (const auto& touch : event.gestureTouches())
            if (touch.touching()) touching[count++] = touch;
        if (count < 3) return;
        {
            std::lock_guard guard(TouchMonitor::lock);
            ++TouchMonitor::burstGestureFrames;
        }
        TouchMonitor::noteTouches({touching.data(), count});
    }
}

bool HotkeyManager::pointerTail(const Event& event, Point point, bool& swallow) {
    const EventType type = event.type;
    swallow = true;
    // 1: the undo pill.
    if (undoWindowActive.load() &&
        (type == EventType::mouseMoved || type == EventType::leftMouseDown)) {
        const platform::Rect pill = surfaces().undoPillFrame;
        if (!pill.isEmpty()) {
            const bool inside = pill.contains(point);
            if (type == EventType::mouseMoved && inside != undoPillHovered) {
                undoPillHovered = inside;
                onMain([inside](HotkeyManager& self) {
                    if (self.onUndoHover) self.onUndoHover(inside);
                });
            } else if (type == EventType::leftMouseDown && inside) {
                onMain([](HotkeyManager& self) {
                    if (self.onUndoCancel) self.onUndoCancel();
                });
                return true;
            }
        }
    }
    // 2, 3: the right button.
    if (type == EventType::rightMouseUp && consumedLastRightMouseDown) {
        consumedLastRightMouseDown = false;
        return true;
    }
    if (type == EventType::rightMouseDown) {
        voidHeldModifier("right click while held", false);
        if (auto frame = sidePanelFrameForTap(); frame && !frame->contains(point)) {
            consumedLastRightMouseDown = true;
            setSidePanelFrameForTap(std::nullopt);
            DebugLog::write("[SIDEPANEL] outside right-click swallowed → close");
            onMain([](HotkeyManager&) { TriggerHooks::hideSidePanel(); });
            return true;
        }
        if (hyperFingerClickBound(2)) {
            consumedLastRightMouseDown = true;
            DebugLog::write("[HYPERTAP] right click swallowed (hyper held, 2-finger tap bound)");
            return true;
        }
        if (const int peak = TouchMonitor::touchPeak(); peak >= 3) {
            consumedLastRightMouseDown = true;
            DebugLog::write("[RCLICK] swallowed — " + std::to_string(peak) +
                            " contacts in the last " + "250" +
                            "ms (multi-finger gesture, not a two-finger tap)");
            return true;
        }
        consumedLastRightMouseDown = false;
        if (menuIsOpen() && !inPassThroughZone(point, false) && menuHitFrame().contains(point)) {
            consumedLastRightMouseDown = true;
            DebugLog::write("[RCLICK] tap received inside panel");
            onMain([point](HotkeyManager& self) {
                if (self.onPanelRightMouseDown) self.onPanelRightMouseDown(point);
            });
            return true;
        }
    }
    // 4: a dial drag outlived its dial.
    if (!dialOpenForTap.load() && dialDrag) dialDrag.clear();
    // 5: a strip being torn off.
    if (stripTearActive.load()) {
        if (type == EventType::keyDown && event.keyCode == kEscapeKey) {
            stripTearActive = false;
            consumedLastMouseDown = false;
            onMain([](HotkeyManager&) { TriggerHooks::stripTearCancelled(); });
            return true;
        }
        if (type == EventType::leftMouseDragged) {
            onMain([point](HotkeyManager&) { TriggerHooks::stripTearMoved(point); });
            swallow = false;
            return true;
        }
        if (type == EventType::leftMouseUp) {
            stripTearActive = false;
            consumedLastMouseDown = false;
            onMain([](HotkeyManager&) { TriggerHooks::stripTearEnded(); });
            return true;
        }
    }
    // 6: left drags.
    if (type == EventType::leftMouseDragged) {
        if (folderPressActive.load()) {
            onMain([point](HotkeyManager& self) {
                if (self.onPanelMouseDragged) self.onPanelMouseDragged(point);
            });
            swallow = false;
            return true;
        }
        if (cornerDrag.follow(point, kDragSlop)) {
            onMain([point](HotkeyManager&) { TriggerHooks::cornerDialDragMoved(point); });
            return true;
        }
        if (dialDrag.follow(point, kDragSlop)) {
            onMain([point](HotkeyManager&) { TriggerHooks::dialDragMoved(point); });
            return true;
        }
        if (menuIsOpen() && editModeActive.load()) {
            if (consumedLastMouseDown) {
                onMain([point](HotkeyManager& self) {
                    if (self.onPanelMouseDragged) self.onPanelMouseDragged(point);
                });
                return true;
            }
            DebugLog::write("[EDITDRAG] dragged NOT consumed — consumedLastMouseDown=false");
        }
        ptrDragCount.fetch_add(1);
        if (controlHeld && !flickOpened) voidHeldModifier("drag while held", false);
        swallow = false;
        return true;
    }
    // 7: the left release.
    if (type == EventType::leftMouseUp) {
        if (const std::optional<bool> corner = cornerDrag.end()) {
            const bool moved = *corner;
            onMain([point, moved](HotkeyManager&) {
                TriggerHooks::cornerDialDragEnded(point, moved);
            });
            return true;
        }
        if (const std::optional<bool> dial = dialDrag.end()) {
            const bool clicked = !*dial;
            onMain([clicked](HotkeyManager&) { TriggerHooks::dialDragEnded(clicked); });
            return true;
        }
        if (padClickHeld) {
            padClickHeld = false;
            if (padClickLane) {
                DebugLog::write(std::string("[PADCLICK] release → ") + laneName(*padClickLane));
                fireRelease(*padClickLane, false);
            }
            return true;
        }
        if (editModeActive.load())
            DebugLog::write(std::string("[EDITDRAG] leftMouseUp editMode consumed=") +
                            (consumedLastMouseDown ? "true" : "false"));
        if (consumedLastMouseDown) {
            consumedLastMouseDown = false;
            onMain([point](HotkeyManager& self) {
                if (self.onPanelMouseUp) self.onPanelMouseUp(point);
            });
            return true;
        }
        swallow = false;
        return true;
    }
    return false;
}

std::optional<Event> HotkeyManager::pointerMove(const Event& event, Point point) {
    ptrMoveCount.fetch_add(1);
    recordPtrace(event);
    if (capsHeld && capsAloneOpens) capsFlickMoved(event);
    if (modifierFlick(event)) return event;
    Probes::trailMark(0, point);
    // The notices, each only when someone listens; nothing is handed over when nobody does.
    const double now = engine::uptime();
    const bool trail = now - trailProbeStamp > 2;
    if (trail) trailProbeStamp = now;
    const bool notices = moveNoticesSet.load() > 0;
    const bool open = menuIsOpen();
    if (!notices && !trail && !open) return event;
    PendingMove move;
    move.point = point;
    move.location = event.location;
    move.dx = static_cast<double>(event.deltaX);
    move.dy = static_cast<double>(event.deltaY);
    move.notices = notices;
    move.trail = trail;
    move.mark = platform::TapAnswers::shared().letGoMark();
    if (open) {
        const double at = event.timestamp != 0 ? event.timestamp : now;
        move.panelDate = platform::Clock::shared().now().secondsSince1970 + (at - now);
    }
    bool post = false;
    bool alone = false;
    {
        std::lock_guard guard(moves_.lock);
        PendingMove& waiting = moves_.move;
        if (!moves_.posted) {
            waiting = move;
            moves_.posted = post = true;
        } else if (!moves_.sealed) {
            // The newest point wins; the deltas of the moves it replaces add up.
            move.dx += waiting.dx;
            move.dy += waiting.dy;
            move.notices = move.notices || waiting.notices;
            move.trail = move.trail || waiting.trail;
            waiting = move;
        } else {
            alone = true;
        }
    }
    if (post)
        platform::MainQueue::async([id = engineId_] { deliverMoves(id); });
    else if (alone)
        // Behind another hand-off: a block of its own keeps the order.
        platform::MainQueue::async([weak = Weak(life_), move]() {
            auto deliver = [&move](HotkeyManager& self) { self.deliverMove(move); };
            withEngine(weak, deliver);
        });
    return event;
}

void HotkeyManager::deliverMove(const PendingMove& move) {
    // A ring closed from here (a pill picked by moving over it, a flick) answers the newest move
    // the block carries.
    platform::TapAnswers& answers = platform::TapAnswers::shared();
    answers.beginAnswering(move.mark);
    const Point point = move.point;
    if (move.notices || move.trail) {
        if (onAnyMouseMoved) onAnyMouseMoved(point);
        if (move.trail)
            DebugLog::write([&] {
                return text("[TRAIL] tap: hook=%s self=%p", onTrailMove ? "SET" : "nil",
                            static_cast<void*>(this));
            });
        if (onCornerMove) onCornerMove(point);
        if (onTrailMove) onTrailMove(move.location, move.dx, move.dy);
        if (onDialMove) onDialMove(point);
        if (onStripMove) onStripMove(point);
    }
    if (move.panelDate && onPanelMouseMoved) onPanelMouseMoved(point, *move.panelDate);
    answers.endAnswering();
}

std::optional<Event> HotkeyManager::scroll(const Event& event, Point point) {
    const bool momentum = event.scrollMomentumPhase != 0;
    const double delta = static_cast<double>(event.scrollPointDelta);
    if (!momentum) voidHeldModifier("scroll while held", false);
    const platform::Rect dialFace = TriggerHooks::dialFaceFrame();
    const bool dialOpen = dialOpenForTap.load() && !dialFace.isEmpty();
    // The open dial panel stands over a corner dial: over its face, the scroll is the panel's.
    const bool overDial = dialOpen && pointerWithinFace(point, dialFace);
    if (overDial && onDialScroll(momentum, delta, point)) return std::nullopt;
    if (onCornerScroll(momentum, delta, point)) return std::nullopt;
    if (dialOpen && !overDial && onDialScroll(momentum, delta, point)) return std::nullopt;
    if (menuIsOpen() && menuHitFrame().contains(point) && !inPassThroughZone(point, true)) {
        onMain([delta, momentum](HotkeyManager& self) {
            if (self.onPomodoroScroll) self.onPomodoroScroll(delta, momentum);
        });
        return std::nullopt;
    }
    return event;
}

}  // namespace kestramond
