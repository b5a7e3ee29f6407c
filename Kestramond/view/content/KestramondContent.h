#pragma once

// The ring's content view: a plain value built on the ring's model and hosted by the ring panel.
// Copies (one per band) share what the value refers to: the model, the two goo physics states,
// the observed shared objects and the view's own state, so a change made through one copy is seen
// by every other. Main thread only.
//
// Members are declared here and defined in the view/content/ file of their concern.

#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/AppearanceConfig.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "Kestramond/view/clocks/GooSpringState.h"
#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/GooFieldPicture.h"
#include "Kestramond/view/sprites/RingSprite.h"
#include "Kestramond/view/sprites/SpriteSpecs.h"
#include "Kestramond/windows/RunningWindows.h"
#include "KestramondCore/layout/FanLayout.h"
#include "KestramondCore/layout/PillReaction.h"
#include "Platform/runtime/WorkItem.h"
#include "Platform/ui/Observation.h"

// Content geometry block
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/RingRecords.h"
#include "Kestramond/view/content/GlassPadShape.h"
#include "Kestramond/view/faces/ContextAppBadge.h"
#include "Kestramond/view/faces/FaceMetrics.h"
#include "Kestramond/view/faces/PillFaceView.h"
#include "KestramondCore/arrange/ArrangeFanContext.h"
#include "KestramondCore/arrange/ArrangeFanRowPlaced.h"
#include "KestramondCore/arrange/ArrangeRootRowPlaced.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "KestramondCore/input/SafeguardBadge.h"
#include "KestramondCore/layout/AltFlip.h"
#include "KestramondCore/layout/BodyOwner.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/GooPicture.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

// One value of the view's own state. It persists while the view stays in its tree, and every copy
// of the view shares it; reading it inside a tracking scope records the read, and a different
// value tells its readers once, as a model property does.
template <class T>
class ContentState {
public:
    ContentState() : box_(std::make_shared<platform::ui::Observed<T>>()) {}
    ContentState(T initial)  // NOLINT: implicit, so the record reads like its table
        : box_(std::make_shared<platform::ui::Observed<T>>(std::move(initial))) {}

    const T& operator()() const { return (*box_)(); }
    const T& peek() const { return box_->peek(); }
    // Through any copy, const or not: the state lives outside the value.
    void set(const T& value) const { box_->set(value); }

private:
    std::shared_ptr<platform::ui::Observed<T>> box_;
};

// View state that nobody observes (a pending task), shared by copies the same way.
template <class T>
class ContentBox {
public:
    const T& operator()() const { return *box_; }
    void set(T value) const { *box_ = std::move(value); }

private:
    std::shared_ptr<T> box_ = std::make_shared<T>();
};

struct KestramondContent {
    // A view of `model` (none: a bare view that draws nothing) with fresh goo states and view
    // state at their initial values.
    explicit KestramondContent(KestramondModel* ringModel = nullptr) : model(ringModel) {}

    // ---- Stored fields, in this order ----
    // The ring's observable state; bands compare contents by this identity.
    KestramondModel* model = nullptr;
    // Goo physics of the root ring and of the open folder, stepped by the goo spring.
    std::shared_ptr<GooSpringState> gooState = std::make_shared<GooSpringState>();
    std::shared_ptr<GooSpringState> satGooState = std::make_shared<GooSpringState>();
    // How far the hub has swallowed the ring, 0 to 1; 1 until the first emergence changes it.
    ContentState<double> hubSwallowT{1.0};
    // Observed shared objects: a favicon's arrival and a new window census redraw the content.
    FaviconCache* faviconCache = &FaviconCache::shared();
    RunningWindows* runningWindows = &RunningWindows::shared();
    // The hover bubbles: the pill whose bubble shows, and the pending delayed show.
    ContentState<std::optional<int>> hotkeyBubbleIndex;
    ContentBox<std::optional<platform::WorkItem>> hotkeyBubbleTask;
    ContentState<std::optional<int>> satBubbleIndex;
    ContentBox<std::optional<platform::WorkItem>> satBubbleTask;

    // ---- Hub ----
    // The fraction of the hub's side a hub glyph with this icon fills.
    static double hubGlyphFraction(std::string_view icon);
    // Ends the hub's swallow at once and fires the model's one-shot `onHubGone`.
    void hubGoesNow() const;

