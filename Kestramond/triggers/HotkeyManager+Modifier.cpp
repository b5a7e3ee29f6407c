// Bound modifier keys on the tap: a press alone is a tap (the lane opens parked), a second tap
// soon after reopens it with the alternates locked, a hold shows the chooser strip after 1 s,
// and anything else joining the press makes it a chord that opens nothing.
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/triggers/EngineClock.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TriggerHooks.h"
#include "KestramondCore/guides/TriggerTimingGuide.h"
#include "KestramondCore/input/ModifierChooser.h"
#include "KestramondCore/kinds/DialStep.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

using engine::uptime;

constexpr std::uint64_t kModifierBits = 0x1E0000;

bool allIn(std::uint64_t mask, std::uint64_t flags) {
    return (mask & flags) == mask;
}

}  // namespace

void HotkeyManager::setControlHeld(bool held) {
    // The end of a press ends its timing guide.
    if (controlHeld && !held) TriggerHooks::endTimingGuide("released");
    controlHeld = held;
}

bool HotkeyManager::dialLive() {
    return dialOpenForTap.load() || !TriggerHooks::cornerDialHotFrame().isEmpty();
}

void HotkeyManager::modifierEdge(std::uint64_t flags) {
    const std::uint64_t w = flags & ModifierTrigger::watched;
    const bool hyperRows = hyperKeyEnabled.load() && !hyperLanes.empty();
    if (!modifierLanes.empty() || hyperRows) {
        // 2: the held reveal ends when its key comes up.
        if (keyHoldAlternates && keyHoldAlternates->kind == HeldAlternates::Kind::modifier &&
            (keyHoldAlternates->flags & ~w) != 0)
            endKeyHoldAlternates("the key came up");
        // 3: the dial's fine chord.
        const bool live = dialLive();
        const bool dialChord = DialStep::dialOwnsChord(flags, live);
        if (dialChord && (controlHeld || heldModifier)) {
            DebugLog::write(std::string("[CTRLKEY] ⌥⇧ over a live dial (") +
                            (dialOpenForTap.load() ? "wheel" : "corner") +
                            ") — the dial's fine chord, no menu key");
            voidHeldModifier("⌥⇧ over a live dial", false);
        }
        // 4, 5: the pressed row.
        const bool viaHyper = hyperKeyEnabled.load() && capsHeld;
        static const std::vector<BoundModifier> noRows;
        const std::vector<BoundModifier>& rows =
            viaHyper ? (hyperModifierOpens ? hyperLanes : noRows) : modifierLanes;
        auto find = [&](const std::vector<BoundModifier>& list) -> std::optional<BoundModifier> {
            if ((w & ~lastKeyTrigFlags) == 0) return std::nullopt;
            for (const auto& row : list)
                if (row.mask == w) return row;
            return std::nullopt;
        };
        std::optional<BoundModifier> found;
        bool latent = false;
        if (!dialChord && !controlHeld) {
            found = find(rows);
            if (!found && !viaHyper && hyperKeyEnabled.load() && hyperModifierOpens) {
                found = find(hyperLanes);
                latent = found.has_value();
            } else if (!found && viaHyper && !hyperModifierOpens) {
                if (auto refused = find(hyperLanes))
                    DebugLog::write("[HYPER] Caps Lock + " + refused->id +
                                    " — \"With a modifier\" is off: the key is the app's");
            }
        }
        // 6
        std::optional<BoundModifier> candidate = heldModifier;
        if (!candidate && found) {
            candidate = *found;
            candidate->mask = w;
        }
        const bool isDown = candidate && allIn(candidate->mask, w);
        const bool wasDown = candidate && allIn(candidate->mask, lastKeyTrigFlags);
        // 7: the key of a parked flick came up.
        if (flickParkedKey && (flickParkedKey->mask & ~w) != 0) {
            const std::string id = flickParkedKey->id;
            flickParkedKey.reset();
            DebugLog::write("[CTRLKEY] " + id +
                            " up after a parked flick open — the ring decides (FlickSession)");
            onMain([](HotkeyManager& self) {
                if (self.onFlickKeyUp) self.onFlickKeyUp();
            });
        }
        // 8
        DebugLog::write([&] {
            int x = -1, y = -1;
            if (auto at = platform::Pointer::shared().eventLocation()) {
                x = static_cast<int>(at->x);
                y = static_cast<int>(at->y);
            }
            const std::string held =
                heldModifier ? heldModifier->id : (controlHeld ? std::string("?") : "no");
            return text(
                "[CTRLKEY] edge trig=%llu last=%llu pressed=%s%s%s held=%s menuOpen=%s "
                "lanes=%zu ptrCG=(%d,%d)",
                static_cast<unsigned long long>(w), static_cast<unsigned long long>(lastTrigFlags),
                found ? found->id.c_str() : "nil", viaHyper && found ? " hyper" : "",
                latent ? " latent" : "", held.c_str(), menuIsOpen() ? "true" : "false",
                modifierLanes.size(), x, y);
        });
        if (!controlHeld && found) {
            modifierPress(*found, w, viaHyper, latent);
        } else if (controlHeld && isDown && w != candidate->mask) {
            // 10: another watched modifier joined.
            const std::optional<std::string> id =
                heldModifier ? std::optional<std::string>(heldModifier->id) : std::nullopt;
            const std::string lane = heldModifier ? heldModifier->lane : std::string();
            setControlHeld(false);
            heldModifier.reset();
            if (holdWork) holdWork->cancel();
            holdWork.reset();
            if (flickOpened && id) {
                flickOpened = false;
                DebugLog::write("[CTRLKEY] chord after the flick (" + *id + ") → release");
                if (auto kind = laneKind(lane)) fireRelease(*kind, false);
            } else {
                DebugLog::write("[CTRLKEY] chord (" + id.value_or("?") + ") — nothing opened");
            }
        } else if (controlHeld && wasDown && !isDown && heldModifier) {
            modifierReleaseVerdict();
        }
    }
    // 12
    lastModFlags = flags & kModifierBits;
    lastTrigFlags = w;
    lastKeyTrigFlags = w;
}

