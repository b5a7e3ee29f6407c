// The veil's shape: the spotlight around the ring and its satellites, the arrange side columns
// and the fade from the top of the screen. With the variable blur the blur itself follows a mask
// image and the tint and grain get layer masks of the same shape; without it one alpha mask on
// the root cuts all three layers at once.

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "KestramondCore/overlays/VeilFade.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

namespace drawing = platform::drawing;
using platform::Point;
using platform::Rect;

constexpr double kMasksClearMargin = 10;
// Used while ringRadius is unset: the radius is then this share of the panel's longer side, 368
// for a panel 800 by 600.
constexpr double kMasksRingFallback = 0.46;
constexpr double kMasksFadeBase = 200;
constexpr double kMasksMinSize = 0.3;
constexpr int kMasksFallOffStops = 32;
// Width of the soft band on either side of a column, taken from inside its rectangle, so a column
// needs more than 260 points of width to have a solid middle.
constexpr double kMasksFeather = 130;
constexpr int kMasksFeatherStops = 24;

// The fall-off of a spot: opaque to `clear`, then down to clear at the rim.
drawing::Gradient masksFallOff(const BackdropWindow::Spot& spot, double softness) {
    const double sum = spot.clear + spot.fade;
    // Locations are fractions of the full radius. With clear 300 and fade 200, d is 0.6 and the
    // halfway stop lands at 0.8, which is 400 points out. An empty spot takes d as 0 instead of
    // dividing by zero.
    const double d = sum > 0 ? spot.clear / sum : 0;
    drawing::Gradient g;
    g.colors.push_back(drawing::Color::white(1));
    g.locations.push_back(0);
    for (int i = 0; i <= kMasksFallOffStops; ++i) {
        const double t = static_cast<double>(i) / kMasksFallOffStops;
        g.colors.push_back(drawing::Color::white(1, VeilFade::spotAmount(t, softness, 0)));
        g.locations.push_back(d + (1 - d) * t);
    }
    return g;
}

// Smootherstep from 0 at the outer edge to 1 at the inner edge.
drawing::Gradient masksFeather() {
    drawing::Gradient g;
    for (int k = 0; k <= kMasksFeatherStops; ++k) {
        const double t = static_cast<double>(k) / kMasksFeatherStops;
        // The polynomial has zero slope and curvature at both ends, so no edge shows where the
        // feather meets the solid part; at t 0.5 it gives 0.125 times 4, or 0.5. The gradient runs
        // straight between stops, hence the 25 samples of the curve.
        g.colors.push_back(drawing::Color::white(1, t * t * t * (t * (6 * t - 15) + 10)));
        g.locations.push_back(t);
    }
    return g;
}

// A rect in the veil's view coordinates (y up) as a layer frame (y down).
Rect masksLayerRect(const Rect& r, const Rect& bounds) {
    // For bounds 1000 high, a rectangle from y 100 to 300 gets its top at 700 and keeps its height
    // of 200.
    return {r.minX(), bounds.height() - r.maxY(), r.width(), r.height()};
}

std::string masksRectText(const Rect& r) {
    return "{{" + std::to_string(static_cast<long long>(r.minX())) + ", " +
           std::to_string(static_cast<long long>(r.minY())) + "}, {" +
           std::to_string(static_cast<long long>(r.width())) + ", " +
           std::to_string(static_cast<long long>(r.height())) + "}}";
}

}  // namespace

BackdropWindow::Spot BackdropWindow::ringSpot(const platform::Window& menuPanel,
                                              const AppearanceConfig& look) const {
    const Rect f = menuPanel.frame();
    const double r = ringRadius.value_or(kMasksRingFallback * std::max(f.width(), f.height()));
    // With a ring radius of 200 and a size of 0.5 the clear disc is 210 and the fade 100; a size
    // of 0.1 is raised to 0.3 and fades over 60.
    return {{f.midX(), f.midY()},
            r + kMasksClearMargin,
            ringRadius.value_or(kMasksFadeBase) * std::max(look.backdropSpotlightSize, kMasksMinSize)};
}

