// The Look card: what lies behind the ring (the backdrop mode), the centre hub's icon, the cards'
// glass and the veil's sliders. Every appearance write also becomes the active design profile's
// appearance, so the profile always holds the look the user sees.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/SymbolPicker.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/panel/SidePanelApp.h"
#include "Kestramond/panel/SidePanelView.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "KestramondCore/overlays/BackdropMode.h"
#include "Platform/appkit/Application.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// Asks for the main ring's identity with the shipped defaults instead of the user's configuration.
// The result is the yardstick for the hub row: it decides whether a pick is stored and whether the
// reset button shows.
std::string lookShippedHubIcon() {
    return RingHand::compassPillIdentity("main", ConfigManager::shippedDefaults(), std::nullopt,
                                         std::nullopt)
        .first;
}

// The stored names and the labels are easy to mix up: "original" is shown as "Apple glass", while
// "apple" is the clear, tinted kind. Any other value, "clear" included, reads "Clear".
std::string lookGlassLabel(const std::string& style) {
    if (style == "original") return "Apple glass";
    if (style == "apple") return "Apple clear, tinted";
    if (style == "frost") return "Frost";
    return "Clear";
}

// A name that matches no mode is shown as it is, so the picker never has an empty label.
std::string lookModeLabel(const std::string& raw) {
    if (auto mode = BackdropMode::fromRawValue(raw)) return std::string(mode->label());
    return raw;
}

// The veil field a slider writes while the spotlight is on, and while it is off.
struct LookVeilField {
    const char* title;
    const char* icon;
    // The three member pointers let one table row serve every use: copy is the panel's field that
    // the slider shows, spot and veil are the two configuration fields it may write.
    double SidePanelState::*copy;
    double AppearanceConfig::*spot;
    double AppearanceConfig::*veil;
    double lower, upper;
    std::optional<double> step;
};

}  // namespace

namespace {

// The active design profile takes the appearance as it now stands.
void lookIntoProfile(RadialConfig& c) {
    // An index outside the list leaves the profiles alone. With three profiles, 0 to 2 copy the
    // appearance, while -1 and 3 do nothing. The test for negative values is needed because the
    // index is signed and is cast to an unsigned one below.
    if (c.activeProfileIndex >= 0 &&
        c.activeProfileIndex < static_cast<std::int64_t>(c.designProfiles.size()))
        c.designProfiles[static_cast<std::size_t>(c.activeProfileIndex)].appearance = c.appearance;
}

}  // namespace

// The change and the copy into the profile share one write, so the configuration is not left with
// a new look and an old profile between two writes. The order matters: copying first would give
// the profile the appearance from before the change.
void SidePanelView::writeLook(const std::function<void(RadialConfig&)>& change) {
    writeThrough([&](RadialConfig& c) {
        change(c);
        lookIntoProfile(c);
    });
}

// Does for sliders what writeLook does for single picks, but goes through writeSlider with the
// slider's title. The change is moved into the closure instead of being borrowed, so it stays
// valid if it runs after this call has returned.
void SidePanelView::writeLookSlider(const std::string& title,
                                    std::function<void(RadialConfig&)> change) {
    writeSlider(title, [change = std::move(change)](RadialConfig& c) {
        change(c);
        lookIntoProfile(c);
    });
}

