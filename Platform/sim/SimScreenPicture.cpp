/*
 * Paints the simulated screen into an image, either from nothing or over a given bitmap.
 * `screenPicture` lays down wallpaper, menu bar and the windows of other programs and this one;
 * `screenPictureOver` starts from existing pixels and adds this program's windows. Both work in
 * display space, where y grows downwards, so AppKit frames are flipped against the primary
 * screen's top edge. Both then share `screenPictureWindows`, which must paint back to front
 * because each of this program's windows is rendered with the pixels already below it.
 */
#include "Platform/sim/SimScreenPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/BackdropLayer.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/sim/Desktop.h"

namespace platform::sim {

namespace {

using drawing::Color;
using drawing::GraphicsContext;
using drawing::Path;

// A wallpaper with soft colour fields and some sharp shapes, so that a blur over it shows.
void screenPictureWallpaper(GraphicsContext& g, const Rect& screen) {
    g.save();
    // Keeps glows and hills that reach past the edge off a neighbouring screen.
    g.clip(Path::rect(screen));
    drawing::Gradient sky{{Color::rgb(0.10, 0.16, 0.42), Color::rgb(0.42, 0.22, 0.55),
                           Color::rgb(0.95, 0.55, 0.35)},
                          {0, 0.55, 1}};
    g.drawLinearGradient(sky, {screen.minX(), screen.minY()}, {screen.maxX(), screen.maxY()},
                         drawing::GradientExtent::extendBoth);
    const double w = screen.width(), h = screen.height();
    struct Glow {
        double x, y, r;
        Color color;
    };
    // Positions are fractions of the screen and the radius is a fraction of its longer side. On a
    // 1000 by 800 screen the first glow is centred at (180, 240) with radius 320.
    const std::array<Glow, 3> glows = {{
        {0.18, 0.30, 0.32, Color::rgb(0.30, 0.85, 0.90, 0.55)},
        {0.78, 0.62, 0.40, Color::rgb(1.00, 0.80, 0.35, 0.45)},
        {0.55, 0.12, 0.22, Color::rgb(0.95, 0.35, 0.55, 0.5)},
    }};
    for (const Glow& glow : glows) {
        const Point c{screen.minX() + glow.x * w, screen.minY() + glow.y * h};
        // Fades to the same colour at zero opacity, so the glow runs out without a visible rim.
        drawing::Gradient spot{{glow.color, glow.color.opacity(0)}, {0, 1}};
        g.drawRadialGradient(spot, c, 0, c, glow.r * std::max(w, h));
    }
    // Hills along the bottom, and a field of small dots: fine detail the blur smooths.
    Path hills;
    // The outline starts and ends at the bottom corners. The ridge between them stays within 0.78
    // ± 0.09 of the height, measured from the top.
    hills.moveTo({screen.minX(), screen.maxY()});
    for (int i = 0; i <= 24; ++i) {
        const double x = screen.minX() + w * i / 24.0;
        hills.lineTo({x, screen.minY() + h * (0.78 + 0.06 * std::sin(i * 0.9) + 0.03 * std::cos(i * 2.3))});
    }
    hills.lineTo({screen.maxX(), screen.maxY()});
    hills.close();
    g.fill(hills, Color::rgb(0.07, 0.10, 0.22, 0.85));
    for (int i = 0; i < 18; ++i)
        for (int j = 0; j < 10; ++j) {
            const double x = screen.minX() + w * (i + 0.5) / 18.0;
            // Ten rows at a spacing of one fourteenth of the height: the last is centred at 9.5 /
            // 14, about 0.68, just above the highest the hills can reach.
            const double y = screen.minY() + h * (j + 0.5) / 14.0;
            g.fill(Path::ellipse({x - 2.5, y - 2.5, 5, 5}), Color::white(1, 0.35));
        }
    g.restore();
}

void screenPictureMenuBar(GraphicsContext& g, const Rect& screen, double height) {
    const Rect bar{screen.minX(), screen.minY(), screen.width(), height};
    g.fill(Path::rect(bar), Color::white(1, 0.28));
    const drawing::Font font = drawing::Font::system(13, drawing::FontWeight::semibold);
    double x = bar.minX() + 18;
    for (const char* item : {"Finder", "File", "Edit", "View", "Go", "Window", "Help"}) {
        // The text is centred as if 16 points tall: a bar of 24 puts it 4 below the top.
        g.drawText(item, font, Color::white(0.05), {x, bar.minY() + (height - 16) / 2});
        x += font.measure(item).width + 22;
    }
}

// Another program's window: a white card with a title bar, its owner's name and lines of text.
void screenPictureForeign(GraphicsContext& g, const WindowInfo& info) {
    // These bounds are used as they are, already in display space, unlike the frames of this
    // program's windows.
    const Rect r = info.bounds;
    if (r.isEmpty()) return;
    const double radius = 10;
    g.save();
    // The layer applies the window's alpha once to the finished card. With alpha on each shape,
    // the card would show through the title bar and text. It has to be closed before the `restore`
    // at the end.
    g.beginTransparencyLayer(std::clamp(info.alpha, 0.0, 1.0));
    g.beginShadow(Color::black.opacity(0.35), 18, {0, 8});
    g.fill(Path::roundedRect(r, radius, drawing::Corners::continuous), Color::white(0.98));
    g.endShadow();
    // Set after the shadow is drawn, since the clip would cut the shadow away. It also rounds the
    // top corners of the square title strip.
    g.clip(Path::roundedRect(r, radius, drawing::Corners::continuous));
    g.fill(Path::rect({r.minX(), r.minY(), r.width(), 28}), Color::white(0.90));
    const std::array<Color, 3> lights = {Color::rgb(1, 0.37, 0.34), Color::rgb(1, 0.74, 0.18),
                                         Color::rgb(0.16, 0.79, 0.26)};
    for (int i = 0; i < 3; ++i)
        g.fill(Path::ellipse({r.minX() + 12 + i * 20, r.minY() + 8, 12, 12}),
               lights[static_cast<std::size_t>(i)]);
    g.drawText(info.ownerName, drawing::Font::system(13, drawing::FontWeight::semibold),
               Color::white(0.25), {r.minX() + 80, r.minY() + 6});
    // Paragraphs of grey bars and one coloured picture block.
    double y = r.minY() + 48;
    int line = 0;
    while (y + 10 < r.maxY() - 12) {
        const double shorten = (line % 5 == 4) ? 0.45 : (line % 3 == 1 ? 0.15 : 0.05);
        g.fill(Path::roundedRect({r.minX() + 20, y, (r.width() - 40) * (1 - shorten), 9}, 4.5,
                                 drawing::Corners::circular),
               Color::white(0.72));
        // A paragraph's last line leaves a wider gap. In a window 200 tall the bars start at 48,
        // 66, 84, 102, 120 and 168; the next, at 186, no longer fits.
        y += line % 5 == 4 ? 30 : 18;
        ++line;
    }
    const Rect block{r.maxX() - 20 - r.width() * 0.3, r.minY() + 48, r.width() * 0.3,
                     std::min(120.0, r.height() * 0.3)};
    // Low windows go without the picture: at height 80 the block would end at 48 + 24 = 72, past
    // the limit of 68. Where drawn, it covers the right end of the bars.
    if (block.maxY() < r.maxY() - 12) {
        drawing::Gradient photo{{Color::rgb(0.2, 0.6, 0.95), Color::rgb(0.95, 0.45, 0.6)}, {}};
        g.save();
        g.clip(Path::roundedRect(block, 6, drawing::Corners::continuous));
        g.drawLinearGradient(photo, {block.minX(), block.minY()}, {block.maxX(), block.maxY()});
        g.restore();
    }
    g.endTransparencyLayer();
    g.restore();
}

// What lies at one level of the stack: another program's window or one of this program's.
struct ScreenPictureEntry {
    // Exactly one of the two pointers is set, and it tells the drawing loop which kind of window
    // this is. Neither is owned, so the lists they come from must outlive the entry.
    int level = 0;
    const WindowInfo* foreign = nullptr;
    const Window* own = nullptr;
};

// Draws this program's visible windows, and the other programs' `foreign` ones where given, in
// window order over what `surface` holds, each at its alpha, the picture below it given to its
// backdrop layers. `top` is the primary display's height (AppKit to display space).
void screenPictureWindows(drawing::RenderSurface& surface, Rect displayRect, double top,
                          double scale, const std::vector<WindowInfo>* foreign);

}  // namespace

drawing::Image screenPicture(const Desktop& desktop, Rect displayRect, double scale) {
    // Zero, negative and NaN scales all fail the comparison and become 1.
    scale = scale > 0 ? scale : 1;
    drawing::RenderSurface surface(displayRect.size, scale);
    GraphicsContext& g = surface.context();
    g.translate(-displayRect.minX(), -displayRect.minY());
    const auto& screens = desktop.screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    for (const SimScreen& s : screens) {
        // Flips y: with `top` 900, a screen whose frame spans 900 to 1700, above the primary one,
        // starts at -800 in display space.
        const Rect inDisplay{s.frame.minX(), top - s.frame.maxY(), s.frame.width(),
                             s.frame.height()};
        screenPictureWallpaper(g, inDisplay);
        // Compares addresses, which works because the loop binds by reference. The bar's height is
        // what the visible frame leaves free at the top: 900 - 876 gives 24.
        if (&s == &screens.front())
            screenPictureMenuBar(g, inDisplay, s.frame.maxY() - s.visibleFrame.maxY());
    }
    screenPictureWindows(surface, displayRect, top, scale, &desktop.foreignWindows);
    return surface.image("screen");
}

drawing::Image screenPictureOver(const drawing::Bitmap& below, Rect displayRect) {
    drawing::RenderSurface surface(displayRect.size, 1);
    GraphicsContext& g = surface.context();
    // Drawn before the translation below, so the offset is written into the rectangle; after it,
    // the shift would apply twice. One bitmap pixel covers one unit, and the bitmap's top left
    // corner stands at the display origin.
    g.drawImage(drawing::Image::fromBitmap(below, 1),
                {-displayRect.minX(), -displayRect.minY(), static_cast<double>(below.width),
                 static_cast<double>(below.height)});
    g.translate(-displayRect.minX(), -displayRect.minY());
    const std::optional<Screen> primary = Screen::primary();
    const double top = primary ? primary->frame.maxY() : 0;
    // With no foreign list, other programs' windows appear only as far as `below` already shows
    // them.
    screenPictureWindows(surface, displayRect, top, 1, nullptr);
    return surface.image("screen");
}

namespace {

void screenPictureWindows(drawing::RenderSurface& surface, Rect displayRect, double top,
                          double scale, const std::vector<WindowInfo>* foreign) {
    GraphicsContext& g = surface.context();
    // Back to front: by level, the other programs' windows first within a level.
    std::vector<ScreenPictureEntry> stack;
    // The lists run front to back, so both are walked in reverse.
    if (foreign)
        for (auto it = foreign->rbegin(); it != foreign->rend(); ++it)
            stack.push_back({it->layer, &*it, nullptr});
    const auto ordered = Application::shared().orderedWindows();
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        if ((*it)->isVisible() && (*it)->alphaValue() > 0)
            stack.push_back({static_cast<int>((*it)->level()), nullptr, *it});
    // Stability matters: equal levels keep the order of insertion. Foreign windows A in front of B
    // and an own window W, all at level 0, come out as B, A, W.
    std::stable_sort(stack.begin(), stack.end(),
                     [](const ScreenPictureEntry& a, const ScreenPictureEntry& b) {
                         return a.level < b.level;
                     });
    for (const ScreenPictureEntry& entry : stack) {
        if (entry.foreign) {
            screenPictureForeign(g, *entry.foreign);
            continue;
        }
        const Window& window = *entry.own;
        const Rect f = window.frame();
        const Rect inDisplay{f.minX(), top - f.maxY(), f.width(), f.height()};
        // Skipped before the copy of the whole surface below, which would be wasted on a window
        // out of view.
        if (inDisplay.intersection(displayRect).isNull()) continue;
        // As a window server does, the window's picture stands on whole pixels at its own size:
        // a frame between pixels is never resampled.
        const double left = std::round(inDisplay.minX() * scale);
        const double topPixel = std::round(inDisplay.minY() * scale);
        // The picture below the window, for its backdrop layers.
        auto below = std::make_shared<drawing::Bitmap>(surface.bitmap());
        drawing::Image drawn;
        {
            // The offsets are the window's corner in the surface's own pixels: pixel 21 with a
            // display rectangle starting at 5 and scale 2 gives 11. The scope must be alive while
            // the content renders, so the backdrop layers can find the picture, and it ends before
            // the result is drawn.
            drawing::BackdropScope backdrop({below, left - displayRect.minX() * scale,
                                             topPixel - displayRect.minY() * scale});
            drawn = renderWindowContent(window, scale);
        }
        // The size comes from the rendered pixels rather than the frame, so pixels map one to one:
        // 201 pixels at scale 2 take 100.5 units. Without a bitmap the plain frame is used.
        const Rect placed =
            drawn.bitmap ? Rect(left / scale, topPixel / scale, drawn.bitmap->width / scale,
                                drawn.bitmap->height / scale)
                         : inDisplay;
        g.drawImage(drawn, placed, std::clamp(window.alphaValue(), 0.0, 1.0));
    }
}

}  // namespace

}  // namespace platform::sim
