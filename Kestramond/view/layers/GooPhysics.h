#pragma once

// The goo's spring physics: the bridges that grow toward the pill under the hand, the hover
// swell, the folder charge, the presence of the whole field and its blur. One step per goo
// frame; it changes the two physics states in place and queues every model write on the main
// queue (emergence writes carry the pulse they were made under and are dropped when it moved).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingRecords.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "KestramondCore/layout/AltFlip.h"
#include "KestramondCore/layout/BodyOwner.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/drawing/GooPicture.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

// What the goo asks the content view about single pills: the content view answers from its
// memoised geometry, tests from a small scene. Points are ring canvas points.
class GooReads {
public:
    struct Bloom {
        platform::Point center;
        std::vector<platform::Point> petalCenters;
    };

    virtual ~GooReads() = default;
    // (h, h): h = frameOrbit + pillSize / 2 + 20.
    virtual platform::Point ringCentre() const = 0;
    virtual double liveOrbit() const = 0;
    virtual platform::Point pillCenter(int index) const = 0;
    virtual platform::Size armChargeOffset(PillSurface surface, int index) const = 0;
    virtual FlipFrame flipFrame(int index, PillSurface surface) const = 0;
    virtual bool isReacting(PillSurface surface, int index) const = 0;
    // The folder card draws this petal.
    virtual bool cardOwns(int petal) const = 0;
    virtual std::optional<platform::Point> satPetalCenter(int petal) const = 0;
    // Written over `out`, so a bloom or picture it already holds keeps its storage.
    virtual void satBloom(std::optional<Bloom>& out) const = 0;
    std::optional<Bloom> satBloom() const {
        std::optional<Bloom> out;
        satBloom(out);
        return out;
    }
    // Ring-centred, as the fan layout places it.
    virtual void openFanPicture(std::optional<FanPicture>& out) const = 0;
    std::optional<FanPicture> openFanPicture() const {
        std::optional<FanPicture> out;
        openFanPicture(out);
        return out;
    }
    // 1 whenever motion is reduced; 2 lets the blur follow the presence spring.
    virtual int entranceMode() const = 0;
    // Ends the hub swallow at once (run from the main queue).
    virtual std::function<void()> hubGoesNow() const = 0;

    // What the strands ask of their target pills.
    virtual std::optional<std::string> bodyTintHex(int index, PillSurface surface,
                                                   bool showingAlt) const = 0;
    virtual RootBodyOwner rootBodyOwner(int index) const = 0;
    virtual bool coverHidesUnderBody(int index) const = 0;
    virtual double rootPillT(int index) const = 0;

    // What the goo picture asks of the content view.
    struct Placement {
        platform::Point drawn;
        double clock = 0;
    };
    struct Gaps {
        double now = 0;
        double rest = 0;
    };
    virtual double emergeNow() const = 0;
    virtual double canvasEmergeNow() const = 0;
    // The root pill as the canvas draws it at the canvas emergence.
    virtual Placement rootPlacement(int index) const = 0;
    virtual bool rootPillShown(double clock) const = 0;
    virtual std::optional<RootBodyInput> rootBodyInput(int index) const = 0;
    virtual bool rootCardOwns(int index) const = 0;
    virtual double pillInteractionScale(PillSurface surface, int index) const = 0;
    virtual double emergenceSize(double clock) const = 0;
    virtual double emergenceRoundness(double clock) const = 0;
    // Written over `out`.
    virtual void openParentAnchor(int index, double radius, double inset, double roundness,
                                  std::vector<platform::Point>& out) const = 0;
    virtual PillBodySpec bodySpec(PillSurface surface, int index) const = 0;
    virtual double coverSwell(int index) const = 0;
    virtual double rootPillScale(int index) const = 0;
    virtual bool undoBadgeOn(int index) const = 0;
    // A safeguard badge shows on the pill's guard face (root) or on the shown side (petal).
    virtual bool wearsSafeguard(PillSurface surface, int index, bool showingAlt,
                                bool reacting) const = 0;
    // The hole under a petal's safeguard badge.
    virtual platform::drawing::GooCut safeguardDisc(platform::Point bodyCenter,
                                                    double bodyFactor) const = 0;
    virtual double hubScaleNow() const = 0;
    virtual platform::Point compassHubCenter() const = 0;
    virtual bool showAltPetal(int petal) const = 0;
    virtual bool satPetalHeld(int petal) const = 0;
    virtual platform::Point legacyPetalDrawnPoint(int petal, platform::Point petalPoint) const = 0;
    // The seat of row `row` of `petals`; the row itself past the seat table.
    virtual int satSeat(const std::vector<SliceConfig>& petals, int row) const = 0;
    // Gaps to the folder: `seat` is the petal's seat centre.
    virtual std::optional<Gaps> petalOpenGaps(int petal, const std::optional<FanPicture>& fan,
                                              platform::Point seat) const = 0;
    virtual std::optional<platform::drawing::Color> bodyColor(PillSurface surface,
                                                              int index) const = 0;
    virtual double silhouetteRadius(PillSurface surface, int index, bool showingAlt) const = 0;

    // What the closing folder asks; petals are rows of the closing snapshot.
    virtual FlipFrame closingFlipFrame(int petal) const = 0;
    virtual bool closingCardOwns(int petal) const = 0;
    virtual double closingSilhouetteRadius(int petal) const = 0;
    virtual std::optional<Bloom> satCloseBloom() const = 0;
    virtual std::optional<FanPicture> closingFanPicture() const = 0;
    virtual std::optional<platform::Point> satCloseAnchor(int parent) const = 0;
    virtual platform::Size leadOutOffset(PillSurface surface, int index) const = 0;
    // Gaps of a closing petal at close progress pp.
    virtual std::optional<Gaps> petalCloseGaps(int petal, const std::optional<FanPicture>& fan,
                                               double pp, platform::Point seat,
                                               platform::Point anchor) const = 0;
    virtual bool petalIsReacting() const = 0;

    // The target's part of a "[STRAND]" probe line; empty when no pill is there.
    virtual std::string strandProbeBody(bool /*isSatellite*/, int /*index*/) const { return {}; }
};

// A bridge's goal this step: its direction and length from the origin.
struct GooBridgeTarget {
    double angle = 0;
    double length = 0;
};

struct GooPhysics {
    struct States {
        GooSpringState& root;
        GooSpringState& sat;
        double hubSwallowT = 0;
    };

    // One step of dt seconds.
    static void stepGooSpring(KestramondModel& model, States states, const GooReads& reads,
                              double dt);
    static void stepHoverSwell(GooSpringState& state, std::optional<int> hovered, double dt,
                               bool landsSwell = false);
    static void resetBridges(GooSpringState& root, GooSpringState& sat);
    static void stepBridgePair(GooSpringState& state, int want,
                               std::optional<GooBridgeTarget> target, double dt, bool fastBreak);

    // The blur of the field from the flight and the presence.
    static double blurFor(bool flying, double flipScale, int entranceMode, bool presented,
                          double present);
    // Whether a blur differing from the published one is worth publishing.
    static bool publishesBlur(double published, double blurNow);
    // The presence at which a closing ring swallows its hub.
    static double hubSwallowThreshold(double liveOrbit, double pillSize, double hubSize);

    // Developer probe statics.
    static inline bool probeWasFlying = false;
    static inline int probeTicks = 0;
};

}  // namespace kestramond
