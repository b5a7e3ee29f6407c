/*
 * Declares the picker's decisions as free functions over plain values, so nothing is remembered
 * between calls. What happened earlier comes in as an argument, such as `alreadyWaited`,
 * `missedBefore` or `sinceLastScan`, and the caller has to keep it. Card geometry forms a chain:
 * the size from `cardSize` fits `cardFrame`, and the resulting rectangle fits `cardPose`,
 * `cardWindowFrame` and `cardHit`. Small result structs carry their own equality, so a caller can
 * compare an answer with the previous one before acting on it.
 */
#pragma once

// The window picker's rule book: which windows count and in what order, where petals and the
// live preview card sit, which picture a preview shows, and the caps of window scans. Pure
// functions of their arguments; callable from any thread, no allocation in the per-frame rules.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KestramondCore/windows/WindowFacts.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Size.h"

namespace kestramond::WindowPick {

using Point = platform::Point;
using Vector = platform::Point;  // only its direction matters
using Rect = platform::Rect;
using Size = platform::Size;

enum class AtFire { openPicker, waitForCensus, fire };
enum class CardGrowth { overPill, outward };
enum class HoverCardStep { present, grow, retract, keep };
enum class FallbackReason { noPermission, minimised, blank };
enum class SurveyStep { wait, start, giveUp };

struct CardPose {
    Rect rect;
    double corner = 0;
    double face = 0;
    double content = 0;
    bool operator==(const CardPose& o) const {
        // Compares the doubles exactly, with no tolerance: two poses that differ only by rounding
        // count as different, and a pose holding a NaN does not even equal itself.
        return rect.origin == o.rect.origin && rect.size.width == o.rect.size.width &&
               rect.size.height == o.rect.size.height && corner == o.corner && face == o.face &&
               content == o.content;
    }
};

struct PreviewSource {
    // Has to stay a scoped enum: the factory functions below reuse the names of its values, and
    // unscoped values would clash with them inside the struct.
    enum class Kind { fallback, cached, capture, kept };
    Kind kind = Kind::capture;
    FallbackReason reason = FallbackReason::noPermission;  // meaningful for `fallback` only

