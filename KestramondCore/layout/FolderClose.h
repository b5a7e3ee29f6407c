#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/layout/FolderOpenStyle.h"
#include "Platform/foundation/Coding.h"

namespace kestramond {

// The timing of a folder's bloom: one sampled spring curve every opening follows, run backwards
// for a timed close, and a spring for closes that start from an arbitrary reach.
struct FolderClose {
    using DismissState = GrammarEngine::EmergenceSpring::State;

    static constexpr double frame = 1.0 / 120;  // sampling interval of the open curve
    static constexpr double backArrowGivesWayAt = 0.5;
    static constexpr double ringFade = 0.22;
    static constexpr double dropBelow = 0.08;
    static constexpr double maxStep = 1.0 / 120;

    // The opening reach, one sample per `frame`, from 0 (overshooting slightly) to exactly 1.
    static const std::vector<double>& openCurve();
    // When the opening curve has fully settled: (samples − 1) × frame.
    static double openSettle();
    // The time of the first sample that reaches 1: the length of a timed close.
    static double duration();

    static double openReach(double at);
    // The reach of a timed close `elapsed` seconds after it began: 1 at 0, 0 at `duration`.
    static double reachElapsed(double elapsed);
    static bool isHome(double elapsed);
    // Where a timed close starts when it interrupts an opening, so that it retraces the curve
    // from the reach the opening had got to.
    static double startElapsed(std::optional<double> openElapsed);
    static bool backArrowGivesWay(double reach);
    static bool ringReturns(double elapsed, double petalsGone);
    // The reach at which every petal has gone: its inner edge within 20 points of the folder's.
    static double petalsGoneReach(const std::vector<double>& restDistances, double pill);

    // The reach shown for a dismiss spring's value.
    static double reach(double value);
    static DismissState dismissStart(double from);
    // Advances the dismiss spring toward 0 in sub-steps of at most `maxStep`, at most 1 s.
    static void dismissStep(DismissState& state, double dt);
    static bool isHome(const DismissState& state);
};

struct BloomClose {
    // Why a bloom closed; the raw value goes into the controller's folder-close log line.
    enum class Reason {
        pulledBackThroughHub,
        retreatedInsideRing,
        touchedAnotherPill,
        clickedFadedPill,
        escapeKey,
        tornOut,
        directionKeyBack,
        arrangeStepsOut,
        drilling,
        confirmRing,
        sessionEnd,
        freshSession,
        editRetarget,
        arrangeTakesRing,
    };

    static constexpr double clickSettleTravel = 8;
    static constexpr bool closeHasSound = false;
    static constexpr HapticFeel closeFeel = HapticFeel::folderClose;

    static bool clickMayCloseOpenFolder(double handTravelSinceLanding);
    static bool voicesClose(Reason reason);
    static bool aimEndsAtHub(Reason reason);
    static bool isUserGesture(Reason reason);
};

struct FolderOpen {
    static bool blooms(FolderOpenStyle style, bool globalBlooms, bool nested, bool arranging);
};

struct FixedSeats {
    static bool on(bool ownRing, bool compass, bool fixedEightSetting, bool arrangingOnSeats);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::BloomClose::Reason> {
    using R = kestramond::BloomClose::Reason;
    static constexpr std::array entries{
        std::pair{R::pulledBackThroughHub, std::string_view{"pulledBackThroughHub"}},
        std::pair{R::retreatedInsideRing, std::string_view{"retreatedInsideRing"}},
        std::pair{R::touchedAnotherPill, std::string_view{"touchedAnotherPill"}},
        std::pair{R::clickedFadedPill, std::string_view{"clickedFadedPill"}},
        std::pair{R::escapeKey, std::string_view{"escapeKey"}},
        std::pair{R::tornOut, std::string_view{"tornOut"}},
        std::pair{R::directionKeyBack, std::string_view{"directionKeyBack"}},
        std::pair{R::arrangeStepsOut, std::string_view{"arrangeStepsOut"}},
        std::pair{R::drilling, std::string_view{"drilling"}},
        std::pair{R::confirmRing, std::string_view{"confirmRing"}},
        std::pair{R::sessionEnd, std::string_view{"sessionEnd"}},
        std::pair{R::freshSession, std::string_view{"freshSession"}},
        std::pair{R::editRetarget, std::string_view{"editRetarget"}},
        std::pair{R::arrangeTakesRing, std::string_view{"arrangeTakesRing"}},
    };
};