void HotkeyManager::modifierPress(const BoundModifier& row, std::uint64_t w, bool viaHyper,
                                  bool latent) {
    const std::string id = row.id;
    heldModifier = BoundModifier{id, w, row.lane};
    setControlHeld(true);
    holdFired = false;
    pressShowedAlternates = false;
    pressHyper = viaHyper;
    pressLatent = latent;
    pressUsedByRing = false;
    if (viaHyper) {
        hyperUsedAsModifier = true;
        DebugLog::write("[HYPER] Caps Lock + " + id + " down → " + row.lane +
                        "'s key — the single key's grammar decides");
    }
    if (latent)
        DebugLog::write("[HYPER] " + id + " down — only Caps Lock gives it a menu: it waits " +
                        "250" + " ms for Caps Lock");
    controlDownAt = eventNow();
    // Held again over its own ring (or Option over a strip): the alternates.
    const bool menuOpen = menuIsOpen();
    const AlternatesDoors doors = altDoors();
    if (doors.holdOpens(menuOpen)) {
        const std::optional<MenuOpener> openedBy = menuOpenedBy();
        const bool stripFocused = TriggerHooks::pointerInsideAStrip();
        if (ModifierTap::heldKeyTurns(id, menuOpen, openedBy, stripFocused)) {
            armHeldAlternates(HeldAlternates::modifier(w),
                              id + " held " + (menuOpen ? "again over its menu" : "over a strip"),
                              doors.holdKeeps(menuOpen), [id, menuOpen](HotkeyManager& self) {
                                  const bool keep = self.controlHeld && self.heldModifier &&
                                                    self.heldModifier->id == id &&
                                                    self.menuIsOpen() == menuOpen &&
                                                    !self.flickOpened;
                                  if (keep) self.flickSpent = true;
                                  return keep;
                              });
        }
    }
    // The flick's start.
    flickAnchorCG = platform::Pointer::shared().eventLocation();
    if (!flickAnchorCG) flickAnchorCG = trustedPointerCG.load();
    flickFirstMoveAt.reset();
    flickOpened = false;
    flickTooSlow = false;
    flickSpent = swipeSpentAtPress(*heldModifier);
    beginPressGuide();
    // Why this press cannot swipe.
    const char* why = nullptr;
    if (!pressOpeners().swipe)
        why = " pressed — hold-and-flick is switched off";
    else if (leftButtonDown)
        why = " pressed while a mouse button is down — the drag's chord, no flick";
    else if (menuOpen)
        why = " pressed over an open menu — the ring's key, no flick";
    else if (DialStep::pressSkipsSwipe(id.c_str(), dialLive()))
        why = " pressed over a live dial — half of its fine chord, no quick swipe";
    if (why) DebugLog::write("[CTRLKEY] " + id + why);
    // The hold check: the configuration is read on main, the press members on the tap thread.
    if (holdWork) holdWork->cancel();
    Delayed delayed;
    platform::MainQueue::asyncAfter(
        ModifierChooser::holdToChoose, [weak = Weak(life_), flag = delayed.cancelled, id] {
            if (flag->load()) return;
            const bool chooserOn = ConfigManager::shared().config().modifierHoldChooser;
            auto hop = [&](HotkeyManager& self) {
                self.onTap([flag, id, chooserOn](HotkeyManager& engine) {
                    if (!flag->load()) engine.modifierHoldCheck(id, chooserOn);
                });
            };
            withEngine(weak, hop);
        });
    holdWork = delayed;
}

