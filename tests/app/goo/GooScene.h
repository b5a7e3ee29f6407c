/*
 * Stands in for the content view so that goo code can run on plain data. The reads object answers
 * the GooReads queries from public maps and sets that a test fills in, and an index with no entry
 * gets a resting default. The fixture owns the model, the two spring states and the reads, and
 * hands them to the physics one step at a time. Model writes queued by a step land only when the
 * run loop is drained, so a test that looks at the model must drain first, as the multi-frame
 * helper does.
 */
#pragma once

// Shared by the goo tests: a model with pills on a circle and a content geometry answering from
// it, so the physics and the strands can be driven without the content view.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/GooPhysics.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

// Holds no logic of its own beyond seat geometry and lookups. Fields are read at the time of the
// call, so a test may change one between two queries and the next answer follows it. Petal and
// root data sit in separate containers because the same index can name a pill in both.
class GooSceneReads : public GooReads {
public:
    platform::Point centre{200, 200};
    double orbit = 120;
    // Divides the circle, so it must stay above zero, and it should match the number of slices in
    // the model, which the fixture sets to eight.
    int count = 8;
    std::map<int, FlipFrame> rootFlips;
    std::map<int, FlipFrame> petalFlips;
    std::map<int, platform::Size> charges;
    std::set<int> reactingPetals;
    std::set<int> cardPetals;
    int mode = 0;
    double petalLift = 80;
    // Not owned. May be null, in which case the hub callback counts nothing.
    int* hubGone = nullptr;
    std::string strandBody = "body";
    std::map<int, std::string> rootTints;
    std::map<int, std::string> petalTints;
    std::map<int, RootBodyOwner> owners;
    std::set<int> coverHides;
    std::set<int> reactingRoots;
    // Feeds only the root pill's own emergence value; the placement clock is a separate map, so
    // setting one does not move the other.
    std::map<int, double> pillT;

