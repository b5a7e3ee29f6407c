/*
 * Renders the settings schematics as dark still cards and writes them as PNG files. `run` makes
 * the folder and a `snap` closure, which `snapCardsFamily` calls for every pair of variant and
 * phase, with the name from `fileName`. The variants come to 3 + 2 + 3 + 3 + 3 = 14, and six
 * phases of each give 84 cards.
 */
#include "Kestramond/diagnostics/SnapCards.h"

#include <vector>

#include "Kestramond/settings/CommitSchematic.h"
#include "Kestramond/settings/CompassSchematic.h"
#include "Kestramond/settings/GestureSchematic.h"
#include "Kestramond/settings/PadSchematic.h"
#include "Kestramond/settings/TriggerModeSchematic.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

namespace {

// One family of cards: its view type, its file prefix and its variants.
template <class Schematic>
void snapCardsFamily(const auto& snap, const std::string& prefix,
                     const std::vector<std::string>& variants) {
    // A schematic is built from `{variant, phase}` in that order, so a new family's type has to
    // accept those two.
    for (const auto& variant : variants)
        for (double phase : SnapCards::kPhases)
            snap(Schematic{variant, phase}, SnapCards::fileName(prefix, variant, phase));
}

}  // namespace

std::string SnapCards::fileName(const std::string& prefix, const std::string& variant,
                                double phase) {
    // The cast drops the fraction: 0.25 gives "_25", but a new phase of 0.29 would give "_28", its
    // product in doubles being just under 29.
    return prefix + variant + "_" + std::to_string(static_cast<long>(phase * 100));
}

void SnapCards::run(const std::filesystem::path& folder) {
    // A folder that cannot be made shows up as failed writes, which are silent too.
    platform::Files::createDirectories(folder);

    auto snap = [&folder](const auto& schematic, const std::string& name) {
        namespace ui = platform::ui;
        ui::EnvironmentValues environment;
        environment.colorScheme = platform::drawing::ColorScheme::dark;
        const ui::View card =
            ui::View(schematic)
                .frame(kWidth, kHeight)
                .background(ui::ColorView(platform::drawing::Color::rgb(0.12, 0.12, 0.13)))
                .environment(&ui::EnvironmentValues::colorScheme,
                             platform::drawing::ColorScheme::dark);
        auto image = ui::ImageRenderer::render(card, {kWidth, kHeight}, kScale, environment);
        // A failed card ends only this call of `snap`; the loops go on with the next one.
        if (!image) {
            platform::Console::write("snap FAIL " + name);
            return;
        }
        auto png = image->pngData();
        if (!png) return;
        platform::Files::write(folder / (name + ".png"), *png);
    };

    snapCardsFamily<CommitSchematic>(snap, "commit_", {"crossing", "release", "velocity"});
    snapCardsFamily<GestureSchematic>(snap, "gesture_", {"charge", "armfill"});
    snapCardsFamily<CompassSchematic>(snap, "compass_", {"switch", "nudge", "drill"});
    snapCardsFamily<PadSchematic>(snap, "pad_", {"press", "tap", "both"});
    snapCardsFamily<TriggerModeSchematic>(snap, "trigger_", {"toggle", "hold", "smart"});
}

}  // namespace kestramond
