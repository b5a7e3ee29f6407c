// The arrange bar: the button row above the ring, the layer row below it, the tip of the
// hovered button and the drag hint. It takes no clicks; the controller tests the same
// geometry, so the offsets here are shared with its hit test.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/view/ArrangeBarAction.h"
#include "Kestramond/view/ClockReaders.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/PanelLook.h"
#include "KestramondCore/layout/LayerCaption.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;
using Font = platform::drawing::Font;
using FontWeight = platform::drawing::FontWeight;
using Action = ArrangeBarAction;

namespace {

// Neighbouring centres are 52 apart and each button is 44 wide, which leaves 8 points between
// them. The top row's offsets step by the same 52 inside each group, for example 18, 70 and 122.
constexpr double kArrangeBarPitch = 52;
// At this count the plus button is dimmed and its tip changes its second line. Both places compare
// against this constant, so they switch together.
constexpr int kArrangeBarMostLayers = 12;

}  // namespace

// Built on the first call and kept. arrangeTipCapsule draws with this font and tipWidth measures
// with it, so a change here moves both and the clamping in arrangeBarTip stays true to what is
// drawn.
const Font& KestramondContent::tipHeadFont() {
    static const Font font = PanelLook::labelFont();
    return font;
}

const Font& KestramondContent::tipSubFont() {
    static const Font font = Font::system(11);
    return font;
}

// The wider of the two lines decides, and a missing second line counts as zero. This is the bare
// text width; the caller adds the capsule's side padding.
double KestramondContent::tipWidth(const std::string& head, const std::optional<std::string>& sub) {
    const double h = tipHeadFont().measure(head).width;
    const double s = sub ? tipSubFont().measure(*sub).width : 0;
    return std::max(h, s);
}

// Both rows sit at the same distance from the centre, one above and one below. Without a model the
// default frame comes back, so callers that need real positions check the model first.
KestramondContent::ArrangeBarFrame KestramondContent::arrangeBarFrame(bool satellite) const {
    ArrangeBarFrame f;
    if (!model) return f;
    const double e = ConfigManager::shared().config().appearance.pillSize;
    double o = liveOrbit(*model);
    // Over an open folder the rows are measured from the bloom's centre and radius instead of the
    // root ring's orbit.
    if (satellite) {
        const BloomGeom bloom = satBloom();
        f.cx = bloom.center.x;
        f.cy = bloom.center.y;
        o = bloom.radius;
    } else {
        f.cx = f.cy = RingCapture::modelFrameCenter(*model);
    }
    // With a pill size of 60 and an orbit of 100 this is 75 + 60 + 100 + 30 = 265, so the rows lie
    // 265 above and below the centre. The distance grows with the pill size, which keeps the rows
    // clear of larger pills.
    const double reach = 1.25 * e + e + o + 30;
    // Only x0 carries the bar's sideways shift. cx stays on the ring's centre, and the drag hint
    // uses it, so buttons and hint can have different middles.
    f.x0 = f.cx + model->arrangeBarShift();
    f.topY = f.cy - reach;
    f.layerY = f.cy + reach;
    return f;
}

