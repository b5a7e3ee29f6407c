/*
 * Builds the legend panel's two faces, the card from two fixed text tables and the chip from one
 * icon and caption. The card's body turns the tables into rows, stacks them in two columns of
 * fixed width and hands the result to card(), which adds the dark background, the hover report and
 * the outer margin. The builders for rows, cards and capsules are static and keep no state, so the
 * toggles pane can use them for its own faces. The hover callback may be empty, which is how the
 * window controller builds faces just to measure them.
 */
#include "Kestramond/legend/LegendView.h"

#include <limits>
#include <utility>
#include <vector>

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const Color kIconWhite = Color::white(1, 0.9);

// The 16 x 16 frame gives symbols of different drawn widths the same box, so row() can centre them
// alike and the terms beside them line up.
ui::View legendSymbol(const char* name, FontWeight weight) {
    return ui::Symbol(name).font(Font::system(11, weight)).foreground(kIconWhite).frame(16, 16);
}

ui::View legendHeading(const char* text) {
    return ui::Text(text)
        .font(Font::system(8.5, FontWeight::bold))
        .foreground(Color::white(1, 0.5));
}

struct LegendRowText {
    const char* term;
    const char* text;
};

// Index i here pairs with case i of legendObjectIcon, and body() loops over exactly 8 entries.
// Adding or moving an entry means changing the array size, that loop bound and the icon switch
// together; a ninth entry alone would not be shown.
const LegendRowText kObjects[8] = {
    {"Hub", "The center — shows your context. Click: close or go back."},
    {"Action pill", "Click fires it now. Passing through it tears off the goo — held or parked."},
    {"Folder pill", "Opens its ring — flick through it, or rest on it a moment."},
    {"Tear-off",
     "Flick through a pill — or pass slowly in and out its far side — and the goo grabs it. The "
     "green blob is your selection, locked to that pill."},
    {"Release",
     "Let go of the key — or click / re-tap the hotkey when parked — and the torn-off pill "
     "fires."},
    {"Reabsorb",
     "Push the goo back through its pill toward the center — it snaps back in, menu stays open. "
     "Pulling back outward keeps it."},
    {"Cancel ✕", "Back on the pill — red ✕. Click it or release there: everything closes."},
    {"Type", "Just type to filter the pills."},
};

struct LegendGesture {
    const char* symbol;
    const char* term;
    const char* text;
};

// These entries carry their own symbol name and body() walks them by range, so unlike the objects
// they can be reordered without touching other code.
const LegendGesture kGestures[8] = {
    {"arrow.up.right", "Flick",
     "Fast swipe OUTWARD through a pill's wedge. Held: arms the goo. Parked: fires instantly. "
     "Inward never selects."},
    {"arrow.right.to.line", "Pass-through",
     "Slow move in and out a pill's FAR side, inside its slice — arms the goo at any speed."},
    {"cursorarrow", "Hover", "Rest on a pill: it highlights; releasing the key fires it."},
    {"circle.dashed.inset.filled", "Charge",
     "Slow push outward through a folder or confirm pill: it shrinks, regrows, and triggers at "
     "its outer edge."},
    {"folder", "Drill",
     "Any entry into a folder — opens its ring. Satellite style: opens on the second ring "
     "instead."},
    {"arrow.uturn.left", "Return",
     "Back onto the armed pill: the ✕ appears. Release or click there cancels; leaving outward "
     "keeps the goo."},
    {"smallcircle.filled.circle", "Hub touch",
     "Touch the center: back one level; after a gesture drill it unlocks the new ring."},
    {"pin", "Park",
     "TAP the trigger instead of holding: menu stays; gestures still work; click or re-tap "
     "commits."},
};

// The icons of the objects column, in its order.
ui::View legendObjectIcon(int i) {
    switch (i) {
        case 0:
            return ui::fill(ui::Circle{}, kIconWhite).frame(16, 16);
        case 1:
            return ui::fill(ui::RoundedRectangle{4, Corners::continuous}, kIconWhite).frame(16, 16);
        case 2:
            return ui::stroke(ui::Circle{}, kIconWhite, ui::strokeWidth(2.5)).frame(15, 15);
        // Bar and blob touch, with spacing 0: 9 + 9 = 18 points, the full width of the icon box in
        // row(). The blob is green because the row's text calls it that.
        case 3:
            return ui::HStack({ui::fill(ui::Capsule{}, kIconWhite).frame(9, 3),
                               ui::fill(ui::Circle{}, Color::rgb(0.2, 0.85, 0.35)).frame(9, 9)},
                              0, ui::VerticalAlignment::center);
        case 4:
            return legendSymbol("hand.raised.fill", FontWeight::regular);
        case 5:
            return legendSymbol("arrow.uturn.backward", FontWeight::semibold);
        case 6:
            return ui::ZStack({ui::fill(ui::Circle{}, Color::rgb(1, 0.23, 0.19)),
                               ui::Symbol("xmark")
                                   .font(Font::system(7, FontWeight::bold))
                                   .foreground(Color::white(1))})
                .frame(15, 15);
        // Index 7, "Type", lands here, as would an index past the table.
        default:
            return legendSymbol("keyboard", FontWeight::regular);
    }
}

}  // namespace

