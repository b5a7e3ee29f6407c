#include "KestramondCore/input/ModifierTap.h"

#include <cmath>

namespace kestramond {

namespace {

// lo <= t <= hi; false for NaN.
bool within(double t, double lo, double hi) {
    return t >= lo && t <= hi;
}

}  // namespace

bool ModifierTap::isTap(double held) {
    return within(held, 0, tapMax);
}

bool ModifierTap::isDoubleTap(double sinceLastTap) {
    return within(sinceLastTap, 0, doubleTapMax);
}

ModifierTap::TapRelease ModifierTap::tapRelease(double held, std::optional<double> sinceLastTap) {
    if (!isTap(held)) return TapRelease::hold;
    if (sinceLastTap && isDoubleTap(*sinceLastTap)) return TapRelease::doubleTap;
    return TapRelease::tap;
}

bool ModifierTap::releaseCountsAsTap(double held, bool capsLock, bool showedAlternates) {
    if (showedAlternates) return false;
    return capsLock ? held >= 0 : isTap(held);
}

bool ModifierTap::releaseOpens(double held, bool altLayerEngaged) {
    return isTap(held) && !altLayerEngaged;
}

bool ModifierTap::alternatesKeySwitches(double held, bool alone, bool menuOpen) {
    return isTap(held) && alone && menuOpen;
}

bool ModifierTap::capsJoinsPress(double sincePress) {
    return sincePress >= 0;
}

bool ModifierTap::hubSecondClickReopens(double sinceClose, double distance, double hubRadius) {
    return within(sinceClose, 0, doubleTapMax) && distance <= hubRadius;
}

bool ModifierTap::clickBelongsToTheOpening(double sinceShow) {
    return sinceShow >= 0 && sinceShow < openingGrace;
}

bool ModifierTap::secondPressWaitsForRelease(const MenuOpener& pressed,
                                             const std::optional<MenuOpener>& openedBy,
                                             bool menuOpen, bool chordHasDouble) {
    return menuOpen && !chordHasDouble && openedBy == pressed;
}

bool ModifierTap::typingGateHolds(std::string_view key) {
    return key == "shift";
}

bool ModifierTap::insideTypingFlow(double sinceLastKey, std::string_view key, bool hyper) {
    return !hyper && key == "shift" && sinceLastKey >= 0 && sinceLastKey < typingGap;
}

bool ModifierTap::arrangeTapTogglesInsert(std::string_view key, bool arranging, bool hyper) {
    return arranging && !hyper && key == "shift";
}

ModifierTap::Openers ModifierTap::openers(bool hyper, bool bareTap, bool bareSwipe,
                                          bool hyperOpens) {
    if (hyper) return {hyperOpens, hyperOpens};
    return {bareTap, bareSwipe};
}

ModifierTap::FlickRead ModifierTap::flickRead(double distance, double sinceFirstMove) {
    if (!std::isfinite(distance) || !std::isfinite(sinceFirstMove)) return FlickRead::notYet;
    if (distance < flickDistance || sinceFirstMove < flickMinTime) return FlickRead::notYet;
    // sinceFirstMove >= flickMinTime > 0 here, so the division is safe.
    if (distance / sinceFirstMove >= flickMinSpeed && sinceFirstMove <= flickWindow)
        return FlickRead::flick;
    return FlickRead::tooSlow;
}

bool ModifierTap::isFlick(double distance, double sinceFirstMove) {
    return flickRead(distance, sinceFirstMove) == FlickRead::flick;
}

bool ModifierTap::flickMayBegin(double sincePress, bool capsLock) {
    return capsLock ? sincePress >= 0 : within(sincePress, 0, flickArmWindow);
}

bool ModifierTap::slowMoveSpendsPress(bool capsLock) {
    return !capsLock;
}

bool ModifierTap::heldKeyTurns(std::string_view keyID, bool menuOpen,
                               const std::optional<MenuOpener>& openedBy, bool stripFocused) {
    if (menuOpen) return openedBy == MenuOpener::key(std::string(keyID));
    return stripFocused && keyID == "option";
}

bool ModifierTap::fnFromKeyboard(bool deviceDown, bool streamDown, bool universalControlFront,
                                 bool arrowShowing) {
    return deviceDown != streamDown && universalControlFront && arrowShowing;
}

bool ModifierTap::fnWitnessRuns(bool fnBound) {
    return fnBound;
}

bool ModifierTap::handsKeyboardBack(bool menuOpened, bool universalControlFront) {
    return menuOpened && universalControlFront;
}

std::optional<ModifierTap::ScreenWindow> ModifierTap::focusHeir(
    const std::vector<ScreenWindow>& windows, std::int32_t ourPid) {
    for (const auto& w : windows) {
        if (w.layer != 0 || !w.regularApp || w.pid == ourPid) continue;
        if (w.bundleId && *w.bundleId == universalControlBundle) continue;
        return w;
    }
    return std::nullopt;
}

std::string_view ModifierTap::menuName(std::string_view lane) {
    if (lane == "main") return "Universal Menu";
    if (lane == "context") return "Context Menu";
    if (lane == "window") return "Window Menu";
    if (lane == "switcher") return "App Launcher";
    if (lane == "picker") return "Compass";
    if (lane == "alternates") return "Alternates";
    return "Off";
}

}  // namespace kestramond
