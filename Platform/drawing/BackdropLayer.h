#pragma once

// The layer a behind-window blur is made of: it shows what lies behind its window, through its
// filter chain ("filters": "gaussianBlur" with "inputRadius", or "variableBlur" with
// "inputRadius" and "inputMaskImage", whose alpha mixes the sharp picture with the blurred one;
// "colorSaturate" with "inputAmount"), rendered at `scale` of the display's resolution.
//
// What lies behind is whatever picture the one drawing the screen gives it (`BackdropScope`):
// the simulated desktop composites its wallpaper, the other programs' windows and this
// program's windows below. Without a picture a backdrop layer draws nothing but its background
// colour. A material that keeps what is drawn over it readable gives its backdrop an opaque
// background colour: shown where nothing is known of what lies behind (no picture: over a
// compositing manager that does not blur, or over the live desktop), and the colour what lies
// behind is frosted toward, by `frost` (0: not at all, 1: the colour alone), where it is known.

#include <cstdint>
#include <memory>

#include "Platform/drawing/Layer.h"

namespace platform::drawing {

class BackdropLayer : public Layer {
public:
    BackdropLayer() { setDrawKind(LayerDrawKind::backdrop); }
    static std::shared_ptr<BackdropLayer> make() { return std::make_shared<BackdropLayer>(); }

    // Render scale, 0...1 of the display's pixels (the key path "scale").
    LayerProperty<double> scale{*this, LayerKey::scale, 1.0};
    // How far what lies behind is pulled toward the background colour, 0...1.
    LayerProperty<double> frost{*this, LayerKey::frost, 0.0};

    std::string className() const override { return "CABackdropLayer"; }
    LayerValue subclassValue(std::string_view keyPath) const override;
    bool setSubclassValue(double value, std::string_view keyPath) override;

protected:
    std::shared_ptr<Layer> makeEmpty() const override { return std::make_shared<BackdropLayer>(); }
    void copyValuesInto(Layer& copy) const override;
};

// The picture behind the window being drawn, in device pixels at the drawing's scale, and the
// picture's pixel where the drawing's device origin (its top-left corner) falls. A picture that
// stays the same from one drawing to the next may say so with the same `stillAs` (0: a new
// picture each time): a backdrop over it with unchanged filters reuses what it filtered last.
// A blend of two pictures of one size may be given instead, `picture` at `weight` over
// `lowPicture` (what lies behind while a window below fades, between the fade's two ends): each
// is reduced once while it stays the same, and the blend is made on the reduced copies.
struct BackdropSource {
    std::shared_ptr<const Bitmap> picture;
    double originX = 0;
    double originY = 0;
    std::uint64_t stillAs = 0;
    std::shared_ptr<const Bitmap> lowPicture = nullptr;
    std::uint64_t lowStillAs = 0;
    double weight = 1;
};

// Gives backdrop layers drawn on this thread `source` until the scope ends; scopes nest.
class BackdropScope {
public:
    explicit BackdropScope(BackdropSource source);
    ~BackdropScope();
    BackdropScope(const BackdropScope&) = delete;
    BackdropScope& operator=(const BackdropScope&) = delete;

    // The innermost source, or null outside any scope.
    static const BackdropSource* current();

private:
    BackdropSource source_;
    const BackdropSource* outer_;
};

// Backdrop layers drawn with a picture so far (the renderer's count, for tests).
std::uint64_t backdropRenders();

}  // namespace platform::drawing