    // ---- Emergence and orbit radius (KestramondContent+Emergence.cpp) ----
    // Size factor of a root pill at emergence progress t.
    double emergenceSize(double t) const;
    // Corner roundness of an emerging pill: 1 a full circle, 0 its own shape.
    double emergenceRoundness(double t) const;
    // The ring's emergence progress; 0 during an open whose pulse is not primed yet.
    double emergeNow() const;
    // The same gate over the goo's own smoothed emergence, for the goo canvas; never memoised.
    double canvasEmergeNow() const;
    // Whether a root pill is drawn at emergence progress t.
    bool rootPillShown(double t) const;
    // Blur of root pills while the layer flies, in points.
    double flightBlur() const;
    // The live orbit: the model's orbit × its scale, raised so its pills stand 8 points apart.
    static double liveOrbit(const KestramondModel& m);
    // The same rule for `appearance` without the orbit scale, over this view's model's pills.
    double frameOrbit(const AppearanceConfig& appearance) const;
    // The rule on its own inputs (the controller passes the radius already scaled).
    static double dynamicOrbit(double configured, double pillSize, int count);

    // ---- Pill reactions ----
    // Emergence factor of root pill `index` at `emergeNow`; a fired pill reacting while the ring
    // closes stays out.
    double rootPillT(int index) const;
    // The same over `m` at emergence progress `clock`.
    static double rootPillTAt(const KestramondModel& m, int index, double clock);
    double undoHeldBase(int index, PillSurface surface, double base) const;
    bool isReacting(PillSurface surface, int index) const;

    // ---- Sprites and goo of the bands (view/sprites/) ----
    using GooFieldPicture = kestramond::GooFieldPicture;
    using RootPillSpec = kestramond::RootPillSpec;
    using VectorBodyKey = kestramond::VectorBodyKey;
    using InkSpec = kestramond::InkSpec;
    using PetalBodySpec = kestramond::PetalBodySpec;
    using PetalFaceSpec = kestramond::PetalFaceSpec;
    using PetalRestSpec = kestramond::PetalRestSpec;
    using ClosingPetalSpec = kestramond::ClosingPetalSpec;
    using AltLegSpec = kestramond::AltLegSpec;
    using EmptyBoxSpec = kestramond::EmptyBoxSpec;
    struct EmptySeat {
        int seat = 0;
        bool onShelf = false;
        bool operator==(const EmptySeat&) const = default;
    };
    // The sprites of one band for this pass, read under the caller's tracking.
    std::vector<RingSprite> ringSprites(const RingBandSlot& slot) const;
    // The same written over `into`, the band's list of its last pass (see `SpriteRefill`).
    void ringSprites(const RingBandSlot& slot, std::vector<RingSprite>& into) const;
    // The goo band's picture of this pass; none while the goo is off.
    std::optional<GooFieldPicture> gooFieldPicture() const;
    // Advances the goo physics to `now` (media time).
    void tickGoo(double now) const;

    // ---- Capture geometry ----
    // The geometry the view draws with now (one per band build), and at a canvas clock.
    RingCaptureGeometry captureGeometry() const;
    RingCaptureGeometry captureGeometry(double canvasClock) const;
    std::optional<FanPicture> openFanPicture() const;
    // The same written over `out`: a picture it already holds keeps its lists' storage.
    void openFanPicture(std::optional<FanPicture>& out) const;
    std::optional<FanPicture> closingFanPicture() const;

    // ==== Content geometry, faces and views (bloom, reactions, placement, scale, hub) ====
    using Point = platform::Point;
    using Size = platform::Size;

    // -- Satellite bloom: the open folder's seats and petals, the closing folder's seats --
    BloomGeom satBloom() const;
    // The same without a copy: the pass's own while a pass for this model runs (valid until the
    // pass ends), else computed into `own`.
    const BloomGeom& satBloomKept(std::optional<BloomGeom>& own) const;
    BloomGeom satBloomNow() const;
    // The same written over `out`, keeping its lists' storage.
    void satBloomNow(BloomGeom& out) const;
    BloomGeom satCloseBloom() const;
    std::optional<Point> satPetalCenter(int index) const;
    std::optional<Point> satPetalCenterNow(int index) const;
    int satRowSeat(int row) const;
    int satCloseRowSeat(int row) const;
    int satAltShelfOrd(int hostOrd) const;
    // How far the ring panel reaches past the ring canvas on each side.
    double panelOverhang() const;

