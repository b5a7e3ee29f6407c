#pragma once

// Carrying pills in arrange mode: a held pill lifted into the hand (+Carry), carried through
// spring-loaded folders (+SpringLoad) and set down in one rigid commit or flown home. Dial pills:
// what one notch of a dial does (+DialStep), the dial panel a fired or torn dial opens
// (+DialPanel), and dials turned in place on the ring by scrolling (+MenuDials). Nothing here
// writes the configuration but the landing; lifts and fit checks work on copies. Main thread only.

#include <functional>
#include <memory>

#include "Kestramond/arrange/carry/SpringCarryState.h"
#include "Kestramond/dials/CornerDialRing.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/dials/DialScrollTurner.h"
#include "Kestramond/dials/DialStepper.h"
#include "Kestramond/session/RingPart.h"
#include "Kestramond/session/RingPorts.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/arrange/CarryFit.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

class RingCarry final : public RingPart, public CornerDialRing, public CarryPort {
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

    // ---- Dial pills (+DialStep, +DialPanel, +MenuDials) ----
    // Asked at each notch for the app an "app:volume" command turns; none turns nothing.
    using DialAppSource = DialStepper::AppSource;
    // One closure per swipe or panel (DialStepper.h).
    static DialController::Step dialStepper(std::string cw, std::string ccw,
                                            DialAppSource appVolume, std::optional<double> step) {
        return DialStepper::make(std::move(cw), std::move(ccw), std::move(appVolume), step);
    }
    // The app an app-volume dial with this `bundleId` turns, or none.
    std::optional<std::string> dialApp(const std::optional<std::string>& bundleId) const override;
    // Opens the dial panel for one dial pill (at the pointer when `at` is none); an app-volume
    // dial whose app plays no audio is refused with the cancel feel.
    void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                  const std::string& label, double sensitivity,
                  const std::optional<std::string>& keyTarget,
                  const std::optional<std::string>& appTarget, std::optional<double> step,
                  const std::optional<std::string>& face,
                  const std::optional<platform::Uuid>& pillID,
                  std::optional<platform::Point> at) override;
    HotkeyManager* cornerEngine() const override;
    bool replaceParkedPill(const platform::Uuid& id, const SliceConfig& pill) override;
    // Marks the dial pill a scroll would turn now as hovered, and no other.
    void menuDialHoverChanged() override;
    // One scroll event over the ring; true when a dial pill under the pointer took it.
    bool turnMenuDial(double deltaY, bool isMomentum);
    void endMenuDialTurn();
    // The pill's face on the ring, made when missing and brought up to date; none without a
    // model.
    DialModel* menuDialFace(const SliceConfig& pill);
    // The running turn's pill; none between turns.
    std::optional<platform::Uuid> menuDialSwipeID() const;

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

    // The pills a scroll over the ring may turn: an open folder's petals, else the ring's own.
    struct DialSurface {
        const std::vector<SliceConfig>* pills = nullptr;
        std::optional<int> hovered;
        const char* name = "ring";
    };
    DialSurface dialSurface();
    // The indices of the surface's dials: dial pills, an app-volume one only while its app plays.
    void surfaceDials(const DialSurface& surface, std::vector<int>& into);
    void refreshMenuDialValue(const SliceConfig& pill, DialModel& dial);
    void menuDialReadBack(const SliceConfig& pill);

    SpringCarryState springCarry_;
    // The dial pill a scroll turns now: its notch counter and its step closure (shared, so a
    // step that ends the turn does not destroy the closure it runs in).
    struct MenuDialSwipeState {
        platform::Uuid id;
        DialScrollTurner turner;
        std::shared_ptr<DialController::Step> step;
    };
    std::optional<MenuDialSwipeState> menuDialSwipe_;
    platform::Timer menuDialIdle_;
    // Reused between scroll events.
    std::vector<SliceConfig> dialRows_;
    std::vector<int> dialIndices_;
};

}  // namespace kestramond