// Rebuilds the mask from the ring's spot and the stored extra spots and side columns, then picks
// one of two exclusive forms: an image for the blur with layer masks on grain and tint, or a
// single mask on the root. Each way out clears the other form, since both at once would cut the
// same layers twice.
void BackdropWindow::applySpotlight(platform::ui::NativeView& root, const platform::Screen& screen,
                                    const platform::Window& menuPanel,
                                    const AppearanceConfig& look) {
    // 1, 2.
    root.setWantsLayer(true);
    drawing::Layer& rootLayer = *root.layer();
    if (!look.backdropSpotlight) {
        endVariableSpotlight();
        rootLayer.mask = nullptr;
        return;
    }
    // 3 to 5.
    std::vector<Spot> spots{ringSpot(menuPanel, look)};
    // The ring's spot stays first: the layer form leaves index 0 unblended and the log line reads
    // it as the ring.
    spots.insert(spots.end(), extraSpots.begin(), extraSpots.end());
    // 6, 7.
    const Rect bounds = root.bounds();
    std::vector<ColumnGeometry> columns;
    for (const Rect& rect : sideColumns) columns.push_back(columnGeometry(rect, screen, bounds));
    std::optional<drawing::Image> columnImage;
    if (!columns.empty()) columnImage = columnMaskImage(columns, bounds);
    // 8.
    const double started = platform::Clock::shared().uptime();
    auto mask = spotMaskImage(spots, screen, look.backdropSpotlightSoftness,
                              look.backdropSpotlightFloor, columnImage);
    const double took = platform::Clock::shared().uptime() - started;
    const double softness = look.backdropSpotlightSoftness;
    const Rect sf = screen.frame;
    // The layer form of the spots: one radial gradient each, combined by lightening.
    auto makeContainer = [&](bool withLibraryColumn) {
        auto container = drawing::Layer::make();
        container->setFrame(bounds);
        const double w = sf.width() > 1 ? sf.width() : 1, h = sf.height() > 1 ? sf.height() : 1;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const Spot& spot = spots[i];
            const drawing::Gradient fall = masksFallOff(spot, softness);
            auto layer = drawing::GradientLayer::make();
            layer->setFrame(bounds);
            layer->type = drawing::GradientType::radial;
            layer->colors = fall.colors;
            layer->locations = fall.locations;
            const Point start{(spot.centerScreen.x - sf.minX()) / w,
                              (spot.centerScreen.y - sf.minY()) / h};
            layer->startPoint = start;
            // The end point sets the radial gradient's extent on each axis separately. A radius of
            // 500 on a 2000 by 1000 screen becomes 0.25 across and 0.5 up, so the spot stays a
            // circle rather than an ellipse.
            layer->endPoint = Point{start.x + (spot.clear + spot.fade) / w,
                                    start.y + (spot.clear + spot.fade) / h};
            if (i > 0) layer->compositingFilter = std::string("lightenBlendMode");
            container->addSublayer(layer);
        }
        if (withLibraryColumn)
            for (const ColumnGeometry& column : columns) {
                auto layer = rectMask(column, bounds);
                layer->compositingFilter = std::string("lightenBlendMode");
                container->addSublayer(layer);
            }
        return container;
    };
    // 9. The variable path.
    if (mask && blurView && TunedBackdropView::makeVariableBlur()) {
        // Reached only with a mask image, a blur view and the variable blur available; the floor
        // and the side columns are already drawn into this image.
        blurView->setVariableMask(*mask);
        lastMaskForSnapshot = *mask;
        rootLayer.mask = nullptr;
        grainView->setWantsLayer(true);
        tintView->setWantsLayer(true);
        // Two containers are built so that each view has a mask layer of its own. The side columns
        // are left out here and reach only the blur, through its mask image.
        grainView->layer()->mask = makeContainer(false);
        tintView->layer()->mask = makeContainer(false);
        // Tells endVariableSpotlight to clear these masks later, and applyTopFade to leave them
        // alone when there is no fade.
        spotOwnsLayerMasks = true;
        DebugLog::write([&] {
            return logText(
                "[VEIL] spotlight: variable blur, %d spot(s), ring at %.2f,%.2f of the screen "
                "(y-up), mask %dx%d in %.1fms",
                static_cast<int>(spots.size()),
                (spots[0].centerScreen.x - sf.minX()) / std::max(sf.width(), 1.0),
                (spots[0].centerScreen.y - sf.minY()) / std::max(sf.height(), 1.0),
                mask->pixelWidth(), mask->pixelHeight(), took * 1000);
        });
        return;
    }
    // 10. The alpha path.
    endVariableSpotlight();
    rootLayer.mask = makeContainer(true);
}

