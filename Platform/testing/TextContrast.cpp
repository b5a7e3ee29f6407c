/*
 * Scores text by comparing two bitmaps pixel by pixel, and paints the pictures such text can be
 * tried over. The scoring has two stages: a plain channel distance decides which pixels count as
 * text, then a luminance ratio grades just those, and the median becomes the result. Backdrops are
 * built from fixed arithmetic with no random input, so the layout depends on width and height
 * alone.
 */
#include "Platform/testing/TextContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Path.h"

namespace platform::testing {

namespace {

// Undoes the sRGB curve for one channel of 0 to 255, giving linear light of 0 to 1. Channel 10 is
// 0.0392 and takes the straight segment, about 0.003; channel 11 is 0.0431 and takes the power
// curve.
double contrastLinear(std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Sums the absolute differences of the three low bytes, so the result runs from 0 to 765 and the
// top byte has no effect. The casts to int come before the subtraction because an unsigned
// difference would wrap when b is the larger.
int contrastDistance(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {0, 8, 16})
        d += std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu));
    return d;
}

}  // namespace

// The three weights add up to 1, so white gives 1 and black gives 0.
double relativeLuminance(std::uint32_t rgb) {
    return 0.2126 * contrastLinear((rgb >> 16) & 0xFFu) + 0.7152 * contrastLinear((rgb >> 8) & 0xFFu) +
           0.0722 * contrastLinear(rgb & 0xFFu);
}

// Taking the larger luminance as the numerator makes the argument order irrelevant. The 0.05 keeps
// the divisor above zero: white against black is 1.05 / 0.05 = 21.
double contrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double drawnTextContrast(const drawing::Bitmap& withText, const drawing::Bitmap& withoutText,
                         const Rect& box) {
    // The box is cut to the area both bitmaps share, since at() is called for each pixel left. The
    // casts drop fractions, so edges at 10.7 and 20.7 cover pixels 10 to 19. With no overlap the
    // loops never run, and most stays 0.
    const int x0 = std::max(0, static_cast<int>(box.minX()));
    const int y0 = std::max(0, static_cast<int>(box.minY()));
    const int x1 = std::min({withText.width, withoutText.width, static_cast<int>(box.maxX())});
    const int y1 = std::min({withText.height, withoutText.height, static_cast<int>(box.maxY())});
    int most = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            most = std::max(most, contrastDistance(withText.at(x, y), withoutText.at(x, y)));
    // Nothing drawn, or a change too faint to be text.
    if (most < 24) return 0;
    // Keeps pixels that changed by at least 80% of the largest change, in whole numbers: with most
    // at 500, a distance of 400 passes (4000 >= 4000) and 399 does not. The pixel that set most
    // passes too, so ratios cannot be empty when it is indexed below.
    std::vector<double> ratios;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (contrastDistance(withText.at(x, y), withoutText.at(x, y)) * 10 >= most * 8)
                ratios.push_back(contrastRatio(withText.at(x, y), withoutText.at(x, y)));
    // Only the middle element has to be in its sorted place, so a full sort is not needed. An even
    // count takes the upper middle: of 4 ratios, index 2, the third smallest.
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2),
                     ratios.end());
    return ratios[ratios.size() / 2];
}

std::vector<ContrastBackdrop> contrastBackdrops(int width, int height) {
    using drawing::Color;
    using drawing::Path;
    const Size size{static_cast<double>(width), static_cast<double>(height)};
    const Rect all{0, 0, size.width, size.height};
    std::vector<ContrastBackdrop> out;
    for (const char* name : {"black", "white"}) {
        drawing::Bitmap picture(width, height);
        std::fill(picture.pixels.begin(), picture.pixels.end(),
                  std::string(name) == "black" ? 0xFF000000u : 0xFFFFFFFFu);
        out.push_back({name, std::move(picture)});
    }
    {
        // A bright sky over a field in deep shade and sunlight, with soft clouds and shadows.
        drawing::RenderSurface surface(size, 1);
        drawing::GraphicsContext& g = surface.context();
        // The close stops at 0.45 and 0.55 form the horizon: at height 1000, sky turns to field
        // between y 450 and 550.
        g.drawLinearGradient({{Color::rgb(0.55, 0.75, 0.98), Color::rgb(0.98, 0.95, 0.85),
                               Color::rgb(0.2, 0.35, 0.1), Color::rgb(0.02, 0.05, 0.02)},
                              {0, 0.45, 0.55, 1}},
                             {0, 0}, {0, size.height});
        for (int i = 0; i < 14; ++i) {
            // The fractional steps scatter the centres yet repeat exactly. For i = 3, x is 0.131
            // of the width and y is 0.939 of the height.
            const double cx = std::fmod(i * 0.377, 1.0) * size.width;
            const double cy = std::fmod(i * 0.613 + 0.1, 1.0) * size.height;
            const double r = 60 + 37 * (i % 5);
            const bool light = i % 2 == 0;
            g.drawRadialGradient({{light ? Color::white(1, 0.9) : Color::black.opacity(0.8),
                                   light ? Color::white(1, 0) : Color::black.opacity(0)},
                                  {0, 1}},
                                 {cx, cy}, 0, {cx, cy}, r, drawing::GradientExtent::none);
        }
        out.push_back({"photo", surface.bitmap()});
    }
    {
        // Pages of text, a dark sidebar with light text, and coloured bars.
        drawing::RenderSurface surface(size, 1);
        drawing::GraphicsContext& g = surface.context();
        g.fill(Path::rect(all), Color::white(1));
        g.fill(Path::rect({0, 0, 260, size.height}), Color::rgb(0.13, 0.14, 0.16));
        const drawing::Font small = drawing::Font::system(12);
        const drawing::Font big = drawing::Font::system(18, drawing::FontWeight::bold);
        static constexpr const char* kWords =
            "The quick brown fox jumps over the lazy dog; pack my box with five dozen liquor jugs. ";
        // Rows are 17 apart from y = 8, and 153 is nine rows, so y = 8, 161 and each ninth row
        // after that is a heading.
        for (double y = 8; y < size.height; y += 17) {
            g.drawText("Folder  Notes  Inbox  Drafts", small, Color::white(0.85), {12, y});
            const bool heading = static_cast<int>(y) % 153 < 17;
            g.drawText(std::string(kWords) + kWords + kWords, heading ? big : small,
                       Color::black.opacity(0.87), {276, y});
        }
        // Painted after the text, so the bars cover it. They step 260 across and cycle through y
        // 40, 350 and 660; a small picture does not reach the later ones.
        for (int i = 0; i < 6; ++i)
            g.fill(Path::rect({300.0 + i * 260, 40.0 + (i % 3) * 310, 180, 26}),
                   i % 2 ? Color::rgb(0.1, 0.4, 0.9) : Color::rgb(0.85, 0.2, 0.2));
        out.push_back({"screenshot", surface.bitmap()});
    }
    return out;
}

}  // namespace platform::testing
