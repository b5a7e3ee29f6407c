#include "Kestramond/settings/SubmenuStylePicker.h"

#include <limits>

#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using namespace schematic;
using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Path;
using platform::drawing::StrokeStyle;

const SubmenuStylePicker::Tile SubmenuStylePicker::kTiles[2] = {
    {"drill", "Drill in",
     "The folder opens as a new level — the ring is replaced. Stacks endlessly."},
    {"satellite", "Satellite ring",
     "The folder's items appear on a second, bigger ring — side by side, centered on the folder."},
};

namespace {

StrokeStyle submenuStroke(double width) {
    StrokeStyle s;
    s.lineWidth = width;
    return s;
}

// A seat pill filling `r` with its label bar at `bar`, at `opacity`.
void submenuSeat(GraphicsContext& g, Rect r, Point bar, double opacity) {
    if (opacity <= 0) return;
    g.save();
    if (opacity < 1) g.beginTransparencyLayer(opacity);
    const Path disc = Path::ellipse(r);
    g.fill(disc, Color::black);
    g.stroke(disc, Color::white(1, 0.1), submenuStroke(0.75));
    labelBar(g, bar);
    if (opacity < 1) g.endTransparencyLayer();
    g.restore();
}

void submenuSquare(GraphicsContext& g, Rect r, double corner, Point bar) {
    const Path body = Path::roundedRect(r, corner, Corners::continuous);
    g.fill(body, Color::black);
    g.stroke(body, Color::white(1, 0.1), submenuStroke(0.75));
    labelBar(g, bar);
}

}  // namespace

void SubmenuSchematic::draw(GraphicsContext& g, Size size, double p) const {
    const bool drill = variant == "drill";
    const double open = std::min(ramp(p, 0.36, 0.46), 1 - ramp(p, 0.80, 0.92));
    const double back = 1 - ramp(p, 0.80, 0.92);
    const double travel = ramp(p, 0.18, 0.32);
    const double root = drill ? 1 - open : 1;

    g.save();
    fitDesignBox(g, size);
    submenuSeat(g, {71, 17, 18, 18}, {74, 24.75}, root);
    {
        const double folder = std::max(root, 0.35);
        g.save();
        if (folder < 1) g.beginTransparencyLayer(folder);
        const Path body = Path::roundedRect({101, 40, 18, 18}, 5.4, Corners::continuous);
        g.fill(body, Color::black);
        g.stroke(body, Color::white(1, 0.45), submenuStroke(1.2));
        labelBar(g, {104, 50});
        if (folder < 1) g.endTransparencyLayer();
        g.restore();
    }
    submenuSeat(g, {101, 74, 18, 18}, {104, 81.75}, root);
    submenuSeat(g, {71, 97, 18, 18}, {74, 104.75}, root);
    submenuSeat(g, {41, 74, 18, 18}, {44, 81.75}, root);
    submenuSeat(g, {41, 40, 18, 18}, {44, 47.75}, root);
    if (open > 0) {
        g.save();
        if (open < 1) g.beginTransparencyLayer(open);
        if (drill) {
            submenuSquare(g, {71, 17, 18, 18}, 5.4, {74, 27});
            submenuSquare(g, {103, 57, 18, 18}, 5.4, {106, 67});
            submenuSquare(g, {39, 57, 18, 18}, 5.4, {42, 67});
        } else {
            StrokeStyle dashed = submenuStroke(1);
            dashed.dash = {3, 4};
            g.stroke(Path::ellipse({24, 10, 112, 112}), Color::white(1, 0.14), dashed);
            submenuSquare(g, {118, 14, 16, 16}, 4.8, {120, 23});
            submenuSquare(g, {128, 41, 16, 16}, 4.8, {130, 50});
        }
        if (open < 1) g.endTransparencyLayer();
        g.restore();
    }
    submenuSeat(g, {69, 55, 22, 22}, {74, 64.75}, 1);
    if (drill && open > 0.01)
        g.fill(Path::roundedRect({75, 64.75, 10, 2.5}, 1.25, Corners::continuous),
               Color::white(1, 0.35 * open));
    pointerDot(g, {80 + 30 * travel * back, 66 - 17 * travel * back}, 1);
    g.restore();
}

ui::View SubmenuSchematic::body(ui::Context&) const {
    const SubmenuSchematic self = *this;
    return ui::TimelineView(ui::TimelineSchedule::animation(1.0 / 30), [self](platform::Date date) {
        const double p = phase(std::nullopt, date);
        return ui::Canvas([self, p](GraphicsContext& g, Size size) { self.draw(g, size, p); });
    });
}

ui::View SubmenuStylePicker::body(ui::Context&) const {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<ui::View> tiles;
    for (const Tile& tile : kTiles) {
        const bool selected = style.get() == tile.id;
        const ui::RoundedRectangle shape{12, Corners::continuous};
        const ui::Binding<std::string> binding = style;
        const std::string id = tile.id;
        ui::View label =
            ui::VStack({ui::View(SubmenuSchematic{tile.id})
                            .flexFrame(std::nullopt, std::nullopt, kInf, 118, 118, 118),
                        ui::Text(tile.name).font(Font::system(12.5, FontWeight::semibold)),
                        ui::Text(tile.desc)
                            .font(Font::system(10.5))
                            .foreground(Color::secondary)
                            .multilineTextAlignment(ui::TextAlignment::center)
                            .fixedSize(false, true)},
                       8, ui::HorizontalAlignment::center)
                .padding(14)
                .flexFrame(std::nullopt, std::nullopt, kInf, std::nullopt, std::nullopt,
                           std::nullopt)
                .background(ui::fill(shape, selected
                                                ? Color::selectedContentBackground.opacity(0.12)
                                                : Color::primary.opacity(0.03)))
                .overlay(selected ? ui::stroke(shape, Color::accent, ui::strokeWidth(1.5))
                                  : ui::stroke(shape, Color::primary.opacity(0.09),
                                               ui::strokeWidth(0.5)))
                .contentShape(shape);
        tiles.push_back(ui::Button(label, [binding, id] { binding.set(id); })
                            .buttonStyle(ui::ButtonStyle::plain)
                            .focusable(false)
                            .tag("submenu-style-" + id));
    }
    return ui::HStack(std::move(tiles), 14, ui::VerticalAlignment::center);
}

}  // namespace kestramond
