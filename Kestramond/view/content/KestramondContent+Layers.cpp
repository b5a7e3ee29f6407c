// The small layers the ring body builds itself: the compass lift shadow, the spring-load hint,
// the pointer dot, the parked alternate dots, the hub unit, the two hover bubbles and the
// annotation bubbles.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/Motion.h"
#include "Kestramond/view/PillBadges.h"
#include "Kestramond/view/PillChrome.h"
#include "Kestramond/view/PointerDotView.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Kestramond/view/layers/RingPalette.h"
#include "Kestramond/windows/CustomCursor.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

namespace {

// Builds separate views from the model's current state, with layers that return an empty view when
// they have nothing to show. The bubble layers look up a hovered index, fetch its row through a
// bounds-checked lookup that yields null for a missing or stale index, ask for its text and only
// then place a capsule. The shadow, the hint and the dots compute a centre from the same ring
// geometry and are positioned by it. The layers only read the model, and the lift shadow, the
// hint, the dots and both bubble layers also refuse hits.
const SliceConfig* layersPill(const std::vector<SliceConfig>& rows, std::optional<int> i) {
    if (!i || *i < 0 || static_cast<std::size_t>(*i) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(*i)];
}

// Both bubble layers take their transition from here, so root and petal bubbles appear and leave
// alike.
ui::Transition layersBubbleTransition() {
    return ui::Transition::fadeAndScale(0.85);
}

}  // namespace

// Only a leaning or committed compass transition casts this shadow. Its index goes through the
// bounds-checked lookup because the rows may not contain it.
ui::View KestramondContent::compassLiftShadow() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const CompassTransition& c = m.compassTransition();
    if (c.kind != CompassTransition::Kind::leaning && c.kind != CompassTransition::Kind::committed)
        return {};
    const SliceConfig* pill = layersPill(m.slices(), c.index);
    if (!pill) return {};
    const double lift = compassLift(c.index);
    // Written as a negated comparison so that a NaN lift is rejected along with values too small
    // to see.
    if (!(lift > 0.01)) return {};
    // The remainder of a negative number can be negative, so 2 is added before the second modulo:
    // slot -3 gives -1, then 1, and counts as odd. A pill without a slot is never odd.
    const bool oddSeat = pill->slot && ((*pill->slot % 2) + 2) % 2 == 1;
    // Odd seats of a compass ring are drawn at 0.6, and the same factor runs through side, corner,
    // blur and drop so the shadow keeps its proportions.
    const double s = m.menuKind() == RingKind::compass && oddSeat ? 0.6 : 1;
    const AppearanceConfig look = m.appearance();
    const Point centre = pillCenter(c.index);
    // Grows from the pill's size at lift 0 to the hub's size at lift 1. With a pill of 50 and a
    // hub of 80, lift 0.5 gives 65, or 39 on an odd seat.
    const double side = s * (look.pillSize + lift * (look.hubSize - look.pillSize));
    const GooEdge edge{s * silhouetteRadius(*pill, PillSurface::root), m.emergence.gooBlur(), s};
    // Opacity, blur and downward drop all rise with the lift. At lift 1 and full scale they reach
    // 0.55, 20 and 22.
    return ui::fill(edge, ui::Color::black.opacity(lift * 0.55))
        .frame(side, side)
        .blur(s * (14 * lift + 6))
        .position(centre.x, centre.y + s * (16 * lift + 6))
        .zIndex(1)
        .allowsHitTesting(false);
}

// Picks at most one target and marks it with a rounded square. The framed stack is returned even
// without a square, so its animations have a lasting container to act in.
ui::View KestramondContent::springLoadHint() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const AppearanceConfig look = m.appearance();
    const double home = RingCapture::modelFrameCenter(m);
    struct Target {
        Point centre;
        double side = 0;
        double corner = 0;
    };
    std::optional<Target> target;
    const auto& hold = m.springHold();
    const std::optional<KestramondModel::SpringHubHint> holdHint =
        hold ? std::optional(hold->hint) : std::nullopt;
    const double pillSide = look.pillSize * 1.26, pillCorner = look.pillCornerRadius * 1.35;
    // The order sets the priority: root folder hint, petal hint, then spring hold. A petal hint
    // whose centre is unknown falls through to the hold instead of ending the search.
    if (const auto r = m.folderHintRoot()) {
        target = Target{ghostSlotCenter(*r, 1), pillSide, pillCorner};
    } else if (const auto p = m.folderHintSat(); p && satPetalCenter(*p)) {
        target = Target{*satPetalCenter(*p), pillSide, pillCorner};
    } else if (holdHint) {
        // The hub's corner is half its side, which makes the mark round: a hub of 100 gives side
        // 126 and corner 63.
        if (holdHint->kind == KestramondModel::SpringHubHint::Kind::mainHub)
            target = Target{{home, home}, look.hubSize * 1.26, look.hubSize * 0.63};
        else
            target = Target{ghostSlotCenter(holdHint->seat, 1), pillSide, pillCorner};
    }
    ui::View square;
    // A target can exist outside arrange mode, but it is drawn only while that mode is on.
    if (m.editArrangeMode() && target) {
        ui::StrokeStyle rim;
        rim.lineWidth = 2.5;
        const ui::RoundedRectangle shape{target->corner};
        square = ui::fill(shape, ui::Color::white(0.35).opacity(0.55))
                     .overlay(ui::strokeBorder(shape, ui::Color::white(0.75).opacity(0.8), rim))
                     .frame(target->side, target->side)
                     .transition(ui::Transition::fadeAndScale(0.79))
                     .position(target->centre.x, target->centre.y);
    }
    const ui::Animation glide = Motion::spring(0.28, 0.78);
    const double side = canvasSide();
    // Each hint source has its own animation key. The hold's kind and seat are packed into one
    // integer, so kind value 1 with seat 3 gives 1003; keys stay distinct while seats lie between
    // 0 and 999.
    return ui::ZStack({square})
        .frame(side, side)
        .zIndex(39)
        .allowsHitTesting(false)
        .animation(glide, m.folderHintRoot())
        .animation(glide, m.folderHintSat())
        .animation(glide, holdHint ? std::optional<int>(static_cast<int>(holdHint->kind) * 1000 +
                                                        holdHint->seat)
                                   : std::nullopt);
}

