#include "Kestramond/view/kit/MonoCardBackground.h"

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/view/kit/CardGlass.h"
#include "Kestramond/view/kit/GlassSuspendedKey.h"

namespace kestramond {

namespace ui = platform::ui;

ui::View MonoCardBackground::glass(ui::Context& ctx, ui::AnyShape shape, bool clipTuned,
                                   bool inView) const {
    // 1. A plain card, whatever the style.
    if (ctx.reduceTransparency() || ConfigManager::shared().config().appearance.reduceTransparency)
        return ui::fill(shape, ui::Color::black.opacity(0.86))
            .overlay(ui::stroke(shape, ui::Color::white(1, 0.1), ui::strokeWidth(1)));
    // 2, 3. The system's glass.
    if (style == "original") return ui::ColorView(ui::Color::clear).glassEffect(ui::Glass::regular(), shape);
    if (style == "apple")
        return ui::ColorView(ui::Color::clear)
            .glassEffect(ui::Glass::clear().tint(ui::Color::black.opacity(0.3)), shape)
            .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
    // 4. The program's own glass: a live blur, a film and a hairline.
    const bool suspended = GlassSuspendedKey::read(ctx.env());
    const double film = tunedFilm(style);
    const double r = radius;
    ui::View hairline = ui::Canvas([r](platform::drawing::GraphicsContext& g, platform::Size size) {
        g.setBlendMode(platform::drawing::BlendMode::plusLighter);
        const platform::Rect inner{0.5, 0.5, size.width - 1, size.height - 1};
        const double corner = std::max(0.0, r - 0.5);
        // A continuous corner reaches about 1.53 radii along each side; past that, and past
        // the line's half width with a point to spare, the middle of the card is never touched.
        const double clear = 1.53 * corner + 1.5;
        const platform::Rect hollow = inner.width() > 2 * clear && inner.height() > 2 * clear
                                          ? inner.insetBy(clear, clear)
                                          : platform::Rect::null();
        g.stroke(platform::drawing::Path::roundedRect(inner, corner,
                                                      platform::drawing::Corners::continuous),
                 ui::Color::white(1, 0.08), ui::strokeWidth(1), hollow);
    });
    ui::View stack = ui::ZStack({
        CardGlass{radius, tunedBlur(style), 1, inView && !suspended}.view(),
        ui::fill(ui::RoundedRectangle{std::max(radius - 1, 1.0), ui::Corners::continuous},
                 ui::Color::black.opacity(film))
            .padding(1),
        hairline.allowsHitTesting(false),
    });
    return clipTuned ? stack.clipShape(shape) : stack;
}

ui::View MonoCardBackground::body(ui::Context& ctx) const {
    auto inView = ctx.state<bool>("inView", true);
    const bool shows = inView.get();
    ui::View card =
        outline ? glass(ctx, *outline, true, shows)
                : glass(ctx, ui::RoundedRectangle{radius, ui::Corners::continuous}, false, shows);
    // A clear probe grown by the reach on every side: any of it showing keeps the blur alive.
    ui::View probe = ui::ColorView(ui::Color::clear)
                         .onScrollVisibilityChange(0.001, [inView](bool visible) { inView.set(visible); })
                         .padding(-kReach)
                         .allowsHitTesting(false);
    return card.background(probe);
}

}  // namespace kestramond
