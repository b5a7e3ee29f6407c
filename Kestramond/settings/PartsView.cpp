/*
 * Builds a scrolling glossary from a fixed table of groups, whose entries hold a term, a text and
 * a pointer to the member function that draws the figure. `body` walks the table in order and
 * makes a row of each entry, calling the figure through that pointer. The figures take their
 * measures from the current configuration through `cappedSize` and `scaledCorner`, so they
 * resemble the user's own pills up to a size limit.
 */
#include "Kestramond/settings/PartsView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/LandingMarker.h"
#include "Kestramond/view/faces/PaintViews.h"
#include "Platform/ui/Containers.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// A body of side d (a rounded square of the scaled corner) and a disc of diameter d, in the
// ring's ink.
ui::View partsPaint(double radius, double d) {
    BodyPaint paint;
    paint.radius = radius;
    return ui::View(paint).frame(d, d);
}
// The corner is the one of a full-size figure whatever `d` is, so smaller bodies look rounder.
ui::View partsBody(double d) {
    return partsPaint(PartsView::scaledCorner(), d);
}
// A rounded square whose corner is half its side is a circle, so discs and bodies can share one
// paint.
ui::View partsDisc(double d) {
    return partsPaint(d / 2, d);
}
ui::View partsSymbol(const char* name, double size, FontWeight weight, Color color) {
    return ui::Symbol(name).font(Font::system(size, weight)).foreground(color);
}
ui::View partsLinkBadge(double symbolSize, double side) {
    return ui::ZStack({ui::fill(ui::Circle{}, Color::accent),
                       partsSymbol("link", symbolSize, FontWeight::bold, Color::white(1))})
        .frame(side, side);
}

// The text fields are plain pointers, so they need strings that outlive the table, as literals do.
// The term also goes into the row's tag, so two entries with the same term would share a tag.
struct PartsEntry {
    const char* term;
    const char* text;
    PartsView::Figure figure;
};

struct PartsGroup {
    const char* title;
    std::vector<PartsEntry> entries;
};

const std::vector<PartsGroup>& partsGroups() {
    // Built on the first call and never freed, so references to its groups and entries stay valid
    // for the life of the process. The order here is the order on the page.
    static const auto* groups = new std::vector<PartsGroup>{
        {"The ring",
         {{"Hub", "The centre. Opens the menu, takes the drop that closes it.", &PartsView::hub},
          {"Pill", "One action. The eight of them are the ring.", &PartsView::pill},
          {"Seat", "A pill's fixed place. Eight on the ring, seven in a folder.",
           &PartsView::seatMark},
          {"Lane", "A whole set of pills — Main, Context, Window, Apps.", &PartsView::lane}}},
        {"Pairs",
         {{"Alternative", "The second pill of a slice, out on the shelf. ⌥ shows it.",
           &PartsView::altPill},
          {"Shelf", "The outer ring where alternatives sit.", &PartsView::shelfMark},
          {"Link mark", "The blue chain: this pair moves as one.", &PartsView::linkMark},
          {"Couple", "A pill and its alternative while they are linked.", &PartsView::couple}}},
        {"Arrange",
         {{"Empty box", "A free seat. Appears when a pill leaves, never slides.",
           &PartsView::emptyBox},
          {"Landing marker", "Blue: where the thing in your hand will land.", &PartsView::marker},
          {"Strand", "The black neck joining a folder to its ring.", &PartsView::strand},
          {"Folder", "A pill holding others; its pills fan out around it.", &PartsView::folder}}},
        {"Parts of a pill",
         {{"Glyph", "The icon or letter on the face.", &PartsView::glyph},
          {"Badge", "The small round mark on a corner — confirm, dial, and so on.",
           &PartsView::badge},
          {"Dial", "A pill you turn instead of firing.", &PartsView::dial}}},
    };
    return *groups;
}

// Changes the letters a to z and nothing else, whatever the locale. The bytes of a non-ASCII
// character in UTF-8 lie outside that range and pass through whole.
std::string partsUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

double PartsView::cappedSize() {
    // A pill size of 72 is drawn at 56, one of 40 at 40.
    return std::min(ConfigManager::shared().config().appearance.pillSize, 56.0);
}

double PartsView::scaledCorner() {
    const AppearanceConfig& a = ConfigManager::shared().config().appearance;
    // Keeps the division below away from zero for a pill size of 1 or less.
    const double d = a.pillSize > 1 ? a.pillSize : 1;
    // Scales the corner by the same factor as the pill: size 80 with corner 20 is drawn at 56 with
    // corner 56 * 20 / 80 = 14.
    return cappedSize() * a.pillCornerRadius / d;
}