void BackdropWindow::endVariableSpotlight() {
    if (blurView) blurView->setVariableMask(std::nullopt);
    // The blur's mask image goes on every call, but the grain's layer mask may be a top fade
    // rather than a spot, so layer masks are cleared only while the spotlight owns them.
    if (!spotOwnsLayerMasks) return;
    if (grainView && grainView->layer()) grainView->layer()->mask = nullptr;
    if (tintView && tintView->layer()) tintView->layer()->mask = nullptr;
    spotOwnsLayerMasks = false;
}

// Draws at one pixel per point, y up from the screen's lower left corner, in the order floor,
// spots, columns.
std::optional<drawing::Image> BackdropWindow::spotMaskImage(
    const std::vector<Spot>& spots, const platform::Screen& screen, double softness, double floor,
    const std::optional<drawing::Image>& column) const {
    // 1.
    const int w = std::max(8, static_cast<int>(screen.frame.width()));
    const int h = std::max(8, static_cast<int>(screen.frame.height()));
    drawing::BitmapContext bitmap(w, h);
    drawing::GraphicsContext& g = bitmap.context();
    // 2. A developer check that the mask reaches the blur.
    if (platform::UserDefaults::standard().boolean("dev.veilMaskTest").value_or(false)) {
        g.drawLinearGradient({{drawing::Color::white(1, 0), drawing::Color::white(1, 1)}, {0, 1}},
                             {0, 0}, {static_cast<double>(w), 0});
        DebugLog::write("[VEIL-MASKTEST] mask = left→right ramp (alpha 0 left, 1 right)");
        return bitmap.image("veil mask");
    }
    // 3.
    if (floor > 0)
        g.fill(drawing::Path::rect({0, 0, static_cast<double>(w), static_cast<double>(h)}),
               drawing::Color::white(1, std::min(floor, 1.0)));
    // 4.
    for (const Spot& spot : spots) {
        const Point c{spot.centerScreen.x - screen.frame.minX(),
                      spot.centerScreen.y - screen.frame.minY()};
        g.drawRadialGradient(masksFallOff(spot, softness), c, 0, c, spot.clear + spot.fade);
    }
    // 5.
    if (column) {
        g.save();
        g.setBlendMode(drawing::BlendMode::lighten);
        // Images draw top row first; the context is y up, so the picture is set upright.
        g.translate(0, h);
        // After the translate this maps y to h minus y, so the picture's first row lands on the
        // top edge; the two calls in the other order would move it out of the bitmap.
        g.scaleBy(1, -1);
        g.drawImage(*column, {0, 0, static_cast<double>(w), static_cast<double>(h)});
        g.restore();
    }
    return bitmap.image("veil mask");
}

BackdropWindow::ColumnGeometry BackdropWindow::columnGeometry(Rect rect,
                                                              const platform::Screen& screen,
                                                              Rect) {
    // Screen coordinates become points from the screen's lower left corner; the bounds argument
    // plays no part.
    const Rect r = rect.offsetBy(-screen.frame.minX(), -screen.frame.minY());
    ColumnGeometry column;
    // A rectangle from x 100 to 500 gives a solid part from 230 to 370, with feathers at 100 to
    // 230 and 370 to 500. Below 260 wide the solid part has no width and the two feathers overlap.
    column.solid = {r.minX() + kMasksFeather, r.minY(), std::max(r.width() - 2 * kMasksFeather, 0.0),
                    r.height()};
    column.feathers = {{{r.minX(), r.minY(), kMasksFeather, r.height()}, true},
                       {{r.maxX() - kMasksFeather, r.minY(), kMasksFeather, r.height()}, false}};
    return column;
}