    // -- Reactions of fired, armed and held pills --
    // The lead-out plus, while a charge pulls, the charge offset of petal `i`.
    Size petalLead(int i) const;
    struct Spoke {
        Point origin;  // where the pill is thrown from: the ring or the folder's centre
        Point rest;    // the pill's own centre
        bool operator==(const Spoke&) const = default;
    };
    Size armChargeOffset(PillSurface surface, int index) const;
    Size leadOutOffset(PillSurface surface, int index) const;
    std::optional<Spoke> pillSpoke(PillSurface surface, int index) const;
    bool soloFiredFace(int index) const;

    // -- Arrange placement geometry (view coordinates, y down, hub at the canvas centre) --
    Point pillCenter(int index) const;
    Point pillCenterNow(int index) const;
    Point compassHubCenter() const;
    // The drawn offset from the ring centre of open folder row `index` in arrange mode.
    std::optional<Point> arrangeFanMain(int index) const;
    // The seat a pill is previewed on during an arrange hover: (row, on the shelf).
    std::optional<std::pair<int, bool>> arrangePreviewSeat(ArrangeSurface surface,
                                                           const platform::Uuid& id,
                                                           bool liveOnShelf) const;
    struct GreyMarkSeat {
        platform::Uuid key;
        int seat = 0;
        bool operator==(const GreyMarkSeat&) const = default;
    };
    std::vector<GreyMarkSeat> arrangeGreyMarkPopulation(ArrangeSurface surface) const;
    // Placed rows, ring-centred; memoised per band pass.
    std::optional<ArrangeRootRowPlaced> arrangeRootPlaced(int index, bool withEmerged) const;
    std::optional<ArrangeRootRowPlaced> arrangeRootPlacedNow(int index, bool withEmerged) const;
    std::optional<ArrangeFanRowPlaced> arrangeFanPlaced(int index) const;
    std::optional<ArrangeFanRowPlaced> arrangeFanPlacedNow(int index) const;
    ArrangeFanContext arrangeFanContext() const;
    Point arrangeSeatPoint(ArrangeSurface surface, int seat, bool onShelf) const;
    // Where a main/alternative couple's link mark sits while it forms.
    std::optional<Point> coupleLinkPoint(int row, const SliceConfig& s) const;
    // The outward hop of a pill after a swap.
    Size arrangeFlightOffset(int index) const;
    // -- Drawn seats, empty boxes and held petals --
    struct DrawnSeats {
        std::set<int> mains;
        std::set<int> alts;
        bool operator==(const DrawnSeats&) const = default;
    };
    DrawnSeats drawnSeats(ArrangeSurface surface) const;
    std::vector<EmptySeat> arrangeEmptySeats(ArrangeSurface surface,
                                             const std::optional<DrawnSeats>& drawn) const;
    Point emptyBoxSlid(ArrangeSurface surface, int seat) const;
    // The same key for the same box on every frame.
    static platform::Uuid seatKey(int seat, bool shelf);
    void recordEmptyBox(ArrangeSurface surface, int seat, bool onShelf) const;
    bool altDetached(int index) const;
    bool satPetalHeld(int index) const;
    bool satPetalHeldAsAlt(int index) const;
    // -- Faces and flip frames: which face is up, how far the coin has turned, body specs --
    FlipFrame flipFrame(const SliceConfig& pill, PillSurface surface) const;
    FlipFrame flipFrameNow(const SliceConfig& pill, PillSurface surface) const;
    FlipFrame layerFlipFrame(const SliceConfig& pill, PillSurface surface) const;
    SliceConfig guardFace(const SliceConfig& pill) const;
    SliceConfig guardFace(const SliceConfig& pill, PillSurface surface) const;
    // `guardFace` without copying the pill: the pill itself, or its alternate kept in `alt`.
    const SliceConfig& guardFaceOf(const SliceConfig& pill, PillSurface surface,
                                   std::optional<SliceConfig>& alt) const;
    // The same rule as `guardFace` on the root surface.
    SliceConfig shownFace(const SliceConfig& pill) const { return guardFace(pill); }
    SliceConfig displaySlice(int index) const;
    static std::optional<std::string> bodyTintHex(const SliceConfig& pill, bool showingAlt);
    std::optional<platform::drawing::Color> bodyColor(const SliceConfig& pill,
                                                      PillSurface surface) const;
    PillBodySpec bodySpec(const SliceConfig& pill, int index) const;
    double silhouetteRadius(const SliceConfig& pill, PillSurface surface,
                            std::string_view tag = {}) const;
    bool reactionIsRound(const SliceConfig& pill, PillSurface surface, int index) const;
    bool layerShowsAlt(const SliceConfig& pill) const;
    bool showAltPetal(const SliceConfig& child) const;
    bool parkedAltDotShows(int index) const;
    FlipFrame parkedAltDotFrame() const;
    bool isRevealedSeat(const SliceConfig& pill) const;
    bool cardOwns(const SliceConfig& pill) const;
    bool cardOwnsRoot(int index) const;
    bool cardHasFace(const SliceConfig& pill) const;
    // The model's face metrics (the model's own `faceMetrics`).
    FaceMetrics faceMetrics() const;
    PillFaceView pillFace(const SliceConfig& pill, bool showsLevel) const;
    // Writes `face` over in place: a face written again with the same pill allocates nothing.
    void pillFace(const SliceConfig& pill, bool showsLevel, PillFaceView& face) const;
    platform::ui::View pillDots(const SliceConfig& pill, bool isOpen) const;
    double rootPetalFade(int index) const;

