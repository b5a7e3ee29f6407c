// The body of the event tap: the order of work for every event and the keyboard paths (key
// press, key release, modifier change). The pointer, scroll, gesture and pressure steps pass the
// event on here.
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/UserNotice.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "Kestramond/usage/ActionRecorder.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Kestramond/windows/CustomCursor.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "KestramondCore/kinds/DialKeys.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/input/EventSource.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

using platform::Event;
using platform::EventType;

using engine::uptime;

constexpr std::uint64_t kFour = ModifierFlags::hyper;  // Command, Control, Option, Shift
constexpr std::uint16_t kKeyS = 1, kKeyR = 15, kKey3 = 20, kComma = 43, kSlash = 44, kKeyM = 46,
                        kEscape = 53;
constexpr double kFocusNoteSeconds = 1;
constexpr double kSettingsAfterClose = 0.3;
constexpr const char* kSymbol = "info.circle";

int modifierCount(std::uint64_t flags) {
    return __builtin_popcountll(flags & kFour);
}

bool isPointerMove(EventType type) {
    return type == EventType::mouseMoved || type == EventType::leftMouseDragged ||
           type == EventType::rightMouseDragged || type == EventType::otherMouseDragged;
}

// The point in screen coordinates (origin bottom left), as the application takes it.
platform::Point flipped(platform::Point p) {
    return {p.x, ScreenSpace::primaryHeight() - p.y};
}

void toast(const std::string& message, double hold) {
    UserNotice::plain(message, kSymbol, hold);
}

}  // namespace

