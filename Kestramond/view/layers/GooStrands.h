#pragma once

// The goo's strands: the soft necks from the hub to a root pill and from an open folder to a
// petal, each drawn from one bridge of the physics; which strands the goo picture draws, and
// which root pill stands alone as the isolated body. Reads only.

#include <map>
#include <optional>
#include <string>

#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/GooPhysics.h"
#include "Platform/drawing/Path.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// The outline parameters of one strand.
struct StrandGeometry {
    platform::Point origin;
    platform::Point dir;
    platform::Point normal;
    double length = 0;
    double startHalf = 0;
    double tipHalf = 0;
    double neckHalf = 0;
    double reach = 0;
    double buried = 0;
    double tipToCenter = 0;
    double flipShown = 1;

    // The half width at x, 0 at the origin to 1 at the tip.
    double halfWidth(double x) const;
    // The closed outline: 33 samples up the left side, back down the right.
    platform::drawing::Path outline() const;
    // The same outline added to `path`.
    void addOutline(platform::drawing::Path& path) const;
    bool operator==(const StrandGeometry&) const = default;
};

class GooStrands {
public:
    GooStrands(const KestramondModel& model, const GooSpringState& root, const GooSpringState& sat,
               const GooReads& reads)
        : model_(model), root_(root), sat_(sat), reads_(reads) {}

    // None when the strand is not shown. No origin: a root strand from the ring centre; no
    // start diameter: the hub's size.
    std::optional<StrandGeometry> strandGeometry(const GooBridge& bridge,
                                                 std::optional<platform::Point> origin,
                                                 std::optional<double> startDiameter) const;
    bool strandTargetLacksUnderBody(const GooBridge& bridge, bool isSatellite) const;
    std::optional<FlipFrame> strandTargetFlip(const GooBridge& bridge, bool isSatellite) const;
    std::optional<platform::drawing::Path> bridgePath(const GooBridge& bridge,
                                                      std::optional<platform::Point> origin,
                                                      std::optional<double> startDiameter) const;

    std::optional<platform::drawing::Path> rootActiveStrandPath() const;
    std::optional<platform::drawing::Path> satFadingStrandPath() const;
    platform::drawing::Path allStrandsPath(bool includeSatFading, bool includeRootActive) const;
    // The same strands added to `all`.
    void allStrandsPath(platform::drawing::Path& all, bool includeSatFading,
                        bool includeRootActive) const;
    std::optional<int> isolatedRootPill() const;

    // A compass transition under way hides the root strands and the hub disc.
    static bool compassBlocks(const CompassTransition& transition);

    // The last "[STRAND]" memo under each key ("root3", "sat0"); main thread.
    static inline std::map<std::string, std::string> strandProbeLast;

private:
    bool hidden() const;
    // `bridgePath` added to `into`, nothing when the strand is not shown.
    void addBridgePath(platform::drawing::Path& into, const GooBridge& bridge,
                       std::optional<platform::Point> origin,
                       std::optional<double> startDiameter) const;
    void probeStrand(const GooBridge& bridge, bool isSatellite, bool lacksUnderBody) const;
    bool oddCompassSlot(int index) const;

    const KestramondModel& model_;
    const GooSpringState& root_;
    const GooSpringState& sat_;
    const GooReads& reads_;
};

}  // namespace kestramond