    // -- Dial faces --
    std::optional<FaceHint> dialHint(const SliceConfig& pill) const;
    // A system level's dial on the ring in sight starts its glance, so a hover's face has it.
    void glanceDialLevel(const SliceConfig& pill) const;
    bool dialIsSilent(const SliceConfig& pill) const;
    // The app whose volume a dial pill turns: its own bundle identifier.
    std::optional<std::string> dialApp(const SliceConfig& pill) const;
    struct DialRow {
        PillSurface surface = PillSurface::root;
        int index = 0;
        bool operator==(const DialRow&) const = default;
    };
    std::optional<DialRow> menuDialRow(const platform::Uuid& id) const;
    std::optional<Point> menuDialCentre(const DialRow& row) const;
    // -- Root pill placement, body owner and cover --
    struct RootPlacement {
        Point drawn;
        double clock = 0;
        bool operator==(const RootPlacement&) const = default;
    };
    // Looked up by pill id (the first of an id counts); a list, so it is made in one go.
    using RootPictureByID = std::vector<RootPlaced>;
    Point emergedPosition(int index) const;
    // `label` names the caller in parity notes.
    RootPlacement rootPlacement(int index, std::string_view label,
                                const RootPictureByID* picture) const;
    std::optional<RootPictureByID> rootPictureByID(double canvasClock) const;
    // The same into a list the caller keeps (false: none).
    bool rootPictureByID(double canvasClock, RootPictureByID& out) const;
    RootBodyOwner rootBodyOwner(int index) const;
    bool coverHidesUnderBody(int index) const;
    double coverSwell(int index) const;
    double hoverSwellNow(PillSurface surface, int index) const;
    double reactionExit() const;
    bool petalIsReacting() const;
    double satCloseClock(int index, double base) const;
    // The open folder's anchor outline around its centre, written over `out`.
    void openParentAnchor(int index, double radius, double inset, double roundness,
                          std::vector<Point>& out) const;
    // A path's elements as points: ends of moves and lines, `steps` points per curve.
    static std::vector<Point> outlinePoints(const platform::drawing::Path& path, int steps);
    static void outlinePoints(const platform::drawing::Path& path, int steps,
                              std::vector<Point>& out);