    platform::Point ringCentre() const override { return centre; }
    std::string strandProbeBody(bool, int) const override { return strandBody; }
    double liveOrbit() const override { return orbit; }
    // Seats run from -90 degrees in steps of 360 / count. With the defaults, pill 0 is at (200,
    // 80) and pill 2, at 0 degrees, is at (320, 200).
    platform::Point pillCenter(int index) const override {
        const double a = (index * 360.0 / count - 90) * M_PI / 180;
        return {centre.x + orbit * std::cos(a), centre.y + orbit * std::sin(a)};
    }
    // Only root pills can carry a charge offset here; a satellite query gets a zero size even when
    // the index has an entry.
    platform::Size armChargeOffset(PillSurface surface, int index) const override {
        if (surface != PillSurface::root) return {};
        auto it = charges.find(index);
        return it == charges.end() ? platform::Size{} : it->second;
    }
    FlipFrame flipFrame(int index, PillSurface surface) const override {
        const auto& flips = surface == PillSurface::root ? rootFlips : petalFlips;
        auto it = flips.find(index);
        return it == flips.end() ? FlipFrame{} : it->second;
    }
    bool isReacting(PillSurface surface, int index) const override {
        return surface == PillSurface::satellite ? reactingPetals.count(index) > 0
                                                 : reactingRoots.count(index) > 0;
    }
    bool cardOwns(int petal) const override { return cardPetals.count(petal); }
    std::optional<platform::Point> satPetalCenter(int petal) const override {
        // Petals fan out beyond pill 0.
        const platform::Point folder = pillCenter(0);
        // Petal 1 is straight beyond the folder and its neighbours are 70 points to either side.
        // With the defaults, petals 0, 1 and 2 are at (130, 0), (200, 0) and (270, 0). The index
        // is not checked against the number of petals, so the result is never empty.
        return platform::Point{folder.x + (petal - 1) * 70, folder.y - petalLift};
    }
    // Clears the caller's value, so a bloom left over from an earlier call cannot be taken for a
    // current one.
    void satBloom(std::optional<Bloom>& out) const override { out.reset(); }
    void openFanPicture(std::optional<FanPicture>& out) const override { out = openFan; }
    int entranceMode() const override { return mode; }
    std::optional<std::string> bodyTintHex(int index, PillSurface surface, bool) const override {
        const auto& tints = surface == PillSurface::root ? rootTints : petalTints;
        auto it = tints.find(index);
        return it == tints.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Canvas is the default owner, so a test has to name an owner only for pills drawn elsewhere.
    RootBodyOwner rootBodyOwner(int index) const override {
        auto it = owners.find(index);
        return it == owners.end() ? RootBodyOwner::canvas : it->second;
    }
    bool coverHidesUnderBody(int index) const override { return coverHides.count(index) > 0; }
    double rootPillT(int index) const override {
        auto it = pillT.find(index);
        return it == pillT.end() ? 1.0 : it->second;
    }
    // The picture's reads: every pill fully out at its seat, plain bodies of radius 14.
    std::set<int> filled;
    std::set<int> undoBadges;
    std::set<int> guardedRoots;
    std::set<int> guardedPetals;
    std::set<int> heldPetals;
    std::set<int> cardRoots;
    std::map<int, double> placementClock;
    // The stored optional gives three cases: no entry answers a default input, an entry holding
    // nullopt answers that the pill has no body input, and an entry with a value answers that
    // value.
    std::map<int, std::optional<RootBodyInput>> inputs;
    std::optional<FanPicture> openFan;
    std::optional<FanPicture> closingFan;
    std::optional<Bloom> closeBloom;
    std::optional<platform::Point> closeAnchor;
    std::map<int, platform::Size> leadOuts;
    bool anyPetalReacting = false;
    double canvasT = 1;

    double emergeNow() const override { return canvasT; }
    double canvasEmergeNow() const override { return canvasT; }
    // The clock changes but the point does not: a pill that is partly out is still placed at its
    // seat.
    Placement rootPlacement(int index) const override {
        auto it = placementClock.find(index);
        return {pillCenter(index), it == placementClock.end() ? 1.0 : it->second};
    }
    // The bound is exclusive, so a clock of exactly 0.05 is still hidden.
    bool rootPillShown(double clock) const override { return clock > 0.05; }
    std::optional<RootBodyInput> rootBodyInput(int index) const override {
        auto it = inputs.find(index);
        return it == inputs.end() ? std::optional<RootBodyInput>(RootBodyInput{}) : it->second;
    }
    bool rootCardOwns(int index) const override { return cardRoots.count(index) > 0; }
    double pillInteractionScale(PillSurface, int) const override { return 1; }
    // Capped at full size, so a clock that overshoots 1 does not enlarge the pill.
    double emergenceSize(double clock) const override { return std::min(clock, 1.0); }
    double emergenceRoundness(double) const override { return 0; }
    void openParentAnchor(int, double radius, double inset, double,
                          std::vector<platform::Point>& points) const override {
        // The vector belongs to the caller and may be reused, so old points go first. The new ones
        // are relative to the origin, not to a pill: 16 points on a circle of radius × inset,
        // starting at (radius × inset, 0). The loop stops before 16 because that angle would
        // repeat the first point.
        points.clear();
        for (int k = 0; k < 16; ++k) {
            const double a = 2 * M_PI * k / 16;
            points.push_back({std::cos(a) * radius * inset, std::sin(a) * radius * inset});
        }
    }
    PillBodySpec bodySpec(PillSurface surface, int index) const override {
        PillBodySpec spec;
        spec.radius = 14;
        // Agrees with the pill size the fixture puts in the appearance; change both together or
        // the bodies and the strand widths no longer belong to the same pill.
        spec.size = 60;
        if (surface == PillSurface::root && filled.count(index))
            spec.fill = platform::drawing::Color::red;
        spec.flip = flipFrame(index, surface);
        return spec;
    }
    double coverSwell(int) const override { return 1; }
    double rootPillScale(int) const override { return 1; }
    bool undoBadgeOn(int index) const override { return undoBadges.count(index) > 0; }
    bool wearsSafeguard(PillSurface surface, int index, bool, bool) const override {
        return (surface == PillSurface::root ? guardedRoots : guardedPetals).count(index) > 0;
    }
    platform::drawing::GooCut safeguardDisc(platform::Point c, double factor) const override {
        // Offset and size scale together, so the disc keeps its place on a pill that grows or
        // shrinks. At factor 0.5 it sits 10 points along both axes with size 4.5 instead of 20 and
        // 9.
        return {{c.x + 20 * factor, c.y + 20 * factor}, 9 * factor};
    }
    double hubScaleNow() const override { return 1; }
    platform::Point compassHubCenter() const override { return centre; }
    bool showAltPetal(int) const override { return false; }
    bool satPetalHeld(int petal) const override { return heldPetals.count(petal) > 0; }
    platform::Point legacyPetalDrawnPoint(int, platform::Point p) const override { return p; }
    int satSeat(const std::vector<SliceConfig>&, int row) const override { return row; }
    std::optional<Gaps> petalOpenGaps(int, const std::optional<FanPicture>&,
                                      platform::Point) const override {
        return std::nullopt;
    }
    std::optional<platform::drawing::Color> bodyColor(PillSurface surface,
                                                      int index) const override {
        const auto& tints = surface == PillSurface::root ? rootTints : petalTints;
        // Only the presence of a tint matters; the stored hex string is not parsed, and a tinted
        // body is green whatever it says.
        if (!tints.count(index)) return std::nullopt;
        return platform::drawing::Color::green;
    }
    double silhouetteRadius(PillSurface, int, bool) const override { return 14; }
    std::optional<Bloom> satCloseBloom() const override { return closeBloom; }
    std::optional<FanPicture> closingFanPicture() const override { return closingFan; }
    std::optional<platform::Point> satCloseAnchor(int) const override { return closeAnchor; }
    platform::Size leadOutOffset(PillSurface, int index) const override {
        auto it = leadOuts.find(index);
        return it == leadOuts.end() ? platform::Size{} : it->second;
    }
    std::optional<Gaps> petalCloseGaps(int, const std::optional<FanPicture>&, double,
                                       platform::Point, platform::Point) const override {
        return std::nullopt;
    }
    bool petalIsReacting() const override { return anyPetalReacting; }
    FlipFrame closingFlipFrame(int petal) const override {
        return flipFrame(petal, PillSurface::satellite);
    }
    bool closingCardOwns(int petal) const override { return cardOwns(petal); }
    double closingSilhouetteRadius(int) const override { return 14; }

    std::function<void()> hubGoesNow() const override {
        // Copies the pointer instead of capturing this, so the callback can outlive the reads
        // object. The counter it points to must still be alive when the callback runs.
        int* gone = hubGone;
        return [gone] {
            if (gone) ++*gone;
        };
    }
};

// A test changes the model, the springs or the reads, steps the physics, and then examines the
// result. The model starts presented with its emergence landed, so tests begin with a ring at
// rest.
class GooFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        model = std::make_unique<KestramondModel>();
        std::vector<SliceConfig> pills;
        for (int i = 0; i < 8; ++i) pills.push_back(pill("P" + std::to_string(i)));
        model->slices = pills;
        AppearanceConfig look = model->appearance();
        // Strand widths are derived from these two sizes: the expected numbers in the strand tests
        // use 60 at a pill and 64 at the hub.
        look.pillSize = 60;
        look.hubSize = 64;
        model->appearance = look;
        model->isPresented = true;
        model->emergeLanded = true;
        reads.hubGone = &hubGone;
    }
    void TearDown() override {
        // Queued writes may still refer to the model, so they have to run before it is destroyed,
        // and before the platform fixture is taken down.
        runUntilIdle();
        model.reset();
        PlatformFixture::TearDown();
    }

    static SliceConfig pill(std::string label) {
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = std::move(label);
        return p;
    }

    // Leaves the queued writes pending, so a test can look at the state between a step and its
    // writes.
    void step(double dt = 1.0 / 60) {
        GooPhysics::stepGooSpring(*model, {root, sat, hubSwallowT}, reads, dt);
    }
    // Steps n frames, draining the queued writes after each as the run loop would.
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) {
            step(dt);
            runUntilIdle();
        }
    }

    std::unique_ptr<KestramondModel> model;
    GooSpringState root;
    GooSpringState sat;
    double hubSwallowT = 0;
    GooSceneReads reads;
    int hubGone = 0;
};

}  // namespace kestramond::testing