    // The braces fill the members in declaration order, so `kind` must stay first and `reason`
    // second. The other factories leave `reason` at its default, which carries no meaning there.
    static PreviewSource fallback(FallbackReason r) { return {Kind::fallback, r}; }
    static PreviewSource cached() { return {Kind::cached}; }
    static PreviewSource capture() { return {Kind::capture}; }
    static PreviewSource kept() { return {Kind::kept}; }
    bool operator==(const PreviewSource& o) const {
        // The reason counts only between two fallbacks: `fallback(blank)` differs from
        // `fallback(minimised)`, while two `cached` values are equal whatever their `reason`
        // holds.
        return kind == o.kind && (kind != Kind::fallback || reason == o.reason);
    }
};

inline constexpr double userWindowMinWidth = 160;
inline constexpr double userWindowMinHeight = 100;
inline constexpr int idScanElements = 20000;
inline constexpr double idScanCap = 0.5;
inline constexpr double keepRescanAfter = 30;
inline constexpr double keepScanBudget = 1;
inline constexpr double keepIdleWait = 1.5;
inline constexpr double raiseLookStep = 0.05;
inline constexpr double raiseLookCap = 1.5;
inline constexpr double censusWaitCap = 0.15;
inline constexpr double cardWidth = 240;
inline constexpr double cardMinWidth = 150;
// Must not exceed `cardImageMaxHeight`, or the two no longer describe a range. For scale, a
// picture 240 wide is 120 high at an aspect of 2 and 200 high at an aspect of 1.2.
inline constexpr double cardImageMinHeight = 120;
inline constexpr double cardImageMaxHeight = 200;
inline constexpr double cardTitleHeight = 28;
inline constexpr double cardPicturePadding = 6;
inline constexpr double cardScreenMargin = 8;
inline constexpr double cardCorner = 18;
inline constexpr double liveFrameInterval = 1.0 / 15;
inline constexpr double cardAxisTolerance = 0.383;
inline constexpr double cardPushFactor = 0.9;
inline constexpr double cardFaceGoneAt = 0.35;
// Lies below `cardFaceGoneAt`, so the two stretches of progress overlap from 0.2 to 0.35. Keep it
// below `cardContentFullAt` too: the span between them is 0.45, and a ramp over an empty span
// would divide by zero.
inline constexpr double cardContentFrom = 0.2;
inline constexpr double cardContentFullAt = 0.65;
inline constexpr double cardHitAlpha = 0.5;
inline constexpr uint8_t blackPeak = 8;
inline constexpr uint8_t flatSpread = 6;
inline constexpr int shotCells = 8;
inline constexpr double keptRetryDelay = 1;
inline constexpr double keptRefresh = 60;
inline constexpr int keptCap = 24;
inline constexpr int runningDotsMax = 7;
// With the gap below, a row of n dots takes n * 4 + (n - 1) * 3: 4 for one dot, 46 for the maximum
// of seven.
inline constexpr double runningDotSide = 4;
inline constexpr double runningDotGap = 3;

// Windows and launching.
bool pickable(const WindowFacts& facts);
// An absent `onSpace` is a third state beside true and false; a caller that does not know must
// pass none instead of guessing false.
bool isUserWindow(int layer, double alpha, double width, double height,
                  std::optional<bool> onSpace);
// Indices of the pickable windows: those on screen first, then the minimised, each in order.
std::vector<int> order(const std::vector<WindowFacts>& windows);
// No list and an empty list are different inputs: the first says nothing about the windows, the
// second says there are none. Do not fold one into the other before the call.
LaunchVerdict verdict(bool running, const std::optional<std::vector<WindowFacts>>& windows);
AtFire atFire(bool hasPetals, bool censusPending, bool alreadyWaited);
bool opensAsFolder(bool isLaunch, bool hasPetals);
SurveyStep surveyStep(bool ringVisible, bool presented, bool seen, bool landed);

// Petals and labels.
struct Seats {
    int shown = 0;
    bool overflow = false;
    bool operator==(const Seats&) const = default;
};
// Both arguments are plain ints, so swapping them compiles without a word; the count comes first
// here and in `petalSeats`.
Seats seats(int count, int cap);
std::vector<int> petalSeats(int count, int cap);
std::optional<std::string> meaningfulTitle(const std::string& title);
std::string petalLabel(const std::string& title, int index);
bool faceShowsIcon(bool isWindowPetal, bool hasSiteIcon, bool titleHidden);
bool labelMayShrink(bool isWindowPetal);
bool aimSlides(bool isWindowPetal);
bool petalConfirms(bool isWindowPetal, bool viaKey, bool requireConfirm);
std::string effectiveConfirmStyle(const std::string& global, bool isWindowPetal);

// Accessibility scans and raising.
bool scanFindsWindow(const std::optional<std::string>& role,
                     const std::optional<std::string>& subrole);
// An absent `sinceLastScan` is not the same as 0, which would mean that a scan has just ended.
bool keepScans(const std::set<uint32_t>& missing, const std::set<uint32_t>& missedBefore,
               std::optional<double> sinceLastScan);
bool keepsLookingForWindow(double waited, bool appStillInFront);
// Distance of the centres when the frames are alike, the tolerances scaled by `b`.
std::optional<double> frameMatch(const Rect& a, const Rect& b);

// The preview card.
Size cardSize(double windowAspect);
Rect cardPictureBox(Size card);
double cardPushOut(double petalSide);
// `Vector` is an alias of `Point`, so the compiler cannot tell the centre from the spoke if they
// are swapped. The same holds for the card functions below.
Point strandAnchor(Point petalCenter, Vector spoke, double petalSide);
Rect cardFrame(Point petalCenter, Vector spoke, double petalSide, Size card, double peak,
               const Rect& visible, CardGrowth growth);
// Takes the same petal centre, spoke, side and growth as `cardFrame` and `cardWindowFrame`; give
// all three the same values for one card, or its pose and its window are worked out for different
// places.
CardPose cardPose(double progress, Point petalCenter, Vector spoke, double petalSide,
                  double petalCorner, const Rect& card, CardGrowth growth);
Rect cardWindowFrame(Point petalCenter, Vector spoke, double petalSide, const Rect& card,
                     double peak, double shadow, CardGrowth growth);
bool cardHit(Point point, const Rect& card);
bool cardCounts(double alpha);

// The card while the pointer moves.
HoverCardStep hoverCard(bool litIsWindowPetal, bool litIsTheCard, bool cardShowing,
                        bool cardByHover, bool confirmOwnsRing, bool confirmRetracting);
bool hoverCardFires(bool cardShowing, bool byHover, bool seen);
bool cardShrinks(bool byHover, bool hoverLeaving, bool confirmRetracting);
bool cardLeaves(bool cardShowing, bool forAnotherPetal);
bool cardHoldsCrossing(bool isWindowPetal);
bool cardHoldsHover(bool pointerInCard, bool pointerOnAnotherPill, bool swipeHeld);
bool swipeGlidesToCard(double handAlong, double cardCentreAlong, bool handInCard);
bool cardTearsOut(double pull, double pillSize);
double leavingStep(double current, double step);
struct StopEnds {
    bool live = false;
    bool aim = false;
    bool operator==(const StopEnds&) const = default;
};
// The two flags are independent, since one petal may be the live one and the aimed one at once, or
// neither.
StopEnds stopEnds(const platform::Uuid& petal, const std::optional<platform::Uuid>& livePetal,
                  const std::optional<platform::Uuid>& aimPetal);

// Preview pictures.
PreviewSource previewSource(bool granted, bool minimised, bool cached, bool onScreen, bool hasKept);
bool keepsShot(bool onScreen, bool blank);
bool carriedPictureStays(const PreviewSource& source);
// `rgb` holds three bytes per pixel, row after row.
bool shotShowsNothing(const std::vector<uint8_t>& rgb, int columns, int rows, bool onScreen);

// Window-count dots on launch pills.
int runningDots(bool running, std::optional<int> windowCount, bool hasDockIcon);
// Takes the same three inputs as `runningDots`; pass both the same values, so that count and
// colour describe one state of the pill.
bool runningDotIsGray(bool running, std::optional<int> windowCount, bool hasDockIcon);
int dotsShown(int dots, bool isOpen);
int runningDotsThatFit(double pillSize);
double runningDotsDrop(double scale);

}  // namespace kestramond::WindowPick