    // -- Root pill scale, opacity and badges --
    using PillScaleSource = std::optional<double>;
    PillScaleSource rootPillScaleSource(int index, bool isActive = false) const;
    double rootPillScale(int index, bool isActive = false) const;
    struct ContentScaleParts {
        double base = 1;
        bool hover = false;
        bool operator==(const ContentScaleParts&) const = default;
    };
    ContentScaleParts rootContentScaleParts(int index, bool isActive = false) const;
    double satellitePetalScale(int index, bool hovered = false) const;
    double pillInteractionScale(PillSurface surface, int index) const;
    double rootPillOpacity(int index, bool isMatch, bool body) const;
    std::optional<RootBodyInput> rootBodyInput(int index) const;
    bool rootRecededByOpen(int index) const;
    bool rootBeneathClosing(int index) const;
    bool rootBeneathFolder(int index) const;
    std::optional<SafeguardBadge> safeguardBadge(const SliceConfig& pill, bool reacting) const;
    struct BadgeDisc {
        Point c;
        double r = 0;
        bool operator==(const BadgeDisc&) const = default;
    };
    BadgeDisc safeguardDisc(Point bodyCenter, double bodyFactor) const;
    bool undoBadgeOn(int index) const;
    ContextAppBadge::Hole rootBadgeHoleShape(int index) const;
    ContextAppBadge::Hole rootBodyBadgeHoleShape(int index) const;
    // The holes as mask views (opaque outside the hole): the face's, and the ink body's, which
    // mirrors with the flip and eases as arrange mode changes.
    platform::ui::View rootBadgeHole(int index) const;
    platform::ui::View rootBodyBadgeHole(int index) const;
    double alarmDefocus() const;
    double compassLift(int index) const;
    double compassSeatFactor(int index) const;
    // -- Petals of an opening or closing folder --
    struct PetalGaps {
        double now = 0;   // edge to edge as drawn now; negative overlaps
        double rest = 0;  // edge to edge at full size, the petal on its seat
        bool operator==(const PetalGaps&) const = default;
    };
    Point bloomOpenC() const;
    Point legacyPetalDrawnPoint(int i, Point petalPoint) const;
    Point petalDrawnPoint(int i, Point petalPoint, std::optional<Point> drawn) const;
    // The position rule of a petal's placement: a dragged petal stays where the drag froze it.
    Point petalPosition(int i, Point petalPoint, std::optional<Point> drawn) const;
    std::optional<PetalGaps> petalGaps(const std::optional<FanPlaced>& placed,
                                       std::optional<Point> folder, double size) const;
    std::optional<PetalGaps> petalOpenGaps(int i, const SliceConfig& child,
                                           const std::optional<FanPicture>& fan,
                                           const std::function<Point()>& seat) const;
    Point satCloseAnchor(int parent) const;
    std::optional<PetalGaps> petalCloseGaps(int i, const SliceConfig& child,
                                            const std::optional<FanPicture>& closing, double pp,
                                            const std::function<Point()>& seat,
                                            const std::function<Point()>& anchor) const;
    double chargeBodyScale(int index) const;
    struct OpenPetalRow {
        Point seat;
        std::optional<Point> drawn;
        std::optional<PetalGaps> gaps;
        bool operator==(const OpenPetalRow&) const = default;
    };
    struct ClosingPetalRow {
        int i = 0;
        SliceConfig child;
        double pp = 0;
        Point petal;
        Point bloom;
        std::optional<FanPicture> closing;
        bool operator==(const ClosingPetalRow&) const = default;
    };
    OpenPetalRow openPetalRow(int i, const SliceConfig& child, const std::optional<FanPicture>& fan,
                              const BloomGeom& bloom) const;
    std::vector<ClosingPetalRow> closingPetalRows() const;
    SliceConfig petalShownFace(int i, const SliceConfig& child) const;
    // -- Views: root pill, capture rings, held signal, dial scale --
    platform::ui::View pillView(int index) const;
    platform::ui::View captureRings(double progress) const;
    // A confirming pill's wash in its own outline, rising from the bottom edge with `progress`.
    platform::ui::View progressRing(double progress, bool isParent) const;
    // Absent unless root pill `index` is held as a cancel.
    platform::ui::View heldSignal(bool isParent, int index) const;
    // A red border revealed along a pill's outline as `drain` grows; shown only while it is above
    // 0.
    static platform::ui::View cancelRing(double corner, double drain);
    platform::ui::View dialPillScale(const SliceConfig& pill, std::optional<double> diameter) const;
    // -- Hub: face, Pomodoro pieces, body, tilt, identity, compass heading, frame probe --
    platform::ui::View hubFace() const;
    platform::ui::View hubView() const;
    // Absent unless the hub carries a running, paused or (automatic mode) ringing clock.
    platform::ui::View pomodoroClock() const;
    platform::ui::Color pomodoroHubTint() const;
    platform::ui::View pomodoroAlarmButtons() const;
    platform::ui::View hubBodyInner() const;
    platform::ui::View tiltedHub() const;
    std::string hubIdentityKey() const;
    // The hub unit's transaction rule: the hub moves at once during a compass swap or a mute.
    bool hubDropsAnimation() const;
    // The hub unit's frame probe, on each change of its global frame after the first.
    void hubFrameChanged(platform::Rect global) const;
    // A clear geometry reader feeding `hubFrameChanged`; the tilted hub carries it.
    platform::ui::View hubFrameProbe() const;
    platform::ui::View compassHeading() const;
    // "[HUBGEO]" lines written; the content body resets it.
    static inline int hubGeoLines = 0;
    platform::ui::View hubNoteView() const;
    // -- Glass pad --
    std::vector<GlassPadShape::Lobe> glassPadLobes() const;
    platform::ui::View glassPad() const;
    // -- Views: face content, petal items, the turning dials' faces --
    platform::ui::View dialFaceStatic(const SliceConfig& pill) const;
    platform::ui::View faceContent(const SliceConfig& pill, bool hovered) const;
    // The petal's stacking order: a dragged petal or dragged alternate above its neighbours.
    double petalZIndex(int i) const;
    platform::ui::View petalItem(int i, const SliceConfig& child, Point petalPoint,
                                 std::optional<Point> drawn, double corner,
                                 std::optional<PetalGaps> gaps, SpritePiece piece) const;
    platform::ui::View menuDialFaceLayer() const;
    // -- Hover bubbles --
    void scheduleHotkeyBubble(std::optional<int> k, std::uint64_t delayNs) const;
    void scheduleSatBubble(std::optional<int> k, std::uint64_t delayNs) const;
    std::optional<std::string> bubbleText(const SliceConfig& pill) const;
    Point bubblePosition(Point around, const std::string& combo) const;
    platform::ui::View bubbleView(Point center, const std::string& combo) const;
    // The bubble itself, unplaced.
    platform::ui::View bubbleCapsule(const std::string& combo) const;
    // ==== end of content geometry block ====

