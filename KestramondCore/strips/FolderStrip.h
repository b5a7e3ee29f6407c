#pragma once

// The pure geometry and decisions under every floating strip torn from a pill: its lengths for a
// pill size, how its window is laid out, how a carried strip latches to screen sides and
// corners, which way it lies, where its window goes, how it keeps its latched edge when its
// length changes, how it keeps clear of other strips, which resident a dropped strip swaps with
// and where that resident slides, and what a torn pill becomes. Screen points, y up; a `screen`
// is a display's visible frame. Nothing here holds state.

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct FolderStrip {
    // Nearest whole number, halves away from zero.
    static double rounded(double x) { return std::round(x); }

    static constexpr double stripPillRatio = 0.5;
    static constexpr double swapTake = 0.5;
    static constexpr double ghostLine = 1.5;
    static constexpr double ghostCentredLine = 3;
    static constexpr double catchUpTravel = 120;
    static constexpr double dragSlack = 5;

    // The strip pill size for the ring's pill size (read afresh from the configuration by every
    // caller).
    static double stripPill(double ringPillSize) {
        return rounded(std::max(ringPillSize, 40.0) * stripPillRatio);
    }

    // How a strip lies: a row, or a column whose name sits on its right (against the left side)
    // or on its left (against the right side).
    enum class Orientation { horizontal, verticalLeft, verticalRight };
    static bool isVertical(Orientation o) { return o != Orientation::horizontal; }

    // How a strip is held against the screen: latched to a side, to a side and the bottom or top
    // edge, or not at all.
    struct Hold {
        enum class Case { side, corner, free };
        Case kind = Case::free;
        bool left = false;
        bool bottom = false;  // corners only

        static constexpr Hold side(bool left) { return {Case::side, left, false}; }
        static constexpr Hold corner(bool left, bool bottom) { return {Case::corner, left, bottom}; }
        static constexpr Hold free() { return {}; }
        bool isFree() const { return kind == Case::free; }
        std::optional<bool> onLeft() const {
            if (isFree()) return std::nullopt;
            return left;
        }
        bool operator==(const Hold&) const = default;
    };

    enum class StripSource { folder, appWindows, directory };
    enum class Change { popOut, length, popIn };
    enum class Press { fire, drag };

    // A strip's lengths for one strip pill size.
    struct Metrics {
        double pill = 0;
        double gap = 0;
        double margin = 0;
        double nameRoom = 26;
        double grip = 0;

        static constexpr double edgeGap = 10;

        Metrics(double pillSize, bool withGrip)
            : pill(pillSize),
              gap(rounded(0.18 * pillSize)),
              margin(rounded(0.25 * pillSize)),
              grip(withGrip ? rounded(0.6 * pillSize) : 0) {}
        bool operator==(const Metrics&) const = default;

        double lead() const { return margin + grip; }
        double nameSide() const { return rounded(2.2 * pill); }
        double headroom() const { return rounded(0.4 * pill); }
        double snapDistance() const { return rounded(0.8 * pill); }
        double leaveReach() const { return rounded(0.5 * pill); }
        double capsuleHeight() const { return pill + 2 * margin; }
        // The capsule's length for that many pills (at least one).
        double run(int count) const;

        bool onGrip(double along) const { return grip != 0 && along >= 0 && along < grip + margin; }
        platform::Rect gripRect(const platform::Rect& capsule, Orientation orientation) const;
        // The pill under an offset from the capsule's leading end; none in the grip, a gap or
        // past the last pill.
        std::optional<int> pillIndex(double x, int count) const;
        double cornerRadius(double pillCorner) const;
        double hatchOffset(int visual, int count) const;
        double hatchLength(double t, int count) const;
        platform::Size size(int count, Orientation orientation = Orientation::horizontal) const;
        // The capsule's centre from the content's bottom-left corner.
        platform::Point capsuleCentre(int count, Orientation orientation) const;
        platform::Rect capsule(int count, Orientation orientation, platform::Point centre) const;
        platform::Point pillCentre(int index, Orientation orientation,
                                   const platform::Rect& capsule, double shift = 0) const;
    };

    struct Resident {
        platform::Uuid id;
        platform::Rect capsule;
    };

    static platform::Point nudge(const platform::Rect& frame, const platform::Rect& screen);
    // `toward` is the direction the strip moves; `current` its hold now (the hysteresis lives in
    // the caller, which passes the last answer back).
    static Hold hold(const platform::Rect& capsule, platform::Point toward,
                     const platform::Rect& screen, const Metrics& metrics, Hold current);
    static Orientation shape(Hold hold, platform::Point pointer, const platform::Rect& screen);
    static platform::Point clampedOrigin(platform::Point origin, platform::Size size,
                                         const platform::Rect& screen);
    static platform::Point origin(platform::Point centredOn, platform::Size size,
                                  const platform::Rect& screen);
    static platform::Point birthOrigin(platform::Point pointer, platform::Size windowSize,
                                       platform::Size contentSize, int count,
                                       Orientation orientation, const Metrics& metrics,
                                       const platform::Rect& screen);
    static platform::Point place(platform::Point origin, platform::Size windowSize,
                                 platform::Size contentSize, const platform::Rect& screen,
                                 Orientation orientation, const Metrics& metrics, int count,
                                 std::optional<double> snapWithin);
    static double snapReach(bool held, const Metrics& metrics) {
        return held ? 0 : metrics.snapDistance();
    }
    // A strip in the hand may leave the screen.
    static bool obeysScreen(bool held) { return !held; }

    static double tearThreshold(double pill) { return rounded(1.5 * pill); }
    static double tearProgress(double pull, double threshold);
    static double tearPullOutT(bool alreadyOut) { return alreadyOut ? 1 : 0; }
    static platform::Point pullOutPoint(platform::Point seat, platform::Point bloomPoint, double t,
                                        platform::Size drift);

    static std::optional<StripSource> stripSource(bool isStoredFolder, bool hasWindowChoice);
    static std::optional<StripSource> tearSource(bool isStoredFolder, bool hasWindowChoice,
                                                 bool isLaunch, int windowCount,
                                                 bool isFolderFile);

    // The window frame of the new size that keeps the latched edge (or the centre) and stays
    // clear of the other strips' frames.
    static platform::Rect resized(const platform::Rect& frame, platform::Size size,
                                  const platform::Rect& screen,
                                  std::span<const platform::Rect> taken);
    // The nearest place, point by point, where the frame overlaps no taken frame.
    static std::optional<platform::Rect> nearestClear(const platform::Rect& frame,
                                                      std::span<const platform::Rect> taken,
                                                      const platform::Rect& screen);
    static std::optional<platform::Uuid> swapTarget(const platform::Rect& landing,
                                                    const std::optional<platform::Rect>& occupying,
                                                    std::span<const Resident> others,
                                                    const std::optional<platform::Uuid>& current,
                                                    const std::optional<platform::Rect>& currentAt,
                                                    double stickReach);
    static bool latchedToNeighbour(const platform::Rect& rect,
                                   std::span<const platform::Rect> neighbours);
    static bool latchedToCentreOrCorner(const platform::Rect& rect, const platform::Rect& screen);
    static int slideSide(const platform::Rect& resident, const platform::Rect& carried,
                         bool vertical);
    static platform::Rect slideAside(const platform::Rect& resident, const platform::Rect& landing,
                                     bool vertical, const platform::Rect& screen, int side);
    static std::vector<Change> changeOrder(bool removed, bool added, bool lengthChanges);
    static platform::Point ghostCatchUp(platform::Point offset, double travel);
    static Press pressMeans(double travel) { return travel > dragSlack ? Press::drag : Press::fire; }
};

}  // namespace kestramond