std::optional<Event> HotkeyManager::handleEvent(Event event) {
    const EventType type = event.type;
    const bool own = event.sourceUserData == kOwnEventMarker;
    const bool keyEvent = type == EventType::keyDown || type == EventType::keyUp;

    // 2: the pointer notes run even while paused.
    if (isPointerMove(type)) {
        notePointerEvent(event);
        noteGlideHandDelta(event);
        probeDisplayCrossing(event);
        if (CustomCursor::dialTurnHiddenForTap.load() &&
            std::abs(event.deltaX) + std::abs(event.deltaY) >= 2) {
            CustomCursor::dialTurnHiddenForTap.store(false);
            onMain([](HotkeyManager&) { CustomCursor::dialHold().release("the pointer moved"); });
        }
    }
    // 3
    if (paused.load()) return event;
    // 4
    if (type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
        type == EventType::keyDown || type == EventType::scrollWheel ||
        type == EventType::otherMouseDown)
        altKeyTap.reset();
    // 5
    if (keyEvent) {
        bool goOn = false;
        auto decided = keyboardPreamble(event, own, goOn);
        if (!goOn) return decided;
    }
    const platform::Point point = flipped(event.location);
    // 6: a window over the open ring takes its own pointer events.
    if (menuIsOpen() && !keyEvent && coverPasses(event, point)) return event;
    // 7: the hub double click.
    if (type == EventType::leftMouseDown) {
        if (menuIsOpen()) {
            const double since = uptime() - menuOpenedAt.load();
            if (since < 0.3)
                DebugLog::write([&] {
                    return text("[DOOR] click %.0f ms after the open srcPid=%lld fingers=%d",
                                since * 1000, static_cast<long long>(event.sourcePid),
                                TouchMonitor::fingersDown.load());
                });
        } else if (hubClose) {
            HubClose note = *hubClose;
            hubClose.reset();
            const double since = uptime() - note.at;
            const double distance =
                std::hypot(event.location.x - note.point.x, event.location.y - note.point.y);
            if (since >= 0 && since <= kTapAgainSeconds && distance <= note.radius) {
                swallowNextLeftUp = true;
                DebugLog::write([&] {
                    return text(
                        "[CLICK] hub double click %.0f ms apart → %s reopens with the "
                        "alternates on",
                        since * 1000, laneName(note.lane));
                });
                openLocked(note.lane, MenuOpener::other(), true);
                return std::nullopt;
            }
        }
        leftButtonDown = true;
    } else if (type == EventType::leftMouseUp) {
        leftButtonDown = false;
        if (swallowNextLeftUp) {
            swallowNextLeftUp = false;
            return std::nullopt;
        }
    }
    // 8: the hyper stamp.
    if (hyperKeyEnabled.load() && capsHeld && hyperMouse.covers(static_cast<int>(type))) {
        hyperUsedAsModifier = true;
        event.flags |= hyperMask;
    }
    // 9: notices.
    if (type == EventType::flagsChanged) {
        liveModifierRaws.store(event.flags);
        DebugLog::write([&] {
            return text("[FLAGS-IN] flags=%llx menuOpen=%s caps=%s",
                        static_cast<unsigned long long>(event.flags),
                        menuIsOpen() ? "true" : "false", capsHeld ? "true" : "false");
        });
        const bool shift = (event.flags & ModifierFlags::shift) != 0;
        if (shift != shiftWasHeld) {
            shiftWasHeld = shift;
            if (menuIsOpen())
                onMain([shift](HotkeyManager& self) {
                    if (self.onShiftChanged) self.onShiftChanged(shift);
                });
        }
        keyProbe(event, "flags");
    } else if (type == EventType::keyDown) {
        if (!own) {
            const bool commandOrControl =
                (event.flags & (ModifierFlags::command | ModifierFlags::control)) != 0;
            onMain([commandOrControl](HotkeyManager& self) {
                if (self.onAnyKeyDown) self.onAnyKeyDown(commandOrControl);
            });
        }
        keyProbe(event, "keyDown");
    } else if (type == EventType::leftMouseDown || type == EventType::rightMouseDown ||
               type == EventType::leftMouseUp || type == EventType::rightMouseUp) {
        const bool down = type == EventType::leftMouseDown || type == EventType::rightMouseDown;
        onMain([down](HotkeyManager& self) {
            if (self.onAnyClick) self.onAnyClick(down);
        });
    }
    // 10: the gesture lab follows a stroke while its chord is held; the event goes on.
    if (GestureLab::shared().enabled() && gestureLabChord) {
        if (type == EventType::keyDown && event.keyCode == gestureLabChord->keyCode &&
            (event.flags & kFour) == gestureLabChord->modifiers) {
            if (!gestureLabHeld) {
                gestureLabHeld = true;
                GestureLab::shared().begin(point);
            }
        } else if ((type == EventType::mouseMoved || type == EventType::leftMouseDragged) &&
                   gestureLabHeld) {
            GestureLab::shared().sample(point);
        } else if (type == EventType::keyUp && event.keyCode == gestureLabChord->keyCode &&
                   gestureLabHeld) {
            gestureLabHeld = false;
            GestureLab::shared().end();
        }
    } else {
        gestureLabHeld = false;
    }
    // 11: the annotate key.
    if (keyEvent && event.keyCode == kSlash) {
        const bool down = type == EventType::keyDown;
        if (menuIsOpen() && editorFrames().empty()) {
            if (down != annotateHeld) {
                annotateHeld = down;
                if (onAnnotate) onAnnotate(down);
            }
            return std::nullopt;
        }
        if (annotateHeld) {
            annotateHeld = false;
            if (onAnnotate) onAnnotate(false);
        }
    }
    // 12: screenshot chords are reported and still reach the system.
    if (type == EventType::keyDown) {
        bool screenshot = false;
        withRingKeys([&](RingKeyState&) {
            for (const auto& chord : screenshotChords_)
                if (chord.keyCode == event.keyCode &&
                    (chord.modifiers & kFour) == (event.flags & kFour))
                    screenshot = true;
        });
        if (screenshot) {
            const bool instant = event.keyCode == kKey3;
            onMain([instant](HotkeyManager& self) {
                if (self.onScreenshotChord) self.onScreenshotChord(instant);
            });
        }
    }
    // 13: quick look.
    if (type == EventType::quickLook) {
        const bool bound = hyperFingerClickBound(3);
        DebugLog::write(std::string("[LOOKUP] quickLook event seen — ") +
                        (bound ? "swallowed (hyper + 3 fingers bound)" : "passed"));
        if (bound) return std::nullopt;
    }
    // 14: the left press.
    if (type == EventType::leftMouseDown && leftPress(event, point)) return std::nullopt;
    // 15: pressure and gestures.
    pressureAndGestures(event);
    // 16: the undo pill, the right button, strip tears, drags and the left release.
    if (bool swallow = false; pointerTail(event, point, swallow))
        return swallow ? std::nullopt : std::optional<Event>(event);
    // 17: by type.
    switch (type) {
        case EventType::mouseMoved:
            return pointerMove(event, point);
        case EventType::scrollWheel:
            return scroll(event, point);
        case EventType::keyUp:
            return keyReleasePath(event, own);
        case EventType::flagsChanged:
            // A modifier this program pressed or let go (around a key it posted, where the
            // desktop posts the keyboard's own presses) is none of the user's: it neither taps,
            // holds nor joins a press of a trigger's key.
            if (own) return event;
            alternatesKeyEdge(event.flags);
            modifierEdge(event.flags);
            return event;
        case EventType::keyDown:
            if (own) return event;
            return keyPressPath(event);
        default:
            return event;
    }
}