    // ==== Sprite builders (view/sprites/) ====
    // The rectangle the goo field covers, in ring frame coordinates.
    platform::Rect gooExtent() const;
    static double gooBleed(double frameOrbit, double pillSize);
    static double gooBloomBleed(double frameOrbit, double pillSize);
    // Root pills and their bodies. The forms taking a sprite or a vector write over it and
    // return whether there is one.
    std::optional<RingSprite> rootPillSprite(int index) const;
    bool rootPillSprite(int index, RingSprite& into) const;
    RootPillSpec rootPillSpec(int index, bool hovered, bool confirmed) const;
    // Writes `spec` whole, its faces in place.
    void rootPillSpec(int index, bool hovered, bool confirmed, RootPillSpec& spec) const;
    RingSprite::Vector vectorBody(double radius, std::optional<platform::drawing::Color> fill,
                                  double inflate, double scale,
                                  const std::vector<ContextAppBadge::Spot>& gaps, bool mirrored,
                                  std::optional<double> clipRadius, double blur,
                                  platform::Size canvas) const;
    void vectorBody(double radius, std::optional<platform::drawing::Color> fill, double inflate,
                    double scale, const std::vector<ContextAppBadge::Spot>& gaps, bool mirrored,
                    std::optional<double> clipRadius, double blur, platform::Size canvas,
                    RingSprite::Vector& into) const;
    RingSprite::Vector rootBodyVector(int index, platform::Size canvas) const;
    void rootBodyVector(int index, platform::Size canvas, RingSprite::Vector& into) const;
    RingSprite::Vector colouredBodyVector(int index, double t, platform::Size canvas) const;
    void colouredBodyVector(int index, double t, platform::Size canvas,
                            RingSprite::Vector& into) const;
    std::optional<RingSprite> colouredBodySprite(int index) const;
    bool colouredBodySprite(int index, RingSprite& into) const;
    std::optional<RingSprite> coverBodySprite(int index) const;
    bool coverBodySprite(int index, RingSprite& into) const;
    std::vector<RingSprite> inkBodySprites() const;
    void inkBodySprites(SpriteRefill& into) const;
    double inkRootRadius(int index, double t) const;
    SliceConfig inkPetalFace(int index, const SliceConfig& petal) const;
    struct Reaction {
        RingSprite::Vector vector;
        double alpha = 0;
        // The sprite piece that draws the ring: a vector only, no bitmap.
        RingSprite::Piece piece() const;
    };
    std::optional<Reaction> reactionVector(PillSurface surface, const SliceConfig& slice, int index,
                                           platform::Size canvas) const;
    // Petals of the open and the closing folder.
    std::vector<RingSprite> petalSprites() const;
    void petalSprites(SpriteRefill& into) const;
    void petalSprite(int i, const SliceConfig& child, const OpenPetalRow& row, double corner,
                     RingSprite& into) const;
    double petalRung(int i) const;
    RingSprite closingPetalSprite(const ClosingPetalRow& row) const;
    double closingPetalOpacity(const ClosingPetalRow& row) const;
    // Arrange mode: alternate rows, link marks, grey marks and empty boxes.
    std::vector<std::pair<double, RingSprite>> altRowSprites(ArrangeSurface surface) const;
    std::optional<std::pair<double, RingSprite>> altLegSprite(ArrangeSurface surface, int i,
                                                              const SliceConfig& s,
                                                              bool rootParked) const;
    static RingSprite linkMarkSprite(const std::string& id, bool linked, Point at, double order);
    AltLegSpec altLegSpec(ArrangeSurface surface, int i, const SliceConfig& s,
                          const SliceConfig& alt) const;
    std::vector<RingSprite> greyMarkSprites(ArrangeSurface surface) const;
    std::vector<RingSprite> emptyBoxSprites(ArrangeSurface surface) const;
    // The paths `vectorBody` made, by key; emptied whole past 4,096.
    static std::unordered_map<VectorBodyKey, platform::drawing::Path, VectorBodyKeyHash>&
    vectorBodyPaths();

