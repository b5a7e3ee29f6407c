#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/input/MenuOpener.h"

namespace kestramond {

// The timing rules of modifier taps, double taps, holds and quick swipes ("flicks"), the typing
// gate, the names of the lanes' menus and the keyboard hand-back after Universal Control.
// Times are seconds of uptime, distances points. Intervals are closed unless a rule says open;
// a negative elapsed time (a clock that ran backwards) and a NaN never pass.
struct ModifierTap {
    static constexpr double tapMax = 0.25;
    static constexpr double doubleTapMax = 0.35;
    // A Shift tap this soon after an ordinary keystroke is typing, not a trigger.
    static constexpr double typingGap = 0.6;
    static constexpr double holdShowsAlternatesAfter = 0.25;
    // A click this soon after the ring showed belongs to the gesture that opened it.
    static constexpr double openingGrace = 0.25;
    static constexpr double flickDistance = 60;
    // Shorter spans from the first move give no reliable speed.
    static constexpr double flickMinTime = 0.016;
    static constexpr double flickWindow = 0.25;
    static constexpr double flickMinSpeed = 1500;
    // The pointer must start moving this soon after the key went down.
    static constexpr double flickArmWindow = 0.4;
    static constexpr double fnWitnessGrace = 0.06;
    static constexpr std::string_view universalControlBundle = "com.apple.universalcontrol";
    static constexpr std::array<std::string_view, 5> lanes{"main", "context", "window", "switcher",
                                                           "picker"};

    enum class TapRelease { tap, doubleTap, hold };
    enum class FlickRead { notYet, flick, tooSlow };

    struct Openers {
        bool tap = false;
        bool swipe = false;
        bool operator==(const Openers&) const = default;
    };

    struct ScreenWindow {
        std::int32_t pid = 0;
        int layer = 0;
        std::optional<std::string> bundleId;
        bool regularApp = false;
        bool operator==(const ScreenWindow&) const = default;
    };

    // Taps and holds
    static bool isTap(double held);
    static bool isDoubleTap(double sinceLastTap);
    static TapRelease tapRelease(double held, std::optional<double> sinceLastTap);
    static bool releaseCountsAsTap(double held, bool capsLock, bool showedAlternates);
    static bool releaseOpens(double held, bool altLayerEngaged);
    static bool alternatesKeySwitches(double held, bool alone, bool menuOpen);
    static bool capsJoinsPress(double sincePress);
    static bool hubSecondClickReopens(double sinceClose, double distance, double hubRadius);
    // Open at the upper end.
    static bool clickBelongsToTheOpening(double sinceShow);
    static bool secondPressWaitsForRelease(const MenuOpener& pressed,
                                           const std::optional<MenuOpener>& openedBy, bool menuOpen,
                                           bool chordHasDouble);

    // The typing gate
    static bool typingGateHolds(std::string_view key);
    // Open at the upper end.
    static bool insideTypingFlow(double sinceLastKey, std::string_view key, bool hyper);
    static bool arrangeTapTogglesInsert(std::string_view key, bool arranging, bool hyper);

    static Openers openers(bool hyper, bool bareTap, bool bareSwipe, bool hyperOpens);

    // Quick swipes. A distance or time that is not finite reads as `notYet`: no verdict is made
    // from a broken measurement.
    static FlickRead flickRead(double distance, double sinceFirstMove);
    static bool isFlick(double distance, double sinceFirstMove);
    static bool flickMayBegin(double sincePress, bool capsLock);
    // A bare press whose movement fails the swipe test is spent; a Caps Lock press re-arms.
    static bool slowMoveSpendsPress(bool capsLock);

    // Held keys over the ring or a floating strip
    static bool heldKeyTurns(std::string_view keyID, bool menuOpen,
                             const std::optional<MenuOpener>& openedBy, bool stripFocused);

    // The fn witness and the keyboard hand-back
    static bool fnFromKeyboard(bool deviceDown, bool streamDown, bool universalControlFront,
                               bool arrowShowing);
    static bool fnWitnessRuns(bool fnBound);
    static bool handsKeyboardBack(bool menuOpened, bool universalControlFront);
    // The front-most window (the list is front to back) that can take the keyboard back.
    static std::optional<ScreenWindow> focusHeir(const std::vector<ScreenWindow>& windows,
                                                 std::int32_t ourPid);

    // "Universal Menu" for "main" and so on; "Off" for anything unknown (case-sensitive).
    static std::string_view menuName(std::string_view lane);
};

}  // namespace kestramond