// Picks the text and a sideways anchor for the hovered button, then clamps the capsule to the
// bar's extent. Each anchor repeats the offset that arrangeBarStack gives the same button, so
// moving a button means changing both. Empty when there is no model or nothing is hovered.
std::optional<KestramondContent::ArrangeTip> KestramondContent::arrangeBarTip(
    bool satellite) const {
    if (!model) return std::nullopt;
    const KestramondModel& m = *model;
    const std::optional<Action> hover = m.arrangeBarHover();
    if (!hover) return std::nullopt;
    const std::vector<ArrangeLayerFace>& faces = m.arrangeLayerRowStore.layerFaces();
    const int n = static_cast<int>(faces.size());
    // Kept as a double so that an odd count retains its half step; integer division would shift
    // the tips off their buttons by half a pitch.
    const double half = n / 2.0;
    ArrangeTip tip;
    double anchor = 0;
    switch (hover->kind) {
        case Action::Kind::undo:
            tip = {"Undo", "\u2318Z"};
            anchor = -122;
            break;
        case Action::Kind::redo:
            tip = {"Redo", "\u21E7\u2318Z"};
            anchor = -70;
            break;
        case Action::Kind::swapMode:
            tip = {"Swap mode", "Dropped pills trade places \u2014 the default"};
            anchor = 18;
            break;
        case Action::Kind::folderMode:
            tip = {"Folder mode (F)",
                   "Drop or click a pill to make a folder \u00B7 right-click a pill to edit it"};
            anchor = 122;
            break;
        case Action::Kind::insertMode:
            tip = {"Insert mode (\u21E7)",
                   "Dropped pills slide the others along (holding \u21E7 does it for one drop)"};
            anchor = 70;
            break;
        case Action::Kind::addLayer:
            tip = {"Add a layer", n < kArrangeBarMostLayers
                                      ? "An empty layer on the next free number key"
                                      : "This menu has the most layers it can hold"};
            // The plus button takes the place after the last layer, index n, and n - half equals
            // half.
            anchor = half * kArrangeBarPitch;
            tip.belowLayers = true;
            break;
        case Action::Kind::focusMode:
            // The title reports the current state, so it is worked out anew with each tip rather
            // than being a fixed text.
            tip = {m.arrangeFocusOn() ? "Focus mode: on" : "Focus mode: off",
                   "Modifier keys open the layers they are set on (right-click a layer number)"};
            anchor = -314;
            break;
        case Action::Kind::contextApp:
            tip = {"Another app", "Set up the Context menu for a different app\u2026"};
            anchor = -262;
            break;
        case Action::Kind::share:
            tip = {"Save as a file", "Send this menu to someone with Kestramond\u2026"};
            anchor = -210;
            break;
        case Action::Kind::done:
            tip = {"Done", "Back to the menu (Esc)"};
            anchor = 210;
            break;
        case Action::Kind::layer: {
            // The search stops at the first face with the hovered id. Since i starts at 0 and
            // stays below n whenever there are faces, the pointer below is null only for an empty
            // row.
            int i = 0;
            for (int j = 0; j < n; ++j)
                if (faces[static_cast<std::size_t>(j)].id == hover->layer) {
                    i = j;
                    break;
                }
            const ArrangeLayerFace* face = i < n ? &faces[static_cast<std::size_t>(i)] : nullptr;
            std::string sub;
            if (face) {
                // The parts are joined in order: a start layer without a key reads "Opens here ·
                // No key · right-click to edit".
                if (face->isStart) sub += "Opens here \u00B7 ";
                sub += face->key.empty() ? "No key" : "Key " + HotkeyDisplay::format(face->key);
            }
            sub += " \u00B7 right-click to edit";
            tip = {LayerCaption::text(i, face ? face->name : std::string()), sub};
            anchor = (i - half) * kArrangeBarPitch;
            tip.belowLayers = true;
            break;
        }
    }
    const ArrangeBarFrame f = arrangeBarFrame(satellite);
    const bool portals = m.arrangePortalsOnly();
    // The optional is tested before it is dereferenced. This condition must match the one in
    // arrangeBarStack, because it tells the extent whether the two leftmost buttons are there.
    const bool lane =
        m.arrangeLane() && *m.arrangeLane() == GrammarEngine::PickerLane::context && !portals;
    // A hidden layer row is passed as zero layers, so its buttons do not count towards the extent.
    const ArrangeUndoBar::Extent extent =
        ArrangeUndoBar::extent(lane, !portals, m.arrangeLayerRowShows() ? n : 0);
    // The 32 is the capsule's padding of 16 on each side. Text 168 wide makes a capsule 200 wide,
    // so the half is 100.
    const double halfWidth = (tipWidth(tip.head, tip.sub) + 32) / 2;
    const double lo = f.x0 + extent.left + halfWidth;
    const double hi = f.x0 + extent.right - halfWidth;
    // Suppose the extent runs from -340 to 240 and the half width is 100: the centre may lie
    // between -240 and 140, so an anchor of -314 is pulled in to -240. When the capsule is wider
    // than the bar, lo exceeds hi and no clamp is possible, so it is centred on the extent
    // instead.
    tip.x = lo <= hi ? std::min(std::max(f.x0 + anchor, lo), hi)
                     : f.x0 + (extent.left + extent.right) / 2;
    // A two-line capsule is taller, so its centre moves 10 points further out. Tips of the layer
    // row go down and those of the top row go up, away from the ring in both cases.
    const double d = tip.sub ? 54 : 44;
    tip.y = tip.belowLayers ? f.layerY + d : f.topY - d;
    return tip;
}