std::optional<drawing::Image> BackdropWindow::columnMaskImage(
    const std::vector<ColumnGeometry>& columns, Rect bounds) {
    // 1.
    const int w = std::max(8, static_cast<int>(bounds.width()));
    const int h = std::max(8, static_cast<int>(bounds.height()));
    drawing::BitmapContext bitmap(w, h);
    drawing::GraphicsContext& g = bitmap.context();
    // 2.
    for (const ColumnGeometry& column : columns)
        g.fill(drawing::Path::rect(column.solid), drawing::Color::white(1));
    // 3.
    const drawing::Gradient feather = masksFeather();
    for (const ColumnGeometry& column : columns)
        for (const auto& f : column.feathers) {
            g.save();
            // A linear gradient paints without limit across its axis, so unclipped it would cover
            // the full height of the bitmap, not just the feather's rectangle.
            g.clip(drawing::Path::rect(f.rect));
            const Point left{f.rect.minX(), f.rect.midY()}, right{f.rect.maxX(), f.rect.midY()};
            g.drawLinearGradient(feather, f.risesToTheRight ? left : right,
                                 f.risesToTheRight ? right : left);
            g.restore();
        }
    // 4. Up over the bottom quarter, full over the middle half, out over the top quarter.
    drawing::Gradient vertical;
    // In a bitmap 1000 high the alpha is 0 at the bottom, 0.5 at 125 and 1 from 250 up to 750,
    // where the second loop starts back down. The fade follows the bitmap's height, not each
    // column's own rectangle.
    for (int k = 0; k <= kMasksFeatherStops; ++k) {
        const double x = static_cast<double>(k) / kMasksFeatherStops;
        vertical.colors.push_back(drawing::Color::white(1, x * x * (3 - 2 * x)));
        vertical.locations.push_back(x * 0.25);
    }
    for (int k = 0; k <= kMasksFeatherStops; ++k) {
        const double x = static_cast<double>(k) / kMasksFeatherStops;
        vertical.colors.push_back(drawing::Color::white(1, 1 - x * x * (3 - 2 * x)));
        vertical.locations.push_back(0.75 + x * 0.25);
    }
    g.save();
    // This mode multiplies what is already drawn by the gradient's alpha, so it has to come after
    // the solid parts and feathers; drawn earlier it would have nothing to fade.
    g.setBlendMode(drawing::BlendMode::destinationIn);
    g.drawLinearGradient(vertical, {0, 0}, {0, static_cast<double>(h)},
                         drawing::GradientExtent::extendBoth);
    g.restore();
    return bitmap.image("veil columns");
}

std::shared_ptr<drawing::Layer> BackdropWindow::rectMask(const ColumnGeometry& column,
                                                         Rect bounds) {
    auto container = drawing::Layer::make();
    container->setFrame(bounds);
    auto solid = drawing::Layer::make();
    solid->setFrame(masksLayerRect(column.solid, bounds));
    solid->backgroundColor = drawing::Color::white(1);
    container->addSublayer(solid);
    const drawing::Gradient feather = masksFeather();
    for (const auto& f : column.feathers) {
        auto layer = drawing::GradientLayer::make();
        layer->setFrame(masksLayerRect(f.rect, bounds));
        layer->colors = feather.colors;
        layer->locations = feather.locations;
        // Swapping the end points mirrors the one feather, so alpha 0 lies on the outer edge on
        // both sides, as in columnMaskImage.
        layer->startPoint = f.risesToTheRight ? Point{0, 0.5} : Point{1, 0.5};
        layer->endPoint = f.risesToTheRight ? Point{1, 0.5} : Point{0, 0.5};
        container->addSublayer(layer);
    }
    return container;
}

