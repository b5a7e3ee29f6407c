#pragma once

// Carrying pills in arrange mode: a held pill lifted into the hand (+Carry), carried through
// spring-loaded folders (+SpringLoad) and set down in one rigid commit or flown home; dials turned
// on the ring stand in until they are built. Nothing here writes the configuration but the
// landing; lifts and fit checks work on copies. Main thread only.

#include "Kestramond/menu/RingPart.h"
#include "KestramondCore/arrange/CarryFit.h"

namespace kestramond {

class RingCarry : public RingPart {
public:
    // The carry the current arrange drag would start, and the surface it is dragged on.
    struct HeldCarry {
        SpringMove move;
        ArrangeSurface surface = ArrangeSurface::root;
    };
    // The spot nearest the hand: where it lands, on which surface, and the spot itself.
    struct CarrySpot {
        CarryDest dest;
        ArrangeSurface surface = ArrangeSurface::root;
        CarryFit::Spot spot;
        bool operator==(const CarrySpot&) const = default;
    };
    struct CarryTarget {
        CarryDest dest;
        CarryFit::Spot spot;
        bool operator==(const CarryTarget&) const = default;
    };
    // A root folder pill under the hand: its seat, and whether the carried pill finds no room.
    struct FolderUnderHand {
        int seat = 0;
        bool full = false;
        bool operator==(const FolderUnderHand&) const = default;
    };
    explicit RingCarry(RingSession& session);
    ~RingCarry();
    RingCarry(const RingCarry&) = delete;
    RingCarry& operator=(const RingCarry&) = delete;

    // ---- The carried pill and its spots (+Carry) ----
    // Lifts the carried part out of `pills` (a folder row emptied by it goes); none when the
    // origin row is gone.
    std::optional<SliceConfig> takeCarried(const CarryOrigin& origin, SatHover::Take take,
                                           std::vector<SliceConfig>& pills);
    std::optional<HeldCarry> heldCarryForSpring();
    // That carry, after the arrange drag has been handed over; none leaves the drag running.
    std::optional<SpringMove> takeHeldForSpring();
    // The rings with the carried pill's seat empty.
    void showCarriedGone();
    std::optional<CarrySpot> carrySpot(platform::Point at);
    // The spot under the hand, only when the carried pill fits there.
    std::optional<CarryTarget> carryTarget(const SpringMove& move, platform::Point at);
    std::optional<platform::Point> carryHomePoint(const SpringMove& move);
    // Mouse-up: lands the carried pill, or flies it home; false when nothing was carried.
    bool endSpringMove(platform::Point at);
    // The one write of a carry, through the arrange engine's rigid commit.
    bool applyCarry(const SpringMove& move, const CarryDest& dest, const CarryFit::Spot& spot);

    // ---- Spring-loaded folders (+SpringLoad) ----
    std::optional<FolderSpring::Target> springFollow(const SatHover::Decision& decision,
                                                     ArrangeSurface surface, platform::Point hand);
    std::optional<FolderSpring::Target> springHubTarget(platform::Point at);
    std::optional<FolderUnderHand> carriedOverFolder(platform::Point at);
    void armSpring(const std::optional<FolderSpring::Target>& target);
    void cancelSpring(const std::string& why);
    void fireSpring();
    void springSwell(const FolderSpring::Target& target, double charge);
    // Every pointer move of a carry: the spot marked, the ghost following, the next spring armed.
    void updateSpringMove(platform::Point at);
    // Lets go of the spring and of a carried pill; nothing moves.
    void endSpringForSession(const std::string& why);

    // ---- Ring dials (stand-ins) ----
    void endMenuDialTurn();
    void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                  const std::string& label, double sensitivity,
                  const std::optional<std::string>& keyTarget,
                  const std::optional<std::string>& appTarget, std::optional<double> step,
                  const std::optional<std::string>& face,
                  const std::optional<platform::Uuid>& pillID, std::optional<platform::Point> at);
    void menuDialHoverChanged();
    std::optional<std::string> dialApp(const SliceConfig& pill) const;

    // What the other objects and tests read.
    const SpringCarryState& springCarry() const { return springCarry_; }
    // Tests set the state directly.
    SpringCarryState& springCarryForTesting() { return springCarry_; }

private:
    void showRings(const std::vector<SliceConfig>& pills, const std::string& why);
    std::string springTargetName(const FolderSpring::Target& target) const;
    // The stored root pills of the layer arranged now; none without one.
    std::optional<std::vector<SliceConfig>> storedRootPills();
    void tidyFolderChildren(std::vector<SliceConfig>& children);
    void ghostFollows(const SliceConfig& pill, platform::Point at,
                      const std::optional<std::string>& note);

    SpringCarryState springCarry_;
};

}  // namespace kestramond
