#include "Kestramond/overlays/GrainView.h"

#include <random>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/LayerRenderer.h"

namespace kestramond {

const platform::drawing::Image& GrainView::noiseTile() {
    static const platform::drawing::Image& tile = *[] {
        constexpr int kSide = 256;
        platform::drawing::Bitmap pixels(kSide, kSide);
        // A fixed seed: the grain looks the same in every run, which pictures compare on.
        std::mt19937 random(0x6a11);
        std::uniform_int_distribution<std::uint32_t> alphaOf(24, 72), byte(0, 255);
        for (std::uint32_t& p : pixels.pixels) {
            const std::uint32_t a = alphaOf(random);
            const std::uint32_t grey = a * byte(random) / 255;
            p = (a << 24) | (grey << 16) | (grey << 8) | grey;
        }
        // Kept for the life of the process.
        return new platform::drawing::Image(
            platform::drawing::Image::fromBitmap(std::move(pixels), 1, "grain tile"));
    }();
    return tile;
}

namespace {

// Points per tile pixel: one tile pixel covers `grainScale` device pixels.
double grainPointsPerPixel(const GrainView& view) {
    const double backing = view.window() ? view.window()->backingScaleFactor() : 2;
    return view.grainScale / (backing > 0 ? backing : 2);
}

}  // namespace

bool GrainView::drawContentWithEffects(platform::drawing::GraphicsContext& g) const {
    const double k = grainPointsPerPixel(*this);
    if (!(k > 0)) return true;
    return platform::drawing::drawTiledWithLayerEffects(
        g, layer(), alphaValue(), noiseTile(), {0, 0, bounds().width(), bounds().height()}, k);
}

void GrainView::drawContent(platform::drawing::GraphicsContext& g) const {
    const double k = grainPointsPerPixel(*this);
    if (!(k > 0)) return;
    g.save();
    g.scaleBy(k, k);
    g.fillTiled(noiseTile(), {0, 0, bounds().width() / k, bounds().height() / k});
    g.restore();
}

}  // namespace kestramond
