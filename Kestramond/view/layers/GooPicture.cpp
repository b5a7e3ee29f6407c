/*
 * Builds the outlines that make up the goo for one frame, and drives the physics they depend on.
 * gooPicture gathers hub, root pills, open and closing folder petals and strands, and sorts them
 * into shared, fading, solo and isolated parts, with holes for badges listed apart. Where a body
 * goes depends on its distance from the folder and on the strands' state, so building reads the
 * spring states and, for an open folder, also changes the folder's. tickGooPhysics turns clock
 * time into short steps for GooPhysics::stepGooSpring. Paths and point lists are mostly borrowed
 * from reusable stores.
 */
#include "Kestramond/view/layers/GooPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/ContrastColor.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/RingRecords.h"
#include "Kestramond/view/faces/PillGlyph.h"
#include "Kestramond/view/layers/GooPictureStore.h"
#include "Kestramond/view/layers/GooStrands.h"
#include "KestramondCore/layout/HubLean.h"

namespace kestramond {

namespace {

using platform::Point;
using platform::Rect;
using platform::drawing::Corners;
using platform::drawing::GooCapSpot;
using platform::drawing::GooCut;
using platform::drawing::GooIso;
using Path = platform::drawing::Path;

// False for an empty optional, a negative index or one past the end; callers dereference and
// subscript only after it.
bool gooPictureIndexIn(std::optional<int> i, std::size_t count) {
    return i && *i >= 0 && static_cast<std::size_t>(*i) < count;
}

// Centres the body on at. Width and height are separate so that a turning petal can get narrower
// while its height stays.
Path gooPictureRoundedBody(Point at, double width, double height, double radius) {
    Path body = GooPictureStore::path();
    body.addRoundedRect(Rect(at.x - width / 2, at.y - height / 2, width, height), radius,
                        Corners::continuous);
    return body;
}

// The hub plate's and the open folder's outlines, refilled every frame.
using GooPictureOutline = FrameScratch<std::vector<Point>>;
// The hub's and the anchor's outlines use separate tags, so each gets a scratch slot of its own.
struct GooPictureHubOutline;
struct GooPictureAnchorOutline;
// The open folder's bloom and fan, refilled every frame.
using GooPictureBloom = FrameScratch<std::optional<GooReads::Bloom>>;
using GooPictureFan = FrameScratch<std::optional<FanPicture>>;
struct GooPictureOpenFolder;

// The tint text tested for a petal: its alternate's while the alternate shows.
std::string gooPictureTint(const SliceConfig& pill, bool showsAlternate) {
    // Falls back to the main tint when the alternate is asked for but does not exist. Empty text
    // means untinted.
    if (showsAlternate) {
        if (auto alt = pill.altAction()) return alt->tint.value_or("");
    }
    return pill.tint.value_or("");
}

}  // namespace

Path GooPictureBuilder::polygon(const std::vector<Point>& points, Point centre) {
    Path path;
    addPolygon(path, points, centre);
    return path;
}

// Adds a closed outline to whatever the path already holds. Points are offsets from centre, not
// canvas points. An empty list adds nothing, not even a close.
void GooPictureBuilder::addPolygon(Path& path, const std::vector<Point>& points, Point centre) {
    // One element per point and one for the close: 64 points need room for 65 more.
    path.reserve(path.elements().size() + points.size() + 1);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point p{centre.x + points[i].x, centre.y + points[i].y};
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    if (!points.empty()) path.close();
}

// Takes the path by value and moves it into the list for its layer, so the outline is not copied
// here.
void GooPictureBuilder::append(Picture& picture, Path path, GooField::Layer layer) const {
    switch (layer) {
        case GooField::Layer::shared:
            picture.shared.push_back(std::move(path));
            break;
        case GooField::Layer::fadingPair:
            picture.fading.push_back(std::move(path));
            break;
        case GooField::Layer::solo:
            picture.solos.push_back(std::move(path));
            break;
    }
}

// The hub's outline in canvas points, or nothing when the scale is not positive, the compass
// transition blocks it or the model is a ghost. The compass ring gets a plain circle, other rings
// a plate that follows the hub's lean.
std::optional<Path> GooPictureBuilder::gooHubDisc(double hubScale) const {
    if (hubScale <= 0 || GooStrands::compassBlocks(model_.compassTransition()) || model_.isGhost)
        return std::nullopt;
    const double d = hubScale * model_.appearance().hubSize * reads_.hubScaleNow();
    const Point c = reads_.compassHubCenter();
    Path disc = GooPictureStore::path();
    if (model_.menuKind() == RingKind::compass) {
        // The compass hub is 82 percent of the usual size: a diameter of 60 gives a radius of
        // 24.6.
        const double r = 0.82 * d / 2;
        disc.addEllipse(Rect(c.x - r, c.y - r, 2 * r, 2 * r));
        return disc;
    }
    const platform::Size tilt = model_.hubLean.tilt();
    GooPictureOutline::Lease outline(GooPictureOutline::shared<GooPictureHubOutline>());
    HubLean::plateOutline(*outline, d / 2, tilt.width, tilt.height, 1, 64);
    addPolygon(disc, *outline, c);
    return disc;
}

// Builds one root pill's outline and the holes its badges need. h is the common factor for
// everything here: the cover inset, the pill's own scale and the emergence size multiplied
// together, so the holes shrink and grow with the body.
GooPictureBuilder::RootBody GooPictureBuilder::rootGooBody(int i, Point at, double clock,
                                                           bool underCover) const {
    const double P = model_.appearance().pillSize;
    const PillBodySpec spec = reads_.bodySpec(PillSurface::root, i);
    double k = 1;
    double swell;
    if (underCover) {
        // Under a filled cover the body is 3 points smaller across, so it stays inside the cover's
        // edge: a pill of 50 gets 0.94, or 47 points.
        k = 1 - (spec.fill ? 3.0 : 0.0) / P;
        swell = reads_.coverSwell(i);
    } else {
        swell = reads_.rootPillScale(i);
    }
    const double h = k * swell * reads_.emergenceSize(clock);
    RootBody body;
    if (reads_.undoBadgeOn(i)) {
        // The hole sits toward the lower right and is slightly larger than the badge. For a pill
        // of 50 at h 1 the badge measures 21, the offset is 14.5 both ways and the hole's radius
        // is 12.39.
        const double B = 0.42 * P;
        const double off = h * (P / 2 - B / 2);
        body.cuts.push_back({{at.x + off, at.y + off}, h * (B / 2 + 0.09 * B)});
    }
    if (reads_.wearsSafeguard(PillSurface::root, i, false,
                              reads_.isReacting(PillSurface::root, i))) {
        const double off = h * (P / 2 - 0.08 * P);
        body.cuts.push_back({{at.x + off, at.y + off}, 11.8 * h});
    }
    body.path = GooPictureStore::path();
    spec.addPath(body.path, at, h, reads_.emergenceRoundness(clock));
    if (underCover) {
        // A body under a flipping cover is squeezed sideways with it: half width at 60 degrees.
        // The floor of 0.02 keeps it from collapsing to a line at 90 degrees.
        const double u = std::abs(std::cos(spec.flip.degrees * M_PI / 180));
        if (u < 1) {
            const double sx = std::max(u, 0.02);
            // Moving the pill's centre to the origin and back makes the squeeze act about that
            // centre; scaling alone would also shift the pill sideways.
            body.path.transform(platform::AffineTransform::translation(at.x, at.y)
                                    .scaledBy(sx, 1)
                                    .translatedBy(-at.x, -at.y));
        }
    }
    return body;
}

// The open folder's anchor while the ring is being edited: a plain circle. Without a fill it is
// drawn at 90 percent and has no cap spot; with one it takes the pill's own scale, and the same
// circle is handed on for the tint cap.
GooPictureBuilder::AnchorDisc GooPictureBuilder::arrangeAnchorDisc(int i, Point at,
                                                                   double clock) const {
    const double P = model_.appearance().pillSize;
    const PillBodySpec spec = reads_.bodySpec(PillSurface::root, i);
    AnchorDisc out;
    double d;
    if (!spec.fill) {
        d = P * reads_.emergenceSize(clock) * 0.9;
    } else {
        d = P * reads_.rootPillScale(i) * reads_.emergenceSize(clock);
        GooCapSpot spot;
        spot.c = at;
        spot.r = d / 2;
        // The circle as 24 offsets from the centre, 15 degrees apart; step 6 is at 90 degrees.
        for (int k = 0; k < 24; ++k) {
            const double a = 2 * M_PI * k / 24;
            spot.outline.push_back({std::cos(a) * d / 2, std::sin(a) * d / 2});
        }
        out.capSpot = std::move(spot);
    }
    out.disc = Path::ellipse(Rect(at.x - d / 2, at.y - d / 2, d, d));
    return out;
}

// Builds the tinted cap over the folder's anchor from the spot gooPicture recorded. There is none
// without a valid parent or when that pill has no tint.
std::optional<GooPictureBuilder::TintCap> GooPictureBuilder::tintCap(const GooCapSpot& spot) const {
    const auto parent = model_.satelliteParent();
    const auto& slices = model_.slices();
    if (!gooPictureIndexIn(parent, slices.size())) return std::nullopt;
    const auto hex = PillPaint::hex(slices[*parent], false);
    if (!hex || hex->empty()) return std::nullopt;
    const double t = std::clamp(model_.satOpenT(), 0.0, 1.0);
    // The cap starts 6 points outside the spot and closes in as the folder opens. With radius 24
    // the factor is 30 / 24 = 1.25 at t 0 and 1 at t 1. The lower limit of 1 avoids dividing by a
    // zero radius.
    const double g = (spot.r + (1 - t) * 6) / std::max(spot.r, 1.0);
    std::vector<Point> scaled;
    scaled.reserve(spot.outline.size());
    for (const Point& p : spot.outline) scaled.push_back({p.x * g, p.y * g});
    return TintCap{polygon(scaled, spot.c), ContrastColor::pillTintColor(*hex), spot.r * g, t};
}

// Adds petal j of the open folder to the picture, or nothing if something else shows it or it is
// still too close to the folder. j must be a valid row. It may also latch the petal as solo in
// sat_, so the order of calls over time affects the result.
void GooPictureBuilder::openPetalBody(int j, Point anchor, const std::optional<FanPicture>& fan,
                                      const std::optional<GooReads::Bloom>& bloom,
                                      Picture& picture) {
    const auto& petals = model_.satelliteSlices();
    const SliceConfig& petal = petals[j];
    const double P = model_.appearance().pillSize;
    const double openT = model_.satOpenT();
    const FlipFrame flip = reads_.flipFrame(j, PillSurface::satellite);
    const bool showingAlt = flip.showsAlternate && petal.altAction().has_value();
    const bool tinted = !gooPictureTint(petal, flip.showsAlternate).empty();
    const bool reacting = reads_.isReacting(PillSurface::satellite, j);
    // A tinted petal gets a body only once the folder is practically open and the petal is at
    // rest; before that it is left out below, while untinted petals take part from the start.
    const bool solid = tinted && openT >= 0.98 && !reacting;
    if ((petal.isFaceless() && !reads_.showAltPetal(j)) || reads_.cardOwns(j) ||
        reads_.satPetalHeld(j) || model_.editArrangeMode() || (tinted && !solid))
        return;
    // Where the petal is drawn.
    const int seat = reads_.satSeat(petals, j);
    Point centre = anchor;
    // The petal's own centre first, then its seat in the bloom, then the bloom's centre. The
    // folder's anchor remains if none is known.
    if (auto own = reads_.satPetalCenter(j)) {
        centre = *own;
    } else if (bloom) {
        centre = seat >= 0 && seat < static_cast<int>(bloom->petalCenters.size())
                     ? bloom->petalCenters[seat]
                     : bloom->center;
    }
    Point point;
    std::optional<FanPlaced> placed;
    if (fan) placed = fan->petal(petal.id);
    // A place in the fan wins over the seat. Fan points are relative to the ring's centre, hence
    // the added c.
    if (placed) {
        const Point c = reads_.ringCentre();
        point = {placed->drawn.x + c.x, placed->drawn.y + c.y};
    } else {
        point = reads_.legacyPetalDrawnPoint(j, centre);
    }
    // The same as an opening below 0.08: smaller petals are not drawn.
    if (openT * P < P * 0.08) return;
    // Holds the petal back until its gap to the folder is above 4. The test on the resting gap
    // matters: a petal that rests within 4 would otherwise stay hidden for good.
    if (auto gaps = reads_.petalOpenGaps(j, fan, centre); gaps && gaps->rest > 4 && gaps->now <= 4)
        return;
    const double s = reads_.pillInteractionScale(PillSurface::satellite, j);
    double k = 1;
    // A solid petal with a body colour is 3 points smaller across, like a root pill under its
    // cover.
    if (solid) k = 1 - (reads_.bodyColor(PillSurface::satellite, j) ? 3.0 : 0.0) / P;
    const double side = openT * P * s * k;
    // Comes after the early returns, so a petal that is not drawn leaves no hole behind.
    if (reads_.wearsSafeguard(PillSurface::satellite, j, showingAlt, reacting))
        picture.cuts.push_back(reads_.safeguardDisc(point, side / P));
    const double u = std::cos(flip.degrees * M_PI / 180);
    // Solid petals narrow faster in a flip than the others: at 60 degrees the squared cosine gives
    // a quarter of the width, the plain one a half.
    const double q = solid ? u * u : std::abs(u);
    const double radius = reads_.silhouetteRadius(PillSurface::satellite, j, showingAlt) * side / P;
    Path path = gooPictureRoundedBody(point, side * std::max(q, 0.02), side, radius);
    // Which field the petal joins.
    const double blur = root_.blurNow;
    // The free space between the petal's edge and the folder's. A petal of 50 at distance 80 from
    // a folder pill of 50 has 30; at blur 7 the limit is 17.5, so it becomes solo.
    const double d = std::hypot(point.x - anchor.x, point.y - anchor.y) - (side / 2 + P / 2);
    // Once latched, a petal stays solo even if it drifts back under the limit, so it does not flip
    // between fields near it. The latch is cleared when the folder opens afresh.
    if (d >= 2.5 * blur) sat_.soloLatched.insert(j);
    const bool latched = sat_.soloLatched.count(j) > 0;
    GooField::Layer layer;
    // The hovered petal and the strand's target go to the shared field despite a latch, so they
    // lie in one field with the strand that reaches them. The target of a fading strand joins that
    // strand in the fading pair.
    if ((d < 2.5 * blur && !latched) || model_.satelliteHovered() == j ||
        sat_.active.targetIndex == j)
        layer = GooField::Layer::shared;
    else if (sat_.fading.shown > 0 && sat_.fading.targetIndex == j)
        layer = GooField::Layer::fadingPair;
    else
        layer = GooField::Layer::solo;
    append(picture, std::move(path), layer);
}

// Assembles the frame's picture. Beyond reading state, it may restart the folder's strands and
// latches, so it is not a pure query.
GooPictureBuilder::Picture GooPictureBuilder::gooPicture() {
    Picture picture = GooPictureStore::picture();
    // The hub and a body per pill, in one go.
    picture.shared.reserve(model_.slices().size() + 2);
    const GooStrands strands(model_, root_, sat_, reads_);
    const std::optional<int> isolated = strands.isolatedRootPill();
    const bool isoActive = isolated && root_.active.targetIndex == *isolated;

    // The disc is kept on its own; while the hub swallow runs, a copy also goes into the shared
    // field. The copy must come before the move below, which empties the original.
    if (auto hub = gooHubDisc(1)) {
        if (hubSwallowT_ > 0) {
            Path copy = GooPictureStore::path();
            copy = *hub;
            picture.shared.push_back(std::move(copy));
        }
        picture.hubDisc = std::move(hub);
    }
    const double canvasT = reads_.canvasEmergeNow();
    const bool collapsing = model_.emergeKind() == KestramondModel::EmergeKind::close &&
                            canvasT < 0.08 && !model_.isPresented();
    const auto& slices = model_.slices();
    const double P = model_.appearance().pillSize;
    const bool editing =
        model_.editBadgePill().has_value() || model_.editBadgeHub() || model_.editArrangeMode();
    const auto parent = model_.satelliteParent();
    std::optional<Path> isoBody;

    for (int i = 0; i < static_cast<int>(slices.size()); ++i) {
        // At the very end of a close the remaining pills are dropped. Only the fired root pill
        // stays, for as long as its fire pulse is below 1 or an undo is active.
        if (collapsing) {
            const auto fired = model_.firedPill();
            const bool firedHere =
                fired && fired->surface == PillSurface::root && fired->index == i;
            if (!(firedHere && (model_.firePulse() < 1 || model_.undoActive()))) continue;
        }
        if (model_.tornIndex() == i || reads_.rootCardOwns(i)) continue;
        const GooReads::Placement placed = reads_.rootPlacement(i);
        if (!reads_.rootPillShown(placed.clock)) continue;
        bool body = false;
        bool underCover = false;
        switch (reads_.rootBodyOwner(i)) {
            case RootBodyOwner::canvas:
                body = true;
                break;
            case RootBodyOwner::coloured:
                // Both flags are set together: where the cover hides the body, the body is drawn
                // in its smaller form; otherwise it is left out.
                body = underCover = reads_.coverHidesUnderBody(i);
                break;
            case RootBodyOwner::pillView: {
                if (parent == i && model_.bloomIsFolder()) {
                    // The open folder's anchor takes the body's place.
                    if (editing) {
                        AnchorDisc disc = arrangeAnchorDisc(i, placed.drawn, placed.clock);
                        picture.shared.push_back(std::move(disc.disc));
                        if (disc.capSpot) picture.capSpot = std::move(disc.capSpot);
                    } else {
                        const double r = P * 0.5 *
                                         reads_.pillInteractionScale(PillSurface::root, i) *
                                         reads_.emergenceSize(placed.clock);
                        // The outline is borrowed scratch, which is why the cap spot below gets
                        // its own copy of the points.
                        GooPictureOutline::Lease outline(
                            GooPictureOutline::shared<GooPictureAnchorOutline>());
                        reads_.openParentAnchor(i, r, 1, reads_.emergenceRoundness(placed.clock),
                                                *outline);
                        Path anchorBody = GooPictureStore::path();
                        addPolygon(anchorBody, *outline, placed.drawn);
                        picture.shared.push_back(std::move(anchorBody));
                        const bool tinted = reads_.bodySpec(PillSurface::root, i).fill.has_value();
                        if (tinted) picture.capSpot = GooCapSpot{placed.drawn, r, *outline};
                        FolderRimProbe::log(r, model_.satOpenT(), tinted, placed.drawn);
                    }
                    continue;
                }
                const auto input = reads_.rootBodyInput(i);
                if (input && rootBodyTravels(*input))
                    body = underCover = reads_.coverHidesUnderBody(i);
                break;
            }
            case RootBodyOwner::band:
            case RootBodyOwner::none:
            case RootBodyOwner::backing:
                break;
        }
        if (!body) continue;
        RootBody made = rootGooBody(i, placed.drawn, placed.clock, underCover);
        // Holes go into one common list, also for a pill whose body ends up isolated.
        picture.cuts.insert(picture.cuts.end(), made.cuts.begin(), made.cuts.end());
        // The isolated pill's body is set aside and joined with its strand after the loop. An
        // empty isolated matches no index.
        if (isolated == i) {
            isoBody = std::move(made.path);
        } else {
            // While arranging, pills are drawn solo so that neighbours do not melt together as
            // they are moved; the folder's parent stays in the shared field.
            append(picture, std::move(made.path),
                   model_.editArrangeMode() && parent != i ? GooField::Layer::solo
                                                           : GooField::Layer::shared);
        }
    }

    if (gooPictureIndexIn(parent, slices.size()) && model_.fanOpen()) {
        GooPictureBloom::Lease bloomKept(GooPictureBloom::shared<GooPictureOpenFolder>());
        GooPictureFan::Lease fanKept(GooPictureFan::shared<GooPictureOpenFolder>());
        std::optional<GooReads::Bloom>& bloom = *bloomKept;
        std::optional<FanPicture>& fan = *fanKept;
        reads_.satBloom(bloom);
        reads_.openFanPicture(fan);
        Point anchor = reads_.pillCenter(*parent);
        if (fan) {
            const Point c = reads_.ringCentre();
            anchor = {fan->folderDrawn.x + c.x, fan->folderDrawn.y + c.y};
        }
        // Must come before the petals are added, since openPetalBody reads both the latches and
        // the strand targets. Only strands that are still visible are reset.
        if (model_.satOpenT() < 0.05) {
            // The folder's physics starts again.
            sat_.soloLatched.clear();
            for (GooBridge* b : {&sat_.active, &sat_.fading}) {
                if (b->shown > 0) {
                    b->shown = 0;
                    b->shownVel = 0;
                    b->targetIndex = -1;
                }
            }
        }
        for (int j = 0; j < static_cast<int>(model_.satelliteSlices().size()); ++j)
            openPetalBody(j, anchor, fan, bloom, picture);
    }

    for (auto& [path, layer] : closingPetalBodies()) append(picture, std::move(path), layer);

    if (!GooStrands::compassBlocks(model_.compassTransition())) {
        Path all = GooPictureStore::path();
        // When the isolated pill holds the active strand, that strand is handed to the isolated
        // part below, and the last argument tells this call so.
        strands.allStrandsPath(all, false, !isoActive);
        picture.shared.push_back(std::move(all));
    }
    if (isoBody)
        picture.iso =
            GooIso{std::move(*isoBody), isoActive ? strands.rootActiveStrandPath() : std::nullopt};
    // Put in front of the petal bodies that openPetalBody may have added to the same list.
    if (auto fading = strands.satFadingStrandPath())
        picture.fading.insert(picture.fading.begin(), std::move(*fading));
    return picture;
}

// Bodies for a folder that is closing, taken from the model's closing snapshot rather than its
// current petals. Empty without petals or a valid parent, and near the end of the close unless a
// petal is still reacting.
std::vector<std::pair<Path, GooField::Layer>> GooPictureBuilder::closingPetalBodies() const {
    std::vector<std::pair<Path, GooField::Layer>> bodies;
    const auto& petals = model_.satCloseSlices();
    const auto parent = model_.satCloseParent();
    const auto& slices = model_.slices();
    if (petals.empty() || !gooPictureIndexIn(parent, slices.size())) return bodies;
    const double t = std::max(model_.satCloseT(), 0.0);
    if (t < 0.08 && !reads_.petalIsReacting()) return bodies;
    const double P = model_.appearance().pillSize;
    const auto bloom = reads_.satCloseBloom();
    const auto fan = reads_.closingFanPicture();
    std::optional<Point> anchor;
    // Fetched only when there is no fan. With a fan, a petal the fan does not place is therefore
    // skipped further down.
    if (!fan) anchor = reads_.satCloseAnchor(*parent);
    const Point c = reads_.ringCentre();
    const auto fired = model_.firedPill();
    for (int j = 0; j < static_cast<int>(petals.size()); ++j) {
        const SliceConfig& petal = petals[j];
        const FlipFrame flip = reads_.closingFlipFrame(j);
        if (!gooPictureTint(petal, flip.showsAlternate).empty() || reads_.closingCardOwns(j))
            continue;
        const bool firedHere =
            fired && fired->surface == PillSurface::satellite && fired->index == j;
        const int seat = reads_.satSeat(petals, j);
        Point centre = bloom ? bloom->center : anchor.value_or(Point{});
        if (bloom && seat >= 0 && seat < static_cast<int>(bloom->petalCenters.size()))
            centre = bloom->petalCenters[seat];
        Point point;
        std::optional<FanPlaced> placed;
        if (fan) placed = fan->petal(petal.id);
        if (placed) {
            point = {placed->drawn.x + c.x, placed->drawn.y + c.y};
        } else if (anchor) {
            // How much of the way from anchor to seat remains. With the anchor at 100, the seat at
            // 160 and t 0.5 the petal is at 130. A reacting petal, or the fired one during an
            // undo, uses 1 and stays at its seat.
            const double o =
                reads_.isReacting(PillSurface::satellite, j) || (model_.undoActive() && firedHere)
                    ? 1
                    : t;
            platform::Size offset = reads_.leadOutOffset(PillSurface::satellite, j);
            if (model_.armCharge().tension > 0) {
                const platform::Size charge = reads_.armChargeOffset(PillSurface::satellite, j);
                offset.width += charge.width;
                offset.height += charge.height;
            }
            point = {anchor->x + (centre.x - anchor->x) * o + offset.width,
                     anchor->y + (centre.y - anchor->y) * o + offset.height};
        } else {
            continue;
        }
        // The fired petal gets no body here until its fire pulse has finished and no undo is
        // active.
        if (firedHere && !(model_.firePulse() >= 1 && !model_.undoActive())) continue;
        const Point layerAnchor =
            fan ? Point{fan->anchor.x + c.x, fan->anchor.y + c.y} : anchor.value_or(point);
        // The reverse of opening: a petal disappears once its gap is down to 20, unless its
        // resting gap was that small from the start.
        if (auto gaps = reads_.petalCloseGaps(j, fan, t, centre, anchor.value_or(layerAnchor));
            gaps && gaps->rest > 20 && gaps->now <= 20)
            continue;
        const double dist = std::hypot(point.x - layerAnchor.x, point.y - layerAnchor.y);
        const double radius = t * reads_.closingSilhouetteRadius(j);
        Path path = gooPictureRoundedBody(point, t * P, t * P, radius);
        // Shared while the gap between the edges is under 2.5 times the blur. With a pill of 50, t
        // 0.5 and blur 7 that means centres closer than 37.5 + 17.5 = 55. No latch is used, so a
        // petal may rejoin the field as it comes in.
        const GooField::Layer layer = dist - (P / 2 + t * P / 2) < 2.5 * root_.blurNow
                                          ? GooField::Layer::shared
                                          : GooField::Layer::solo;
        bodies.emplace_back(std::move(path), layer);
    }
    return bodies;
}

// Returns a log line only while a folder petal is fired or a pill is torn off, and at most once
// per 0.2 seconds, or 0.05 when torn. The time mark moves only when a line is produced.
std::optional<std::string> GooPictureBuilder::closingProbeLine(double now) const {
    const auto fired = model_.firedPill();
    const bool firedPetal = fired && fired->surface == PillSurface::satellite;
    const auto torn = model_.tornIndex();
    if (!firedPetal && !torn) return std::nullopt;
    if (now - lastCloseProbe <= (torn ? 0.05 : 0.2)) return std::nullopt;
    lastCloseProbe = now;
    auto describe = [](std::optional<int> v) {
        return v ? "Optional(" + std::to_string(*v) + ")" : std::string("nil");
    };
    // Indexed by the numeric value of the emerge kind, so its order and length must match that
    // enum.
    static constexpr const char* kinds[] = {"open", "drill", "close", "cut", "arrive"};
    const auto parent = model_.satCloseParent();
    // The centre stays 0,0 without a closing parent or bloom; otherwise it is cut to whole points.
    int cx = 0;
    int cy = 0;
    if (parent) {
        if (auto bloom = reads_.satCloseBloom()) {
            cx = static_cast<int>(bloom->center.x);
            cy = static_cast<int>(bloom->center.y);
        }
    }
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, " satCloseT=%.2f reach=%.2f", model_.satCloseT(),
                  std::max(model_.satCloseT(), 0.0));
    char emerge[40];
    std::snprintf(emerge, sizeof emerge, " emerge=%.2f", reads_.emergeNow());
    std::string pullOut = "nil";
    if (auto tear = model_.tearPullOut()) {
        char text[32];
        std::snprintf(text, sizeof text, "t=%.2f", tear->t);
        pullOut = text;
    }
    return "[SATCLOSE] slices=" + std::to_string(model_.satCloseSlices().size()) +
           " parent=" + describe(parent) + " rootCount=" + std::to_string(model_.slices().size()) +
           numbers + " reacting=" + (reads_.petalIsReacting() ? "true" : "false") + emerge +
           " kind=" + kinds[static_cast<int>(model_.emergeKind())] +
           " presented=" + (model_.isPresented() ? "true" : "false") + " torn=" + describe(torn) +
           " pullOut=" + pullOut + " closeCentre=(" + std::to_string(cx) + "," +
           std::to_string(cy) + ")";
}

