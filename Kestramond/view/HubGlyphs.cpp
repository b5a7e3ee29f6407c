/*
 * Turns the hub's icon name, note and flight point into views. `HubGlyph` tries the icon as a
 * named mark, an image file, a symbol and finally plain text. `HubArcText` computes a radius
 * outside the hub, shortens its note to the allowed arc and passes the result to `ArcText`, which
 * measures the characters one by one and places each on the circle. `FlightDotView` is redrawn
 * from its clock, while the other views depend on their own fields.
 */
#include "Kestramond/view/HubGlyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/view/PointerDotView.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/layout/ArcLayout.h"
#include "Platform/appkit/Cursor.h"
#include "Platform/drawing/TextShaper.h"

namespace kestramond {

namespace {

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::FontWeight;
using platform::ui::View;

// The characters of a UTF-8 text, one code point each.
std::vector<std::string> hubGlyphCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. Whatever matches no
        // shorter pattern counts as four, a stray continuation byte included. `substr` stops at
        // the end of the text, so a cut-off last character yields a short piece and the loop still
        // ends.
        const std::size_t len = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : 4;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

View HubGlyph::body(platform::ui::Context&) const {
    const double g = hubSize * KestramondContent::hubGlyphFraction(icon);
    // Its opacity drawn with its own group: no second group the size of what is drawn again.
    if (icon == "kestramond.mark") return View(KestramondMark{g, 0.92});
    if (icon == "kestramond.appmark") return View(AppStoreMark{g}).foreground(color).opacity(0.9);
    // A path without an image does not end here: it falls through to the symbol test and then to
    // being shown as text.
    if (icon.starts_with("/")) {
        if (auto image = CustomIconCache::icon(icon)) {
            return platform::ui::Picture(*image)
                .resizable()
                .aspectFit()
                .frame(1.25 * g, 1.25 * g)
                .clipShape(platform::ui::RoundedRectangle{0.25 * g});
        }
    }
    if (SFSymbolCache::isValid(icon))
        return platform::ui::Symbol(icon)
            .font(Font::system(g, FontWeight::semibold))
            .foreground(color.opacity(0.9));
    return platform::ui::Text(icon).font(Font::system(g)).lineLimit(1).minimumScaleFactor(0.5);
}

View AppStoreMark::body(platform::ui::Context&) const {
    // Every bar is a fifth of the size thick. At size 100 the legs are 20 by 86, moved 15.5 to
    // either side and turned 26 degrees in opposite directions, and the crossbar is 52 by 20, 18
    // below the centre.
    const double t = 0.2 * size;
    auto leg = [&](double degrees, double dx) {
        return platform::ui::fill(platform::ui::Capsule{})
            .frame(t, 0.86 * size)
            .rotationEffect(degrees)
            .offset(dx, 0);
    };
    return platform::ui::ZStack({
                                    leg(26, -0.155 * size),
                                    leg(-26, 0.155 * size),
                                    platform::ui::fill(platform::ui::Capsule{})
                                        .frame(0.52 * size, t)
                                        .offset(0, 0.18 * size),
                                })
        .frame(size, size);
}

View HubAltSplit::body(platform::ui::Context&) const {
    const double h = hubSize;
    // All three layers stay in the stack in both states and differ just in scale, offset and
    // opacity, so a caller can animate the change. With a hub of 100, turning on shrinks the face
    // to 60 % and moves it 20 left, while the symbol goes from 12 to 20 right. A missing face
    // becomes an empty view.
    return platform::ui::ZStack({
        (face ? face() : View{}).scaleEffect(on ? 0.6 : 1).offset(on ? -0.2 * h : 0, 0),
        platform::ui::fill(platform::ui::Capsule{}, Color::primary.opacity(0.28))
            .frame(1.5, 0.3 * h)
            .opacity(on ? 1 : 0),
        platform::ui::Symbol("option")
            .font(Font::system(0.19 * h, FontWeight::semibold))
            .foreground(Color::primary.opacity(0.9))
            .offset(on ? 0.2 * h : 0.12 * h, 0)
            .opacity(on ? 1 : 0),
    });
}

std::vector<ArcText::Glyph> ArcText::glyphs() const {
    std::vector<Glyph> out;
    for (std::string& ch : hubGlyphCharacters(text)) {
        // Each character is measured alone, so kerning between neighbours is not part of the
        // widths.
        const double width = font.measure(ch).width;
        out.push_back({std::move(ch), width});
    }
    return out;
}

View ArcText::body(platform::ui::Context&) const {
    const auto measured = glyphs();
    const double r = std::max(radius, 1.0);
    std::vector<double> widths;
    for (const Glyph& glyph : measured) widths.push_back(glyph.width);
    const std::vector<double> angles = ArcLayout::angles(widths, tracking, r);
    std::vector<View> placed;
    for (std::size_t i = 0; i < measured.size(); ++i) {
        // Angle 0 is the top of the circle and positive angles run to the right: at 0 the glyph
        // sits at (center.x, center.y - r). The same angle, in degrees, turns the glyph to follow
        // the circle. The index serves as identity, so repeated letters stay distinct.
        const double a = angles[i];
        placed.push_back(platform::ui::Text(measured[i].ch)
                             .font(font)
                             .fixedSize()
                             .rotationEffect(a * 180 / std::numbers::pi)
                             .position(center.x + r * std::sin(a), center.y - r * std::cos(a))
                             .id(static_cast<int>(i)));
    }
    return platform::ui::ZStack(std::move(placed));
}

Font HubArcText::font() {
    return Font::system(12, FontWeight::semibold);
}

double HubArcText::radius() const {
    // Glyphs are placed by their centres, so half the capital height is added to keep the feet of
    // the letters about 4 points off the hub's edge.
    return hubRadius + 4 + platform::drawing::TextShaper::installed().metrics(font()).capHeight / 2;
}

std::string HubArcText::shown() const {
    const auto characters = hubGlyphCharacters(text);
    std::vector<double> widths;
    for (const std::string& ch : characters) widths.push_back(font().measure(ch).width);
    // The spacing of 0.5 and the radius must match those `body` gives to `ArcText`, or the cut
    // would be worked out for a different arc.
    const int k = ArcLayout::fitting(widths, 0.5, radius(), 5 * std::numbers::pi / 6);
    if (k >= static_cast<int>(characters.size())) return text;
    std::string kept;
    // One fitting character is given up for the ellipsis: if 7 of 10 fit, 6 are kept. When none or
    // one fits, the ellipsis stands alone.
    for (int i = 0; i < std::max(k - 1, 0); ++i) kept += characters[i];
    return kept + "\u2026";
}

View HubArcText::body(platform::ui::Context&) const {
    const double r = radius();
    // The arc's centre is the middle of this square, so centring the view on the hub puts the arc
    // around it. Accessibility gets the full text even when the drawn one is cut.
    const double s = side();
    return View(ArcText{shown(), r, {s / 2, s / 2}, font(), 0.5})
        .foreground(Color::white(1).opacity(0.9))
        .shadow(Color::black.opacity(0.35), 1.5)
        .frame(s, s)
        .accessibilityLabel(text);
}

View FlightDotView::body(platform::ui::Context& ctx) const {
    // Observed before the early return, so that a view that is empty now still follows the clock
    // when a point arrives.
    ctx.observe(*clock);
    const auto point = clock->point();
    if (!point) return {};
    if (CustomCursor::styleEnabled())
        return PointerDotView::staticDot().position(point->x, point->y).allowsHitTesting(false);
    const platform::Cursor& arrow = platform::Cursor::arrow();
    const platform::Size size = arrow.image.size;
    // `position` sets the picture's centre, so the hot spot has to be converted. For a 20 by 24
    // image with its hot spot at (4, 4) and the point (100, 100), the centre is (106, 108). Hit
    // testing is off, so the drawn pointer does not take clicks from what lies beneath.
    return platform::ui::Picture(arrow.image)
        .position(point->x - arrow.hotSpot.x + size.width / 2,
                  point->y - arrow.hotSpot.y + size.height / 2)
        .allowsHitTesting(false);
}

}  // namespace kestramond
