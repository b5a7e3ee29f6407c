/*
 * Draws the chooser from its model and turns pointer events into model writes or a pick. The
 * sizing helpers and body share the same metrics, so the panel's content size matches what is laid
 * out; a change to the column's heights must be made in both. Hover goes straight into the model,
 * which redraws the strip, while a tap is handed to onPick and the owner decides what changes.
 */
#include "Kestramond/menu/ModifierChooserStrip.h"

#include <algorithm>

#include "Kestramond/session/RingPresence.h"
#include "Kestramond/view/faces/PillChip.h"
#include "KestramondCore/input/ModifierTap.h"
#include "Platform/drawing/Font.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

constexpr double kMinSide = 40;
constexpr double kColumnSpacing = 6;
// Negative on purpose: the column's rows and gaps then add up to the pill side plus the name room.
constexpr double kCaptionHeight = -6;
constexpr double kPopScale = 1.14;
constexpr double kHoverScale = 1.08;
constexpr double kRingWidth = 3;

ui::Animation chooserSpring() {
    return ui::Animation::spring(0.36, 0.42);
}

// A white label on a dark capsule, at its ideal size.
ui::View chooserCapsule(const std::string& text, double size, FontWeight weight, double white,
                        double horizontal, double vertical) {
    return ui::Text(text)
        .font(Font::system(size, weight))
        .foreground(Color::white(1, white))
        .padding(platform::EdgeInsets{vertical, horizontal, vertical, horizontal})
        .background(ui::fill(ui::Capsule{}, Color::black.opacity(0.55)))
        .fixedSize();
}

}  // namespace

double ModifierChooserStrip::pillSide(double pillSize) {
    return std::max(pillSize, kMinSide);
}

// With pill 40, gap 8, margin 10 and name room 20, five lanes give 5*40 + 4*8 + 2*10 = 252 wide
// and 40 + 20 + 20 = 80 high.
platform::Size ModifierChooserStrip::panelSize(const FolderStrip::Metrics& m, int lanes) {
    return {lanes * m.pill + (lanes - 1) * m.gap + 2 * m.margin,
            m.pill + 2 * m.margin + m.nameRoom};
}

ui::View ModifierChooserStrip::body(ui::Context& ctx) const {
    if (!model) return {};
    ctx.observe(*model);
    const ModifierChooserModel& m = *model;
    const double side = metrics.pill;
    const Color accent = ctx.env().accentColor;
    const std::string current = m.current();
    const std::optional<std::string> hovered = m.hovered();
    const std::optional<std::string> popped = m.popped();
    // The hover handlers hold the model weakly, so an event that comes after it is gone does
    // nothing.
    std::weak_ptr<ModifierChooserModel> weakModel = model;
    auto pick = onPick;

    auto cell = [&](const ModifierChooserModel::Item& item) -> ui::View {
        const std::string lane = item.lane;
        const bool isCurrent = lane == current;
        const bool isHovered = hovered == lane;
        const bool isPopped = popped == lane;
        // The circle is 4 wider than the pill and its 3 point stroke is drawn inward, so it covers
        // 2 points outside the pill's edge and 1 inside.
        ui::View ring = ui::when(isCurrent, [&] {
            return ui::strokeBorder(ui::Circle{}, accent, ui::strokeWidth(kRingWidth))
                .frame(side + 4, side + 4)
                .transition(ui::Transition::opacityOnly());
        });
        // Laid over the pill from its top edge, so an offset of side + 6 puts the name 6 points
        // below it. It takes no hits, or it could catch the pointer itself.
        ui::View name = ui::when(isHovered, [&] {
            return chooserCapsule(std::string(ModifierTap::menuName(lane)), 11, FontWeight::medium,
                                  0.9, 8, 3)
                .offset(0, side + 6)
                .transition(ui::Transition::opacityOnly())
                .allowsHitTesting(false);
        });
        // The pop and the hover growth multiply: a hovered pill that is picked reaches 1.14 *
        // 1.08, about 1.23. The frame between them holds the layout at the pill's side, so
        // neighbours do not move.
        return ui::ZStack({PillChip{item.slice, side, false, true, std::nullopt, true}, ring})
            .animation(ui::Animation::easeOut(0.12), isCurrent)
            .scaleEffect(isPopped ? kPopScale : 1.0)
            .animation(chooserSpring(), isPopped)
            .frame(side, side)
            .scaleEffect(isHovered ? kHoverScale : 1.0)
            .animation(chooserSpring(), isHovered)
            .contentShape(ui::Circle{})
            .onHover([weakModel, lane](bool inside) {
                auto model = weakModel.lock();
                if (!model) return;
                if (inside) {
                    // The cue plays only when the hover comes to a new lane, not on a repeated
                    // enter.
                    if (model->hovered() != lane) {
                        if (RingPresence* ring = RingPresence::current())
                            ring->surfaceHoverCue("chooser", "hover", true);
                    }
                    model->hovered = lane;
                } else if (model->hovered() == lane) {
                    // Cleared only while this lane still owns the hover: if the next pill's enter
                    // arrives before this leave, its hover must stand.
                    model->hovered = std::nullopt;
                }
            })
            .onTapGesture([pick, item] {
                if (pick) pick(item);
            })
            .overlay(name, ui::Alignment::top())
            .animation(ui::Animation::easeOut(0.12), isHovered)
            .tag("chooser." + lane);
    };

    ui::View caption = chooserCapsule(m.caption(), 12, FontWeight::semibold, 0.92, 10, 4)
                           .frame(std::nullopt, kCaptionHeight, ui::Alignment::top());
    ui::View row = ui::HStack(
        {ui::ForEach(
            m.lanes(), [](const ModifierChooserModel::Item& i) { return i.lane; }, cell)},
        metrics.gap);
    // Three rows and two gaps: -6 + 6 + side + 6 + (nameRoom - 6) = side + nameRoom. With the
    // margins this is the height panelSize gives.
    return ui::VStack({caption, row, ui::Spacer().frame(std::nullopt, metrics.nameRoom - 6)},
                      kColumnSpacing)
        .padding(metrics.margin)
        .scaleEffect(m.appearScale())
        .opacity(m.opacity());
}

}  // namespace kestramond