// Shows the current hub icon as a button that opens the symbol picker, with a reset button beside
// it only while the icon differs from the shipped one.
ui::View SidePanelView::hubIconRow() const {
    const ui::StateRef<SidePanelState> state = *state_;
    const std::string shipped = lookShippedHubIcon();
    const std::string icon = now().hubIcon;
    // Both the reset button and the symbol picker end here. The closure holds copies of the state
    // reference and the shipped icon, because the picker can call it long after this row was
    // built.
    const auto chosen = [state, shipped](const std::string& picked) {
        writeThrough([&](RadialConfig& c) {
            // Choosing the shipped icon erases the "main" entry instead of storing the same name.
            // The entry thus exists only for a real choice of the user, and the hub otherwise
            // keeps following the defaults.
            if (picked == shipped)
                c.compassIcons.erase("main");
            else
                c.compassIcons["main"] = picked;
        });
        // The panel's copy is brought up to date as well; the row draws from it, and the reset
        // button comes and goes with it.
        SidePanelState next = state.get();
        next.hubIcon = picked;
        state.set(std::move(next));
    };
    ui::View reset = icon == shipped
                         ? ui::View{}
                         : ui::Button(ui::Symbol("arrow.counterclockwise")
                                          .font(ui::Font::system(13, ui::FontWeight::semibold)),
                                      [chosen, shipped] { chosen(shipped); })
                               .buttonStyle(ui::ButtonStyle::plain)
                               .help("Back to how the app ships")
                               .tag("hub reset");
    // The disc is dark in either system appearance, so the dark colour scheme is forced on it.
    // Otherwise the primary colour would turn dark in light mode and the icon would vanish into
    // the disc.
    ui::View face = ui::View(HubGlyph{icon, 34, ui::Color::primary})
                        .frame(40, 40)
                        .background(ui::fill(ui::Circle{}, ui::Color::black.opacity(0.85)))
                        .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark);
    ui::View pick = ui::Button(std::move(face),
                               [icon, chosen] {
                                   // The key window is looked up when the button is clicked, not
                                   // when the row is built, since it can change in between.
                                   SymbolPickerWindowController::shared().show(
                                       icon, platform::Application::shared().keyWindow(), chosen);
                               })
                        .buttonStyle(ui::ButtonStyle::plain)
                        .help("Choose the centre hub's icon")
                        .tag("hub icon");
    return ui::HStack({rowIcon("circle.circle"),
                       wideLabel(rowLabel("Centre hub",
                                          "The main menu's centre — click the icon to "
                                          "choose a symbol, an emoji or a picture")),
                       std::move(reset), std::move(pick)},
                      5)
        .flexFrame(std::nullopt, std::nullopt, std::nullopt, 56, std::nullopt, std::nullopt);
}