// Draws nothing if the cursor style is off, the configured scope is global or the model has no
// pointer position.
ui::View KestramondContent::pointerDotLayer() const {
    if (!model || !CustomCursor::styleEnabled()) return {};
    const std::optional<CustomCursorScope> scope =
        customCursorScope(ConfigManager::shared().config().cursorScope);
    if (scope == CustomCursorScope::global) return {};
    const auto& point = model->cursorViewPoint();
    if (!point) return {};
    // Clearing the animation makes the dot jump to each new position instead of gliding behind the
    // pointer.
    return PointerDotView::staticDot()
        .position(point->x, point->y)
        .transaction([](ui::Transaction& t) { t.animation.reset(); })
        .zIndex(60)
        .allowsHitTesting(false);
}

ui::View KestramondContent::parkedAltDots() const {
    if (!model) return {};
    const int count = static_cast<int>(model->slices().size());
    const double fade = model->flipFade();
    // The row builder and the reader closure capture a copy of this object, not its address. The
    // copy still holds the same model pointer, so the model must outlive the view.
    const KestramondContent self = *this;
    return ui::ForEach(count, [self, fade](int i) -> ui::View {
        if (!self.parkedAltDotShows(i)) return {};
        return ui::View(EmergenceReader{&self.model->emergence, &SwellCell::idle(),
                                        [self, i] {
                                            // Flip and position are read inside the closure, so
                                            // each run uses current values. The dot vanishes while
                                            // the alternate shows; otherwise the outer fade alone
                                            // sets its opacity.
                                            const FlipFrame frame = self.parkedAltDotFrame();
                                            const Point at = self.emergedPosition(i);
                                            return ui::fill(ui::Circle{}, RingPalette::ink())
                                                .frame(9, 9)
                                                .modifier(AltFlipModifier{frame.degrees, {0, 1, 0}})
                                                .opacity(frame.showsAlternate ? 0 : 1)
                                                .position(at.x, at.y);
                                        }})
            .opacity(fade)
            .allowsHitTesting(false);
    });
}

ui::View KestramondContent::hubUnit() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    // Read once here so the transaction closure carries a plain value and does not depend on this
    // object.
    const bool drops = hubDropsAnimation();
    return ui::ZStack({hubBodyInner(), tiltedHub().id(hubIdentityKey())})
        .modifier(EditBadgeOverlay{m.editBadgeHub(), false, false, false, true,
                                   m.appearance().hubSize})
        .transaction([drops](ui::Transaction& t) {
            if (drops) t.animation.reset();
        })
        .opacity(m.isGhost ? 0 : 1);
}

ui::View KestramondContent::hotkeyBubble(int index, const std::string& combo) const {
    const Point at = bubblePosition(pillCenter(index), combo);
    return bubbleCapsule(combo).transition(layersBubbleTransition()).position(at.x, at.y);
}

// A sticky selection or an open edit badge suppresses the bubble. The row check also proves that
// the index holds a value before it is dereferenced below.
ui::View KestramondContent::rootBubbleLayer() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const std::optional<int> i = hotkeyBubbleIndex();
    const SliceConfig* pill = layersPill(m.slices(), i);
    if (!pill || m.stickySelection() || m.editBadgePill()) return {};
    const std::optional<std::string> text = bubbleText(guardFace(*pill));
    if (!text) return {};
    return hotkeyBubble(*i, *text).allowsHitTesting(false);
}

ui::View KestramondContent::petalBubbleLayer() const {
    if (!model) return {};
    const KestramondModel& m = *model;
    const std::optional<int> j = satBubbleIndex();
    const SliceConfig* petal = layersPill(m.satelliteSlices(), j);
    if (!petal || m.stickySelection() || m.editBadgePill()) return {};
    const std::optional<std::string> text =
        bubbleText(guardFace(*petal, PillSurface::satellite));
    if (!text) return {};
    // Unlike a root pill, a petal may have no centre, in which case there is nowhere to put the
    // bubble.
    const std::optional<Point> centre = satPetalCenter(*j);
    if (!centre) return {};
    const Point at = bubblePosition(*centre, *text);
    return bubbleCapsule(*text)
        .transition(layersBubbleTransition())
        .position(at.x, at.y)
        .allowsHitTesting(false);
}

}  // namespace kestramond