ui::View PartsView::row(const std::string& term, const std::string& text,
                        const std::function<ui::View()>& figure) const {
    // The figure's box has a fixed width, so the texts of all rows start at the same place. The
    // description is free in width and fixed in height: it wraps in its column and takes all the
    // lines it needs instead of being cut.
    return ui::HStack(
               {ui::ZStack({figure()}).frame(64, 64),
                ui::VStack({ui::Text(term).font(Font::system(13, FontWeight::semibold)),
                            ui::Text(text)
                                .font(Font::system(11))
                                .foreground(Color::secondary)
                                .multilineTextAlignment(ui::TextAlignment::leading)
                                .fixedSize(false, true)},
                           2, ui::HorizontalAlignment::leading)
                    // The column takes the rest of the row, so the figure box and the
                    // text stand at the leading edge.
                    .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(),
                               std::nullopt, std::nullopt, std::nullopt, ui::Alignment::leading())},
               14, ui::VerticalAlignment::center)
        .padding(EdgeInsets{0, 16, 0, 16})
        .padding(EdgeInsets{5, 0, 5, 0})
        .tag("parts-row-" + term);
}

ui::View PartsView::header() const {
    return ui::VStack({ui::Text("What to call it").font(Font::system(15, FontWeight::semibold)),
                       ui::Text("Point at a name and I will know exactly what you mean.")
                           .font(Font::system(11))
                           .foreground(Color::secondary)},
                      3, ui::HorizontalAlignment::leading)
        .padding(EdgeInsets{0, 16, 0, 16})
        .padding(EdgeInsets{10, 0, 0, 0})
        .padding(EdgeInsets{0, 0, 12, 0});
}

ui::View PartsView::group(const std::string& title,
                          const std::function<std::vector<ui::View>()>& rows) const {
    // The title, the rows and the divider go into one stack without spacing, so the gaps between
    // them come from their own paddings.
    std::vector<ui::View> pieces{ui::Text(partsUpper(title))
                                     .font(Font::system(10, FontWeight::semibold))
                                     .foreground(Color::secondary)
                                     .padding(EdgeInsets{0, 16, 0, 16})
                                     .padding(EdgeInsets{8, 0, 0, 0})
                                     .padding(EdgeInsets{0, 0, 4, 0})};
    // The vector returned by `rows` lives until the loop ends, so its views can be moved out.
    for (ui::View& r : rows()) pieces.push_back(std::move(r));
    pieces.push_back(
        ui::Divider().padding(EdgeInsets{0, 16, 0, 16}).padding(EdgeInsets{8, 0, 0, 0}));
    return ui::VStack(std::move(pieces), 0, ui::HorizontalAlignment::leading);
}