// The first three rows are fixed. The spotlight's own sliders follow only for one backdrop mode,
// and the three veil sliders close the card in every mode.
ui::View SidePanelView::lookCardContent() const {
    const ui::StateRef<SidePanelState> state = *state_;
    const SidePanelState& s = now();
    const AppearanceConfig& shipped = ConfigManager::shippedDefaults().appearance;
    std::vector<std::string> modes;
    for (BackdropMode::Value mode : BackdropMode::allCases)
        modes.emplace_back(BackdropMode(mode).rawValue());
    std::vector<ui::View> rows{
        pickerRow<std::string>(
            "Backdrop", std::nullopt, "circle.lefthalf.filled", std::nullopt,
            bind(&SidePanelState::backdropMode), modes, lookModeLabel,
            [state](const std::string& raw) {
                const std::optional<BackdropMode> mode = BackdropMode::fromRawValue(raw);
                // An unknown name stops here, before the state or the configuration has been
                // touched.
                if (!mode) return;
                SidePanelState next = state.get();
                next.backdropOn = mode->slidersApply();
                state.set(next);
                // The shipped fade is offered to the mode, which may answer with no value. In that
                // case the user's veilTopFade stays as it is.
                const double shippedFade = ConfigManager::shippedDefaults().appearance.veilTopFade;
                // The mode is spread over several appearance fields. They are set in one change so
                // that no mixture of the old and the new mode is ever written.
                writeLook([&](RadialConfig& c) {
                    c.appearance.backdropEnabled = mode->veilOn();
                    c.appearance.glassPad = mode->glassPad();
                    c.appearance.glassFull = mode->isGlassFull();
                    if (auto fade = mode->topFade(shippedFade)) c.appearance.veilTopFade = *fade;
                });
                // A mode without a veil skips this block, so it leaves the spotlight choice as it
                // was.
                if (mode->veilOn()) {
                    // The state is fetched anew after each outside call instead of reusing the
                    // earlier next. Those calls may have changed it, and setting an old copy would
                    // undo that.
                    next = state.get();
                    next.spotlightOn = mode->spotlight();
                    state.set(next);
                    if (auto* app = appDelegate())
                        app->setSpotlight(mode->spotlight());
                }
                next = state.get();
                // This comes last because it reads the live configuration, which the steps above
                // have just changed. Run earlier, it would load the sliders from the previous
                // mode's appearance.
                loadVeilSliders(next, ConfigManager::shared().config().appearance);
                state.set(std::move(next));
            }),
        hubIconRow(),
        pickerRow<std::string>(
            "Glass", std::nullopt, "square.on.square", std::nullopt,
            bind(&SidePanelState::glassStyle), {"original", "apple", "frost", "clear"},
            lookGlassLabel, [](const std::string& style) {
                DebugLog::write("[GLASS] pick " + style);
                writeLook([&](RadialConfig& c) { c.appearance.cardGlass = style; });
            })};
    // Adds one slider row with a divider before it, so the card never ends in a divider. It holds
    // rows by reference and is called only within this method.
    const auto slider = [this, &rows](const char* title, const char* icon,
                                      double SidePanelState::*copy, double lower, double upper,
                                      std::optional<double> step, double defaultValue,
                                      std::function<void(double)> apply) {
        rows.push_back(divider());
        rows.push_back(sliderRow(title, icon, bind(copy), lower, upper, step, defaultValue, false,
                                 std::move(apply)));
    };
    // These three have a single configuration field each, unlike the veil sliders below, and
    // appear only in the "around" mode.
    if (s.backdropMode == "around") {
        // From 0.3 to 3.0 in steps of 0.1 makes 27 steps. The shipped size is passed as the
        // default value, so it follows the app's defaults and not a number fixed here.
        slider("Radius", "circle.circle", &SidePanelState::spotRadius, 0.3, 3.0, 0.1,
               shipped.backdropSpotlightSize, [](double v) {
                   writeLookSlider("Radius", [v](RadialConfig& c) { c.appearance.backdropSpotlightSize = v; });
               });
        slider("Softness", "circle.dotted", &SidePanelState::softness, 0, 1, 0.05,
               shipped.backdropSpotlightSoftness, [](double v) {
                   writeLookSlider("Softness", [v](RadialConfig& c) { c.appearance.backdropSpotlightSoftness = v; });
               });
        slider("Floor blur", "cloud.fog.fill", &SidePanelState::floorBlur, 0, 0.6, 0.05,
               shipped.backdropSpotlightFloor, [](double v) {
                   writeLookSlider("Floor blur", [v](RadialConfig& c) { c.appearance.backdropSpotlightFloor = v; });
               });
    }
    // The table is static because the slider callbacks keep a pointer to their row and use it
    // after this method has returned. In an ordinary local array those pointers would dangle.
    static const LookVeilField veil[] = {
        {"Blur", "drop.fill", &SidePanelState::blur, &AppearanceConfig::spotBlurRadius,
         &AppearanceConfig::veilBlurRadius, 0, 100, 1.0},
        {"Grain", "water.waves", &SidePanelState::grain, &AppearanceConfig::spotGrain,
         &AppearanceConfig::backdropGrain, 0, 1, std::nullopt},
        {"Brightness", "sun.max", &SidePanelState::tint, &AppearanceConfig::spotTint,
         &AppearanceConfig::backdropTint, -1, 1, std::nullopt},
    };
    // Decides only which shipped default each slider gets; the field to write is chosen again at
    // each write. If the spotlight is on now, Blur takes its default from spotBlurRadius. Should
    // it be switched off before this row is rebuilt, a drag still writes veilBlurRadius.
    const bool spotNow = ConfigManager::shared().config().appearance.backdropSpotlight;
    for (const LookVeilField& field : veil) {
        const LookVeilField* f = &field;
        slider(f->title, f->icon, f->copy, f->lower, f->upper, f->step,
               shipped.*(spotNow ? f->spot : f->veil), [f](double v) {
                   writeLookSlider(f->title, [f, v](RadialConfig& c) {
                       // Which field follows the spotlight as the live configuration has it now.
                       c.appearance.*(c.appearance.backdropSpotlight ? f->spot : f->veil) = v;
                   });
               });
    }
    return ui::VStack(std::move(rows), 0, ui::HorizontalAlignment::leading);
}

}  // namespace kestramond
