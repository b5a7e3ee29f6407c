/*
 * Builds the picture of a window command. body takes the shipped image when assetImage finds one
 * and otherwise lets fallback draw the command at the size the layout gives. fallback asks
 * windowGlyphPlace where the window goes inside the screen outline. Image lookups share one cache
 * that has no lock, so they all belong on one thread; a reset hook empties it.
 */
#include "Kestramond/windows/WindowGlyph.h"

#include <algorithm>
#include <map>
#include <string>

#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

namespace ui = platform::ui;

// Places (fractions of the screen, y up from its bottom) and symbols of the commands without a
// place of their own.
struct WindowGlyphPlace {
    UnitRect place;
    const char* symbol;
};

// The command table's place wins, so the switch sees only the commands without one. Its default
// serves `center`, and would also catch a new command that has neither a place nor a case here.
WindowGlyphPlace windowGlyphPlace(WindowCommand command) {
    if (auto frac = WindowCommands::frac(command)) return {*frac, nullptr};
    using C = WindowCommand;
    switch (command) {
        case C::maximizeHeight:
            return {{0.35, 0, 0.3, 1}, nullptr};
        case C::makeSmaller:
            return {{0.3, 0.3, 0.4, 0.4}, "minus"};
        case C::makeLarger:
            return {{0.15, 0.15, 0.7, 0.7}, "plus"};
        case C::restore:
            return {{0.2, 0.2, 0.6, 0.6}, "arrow.uturn.backward"};
        case C::nextDisplay:
            return {{0.55, 0.2, 0.4, 0.6}, "chevron.right"};
        case C::prevDisplay:
            return {{0.05, 0.2, 0.4, 0.6}, "chevron.left"};
        case C::moveLeft:
            return {{0, 0.25, 0.35, 0.5}, nullptr};
        case C::moveRight:
            return {{0.65, 0.25, 0.35, 0.5}, nullptr};
        case C::moveUp:
            return {{0.25, 0.5, 0.5, 0.5}, nullptr};
        case C::moveDown:
            return {{0.25, 0, 0.5, 0.5}, nullptr};
        default:  // center
            return {{0.25, 0.25, 0.5, 0.5}, nullptr};
    }
}

// Keyed by stored name. An entry holding no image records a failed lookup, which differs from
// having no entry: only the latter makes assetImage search the resources.
std::map<std::string, std::optional<platform::drawing::Image>>& windowGlyphAssetCache() {
    static auto& cache = *new std::map<std::string, std::optional<platform::drawing::Image>>;
    return cache;
}

// The constant exists for its initialiser, which registers the hook at program start. The cache
// itself is created on first use, so initialisation order does not matter.
const bool windowGlyphResetRegistered = [] {
    platform::ResetHooks::add("WindowCommand.assetCache", [] { windowGlyphAssetCache().clear(); });
    return true;
}();

}  // namespace

std::optional<platform::drawing::Image> WindowCommands::assetImage(WindowCommand command) {
    const std::string& name = rawValue(command);
    auto& cache = windowGlyphAssetCache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<platform::drawing::Image> image;
    if (auto path = platform::Bundle::main().resource(name, "png", "WindowGlyphs")) {
        image = platform::drawing::Image::load(*path);
        if (image) image->isTemplate = true;
    }
    cache[name] = image;
    return image;
}

ui::View WindowGlyph::fallback(WindowCommand command, double width, double height) {
    const double w = width, t = height;
    const double s = 0.72 * t;
    const double top = (t - s) / 2;
    const WindowGlyphPlace glyph = windowGlyphPlace(command);
    const UnitRect& f = glyph.place;
    // Views count y downward, so the place is flipped. At 135 × 100 the screen is 72 high and
    // starts at 14; the left half becomes x 0, y 14, 67.5 × 72, and a top place with y 0.5 and
    // height 0.5 also starts at 14.
    const platform::Rect r(w * f.x, top + s * (1 - f.y - f.h), w * f.w, s * f.h);
    ui::StrokeStyle line;
    line.lineWidth = std::max(0.055 * w, 1.2);
    // The window is drawn 0.12 of the width smaller than its place, to stay clear of the outline:
    // 67.5 × 72 shrinks to 51.3 × 55.8 around the same centre. The lower bound of 2 keeps tiny
    // glyphs from getting a negative size.
    std::vector<ui::View> layers{
        ui::strokeBorder(ui::RoundedRectangle{0.12 * w}, std::nullopt, line)
            .frame(w, s)
            .tag("outline")
            .position(w / 2, top + s / 2),
        ui::fill(ui::RoundedRectangle{0.07 * w})
            .frame(std::max(2.0, r.width() - 0.12 * w), std::max(2.0, r.height() - 0.12 * w))
            .opacity(command == WindowCommand::maximize ? 0.85 : 0.9)
            .tag("window")
            .position(r.midX(), r.midY()),
    };
    // Added last because destinationOut erases what is already drawn under the symbol, here the
    // window's fill.
    if (glyph.symbol)
        layers.push_back(ui::Symbol(glyph.symbol)
                             .font(platform::drawing::Font::system(0.3 * w, platform::drawing::FontWeight::bold))
                             .blendMode(platform::drawing::BlendMode::destinationOut)
                             .tag("symbol")
                             .position(r.midX(), r.midY()));
    // One group: the symbol cuts into the glyph's own layers, not into what lies behind it.
    return ui::ZStack(std::move(layers)).frame(w, t).compositingGroup();
}

ui::View WindowGlyph::body(ui::Context&) const {
    if (auto asset = WindowCommands::assetImage(command))
        return ui::Picture(*asset).resizable().aspectFit().scaleEffect(0.8);
    // A copy for the closure, which runs at layout time and so does not depend on this glyph still
    // existing.
    const WindowCommand shown = command;
    return ui::SizeReader([shown](platform::Size size) {
               return fallback(shown, size.width, size.height);
           })
        .aspectRatio(kAspect);
}

}  // namespace kestramond