ui::View LegendView::row(ui::View icon, const std::string& term, const std::string& text) {
    // Top alignment keeps the icon beside the term when the explanation wraps over several lines.
    return ui::HStack({icon.frame(18, 18), termAndText(term, text)}, 10,
                      ui::VerticalAlignment::top);
}

// The explanation accepts the width it is offered but takes the full height of its wrapped lines:
// fixedSize is off across and on down. Without the second flag a tight layout could cut the text
// short.
ui::View LegendView::termAndText(const std::string& term, const std::string& text) {
    return ui::VStack({ui::Text(term)
                           .font(Font::system(11, FontWeight::semibold))
                           .foreground(Color::white(1)),
                       ui::Text(text)
                           .font(Font::system(10))
                           .foreground(Color::white(1, 0.72))
                           .multilineTextAlignment(ui::TextAlignment::leading)
                           .fixedSize(false, true)},
                      1, ui::HorizontalAlignment::leading);
}

// The order of the modifiers matters. The padding comes before the 520-point frame, so the content
// has 520 - 2 * 16 = 488 points across. The hover is attached before the outer margin, so the
// finished face is 520 + 2 * 6 = 532 wide while the hover area stays 520. The outline takes no
// hits, leaving the pointer to the card beneath it.
ui::View LegendView::card(ui::View content, std::function<void(bool)> onHoverChange) {
    const ui::RoundedRectangle shape{16, Corners::continuous};
    auto hover = std::move(onHoverChange);
    return content.padding(16)
        .frame(kCardWidth, std::nullopt, ui::Alignment::leading())
        .background(ui::fill(shape, Color::black.opacity(0.92)))
        .overlay(
            ui::stroke(shape, Color::white(1, 0.12), ui::strokeWidth(0.5)).allowsHitTesting(false))
        .onHover([hover](bool inside) {
            // Calling an empty std::function throws, hence the test.
            if (hover) hover(inside);
        })
        .tag("legend-card")
        .padding(kMargin);
}

ui::View LegendView::body(ui::Context&) const {
    // Two columns of equal width split the 488 points inside the card, with the divider midway.
    constexpr double kGap = 14, kDivider = 0.5;
    // The 32 is the card's inset of 16 on both sides. (520 - 32 - 28 - 0.5) / 2 gives 229.75 a
    // column, and 229.75 + 28.5 + 229.75 adds up to 488 again.
    constexpr double kColumn = (kCardWidth - 32 - 2 * kGap - kDivider) / 2;
    std::vector<ui::View> objects{legendHeading("OBJECTS")};
    for (int i = 0; i < 8; ++i)
        objects.push_back(row(legendObjectIcon(i), kObjects[i].term, kObjects[i].text));
    std::vector<ui::View> gestures{legendHeading("GESTURES")};
    for (const LegendGesture& g : kGestures)
        gestures.push_back(row(legendSymbol(g.symbol, FontWeight::semibold), g.term, g.text));
    const auto column = [&](std::vector<ui::View> rows, const char* name) {
        return ui::VStack(std::move(rows), 12, ui::HorizontalAlignment::leading)
            .frame(kColumn, std::nullopt, ui::Alignment::topLeading())
            .tag(name);
    };
    // The spacing is the whole gutter, 28.5 points, and the divider is drawn in the background
    // instead of as a third child. It can then stretch to the height of the taller column without
    // taking part in the stack's own layout.
    ui::View columns = ui::HStack({column(std::move(objects), "legend-objects"),
                                   column(std::move(gestures), "legend-gestures")},
                                  2 * kGap + kDivider, ui::VerticalAlignment::top)
                           .background(ui::ColorView(Color::white(1, 0.15))
                                           .frame(kDivider, std::nullopt)
                                           .flexFrame(std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, kInf)
                                           .tag("legend-divider"));
    return card(ui::VStack({ui::Text("RADIAL MENU")
                                .font(Font::system(9, FontWeight::bold))
                                .foreground(Color::white(1, 0.62)),
                            std::move(columns)},
                           12, ui::HorizontalAlignment::leading),
                onHoverChange);
}

// The hover area is the capsule's outline, set by contentShape ahead of onHover, so the empty
// corners of its bounding box do not count as inside. As in card(), the margin is added last and
// the callback may be empty.
ui::View LegendChipView::capsule(ui::View icon, const std::string& caption,
                                 std::function<void(bool)> onHoverChange) {
    auto hover = std::move(onHoverChange);
    return ui::HStack({std::move(icon), ui::Text(caption)
                                            .font(Font::system(11, FontWeight::semibold))
                                            .foreground(Color::white(1))},
                      6, ui::VerticalAlignment::center)
        .padding(EdgeInsets{7, 12, 7, 12})
        .background(ui::fill(ui::Capsule{}, Color::black.opacity(0.92)))
        .overlay(ui::stroke(ui::Capsule{}, Color::white(1, 0.12), ui::strokeWidth(0.5))
                     .allowsHitTesting(false))
        .contentShape(ui::Capsule{})
        .onHover([hover](bool inside) {
            if (hover) hover(inside);
        })
        .tag("legend-chip")
        .padding(LegendView::kMargin);
}

ui::View LegendChipView::body(ui::Context&) const {
    return capsule(ui::Symbol("questionmark.circle.fill")
                       .font(Font::system(11))
                       .foreground(Color::white(1, 0.9)),
                   "Legend", onHoverChange);
}

}  // namespace kestramond