void HotkeyManager::modifierHoldCheck(const std::string& id, bool chooserOn) {
    if (!controlHeld || !heldModifier || heldModifier->id != id) return;
    if (menuIsOpen()) {
        DebugLog::write("[CTRLKEY] held " + id + " over an open menu — no strip");
        return;
    }
    if (pressLatent && !pressHyper) return;
    if (!chooserOn) {
        DebugLog::write("[CTRLKEY] held " + id + " — the chooser strip is off (Debug tab)");
        return;
    }
    holdFired = true;
    DebugLog::write("[CTRLKEY] held " + std::string("1000") + " ms alone (" + id +
                    ") → chooser strip");
    onMain([id](HotkeyManager& self) {
        if (self.onModifierHold) self.onModifierHold(id);
    });
}

void HotkeyManager::modifierReleaseVerdict() {
    const std::string id = heldModifier->id;
    const std::optional<LaneKind> lane = laneKind(heldModifier->lane);
    setControlHeld(false);
    heldModifier.reset();
    if (holdWork) holdWork->cancel();
    holdWork.reset();
    const double held = engine::secondsBetween(controlDownAt, eventNow());
    const double ms = held * 1000;
    if (pressHyper)
        DebugLog::write([&] {
            return text("[HYPER] Caps Lock + %s up %.0f ms — the single key's release decides:",
                        id.c_str(), ms);
        });
    const bool tap = ModifierTap::releaseCountsAsTap(held, pressHyper, pressShowedAlternates);
    pressShowedAlternates = false;
    const double sinceKey = lastKeyAt ? engine::secondsBetween(*lastKeyAt, eventNow()) : -1;
    const char* who = id.c_str();
    if (flickOpened) {
        flickOpened = false;
        DebugLog::write([&] {
            return text("[CTRLKEY] up after the flick %.0f ms (%s) → release fires", ms, who);
        });
        if (lane) fireRelease(*lane, false);
    } else if (pressUsedByRing) {
        pressUsedByRing = false;
        DebugLog::write([&] {
            return text(
                "[CTRLKEY] up %.0f ms (%s) — the ring used this press, nothing opens or "
                "closes",
                ms, who);
        });
    } else if (flickTooSlow) {
        flickTooSlow = false;
        DebugLog::write([&] {
            return text("[CTRLKEY] up %.0f ms after a slow swipe (%s) — nothing opens", ms, who);
        });
    } else if (holdFired) {
        holdFired = false;
        DebugLog::write("[CTRLKEY] up after the hold (" + id + ") — the strip has it");
    } else if (tap && ModifierTap::arrangeTapTogglesInsert(id, arranging.load(), pressHyper)) {
        DebugLog::write([&] {
            return text("[CTRLKEY] tap %.0f ms (%s) — arrange's insert/swap switch, no menu", ms,
                        who);
        });
        onMain([](HotkeyManager& self) {
            if (self.onArrangeInsertTap) self.onArrangeInsertTap();
        });
    } else if (tap && !pressOpeners().tap) {
        const char* reason = pressLatent && !pressHyper ? "only Caps Lock gives this key a menu"
                                                        : "modifier taps are switched off";
        DebugLog::write([&] { return text("[CTRLKEY] tap %.0f ms (%s) — %s", ms, who, reason); });
    } else if (tap && ModifierTap::insideTypingFlow(sinceKey, id, pressHyper)) {
        DebugLog::write([&] {
            return text(
                "[CTRLKEY] tap %.0f ms (%s) only %.0f ms after a keystroke — typing, no "
                "menu",
                ms, who, sinceKey * 1000);
        });
    } else if (tap) {
        if (lane)
            releaseTap(*lane, MenuOpener::key(id), held, "CTRLKEY", id,
                       text(" · sinceKey %.0f ms", sinceKey * 1000));
    } else {
        DebugLog::write(
            [&] { return text("[CTRLKEY] held %.0f ms (%s) — a hold opens nothing", ms, who); });
    }
}

