#pragma once

// The program's materials, each as a borderless window with a line of primary and a line of
// secondary text on it: the card glass in every style (the side panel's cards, the pill library,
// the folder strips, the arrange columns, the ring's glass pad), the popovers' chrome, the
// system materials of the visual-effect view (popovers, menus, sheets, the HUD, the sidebar),
// the glass material and the flat materials. For the contrast tests on the simulated desktop and
// on X11.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/feel/GlassPopoverChrome.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Platform/appkit/VisualEffectView.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Appearance.h"
#include "Platform/drawing/Color.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond::testing {

struct MaterialSwatch {
    std::string name;
    bool dark = false;
    // The material behind the text: a view of the kit, else a platform view filling the window.
    std::function<platform::ui::View()> material;
    std::function<std::shared_ptr<platform::ui::NativeView>()> platformMaterial;
};

inline constexpr double kSwatchWidth = 320;
inline constexpr double kSwatchHeight = 110;
// Where the two lines lie in a swatch (its top-left corner the origin, y down).
inline const platform::Rect kSwatchPrimary{20, 21, 280, 32};
inline const platform::Rect kSwatchSecondary{20, 57, 280, 32};

inline std::vector<MaterialSwatch> materialSwatches() {
    namespace ui = platform::ui;
    using platform::VisualEffectMaterial;
    std::vector<MaterialSwatch> out;
    const auto card = [](const std::string& style, double radius) {
        return [style, radius] {
            return ui::View(MonoCardBackground{radius, false, style, std::nullopt});
        };
    };
    out.push_back({"card frost", true, card("frost", 16), {}});
    out.push_back({"card clear", true, card("clear", 16), {}});
    out.push_back({"card original", true, card("original", 16), {}});
    out.push_back({"card apple", true, card("apple", 16), {}});
    out.push_back({"ring glass pad", true, card("frost", 40), {}});
    for (bool dark : {false, true}) {
        out.push_back({std::string("popover chrome") + (dark ? " dark" : ""), dark,
                       [] { return ui::ColorView(ui::Color::clear).modifier(GlassPopoverChrome{18}); },
                       {}});
        out.push_back({std::string("material regular") + (dark ? " dark" : ""), dark,
                       [] {
                           return ui::fill(ui::RoundedRectangle{10, ui::Corners::continuous},
                                           platform::drawing::Material::regular);
                       },
                       {}});
        out.push_back({std::string("glass") + (dark ? " dark" : ""), dark,
                       [] {
                           return ui::ColorView(ui::Color::clear)
                               .glassEffect(ui::Glass::regular(),
                                            ui::RoundedRectangle{16, ui::Corners::continuous});
                       },
                       {}});
        for (auto [material, name] : {std::pair{VisualEffectMaterial::popover, "popover"},
                                      std::pair{VisualEffectMaterial::menu, "menu"},
                                      std::pair{VisualEffectMaterial::sheet, "sheet"},
                                      std::pair{VisualEffectMaterial::sidebar, "sidebar"},
                                      std::pair{VisualEffectMaterial::hudWindow, "hud"}}) {
            out.push_back({std::string(name) + (dark ? " dark" : ""), dark, {}, [material = material] {
                               auto view = std::make_shared<platform::VisualEffectView>();
                               view->setMaterial(material);
                               return std::static_pointer_cast<platform::ui::NativeView>(view);
                           }});
        }
    }
    return out;
}

// The swatch's window at `frame` (screen points, y up), with its two lines or, for the picture
// beneath them, without.
inline std::unique_ptr<platform::Panel> swatchWindow(const MaterialSwatch& swatch,
                                                     const platform::Rect& frame, bool withText) {
    namespace ui = platform::ui;
    auto window = std::make_unique<platform::Panel>(frame, platform::StyleMask::borderless,
                                                    platform::BackingStore::buffered, false);
    window->setOpaque(false);
    window->setClearBackground(true);
    window->setHasShadow(false);
    window->setLevel(platform::WindowLevels::floating);
    const auto line = [withText](const std::string& text, const ui::Color& color, double size) {
        return ui::Text(text)
            .font(platform::drawing::Font::system(size, platform::drawing::FontWeight::semibold))
            .foreground(withText ? color : ui::Color::clear)
            .frame(kSwatchPrimary.width(), kSwatchPrimary.height(), ui::Alignment::leading());
    };
    ui::View texts = ui::VStack({line("Primary text Hxg", ui::Color::label, 17),
                                 line("Secondary text Hxg", ui::Color::secondary, 16)},
                                kSwatchSecondary.minY() - kSwatchPrimary.maxY())
                         .frame(kSwatchWidth, kSwatchHeight);
    const platform::Rect bounds{0, 0, frame.width(), frame.height()};
    auto content = std::make_shared<platform::ui::NativeView>();
    content->setFrame(bounds);
    content->setWantsLayer(true);
    if (swatch.platformMaterial) {
        auto material = swatch.platformMaterial();
        material->setFrame(bounds);
        content->addSubview(material);
    } else {
        texts = texts.background(swatch.material());
    }
    // As the program's panels do: the scheme set on the view kit's tree, the appearance on the
    // window for its platform views.
    auto host = std::make_shared<ui::HostingView>(texts.environment(
        &ui::EnvironmentValues::colorScheme, swatch.dark ? ui::ColorScheme::dark : ui::ColorScheme::light));
    host->setFrame(bounds);
    content->addSubview(host);
    window->setContentView(content);
    window->setAppearance(swatch.dark ? platform::drawing::Appearance::darkAqua()
                                      : platform::drawing::Appearance::aqua());
    host->updateNow();
    return window;
}

}  // namespace kestramond::testing
