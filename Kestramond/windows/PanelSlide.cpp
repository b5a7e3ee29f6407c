/*
 * Animates a window's content through its layers instead of moving the window or stepping its
 * alpha. `glide` springs the content from an offset to its resting place, `glideOffset` reads
 * where a running glide currently shows it, and `fade` dims the layer and then hands the final
 * value to the window. Without a layer, both animations finish at once and still call the
 * completion.
 */
#include "Kestramond/windows/PanelSlide.h"

#include <utility>

#include "Platform/drawing/Layer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/ui/NativeView.h"

namespace kestramond {

namespace drawing = platform::drawing;

void PanelSlide::glide(platform::Window& window, platform::Size offset, double omega, double zeta,
                       double speed, std::function<void()> completion) {
    platform::ui::NativeView* content = window.contentView();
    if (content) content->setWantsLayer(true);
    drawing::Layer* layer = content ? content->layer() : nullptr;
    if (!layer) {
        if (completion) completion();
        return;
    }
    // Layers are drawn y-down: an upward offset of the window is a negative layer y.
    drawing::BasicAnimation spring = drawing::SpringAnimation::make(
        "transform.translation", platform::Size{offset.width, -offset.height},
        platform::Size{0, 0}, {1, omega * omega, 2 * zeta * omega, 0});
    spring.speed = speed;
    drawing::Transaction transaction;
    // Set before the animation is added, since a transaction's completion block covers only the
    // animations added after it.
    drawing::Transaction::setCompletionBlock([completion = std::move(completion)] {
        if (completion) completion();
    });
    layer->removeAnimation(kGlideKey);
    layer->add(spring, kGlideKey);
}

platform::Size PanelSlide::glideOffset(const platform::Window& window) {
    const platform::ui::NativeView* content = window.contentView();
    const drawing::Layer* layer = content ? content->layer() : nullptr;
    if (!layer || !layer->animation(kGlideKey)) return {};
    // The presentation layer holds the value on screen now, while the layer itself already has its
    // final one. The y sign is turned back to match the offset given to `glide`.
    const std::shared_ptr<const drawing::Layer> shown = layer->presentation();
    if (!shown) return {};
    const platform::Transform3D t = shown->transform();
    return {t.m41, -t.m42};
}

void PanelSlide::fade(platform::Window& window, double alpha, double duration,
                      std::function<void()> completion) {
    platform::ui::NativeView* content = window.contentView();
    // The content's superview, where there is one, is dimmed so that whatever the window draws
    // around its content fades too.
    platform::ui::NativeView* host = content && content->superview() ? content->superview() : content;
    if (host) host->setWantsLayer(true);
    const std::shared_ptr<drawing::Layer> layer = host ? host->sharedLayer() : nullptr;
    if (!layer) {
        window.setAlphaValue(alpha);
        if (completion) completion();
        return;
    }
    // Read before the window's alpha is set to 1 below, or the fade would start from the wrong
    // value.
    const double start = window.alphaValue();
    const bool shadow = window.hasShadow();
    if (shadow) window.setHasShadow(false);
    std::weak_ptr<drawing::Layer> weakLayer = layer;
    drawing::Transaction transaction;
    drawing::Transaction::setCompletionBlock(
        [&window, alpha, shadow, weakLayer, completion = std::move(completion)] {
            // The window takes the final alpha before the layer returns to full opacity. The other
            // way round, a window fading to 0 could flash up at the end.
            window.setAlphaValue(alpha);
            if (const std::shared_ptr<drawing::Layer> faded = weakLayer.lock()) {
                drawing::Transaction still;
                // Keeps the return to full opacity from being animated itself.
                drawing::Transaction::setDisableActions(true);
                faded->removeAnimation(kFadeKey);
                faded->opacity = 1.0f;
            }
            if (shadow) window.setHasShadow(true);
            if (completion) completion();
        });
    drawing::BasicAnimation dim = drawing::BasicAnimation::make(
        "opacity", static_cast<double>(static_cast<float>(start)),
        static_cast<double>(static_cast<float>(alpha)), duration,
        drawing::TimingFunction::easeOut());
    // The last frame is held until the completion block removes the animation, which leaves no gap
    // before the window's own alpha takes over.
    dim.fillsForwards = true;
    dim.removedOnCompletion = false;
    layer->opacity = static_cast<float>(alpha);
    // The layer now carries the whole fade. If the window kept an alpha of 0.5, the two would
    // multiply and the content would look too faint.
    window.setAlphaValue(1);
    layer->removeAnimation(kFadeKey);
    layer->add(dim, kFadeKey);
}

}  // namespace kestramond