void HotkeyManager::releaseTap(LaneKind lane, const MenuOpener& by, double held,
                               const std::string& tag, const std::string& who,
                               const std::string& note) {
    const engine::EventTime now = eventNow();
    const std::optional<double> gap = sinceLastTap(by, now);
    if (altDoors().doubleTap && gap &&
        ModifierTap::tapRelease(held, *gap) == ModifierTap::TapRelease::doubleTap) {
        lastTap.reset();
        const std::string what =
            menuIsOpen() ? std::string("alternates locked")
                         : std::string(laneName(lane)) + " reopens with the alternates locked";
        DebugLog::write([&] {
            return text("[%s] double tap %.0f ms apart (%s) → %s", tag.c_str(), *gap * 1000,
                        who.c_str(), what.c_str());
        });
        openLocked(lane, by, false);
        return;
    }
    lastTap = LastTap{by, now};
    DebugLog::write([&] {
        return text("[%s] tap %.0f ms (%s) → %s parked%s", tag.c_str(), held * 1000, who.c_str(),
                    laneName(lane), note.c_str());
    });
    fireOpen(lane, by, "tap");
    fireRelease(lane, true);
}

void HotkeyManager::voidHeldModifier(const std::string& why, bool ringOwnsIt) {
    if (!ringOwnsIt) endKeyHoldAlternates(why);
    if (chordAgain && !chordAgain->used) {
        chordAgain->used = true;
        DebugLog::write("[HYPER] " + chordAgain->opener.logName() + " held again — " + why +
                        ": its release closes nothing");
    }
    if (!controlHeld) return;
    if (flickOpened && menuIsOpen()) return;
    setControlHeld(false);
    heldModifier.reset();
    pressUsedByRing = false;
    if (holdWork) holdWork->cancel();
    holdWork.reset();
    DebugLog::write("[CTRLKEY] " + why + " — the press was a chord, nothing opened");
}

bool HotkeyManager::swipeSpentAtPress(const BoundModifier& bound) const {
    if (leftButtonDown || menuIsOpen() || !pressOpeners().swipe) return true;
    return DialStep::pressSkipsSwipe(bound.id.c_str(), dialLive());
}

void HotkeyManager::beginPressGuide() {
    const ModifierTap::Openers openers = pressOpeners();
    const bool show = TriggerTimingGuide::shows(TriggerHooks::timingGuideEnabled(), menuIsOpen(),
                                                leftButtonDown, openers.tap, openers.swipe);
    TriggerHooks::beginTimingGuide(controlDownAt.readAt, show);
}

}  // namespace kestramond