    // ==== The goo field (view/layers/Goo*.cpp, view/content/EmergePulse.cpp) ====
    using GooPicture = platform::drawing::GooPicture;
    // The goo's shapes of this pass; latches drifting petals and restarts a closed folder.
    GooPicture gooPicture() const;
    // One step of the goo physics, dt seconds; model writes are queued on the main queue.
    void stepGooSpring(double dt) const;
    // The four bridges back at rest, their geometry kept.
    void resetBridges() const;
    // The root pill drawn as the isolated goo body, if any.
    std::optional<int> isolatedRootPill() const;
    // The goo's start for the model's emergence kind; called when `emergePulse` changes.
    void handleEmergePulse() const;
    static std::string annotateTerm(const SliceConfig& pill);
    static std::string annotatePetalTerm(const SliceConfig& pill);
    // Names what each pill is ("Hub", "Folder", "Hard-press"…) in bubbles over the ring, while
    // the annotate key is held. Pointer-transparent.
    platform::ui::View annotationOverlay() const;
    // ==== end of the goo field ====

    // ==== The ring as one picture (view/content/KestramondContent+Body.cpp and neighbours) ====
    // The open ring: 29 layers in the S x S canvas, with the change handlers and the watchdog.
    platform::ui::View body(platform::ui::Context& ctx) const;
    // The z-indices (and band arguments) of the five root-row bands.
    static constexpr double rootRowRungs[5] = {-2, 0, 2, 50, 60};
    // Adds one body build of `ms` to the frame meter; a slow one is logged and marked.
    static void bodyBuildFinished(double ms);
    // The layers the body builds itself, by their place in the stack.
    platform::ui::View compassLiftShadow() const;  // 4
    platform::ui::View springLoadHint() const;     // 7
    platform::ui::View draggedAltLayer() const;    // 8
    platform::ui::View pointerDotLayer() const;    // 9
    platform::ui::View parkedAltDots() const;      // 16
    platform::ui::View hubUnit() const;            // 18
    platform::ui::View revealedAltLayer() const;   // 22
    platform::ui::View rootBubbleLayer() const;    // 27
    platform::ui::View petalBubbleLayer() const;   // 28
    // The z-index layer 22 takes (-1, 0 or 21).
    double revealedAltZ() const;
    // -- Hub unit frame: scale, z, position and animation rule; a rationed "[HUBPOS]" line --
    platform::ui::View hubUnitFrame(platform::ui::View unit) const;
    double hubUnitZ() const;
    // "[HUBPOS]" lines spent since the ring was last presented.
    static inline int hubPosLines = 0;
    // -- Hover bubbles and annotation --
    platform::ui::View hotkeyBubble(int index, const std::string& combo) const;
    // -- Hit-test debug overlay --
    platform::ui::View hitTestDebugOverlay() const;
    platform::drawing::Path wedgeDebugSliver(int index, double maxReach) const;