void HotkeyManager::keyProbe(const Event& event, const char* what) {
    if (modifierCount(event.flags) < 3) return;
    if (!DebugLog::probeChannels().contains("KEYPROBE")) return;
    DebugLog::write([&] {
        return text(
            "[KEYPROBE] %s kc=%u flags=%llx userData=%lld srcPid=%lld", what,
            static_cast<unsigned>(event.keyCode), static_cast<unsigned long long>(event.flags),
            static_cast<long long>(event.sourceUserData), static_cast<long long>(event.sourcePid));
    });
}

std::optional<Event> HotkeyManager::keyboardPreamble(Event& event, bool own, bool& goOn) {
    const bool down = event.type == EventType::keyDown;
    goOn = false;
    // 1: the remapped hyper key.
    if ((capsTriggerEnabled.load() || hyperKeyEnabled.load()) &&
        event.keyCode == HyperKeySpec::targetKeyCode && !own) {
        capsKey(event, down);
        return std::nullopt;
    }
    // 2: keyboard focus left the open ring.
    if (menuIsOpen() && keysLeftTheRing() && !ringKeyStaysWithRing(event, !down)) {
        if (down) ringOwedKeyUps.unclaimedDown(event.keyCode, event.autorepeat != 0);
        const double now = uptime();
        if (down && now - focusNotedAt >= kFocusNoteSeconds) {
            focusNotedAt = now;
            DebugLog::write("[FOCUS] key passed through — the ring is open but not key");
        }
        return event;
    }
    // 3: the dial keys.
    if (!own) {
        if (!down && dialOwedKeyUps.erase(event.keyCode) > 0) return std::nullopt;
        if (down && !menuIsOpen() && dialOpenForTap.load()) {
            auto step = DialKeys::turn(event.keyCode, event.flags);
            const bool closes = DialKeys::closes(event.keyCode, event.flags);
            const platform::Rect face = TriggerHooks::dialFaceFrame();
            if (!face.isEmpty() && (step || closes)) {
                const double now = uptime();
                const bool onItsWay =
                    withRingKeys([&](RingKeyState& state) { return state.gate.isOn(now); });
                if (!onItsWay && TriggerHooks::dialSwipeReaches(flipped(event.location))) {
                    dialOwedKeyUps.insert(event.keyCode);
                    onMain([step](HotkeyManager&) {
                        if (step)
                            TriggerHooks::dialKeyTurn(*step);
                        else
                            TriggerHooks::dialClose();
                    });
                    return std::nullopt;
                }
            }
        }
    }
    goOn = true;
    return event;
}