// Draws one round button for either row. A numeral replaces the glyph entirely, which is why layer
// buttons can pass an empty glyph. The enabled flag only changes the opacity; it blocks nothing.
ui::View KestramondContent::arrangeUndoButton(const std::string& glyph, bool enabled, bool active,
                                              const std::optional<std::string>& numeral,
                                              bool marked) const {
    const ui::Color ink = active ? ui::Color::white(1) : ui::Color::label;
    ui::View content =
        numeral ? ui::Text(*numeral).font(
                      Font::system(16, FontWeight::semibold, platform::drawing::FontDesign::rounded)
                          .withMonospacedDigits())
                : ui::Symbol(glyph).font(Font::system(15, FontWeight::medium));
    ui::View button = content.foreground(ink).frame(44, 44);
    // The dot sits 6 points above the bottom edge. It turns white on an active button, where blue
    // would vanish against the blue circle.
    if (marked)
        button =
            button.overlay(ui::fill(ui::Circle{}, active ? ui::Color::white(1) : ui::Color::blue)
                               .frame(5, 5)
                               .offset(0, -6),
                           ui::Alignment::bottom());
    const std::string glass = ConfigManager::shared().config().appearance.cardGlass;
    // The corner radius of 22 is half of the 44-point frame, so the glass card comes out as a
    // circle like the blue fill.
    button =
        button.background(active ? ui::fill(ui::Circle{}, ui::Color::blue)
                                 : ui::View(MonoCardBackground{22, false, glass, std::nullopt}));
    return button.opacity(enabled ? 1 : 0.3);
}

// Shared by the hover tip and the drag hint. The side padding of 16 is counted in arrangeBarTip as
// 32, so the two must change together. The fixed size keeps the text at its natural width, which
// is what tipWidth measured.
ui::View KestramondContent::arrangeTipCapsule(const std::string& head,
                                              const std::optional<std::string>& sub) const {
    std::vector<ui::View> lines{ui::Text(head).font(tipHeadFont()).foreground(ui::Color::primary)};
    if (sub) lines.push_back(ui::Text(*sub).font(tipSubFont()).foreground(ui::Color::secondary));
    const std::string glass = ConfigManager::shared().config().appearance.cardGlass;
    return ui::VStack(std::move(lines), 2, ui::HorizontalAlignment::leading)
        .padding(platform::EdgeInsets{10, 16, 10, 16})
        .background(ui::View(MonoCardBackground{16, false, glass, std::nullopt}))
        .fixedSize();
}

// Wraps the bar in a reader of the layer row store, which hands the faces to the closure that
// builds the stack. The store is passed by address, so the model has to outlive the view.
ui::View KestramondContent::arrangeUndoBar(bool satellite) const {
    if (!model) return {};
    KestramondModel* m = model;
    const double side = canvasSide();
    // The closure captures a copy, not this, because it may run after this call has returned.
    const KestramondContent self = *this;
    return ui::View(ArrangeLayerRowReader{
                        &m->arrangeLayerRowStore,
                        [self, satellite, side](const std::vector<ArrangeLayerFace>& faces) {
                            // The square canvas gives the positions inside the stack the same
                            // coordinate space as the ring, whose centre is half of side.
                            return self.arrangeBarStack(satellite, faces).frame(side, side);
                        }})
        .transition(ui::Transition::opacityOnly())
        .tag("arrangeUndoBar");
}