    // -- Arrange overlays' members the body places --
    double hubScaleNow() const;
    Point ghostSlotCenter(int slot, double orbitFactor) const;
    Point arrangeShelfPoint(ArrangeSurface surface, int seat) const;
    Point satShelfCenter(int ordinal) const;
    platform::ui::View shelfPill(const SliceConfig& pill) const;
    // -- Alternative rows: link marks and legs --
    struct AltRowMark {
        platform::Uuid key;  // the row's alternative's id, else the main pill's
        bool linked = false;
        Point point;
        bool rides = false;  // travels with the main pill this frame
        bool operator==(const AltRowMark&) const = default;
    };
    struct AltLegPlacement {
        SliceConfig alt;
        Point point;     // where the leg stands before offsets
        Point legPoint;  // the layout's own spot, the base of the promotion
        Point entrance;
        Size promoDelta;
        Size drag;
        Size settle;
        Size way;
        double opacity = 1;
        double scale = 1;
        double z = 0;  // 0, 60 or 70: the band the leg draws in
        double swapT = 0;
    };
    std::optional<AltRowMark> altRowMark(ArrangeSurface surface, int i, const SliceConfig& s) const;
    std::optional<AltLegPlacement> altLegPlacement(ArrangeSurface surface, int i,
                                                   const SliceConfig& s, bool rootParked,
                                                   bool onTop) const;
    platform::ui::View altLegPicture(ArrangeSurface surface, int i, const SliceConfig& s,
                                     const AltLegPlacement& placed) const;
    platform::ui::View arrangeAltPillLegDrawn(ArrangeSurface surface, int i, const SliceConfig& s,
                                              bool rootParked, bool onTop) const;
    platform::ui::View arrangeAltPillLeg(ArrangeSurface surface, int i, const SliceConfig& s,
                                         bool rootParked, bool onTop) const;
    platform::ui::View emptySlotGhost(bool dragged, Point at, std::optional<double> size,
                                      std::optional<double> corner, bool pressed) const;
    platform::ui::View ringEmptyBoxes(ArrangeSurface surface) const;
    platform::ui::View arrangeAltRows(ArrangeSurface surface) const;
    // -- Drop markers and the refusal hint (the active surface only, but for the chip's) --
    platform::ui::View arrangeMarkers(ArrangeSurface surface) const;
    platform::ui::View arrangeRefusalHintView(ArrangeSurface surface) const;
    // Where the refusal hint stands now; none without a hint for `surface` or a press point.
    std::optional<Point> arrangeRefusalHintPoint(ArrangeSurface surface) const;
    platform::ui::View chipDropMarker() const;
    platform::ui::View arrangeInnerDropMarker(ArrangeSurface surface) const;
    platform::ui::View arrangeOuterDropMarker(ArrangeSurface surface) const;
    platform::ui::View arrangeSliceDropMarkers(ArrangeSurface surface) const;
    platform::ui::View dropTargetMarker(std::optional<Point> center, std::optional<int> key) const;
    platform::ui::View arrangeMarker(Point at, double size, const std::string& tag) const;
    // Folder seat `seat`'s petal point, the bloom's centre outside its petals.
    Point arrangePetalPoint(int seat) const;
    bool arrangeSurfaceActive(ArrangeSurface surface) const;
    // -- The arrange bar (view coordinates; the controller's click test shares the offsets) --
    platform::ui::View arrangeUndoBar(bool satellite) const;
    struct ArrangeBarFrame {
        double cx = 0, cy = 0;  // the ring's (or the open folder's) centre
        double x0 = 0;          // the centre shifted by the bar shift
        double topY = 0;        // the button row, above the ring
        double layerY = 0;      // the layer row, below it
    };
    ArrangeBarFrame arrangeBarFrame(bool satellite) const;
    struct ArrangeTip {
        std::string head;
        std::optional<std::string> sub;
        double x = 0, y = 0;
        bool belowLayers = false;
    };
    // The hovered button's tip, placed; none without a hover.
    std::optional<ArrangeTip> arrangeBarTip(bool satellite) const;
    platform::ui::View arrangeBarStack(bool satellite,
                                       const std::vector<ArrangeLayerFace>& faces) const;
    platform::ui::View arrangeUndoButton(const std::string& glyph, bool enabled, bool active,
                                         const std::optional<std::string>& numeral,
                                         bool marked) const;
    platform::ui::View arrangeTipCapsule(const std::string& head,
                                         const std::optional<std::string>& sub) const;
    static double tipWidth(const std::string& head, const std::optional<std::string>& sub);
    static const platform::drawing::Font& tipHeadFont();
    static const platform::drawing::Font& tipSubFont();
    // -- The delete card over the hub --
    static std::string arrangeDeleteMessage(const std::string& label);
    platform::ui::View confirmCardButton(const std::string& title, bool destructive) const;
    platform::ui::View arrangeFolderModeNote() const;
    platform::ui::View arrangeFolderPlace() const;
    // A row's link-mark state as one line, for the drag trace.
    std::string glyphNote(const SliceConfig& row, bool rides, std::optional<int> whole, int ord,
                          bool linked, bool held, std::optional<int> own,
                          std::optional<bool> sides) const;
    platform::ui::View arrangeDeleteCard(const KestramondModel::ArrangeDeleteAsk& ask) const;
    // A band of this content for `slot`, framed to the canvas, taking no pointer events.
    platform::ui::View band(const RingBandSlot& slot) const;
    // The ring canvas's side.
    double canvasSide() const;
    // ==== end of the ring as one picture ====

private:
    RingCaptureGeometry captureGeometryNow() const;
    void scheduleBubble(bool satellite, std::optional<int> k, std::uint64_t delayNs) const;
};

}  // namespace kestramond