std::optional<Event> HotkeyManager::keyReleasePath(Event& event, bool own) {
    const std::uint16_t key = event.keyCode;
    if (own) return event;
    if (arrangeOwedKeyUp == key) {
        arrangeOwedKeyUp.reset();
        return std::nullopt;
    }
    if (claimRingKey(event, false)) return std::nullopt;
    {
        auto hook = navKeyUpHook();
        if (hook) onMain([hook, key](HotkeyManager&) { hook(key); });
    }
    if (hyperKeyEnabled.load() && capsHeld) event.flags |= hyperMask;
    if (pendingTap && pendingTap->keyCode == key) {
        pendingTap->keyUpSeen = true;
        return std::nullopt;
    }
    if (chordAgain && chordAgain->keyCode == key) {
        ChordAgain again = *chordAgain;
        chordAgain.reset();
        const engine::EventTime now = eventNow();
        const double d = engine::secondsBetween(again.downAt, now);
        const std::string name = again.opener.logName();
        const double ms = d * 1000;
        endKeyHoldAlternates(name + " came up");
        if (again.used) {
            DebugLog::write([&] {
                return text("[HYPER] %s up %.0f ms — used while held, nothing more", name.c_str(),
                            ms);
            });
        } else if (!menuIsOpen()) {
            DebugLog::write([&] {
                return text("[HYPER] %s up %.0f ms — its menu left meanwhile, nothing opens",
                            name.c_str(), ms);
            });
        } else if (d >= 0 && d <= kTapMaxSeconds) {
            auto since = sinceLastTap(again.opener, now);
            if (since && *since >= 0 && *since <= kTapAgainSeconds) {
                lastTap.reset();
                DebugLog::write([&] {
                    return text("[HYPER] %s up %.0f ms → double tap: the alternates locked",
                                name.c_str(), ms);
                });
                openLocked(again.lane, again.opener, false);
            } else {
                lastTap = LastTap{again.opener, now};
                DebugLog::write(
                    [&] { return text("[HYPER] %s up %.0f ms → tap: close", name.c_str(), ms); });
                fireOpen(again.lane, again.opener, "");
                fireRelease(again.lane, true);
            }
        } else {
            DebugLog::write([&] {
                return text("[HYPER] %s held %.0f ms — the alternates end, the menu stays",
                            name.c_str(), ms);
            });
        }
        return std::nullopt;
    }
    for (LaneKind lane : laneOrder) {
        LaneState& state = lanes.at(lane);
        if (state.pendingKeyCode != key) continue;
        if (state.pendingPress) {
            const engine::EventTime now = eventNow();
            const double held = engine::secondsBetween(state.pendingPress->at, now);
            if (held >= 0 && held <= kTapMaxSeconds)
                lastTap = LastTap{state.pendingPress->opener, now};
        }
        fireRelease(lane, false);
        return std::nullopt;
    }
    return event;
}

