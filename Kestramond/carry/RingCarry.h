#pragma once

// Carrying pills: spring-loaded folders, the caught hand, tearing pills off, and dials turned on
// the ring. Until they are built each step stands in, recorded in `StandInCalls`. Main thread only.

#include "Kestramond/menu/RingPart.h"

namespace kestramond {

class RingCarry : public RingPart {
public:
    struct SpringTarget {
        ArrangeSurface surface = ArrangeSurface::root;
        int seat = 0;
        bool operator==(const SpringTarget&) const = default;
    };
    explicit RingCarry(RingSession& session);
    ~RingCarry();
    RingCarry(const RingCarry&) = delete;
    RingCarry& operator=(const RingCarry&) = delete;

    void endMenuDialTurn();
    void openDial(const std::string& cw, const std::string& ccw, const std::string& icon,
                  const std::string& label, double sensitivity,
                  const std::optional<std::string>& keyTarget,
                  const std::optional<std::string>& appTarget, std::optional<double> step,
                  const std::optional<std::string>& face,
                  const std::optional<platform::Uuid>& pillID, std::optional<platform::Point> at);
    void menuDialHoverChanged();
    // A pill carried through a spring-loaded folder goes back where it was.
    void endSpringForSession(const std::string& why);
    void updateSpringMove(platform::Point at);
    std::optional<SpringTarget> springFollow(const SatHover::Decision& decision,
                                             ArrangeSurface surface, platform::Point hand);
    void armSpring(const std::optional<SpringTarget>& target);
    std::optional<std::string> dialApp(const SliceConfig& pill) const;
    // Least stand-ins (+ArrangeStandIns) of the spring-loaded carry and of edit mode's clicks
    // and live editor, recorded.
    void cancelSpring(const std::string& why);
    void endSpringMove(platform::Point at);

    void setSpringHand(platform::Point hand);
    // What the other objects and tests read.
    const SpringCarryState& springCarry() const { return springCarry_; }

private:
    // The carry through a spring-loaded folder.
    SpringCarryState springCarry_;
};

}  // namespace kestramond
