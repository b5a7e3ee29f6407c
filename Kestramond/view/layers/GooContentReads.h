/*
 * Lets the physics, strands and picture code question one content view through the GooReads
 * interface. Many methods forward straight to the view; those that first need a pill's config, a
 * type conversion or the cached root row are defined in the source file. The content view's goo
 * members build one of these on the stack for a call, so the cached row lasts for that pass only.
 * The cache is filled from a const method, which is why its fields are mutable.
 */
#pragma once

// The goo's questions answered by the ring content view, through its memoised accessors.

#include <optional>

#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/GooPhysics.h"

namespace kestramond {

class GooContentReads : public GooReads {
public:
    // Keeps a reference, so the content must outlive this object.
    explicit GooContentReads(const KestramondContent& content) : c_(content) {}

    platform::Point ringCentre() const override;
    double liveOrbit() const override;
    platform::Point pillCenter(int index) const override { return c_.pillCenter(index); }
    platform::Size armChargeOffset(PillSurface surface, int index) const override {
        return c_.armChargeOffset(surface, index);
    }
    FlipFrame flipFrame(int index, PillSurface surface) const override;
    bool isReacting(PillSurface surface, int index) const override {
        return c_.isReacting(surface, index);
    }
    bool cardOwns(int petal) const override;
    std::optional<platform::Point> satPetalCenter(int petal) const override {
        return c_.satPetalCenter(petal);
    }
    // Fills the caller's optional, so its storage can be reused between passes; satCloseBloom
    // returns a new one each time.
    void satBloom(std::optional<Bloom>& out) const override;
    void openFanPicture(std::optional<FanPicture>& out) const override {
        c_.openFanPicture(out);
    }
    int entranceMode() const override;
    // The returned function holds its own copy of the view, so it can be called after this object
    // is gone.
    std::function<void()> hubGoesNow() const override;
    std::optional<std::string> bodyTintHex(int index, PillSurface surface,
                                           bool showingAlt) const override;
    RootBodyOwner rootBodyOwner(int index) const override { return c_.rootBodyOwner(index); }
    std::string strandProbeBody(bool isSatellite, int index) const override;
    bool coverHidesUnderBody(int index) const override { return c_.coverHidesUnderBody(index); }
    double rootPillT(int index) const override { return c_.rootPillT(index); }

    double emergeNow() const override { return c_.emergeNow(); }
    // The clock that rootPlacement lays the root row out on; emergeNow is a separate reading.
    double canvasEmergeNow() const override { return c_.canvasEmergeNow(); }
    // The first call lays out the row and later calls reuse it, whatever the index. An object kept
    // across frames would go on giving the first frame's layout.
    Placement rootPlacement(int index) const override;
    bool rootPillShown(double clock) const override { return c_.rootPillShown(clock); }
    std::optional<RootBodyInput> rootBodyInput(int index) const override {
        return c_.rootBodyInput(index);
    }
    bool rootCardOwns(int index) const override { return c_.cardOwnsRoot(index); }
    double pillInteractionScale(PillSurface surface, int index) const override {
        return c_.pillInteractionScale(surface, index);
    }
    // This and emergenceRoundness take the clock from the caller, so size and roundness can be
    // read for the same moment.
    double emergenceSize(double clock) const override { return c_.emergenceSize(clock); }
    double emergenceRoundness(double clock) const override { return c_.emergenceRoundness(clock); }
    void openParentAnchor(int index, double radius, double inset, double roundness,
                          std::vector<platform::Point>& out) const override {
        c_.openParentAnchor(index, radius, inset, roundness, out);
    }
    PillBodySpec bodySpec(PillSurface surface, int index) const override;
    double coverSwell(int index) const override { return c_.coverSwell(index); }
    double rootPillScale(int index) const override { return c_.rootPillScale(index); }
    bool undoBadgeOn(int index) const override { return c_.undoBadgeOn(index); }
    // showingAlt matters only for petals; a root pill's face is worked out by the view.
    bool wearsSafeguard(PillSurface surface, int index, bool showingAlt,
                        bool reacting) const override;
    platform::drawing::GooCut safeguardDisc(platform::Point bodyCenter,
                                            double bodyFactor) const override;
    double hubScaleNow() const override;
    platform::Point compassHubCenter() const override { return c_.compassHubCenter(); }
    bool showAltPetal(int petal) const override;
    bool satPetalHeld(int petal) const override { return c_.satPetalHeld(petal); }
    platform::Point legacyPetalDrawnPoint(int petal, platform::Point p) const override {
        return c_.legacyPetalDrawnPoint(petal, p);
    }
    // Gives the row itself when the seat table has no entry for it.
    int satSeat(const std::vector<SliceConfig>& petals, int row) const override;
    std::optional<Gaps> petalOpenGaps(int petal, const std::optional<FanPicture>& fan,
                                      platform::Point seat) const override;
    // Empty either when there is no pill at that index or when the view has no colour for it.
    std::optional<platform::drawing::Color> bodyColor(PillSurface surface,
                                                      int index) const override;
    // Gives 0 when there is no such pill, so a caller should take 0 as nothing to draw.
    double silhouetteRadius(PillSurface surface, int index, bool showingAlt) const override;
    std::optional<Bloom> satCloseBloom() const override;
    std::optional<FanPicture> closingFanPicture() const override { return c_.closingFanPicture(); }
    std::optional<platform::Point> satCloseAnchor(int parent) const override {
        return c_.satCloseAnchor(parent);
    }
    platform::Size leadOutOffset(PillSurface surface, int index) const override {
        return c_.leadOutOffset(surface, index);
    }
    // Here petal counts in the closing snapshot, not in the live satellite row that petalOpenGaps
    // uses. The same index can therefore name different pills in the two.
    std::optional<Gaps> petalCloseGaps(int petal, const std::optional<FanPicture>& fan, double pp,
                                       platform::Point seat, platform::Point anchor) const override;
    bool petalIsReacting() const override { return c_.petalIsReacting(); }
    // This and the two closing methods below also index the closing snapshot, and give a default
    // frame, false or 0 past its end.
    FlipFrame closingFlipFrame(int petal) const override;
    bool closingCardOwns(int petal) const override;
    double closingSilhouetteRadius(int petal) const override;

private:
    // The pill of a row on a surface (the closing snapshot's with `closing`); none past the end.
    const SliceConfig* pill(PillSurface surface, int index, bool closing = false) const;

    // Borrowed, not owned; hubGoesNow is the one place that copies it.
    const KestramondContent& c_;
    // The root row on the goo canvas's clock, laid out on first use into kept storage.
    using PictureScratch = FrameScratch<KestramondContent::RootPictureByID>;
    // Empty until rootPlacement is first called, then held until this object is destroyed.
    mutable std::optional<PictureScratch::Lease> pictures_;
    // Tells whether the layout gave a usable row, and means something only once pictures_ is
    // filled. While it is false the view is handed null in place of the row.
    mutable bool picturesSome_ = false;
};

}  // namespace kestramond