void BackdropWindow::applyTopFade(platform::ui::NativeView& root, const AppearanceConfig& look) {
    // The clamp would hand NaN straight through, so it is turned into 0 first, which means no
    // fade.
    const double a = std::isnan(look.veilTopFade) ? 0 : std::clamp(look.veilTopFade, 0.0, 1.0);
    const double top = VeilFade::alpha(0, a);
    for (platform::ui::NativeView* view :
         {static_cast<platform::ui::NativeView*>(blurView.get()),
          static_cast<platform::ui::NativeView*>(grainView.get())}) {
        if (!view) continue;
        if (a > 0) {
            view->setWantsLayer(true);
            auto fade = std::dynamic_pointer_cast<drawing::GradientLayer>(view->layer()->mask());
            if (!fade) fade = drawing::GradientLayer::make();
            fade->setFrame(root.bounds());
            fade->type = drawing::GradientType::axial;
            fade->startPoint = Point{0.5, 1};
            fade->endPoint = Point{0.5, 0};
            fade->colors = std::vector<drawing::Color>{drawing::Color::white(1, top),
                                                       drawing::Color::white(1),
                                                       drawing::Color::white(1)};
            // With a at 0.25 the alpha goes from its top value at the upper edge to 1 a quarter of
            // the way down, and stays there to the bottom.
            fade->locations = std::vector<double>{0, a, 1};
            view->layer()->mask = fade;
        } else if (!spotOwnsLayerMasks && view->layer()) {
            // Without a fade the mask goes, but while the spotlight owns the layer masks the
            // grain's one is its spot shape and has to stay.
            view->layer()->mask = nullptr;
        }
    }
}

void BackdropWindow::setExtraSpots(std::vector<Spot> spots) {
    // Stored before the checks, so spots set while the veil has no panel or screen take effect at
    // the next applySpotlight.
    extraSpots = std::move(spots);
    platform::Window* owner = lastMenuPanel();
    if (!panel || !root() || !lastScreen || !owner) return;
    applySpotlight(*root(), *lastScreen, *owner, ConfigManager::shared().config().appearance);
}

void BackdropWindow::setSideColumns(std::vector<Rect> columns) {
    if (columns == sideColumns) return;
    // Kept even when the panel is hidden or too faint to count as up; the next applySpotlight then
    // draws them.
    sideColumns = std::move(columns);
    platform::Window* owner = lastMenuPanel();
    if (!panel || !panel->isVisible() || panel->alphaValue() <= kUpAlpha || !root() ||
        !lastScreen || !owner)
        return;
    const AppearanceConfig look = ConfigManager::shared().config().appearance;
    applySpotlight(*root(), *lastScreen, *owner, look);
    // Has to follow applySpotlight, which can replace or clear the grain's mask and so undo a fade
    // set before it.
    applyTopFade(*root(), look);
}

// Uses neither argument: it rebuilds masks, fade, look and tint from the current configuration and
// the stored spots and columns, and does nothing until the panel, its root view, the screen and
// the menu panel are all known.
void BackdropWindow::confine(std::optional<Rect>, std::optional<double>) {
    // 1.
    platform::Window* owner = lastMenuPanel();
    if (!panel || !root() || !lastScreen || !owner) return;
    // 2.
    const double started = platform::Clock::shared().uptime();
    const AppearanceConfig look = ConfigManager::shared().config().appearance;
    applySpotlight(*root(), *lastScreen, *owner, look);
    applyTopFade(*root(), look);
    applyLook(look);
    applyTint(look, reduceTransparency(look));
    const double took = platform::Clock::shared().uptime() - started;
    // 3, 4.
    DebugLog::write(logText("[VEIL-COL] confine took %.1fms (mask + masks + look)", took * 1000));
    DebugLog::write([&] {
        std::string tint = "nil";
        if (tintView && tintView->layer() && tintView->layer()->backgroundColor()) {
            const drawing::Rgba c =
                tintView->layer()->backgroundColor()->resolved(drawing::ColorScheme::light);
            tint = logText("w=%.2f a=%.2f", c.r, c.a);
        }
        return logText("[VEIL-COL] rect=%s blur.hidden=%s blur.alpha=%.2f grain.alpha=%.2f "
                       "tint=%s panel.alpha=%.2f strength=%.2f look=%.0f/%.2f/%.2f spotlight=%s",
                       masksRectText({0, 0, 0, 0}).c_str(),
                       !blurView || blurView->isHidden() ? "yes" : "no",
                       blurView ? blurView->alphaValue() : -1.0,
                       grainView ? grainView->alphaValue() : -1.0, tint.c_str(),
                       panel->alphaValue(), look.backdropStrength, look.veilBlurRadius,
                       look.backdropGrain, look.backdropTint, look.backdropSpotlight ? "yes" : "no");
    });
}

}  // namespace kestramond