std::optional<Event> HotkeyManager::keyPressPath(Event& event) {
    const std::uint16_t key = event.keyCode;
    const bool autorepeat = event.autorepeat != 0;
    const bool open = menuIsOpen();
    // 1
    ++ptraceKeys;
    ptraceLastKeyT = uptime();
    lastKeyAt = eventNow();
    // 2: arrange keys.
    {
        const std::string typed = typedCharacter(event);
        auto step = ArrangeKeys::step(
            typed.empty() ? std::nullopt : std::optional<std::string>(typed),
            event.flags & ModifierFlags::command, event.flags & ModifierFlags::shift,
            event.flags & ModifierFlags::control, event.flags & ModifierFlags::option,
            open && arranging.load(), ZonePanel::editorKey(), editorOverRing.load());
        if (step) {
            arrangeOwedKeyUp = key;
            if (autorepeat && *step == ArrangeKeys::Step::folderMode) return std::nullopt;
            const ArrangeKeys::Step s = *step;
            onMain([s](HotkeyManager& self) {
                if (self.onArrangeHistoryKey) self.onArrangeHistoryKey(s);
            });
            DebugLog::write(std::string("[TAPKEY] arrange key → ") + ArrangeKeys::name(s));
            return std::nullopt;
        }
    }
    // 3
    if (claimRingKey(event, true)) return std::nullopt;
    // 4
    if (chordAgain && chordAgain->keyCode == key) {
        if (autorepeat) return std::nullopt;
        chordAgain.reset();
    }
    // 5
    if (autorepeat && navHoldKeyForTaps.load() == key) return std::nullopt;
    // 6
    voidHeldModifier("shortcut key", false);
    // 7
    if (hyperKeyEnabled.load() && capsHeld) {
        hyperUsedAsModifier = true;
        event.flags |= hyperMask;
    }
    // 8: built-in chords.
    if (builtInChord(event, autorepeat)) return std::nullopt;
    // 9: key capture for the hotkey recorder.
    {
        auto capture = takeCaptureCallback();
        decltype(capture) detective;
        if (!capture) detective = detectiveHook();
        if (capture) {
            std::uint64_t flags =
                event.flags |
                platform::EventSource::flagsState(platform::EventSource::StateID::combinedSession);
            if (capsTriggerEnabled.load()) {
                if (capsHeld)
                    flags |= ModifierFlags::capsLock;
                else
                    flags &= ~ModifierFlags::capsLock;
            }
            onMain([capture, key, flags](HotkeyManager&) { capture(key, flags); });
            return std::nullopt;
        }
        if (detective && (event.flags & kFour)) {
            const std::uint64_t flags = event.flags;
            onMain([detective, key, flags](HotkeyManager&) { detective(key, flags); });
        }
    }
    // 10: the chord flags.
    std::uint64_t chordFlags =
        (event.flags |
         platform::EventSource::flagsState(platform::EventSource::StateID::combinedSession)) &
        kFour;
    if (capsTriggerEnabled.load() && capsHeld) chordFlags |= ModifierFlags::capsLock;
    if (modifierCount(chordFlags) >= 3 && DebugLog::probeChannels().contains("TRIGPROBE")) {
        DebugLog::write([&] {
            LaneMatch match = matchLanes(key, chordFlags);
            std::string pending;
            for (LaneKind lane : laneOrder)
                if (auto code = lanes.at(lane).pendingKeyCode) {
                    if (!pending.empty()) pending += ",";
                    pending += std::to_string(*code);
                }
            return text("[TRIGPROBE] kc=%u active=%llx match=(%s,%s) pendingKey=[%s] pendingTap=%s",
                        static_cast<unsigned>(key), static_cast<unsigned long long>(chordFlags),
                        match.single ? laneName(*match.single) : "nil",
                        match.double_ ? laneName(*match.double_) : "nil", pending.c_str(),
                        pendingTap ? "true" : "false");
        });
    }
    // 11: the held chord key repeating, and other chord flags during a pending tap.
    for (LaneKind lane : laneOrder)
        if (lanes.at(lane).pendingKeyCode == key) return std::nullopt;
    if (pendingTap && pendingTap->keyCode == key && pendingTap->flags != chordFlags)
        return std::nullopt;
    // 12: usage.
    if (!isLaneChordKey(key) && (chordFlags & kFour) && !autorepeat) {
        UsageObserver::shared().recordChord(key, chordFlags);
        ActionRecorder::shared().observeChord(key, chordFlags);
    }
    // 13: the chord rules.
    if (chordKeyDown(event, chordFlags)) return std::nullopt;
    // 14: no lane.
    const bool fieldHasKeys = ZonePanel::editorKey();
    if (key == kEscape && HotkeyManager::exposeActive.load()) {
        onMain([](HotkeyManager&) { HotkeyManager::exposeActive.store(false); });
        return event;
    }
    if (RingKeys::closesRing(key, open, fieldHasKeys, editorOverRing.load())) {
        onMain([](HotkeyManager& self) {
            if (self.onEscape) self.onEscape();
        });
        return std::nullopt;
    }
    if (key == kEscape && !open && !fieldHasKeys && sidePanelFrameForTap()) {
        setSidePanelFrameForTap(std::nullopt);
        DebugLog::write("[SIDEPANEL] Escape swallowed → close");
        onMain([](HotkeyManager&) { TriggerHooks::hideSidePanel(); });
        return std::nullopt;
    }
    return event;
}