// Uses the model without a check, so callers must have tested it as arrangeUndoBar does. Parts are
// pushed from back to front: the tip and the drag hint come last and draw over the buttons.
ui::View KestramondContent::arrangeBarStack(bool satellite,
                                            const std::vector<ArrangeLayerFace>& faces) const {
    const KestramondModel& m = *model;
    const ArrangeBarFrame f = arrangeBarFrame(satellite);
    const bool portals = m.arrangePortalsOnly();
    const bool lane =
        m.arrangeLane() && *m.arrangeLane() == GrammarEngine::PickerLane::context && !portals;
    const bool insert = m.arrangeInsertMode();
    const bool folder = m.arrangeFolderMode();
    const bool shift = m.shiftHeld();
    // Captures by reference, so it may only be used within this call. The offset dx counts from
    // the shifted centre x0.
    const auto top = [&](const std::string& glyph, double dx, bool enabled, bool active) {
        return arrangeUndoButton(glyph, enabled, active, std::nullopt, false)
            .position(f.x0 + dx, f.topY);
    };
    std::vector<ui::View> parts;
    parts.push_back(top("arrow.uturn.backward", -122, m.arrangeCanUndo(), false));
    parts.push_back(top("arrow.uturn.forward", -70, m.arrangeCanRedo(), false));
    if (!portals) {
        // Exactly one of the three modes is lit. Folder mode wins over the others, then insert
        // mode or a held Shift, and swap is lit when none of those applies. Holding Shift in
        // folder mode therefore leaves only the folder button lit.
        parts.push_back(top("arrow.left.arrow.right", 18, true, !insert && !shift && !folder));
        parts.push_back(top(folder ? "folder.fill" : "folder", 122, true, folder));
        parts.push_back(top("arrow.triangle.2.circlepath", 70, true, (insert || shift) && !folder));
    }
    parts.push_back(top("checkmark", 210, true, false));
    // With no faces the whole row is left out, the plus button included.
    if (!faces.empty()) {
        const int n = static_cast<int>(faces.size());
        // The n layers and the plus button are centred together as n + 1 places. Three layers
        // stand at -78, -26 and 26, with the plus at 78.
        const double half = n / 2.0;
        std::vector<ui::View> row;
        for (int i = 0; i < n; ++i) {
            const ArrangeLayerFace& face = faces[static_cast<std::size_t>(i)];
            // The number shown is the place in the row counted from 1, not the layer's id. Blue
            // marks the arranged layer and the dot marks the start layer.
            row.push_back(
                arrangeUndoButton("", true, face.arranged, std::to_string(i + 1), face.isStart)
                    .position(f.x0 + (i - half) * kArrangeBarPitch, f.layerY));
        }
        row.push_back(arrangeUndoButton("plus", true, false, std::nullopt, false)
                          .opacity(n < kArrangeBarMostLayers ? 1 : 0.3)
                          .position(f.x0 + half * kArrangeBarPitch, f.layerY));
        const bool shows = m.arrangeLayerRowShows();
        // A hidden row stays in the stack at zero opacity and without hit testing. Clearing the
        // animation makes it switch at once, even if the surrounding change is animated.
        parts.push_back(ui::ZStack(std::move(row))
                            .opacity(shows ? 1 : 0)
                            .transaction([](ui::Transaction& t) { t.animation = std::nullopt; })
                            .allowsHitTesting(shows)
                            .tag("arrangeLayerRow"));
    }
    // These two offsets are the far left end of the bar; arrangeBarTip passes the same condition
    // to its extent.
    if (lane) {
        parts.push_back(top("plus.app", -262, true, false));
        parts.push_back(top("scope", -314, true, m.arrangeFocusOn()));
    }
    if (!portals) parts.push_back(top("square.and.arrow.up", -210, true, false));
    if (const std::optional<ArrangeTip> tip = arrangeBarTip(satellite))
        parts.push_back(arrangeTipCapsule(tip->head, tip->sub)
                            .position(tip->x, tip->y)
                            .transition(ui::Transition::opacityOnly())
                            .tag("arrangeTip"));
    // Insert mode suppresses the hint, since every drop already inserts there. Shift alone keeps
    // it and changes its wording.
    const bool dragging = m.arrangeDragSurface().has_value() && !insert;
    const std::optional<std::string> hintSub =
        shift ? std::nullopt : std::optional<std::string>("Hold \u21E7 to insert");
    // The hint is always part of the stack and only its opacity changes, which lets the spring
    // animate it both in and out. It sits at the height of the layer row, on the unshifted centre.
    parts.push_back(arrangeTipCapsule(shift ? "Drop to insert" : "Drop to trade places", hintSub)
                        .position(f.cx, f.layerY)
                        .opacity(dragging ? 1 : 0)
                        .animation(ui::Animation::spring(), dragging)
                        .allowsHitTesting(false)
                        .tag("arrangeDragHint"));
    return ui::ZStack(std::move(parts));
}

}  // namespace kestramond