void tickGooPhysics(KestramondModel& model, GooPhysics::States states, const GooReads& reads,
                    double now) {
    // Leaves lastTime alone, so the first step after a hold sees the whole pause, which the cap
    // below limits.
    if (model.probeHoldsGoo) return;
    GooSpringState& root = states.root;
    double dt = now - root.lastTime;
    // Written as a negated test so that NaN is caught along with a clock that stood still or went
    // back.
    if (!(dt > 0)) dt = 0;
    dt = std::min(dt, 0.05);
    root.lastTime = now;
    // The goo's springs are stiff and damped hard: stepped over a slow frame in one go they ring
    // ever wider (a hovered pill swelling and vanishing by turns), so a long step is cut into
    // pieces no longer than a 60 Hz frame.
    constexpr double kLongestGooStep = 1.0 / 60;
    // Scaled after the cap, so a faster animation speed produces more pieces, not longer ones.
    const double scaled = dt * AnimSpeed::factor();
    // At speed 1, 0.02 seconds gives 1.2 and so two pieces of 0.01; the full 0.05 gives three. The
    // small subtraction keeps rounding from turning an exact three into four. At least one piece
    // runs even for dt 0, so targets and publishing stay current.
    const int pieces = std::max(1, static_cast<int>(std::ceil(scaled / kLongestGooStep - 1e-9)));
    for (int i = 0; i < pieces; ++i)
        GooPhysics::stepGooSpring(model, states, reads, scaled / pieces);
}

}  // namespace kestramond