bool HotkeyManager::builtInChord(const Event& event, bool autorepeat) {
    const std::uint16_t key = event.keyCode;
    const std::uint64_t f = event.flags;
    const bool command = f & ModifierFlags::command, option = f & ModifierFlags::option,
               control = f & ModifierFlags::control, shift = f & ModifierFlags::shift;
    if (key == kComma && command && !control && !option && menuIsOpen()) {
        if (autorepeat) return true;
        onMain([](HotkeyManager& self) {
            TriggerHooks::dismissRing(true, "unspecified");
            (void)self;
            platform::MainQueue::asyncAfter(kSettingsAfterClose,
                                            [] { TriggerHooks::showSettings(); });
        });
        return true;
    }
    if ((key == kKeyR || key == kKeyS) && command && option && !control && !shift) {
        if (autorepeat) return true;
        if (key == kKeyR) {
            onMain([](HotkeyManager&) {
                auto& recorder = ActionRecorder::shared();
                if (recorder.isRecording()) {
                    toast("Already recording — ⌥⌘S to stop", 1.4);
                } else {
                    recorder.start();
                    toast("● Recording — ⌥⌘S to stop", 4);
                }
            });
        } else {
            onMain([](HotkeyManager& self) {
                auto& recorder = ActionRecorder::shared();
                if (!recorder.isRecording()) return;
                auto action = recorder.stop();
                if (self.onRecordingFinished) self.onRecordingFinished(action);
            });
        }
        return true;
    }
    if (key == kKeyM && command && option && !control) {
        if (autorepeat) return true;
        if (!shift) {
            dropMark();
        } else {
            const int count = markCount.load();
            if (count < 1) {
                onMain([](HotkeyManager&) { toast("No mark to retract", 1); });
            } else {
                DebugLog::write("[MARK] ✕ RETRACT — ignore mark #" + std::to_string(count));
                onMain([count](HotkeyManager&) {
                    toast("✕ MARK #" + std::to_string(count) + " retracted", 4);
                });
            }
        }
        return true;
    }
    return false;
}

bool HotkeyManager::chordKeyDown(const Event& event, std::uint64_t flags) {
    const std::uint16_t key = event.keyCode;
    const LaneMatch match = matchLanes(key, flags);
    if (!match.single && !match.double_) return false;
    if (event.autorepeat != 0) return true;
    const MenuOpener opener = MenuOpener::chord(key, flags);
    if (pendingTap && pendingTap->keyCode == key && pendingTap->flags == flags) {
        const LaneKind lane = pendingTap->double_;
        pendingTap.reset();
        DebugLog::write(std::string("[TAP2] second tap → fire ") + laneName(lane));
        lastTrigFlags = lastKeyTrigFlags = flags;
        fire(lane, key, opener);
        return true;
    }
    if (!match.single || match.double_) {
        startPendingTap(key, flags, match);
        return true;
    }
    const LaneKind lane = *match.single;
    const engine::EventTime now = eventNow();
    if (menuIsOpen() && menuOpenedBy() == opener) {
        chordAgain = ChordAgain{key, opener, lane, now, false};
        DebugLog::write("[HYPER] " + opener.logName() +
                        " again over the menu it opened — its release decides");
        const AlternatesDoors doors = altDoors();
        if (doors.holdOpens(true)) {
            armHeldAlternates(HeldAlternates::key(key),
                              opener.logName() + " held again over its menu", doors.holdKeeps(true),
                              [key](HotkeyManager& self) {
                                  return self.chordAgain && self.chordAgain->keyCode == key &&
                                         !self.chordAgain->used && self.menuIsOpen();
                              });
        }
        return true;
    }
    if (auto since = sinceLastTap(opener, now);
        since && *since >= 0 && *since <= kTapAgainSeconds) {
        lastTap.reset();
        openLocked(lane, opener, false);
        return true;
    }
    lastTrigFlags = lastKeyTrigFlags = flags;
    fire(lane, key, opener);
    return true;
}

// ---- The members the hyper and ring-key rules build on ----

}  // namespace kestramond