ui::View PartsView::body(ui::Context&) const {
    std::vector<ui::View> page{header()};
    // The closures capture by reference, which holds because `group` and `row` call them before
    // they return.
    for (const PartsGroup& g : partsGroups())
        page.push_back(group(g.title, [&] {
            std::vector<ui::View> rows;
            // The parentheses around the member pointer are required, since a call binds tighter
            // than `->*`.
            for (const PartsEntry& e : g.entries)
                rows.push_back(row(e.term, e.text, [this, &e] { return (this->*e.figure)(); }));
            return rows;
        }));
    page.push_back(ui::Text("Drag this window anywhere. Menu-bar icon → Legend to hide it.")
                       .font(Font::system(11))
                       .foreground(Color::secondary)
                       .padding(EdgeInsets{0, 16, 0, 16})
                       .padding(EdgeInsets{14, 0, 14, 0}));
    // The first argument is the least width: the page is laid out at 340 points or more.
    return ui::ScrollView(ui::VStack(std::move(page), 0, ui::HorizontalAlignment::leading))
        .flexFrame(340, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

ui::View PartsView::hub() const {
    return partsDisc(0.6 * cappedSize());
}

ui::View PartsView::pill() const {
    const double s = cappedSize();
    return ui::ZStack(
        {partsBody(s), partsSymbol("play.fill", 0.3 * s, FontWeight::regular, Color::white(1))});
}

// At a size of 56 the outline is 62 wide and the body 39.2, which leaves a gap of 11.4 points all
// round.
ui::View PartsView::seatMark() const {
    const double s = cappedSize();
    return ui::ZStack(
        {ui::strokeBorder(ui::Circle{}, Color::primary.opacity(0.55), ui::strokeWidth(1))
             .frame(s + 6, s + 6),
         partsBody(0.7 * s)});
}

ui::View PartsView::lane() const {
    const double s = cappedSize();
    std::vector<ui::View> discs;
    for (int i = 0; i < 4; ++i) discs.push_back(partsDisc(0.3 * s));
    return ui::HStack(std::move(discs), 3, ui::VerticalAlignment::center);
}

// An alternative is drawn as a disc and an ordinary pill as a rounded body. The shelf and couple
// figures rely on the same difference to tell the two apart.
ui::View PartsView::altPill() const {
    const double s = cappedSize();
    return ui::ZStack(
        {partsDisc(s), partsSymbol("bolt.fill", 0.28 * s, FontWeight::regular, Color::white(1))});
}

ui::View PartsView::shelfMark() const {
    const double s = cappedSize();
    // The offsets are fixed points and do not scale. At a size of 56 both shapes are 33.6 wide
    // with centres 30 apart, so the disc covers 3.6 points of the body; at 40 they are 24 wide and
    // stand 6 apart.
    return ui::ZStack({partsBody(0.6 * s).offset(-14, 0), partsDisc(0.6 * s).offset(16, 0)});
}

ui::View PartsView::linkMark() const {
    return partsLinkBadge(10, 18);
}

ui::View PartsView::couple() const {
    const double s = cappedSize();
    return ui::HStack({partsBody(0.62 * s), partsLinkBadge(9, 15), partsDisc(0.62 * s)}, 4,
                      ui::VerticalAlignment::center);
}

ui::View PartsView::emptyBox() const {
    const double k = scaledCorner();
    return ui::View(EmptyBoxChrome<ui::RoundedRectangle>{
        ui::RoundedRectangle{k, Corners::continuous}, cappedSize(), false});
}

ui::View PartsView::marker() const {
    return ui::View(LandingMarker{cappedSize(), scaledCorner(), 0});
}

ui::View PartsView::strand() const {
    const double d = 0.42 * cappedSize();
    // The discs sit at the ends of a line rising to the right at about 30 degrees, which is why
    // the capsule is turned by -30. Their centres are about 39 points apart and the capsule is 46
    // long, so its ends lie under the discs, which are drawn after it.
    return ui::ZStack({ui::fill(ui::Capsule{}, Color::black).frame(46, 13).rotationEffect(-30),
                       partsDisc(d).offset(-17, 10), partsDisc(d).offset(17, -10)});
}

ui::View PartsView::folder() const {
    const double s = cappedSize();
    std::vector<ui::View> layers{
        ui::ZStack({partsBody(0.8 * s),
                    partsSymbol("folder.fill", 0.26 * s, FontWeight::regular, Color::white(1))})};
    for (int i = 0; i < 3; ++i) {
        // Three discs fan out above the folder, 0.7 radians apart around straight up. Their
        // offsets are about (-16.7, -19.9), (0, -26) and (16.7, -19.9).
        const double theta = (i - 1) * 0.7 - std::numbers::pi / 2;
        layers.push_back(partsDisc(0.26 * s).offset(26 * std::cos(theta), 26 * std::sin(theta)));
    }
    return ui::ZStack(std::move(layers));
}

ui::View PartsView::glyph() const {
    const double s = cappedSize();
    return ui::ZStack({partsBody(s), ui::Text("α")
                                         .font(Font::system(0.42 * s, FontWeight::medium))
                                         .foreground(Color::white(1))});
}

ui::View PartsView::badge() const {
    // The mark is aligned to the lower trailing corner and then moved out by 5 points, so 13 of
    // its 18 points still lie within the body's bounds each way.
    return partsBody(cappedSize())
        .overlay(ui::ZStack({ui::fill(ui::Circle{}, Color::white(1)),
                             partsSymbol("checkmark", 9, FontWeight::bold, Color::black)})
                     .frame(18, 18)
                     .offset(5, 5),
                 ui::Alignment::bottomTrailing());
}

ui::View PartsView::dial() const {
    const double s = cappedSize();
    std::vector<ui::View> layers;
    // Twelve ticks, 30 degrees apart, with the top one longer and brighter. The offset has to come
    // before the rotation: the tick is first moved up, then swung about the dial's centre. The
    // other way round, all of them would pile up at the top, merely turned in place.
    for (int i = 0; i < 12; ++i)
        layers.push_back(ui::fill(ui::Capsule{}, Color::white(1, i == 0 ? 1 : 0.35))
                             .frame(1.6, i == 0 ? 7 : 4)
                             .offset(0, -(s / 2 - 6))
                             .rotationEffect(i * 30));
    layers.push_back(
        partsSymbol("speaker.wave.2.fill", 0.24 * s, FontWeight::regular, Color::white(1)));
    // As an overlay, the ticks and the symbol leave the size of the disc unchanged.
    return partsDisc(s).overlay(ui::ZStack(std::move(layers)));
}

}  // namespace kestramond
