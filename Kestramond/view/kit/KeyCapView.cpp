/*
 * Builds key pictures from layered shapes and text. The two solid caps settle their label and size
 * first, then pass them to one shared face function that stacks grey, press tint, border and
 * label. The inline chip bypasses that face and takes its colours from the primary colour, so it
 * follows light and dark appearance.
 */
#include "Kestramond/view/kit/KeyCapView.h"

#include <algorithm>

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The caps are dark grey with white lettering in light and dark appearance alike.
constexpr ui::Color keyCapLettering = ui::Color::white(1, 0.92);

// Grey, the accent while pressed, and an inside border of one point.
ui::View keyCapFace(const ui::RoundedRectangle& shape, double pressed, ui::View content, double width,
                    double height) {
    // Later layers cover earlier ones, so border and lettering stay visible over the tint. A half
    // press (0.5) lays the accent on at 0.425 opacity; a full press reaches 0.85, which still lets
    // some grey through.
    std::vector<ui::View> layers{ui::fill(shape, ui::Color::white(0.2))};
    if (pressed > 0) layers.push_back(ui::fill(shape, ui::Color::accent.opacity(pressed * 0.85)));
    layers.push_back(ui::strokeBorder(shape, ui::Color::white(1, 0.14), ui::strokeWidth(1)));
    layers.push_back(std::move(content));
    return ui::ZStack(std::move(layers)).frame(width, height);
}

}  // namespace

ui::View KeyCapView::body(ui::Context&) const {
    const double s = scale;
    const ui::RoundedRectangle shape{8 * s, ui::Corners::continuous};
    ui::View content;
    if (glyph.empty() && name != "fn") {
        // A key named in words alone ("Ctrl"), as the desktop's keyboards print them.
        content = ui::Text(name)
                      .font(ui::Font::system(11 * s))
                      .lineLimit(1)
                      .minimumScaleFactor(0.8)
                      .foreground(keyCapLettering)
                      .frame(60 * s, 42 * s);
    } else if (!glyph.empty()) {
        // Both texts are framed to the full cap, so each alignment refers to the cap's edges and
        // the inner padding sets the distance from them.
        content = ui::ZStack(
            {ui::Text(glyph)
                 .font(ui::Font::system(12 * s))
                 .foreground(keyCapLettering)
                 .padding(platform::EdgeInsets{5 * s, 7 * s, 0, 0})
                 .frame(60 * s, 42 * s, ui::Alignment::topLeading()),
             ui::Text(name)
                 .font(ui::Font::system(9 * s))
                 .lineLimit(1)
                 .minimumScaleFactor(0.8)
                 .foreground(keyCapLettering)
                 .padding(platform::EdgeInsets{0, 0, 5 * s, 0})
                 .frame(60 * s, 42 * s, ui::Alignment::bottom())});
    } else {
        // The globe stands bottom-left and the name bottom-right, both centred on one line.
        const auto corner = [&](ui::View item, ui::Alignment alignment) {
            // Each item gets a band 14 high ending 6 above the cap's bottom edge, so at scale 1
            // both centres lie 13 points up although the font sizes differ.
            return std::move(item)
                .frame(std::nullopt, 14 * s)
                .padding(platform::EdgeInsets{0, 8 * s, 6 * s, 8 * s})
                .frame(60 * s, 42 * s, alignment);
        };
        content = ui::ZStack({corner(ui::Symbol("globe").font(ui::Font::system(11 * s)), ui::Alignment::bottomLeading()),
                              corner(ui::Text(name).font(ui::Font::system(10 * s)).lineLimit(1),
                                     ui::Alignment::bottomTrailing())})
                      .foreground(keyCapLettering);
    }
    return keyCapFace(shape, pressed, std::move(content), 60 * s, 42 * s);
}

ui::View KeyCapSquare::body(ui::Context&) const {
    const double w = width.value_or(side);
    // The shorter side sets the corner: 8.4 for side 42, still 8.4 at width 80, but 4 at width 20.
    const ui::RoundedRectangle shape{0.2 * std::min(w, side), ui::Corners::continuous};
    // Whether a width is given selects the smaller label, not how wide it is: width 42 with side
    // 42 still yields 12.6-point text instead of about 18.
    ui::View content = ui::Text(label)
                           .font(ui::Font::system(width ? side * 0.3 : side * 0.43))
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)
                           .foreground(keyCapLettering)
                           .padding(platform::EdgeInsets{0, width ? 4.0 : 0.0, 0, width ? 4.0 : 0.0});
    return keyCapFace(shape, pressed, std::move(content), w, side);
}

ui::View KeyCapChip::body(ui::Context&) const {
    const ui::RoundedRectangle shape{4, ui::Corners::continuous};
    // The minimum width keeps a narrow letter from making the chip slimmer than its 16-point
    // height. The background comes after the frame so that it fills the widened area too.
    return ui::Text(text)
        .font(ui::Font::system(10, ui::FontWeight::medium, platform::drawing::FontDesign::rounded))
        .lineLimit(1)
        .foreground(ui::Color::primary.opacity(0.9))
        .padding(platform::EdgeInsets{0, 4, 0, 4})
        .flexFrame(16, std::nullopt, std::nullopt, 16, std::nullopt, 16)
        .background(ui::fill(shape, ui::Color::primary.opacity(0.12)));
}

}  // namespace kestramond
