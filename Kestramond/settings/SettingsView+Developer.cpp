// The Developer tab (the pointer trail and its tuning, the live-menu overlays, the intro test
// buttons) and the Debug tab (the gesture lab, the ring's diagnostic overlays and reach, the
// build's facts, the design page and the settings window's placement).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/BuildInfo.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/settings/SettingsView.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/view/ContrastColor.h"
#include "Platform/appkit/Window.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;

namespace {

// A value beside a slider: secondary, right-aligned in `width`.
ui::View developerValue(const std::string& text, double width, Font font) {
    // The fixed width keeps the slider beside it from moving when the text gets longer or shorter.
    return ui::Text(text).font(font).foreground(Color::secondary).frame(width, std::nullopt, ui::Alignment::trailing());
}

Font developerDigits() {
    Font f = Font::system(11);
    // Digits of equal width keep the readout steady while a slider is dragged.
    f.monospacedDigits = true;
    return f;
}

Font developerMono(double size) {
    Font f = Font::system(size);
    f.design = FontDesign::monospaced;
    return f;
}

// `format` must take exactly one double, since nothing checks it against the argument. Text beyond
// 63 characters is cut off.
std::string developerFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "%lld" of the whole part; a dash for a value no whole number holds.
std::string developerWhole(double value, const char* suffix = "") {
    // The bound lies just under the largest long long, about 9.22e18. Casting a double outside
    // that range, or one that is not finite, is undefined, so those values must leave before the
    // cast below.
    if (!std::isfinite(value) || std::abs(value) > 9.0e18) return "—";
    char text[64];
    // Truncation goes toward zero: 12.9 shows as 12, and with the suffix "pt" as 12pt.
    std::snprintf(text, sizeof text, "%lld%s", static_cast<long long>(std::trunc(value)), suffix);
    return text;
}

// A trail colour as the settings store it: sRGB bytes truncated, upper-case hex, opaque.
std::string developerHex(const Color& color) {
    // Clamping keeps each channel within 0 to 255 and so within two hex digits; a channel that is
    // not finite counts as 1. For example 0.5 * 255 is 127.5, cut to 127 and written 7F.
    const auto byte = [](double c) {
        return static_cast<int>(std::trunc(std::clamp(std::isfinite(c) ? c : 1.0, 0.0, 1.0) * 255));
    };
    // Always resolved for the light scheme, so the stored text does not depend on the scheme the
    // window is drawn in. The alpha of the result is not used.
    const platform::drawing::Rgba c = color.resolved(platform::drawing::ColorScheme::light);
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
    return text;
}

// Days since 1970-01-01 of a Gregorian date.
long long developerDaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February are counted with the year before, so the year starts in March and a
    // leap day is its last day.
    y -= m <= 2;
    // Integer division truncates toward zero, so negative years are shifted first to round down:
    // year -1 gives (-1 - 399) / 400 = -1, not 0. The year within the era, `yoe`, therefore stays
    // between 0 and 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year counted from 1 March as 0. The -3 is added in unsigned arithmetic and wraps
    // to the right result: March gives month 0 and day 0, and 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the distance from 1 March of year 0 to
    // 1970-01-01. That date itself comes out as 0: y is 1969, era 4, yoe 369, doy 306, doe 135080,
    // and 4 * 146097 + 135080 is 719468.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

}  // namespace

// --- Developer -----------------------------------------------------------------------------------

ui::View SettingsView::developerContent() {
    // The hand-made bindings below hold the view weakly, so a stored closure neither keeps it
    // alive nor reaches it after its end. They lock it at each use and must handle a null result.
    std::weak_ptr<SettingsView> weak = weak_from_this();
    std::vector<ui::View> trail{
        ui::View(SettingsRow{"Show trail", "scribble.variable",
                             settingsTrailingSwitch(bind(&SettingsView::mouseTrail)).tag("trail.show")}),
        ui::View(SettingsRowDivider{}),
        ui::View(SettingsRow{"Show glide trail", "wind",
                             settingsTrailingSwitch(bind(&SettingsView::glideTrail)).tag("trail.glide")})};
    // The tuning rows appear while either trail is on. Hiding them changes no value, so they come
    // back as they were left.
    if (mouseTrail || glideTrail) {
        // Adds a divider, the slider's row and its caption. The one field pointer serves both the
        // binding and the readout, so the two cannot show different fields. `format`, `lo` and
        // `hi` must suit the same unit. The lambda captures by reference and is only called within
        // this block.
        const auto slider = [&](const char* title, double SettingsView::*field, double lo, double hi,
                                const char* format, double width, const char* tag, const char* caption) {
            trail.push_back(ui::View(SettingsRowDivider{}));
            trail.push_back(ui::View(SettingsRow{
                title, std::nullopt,
                ui::HStack({ui::Slider(bind(field), {lo, hi, std::nullopt, {}})
                                .controlSize(ui::ControlSize::small)
                                .frame(150, std::nullopt)
                                .tag(tag),
                            developerValue(developerFormat(format, this->*field), width, developerDigits())},
                           8)}));
            trail.push_back(trailCaption(caption));
        };
        // The format rounds the readout only, and the slider is given no step: a width of 12.6
        // reads 13 while the field holds 12.6.
        slider("Thickness", &SettingsView::trailWidth, 4, 28, "%.0f", 24, "trail.width",
               "Width at the head. Left = fine line, right = fat brush stroke.");
        slider("Length", &SettingsView::trailLifetime, 0.15, 1.6, "%.2fs", 38, "trail.length",
               "How many seconds of movement the trail keeps. Left = short stub that hugs the cursor, "
               "right = long ribbon that lingers after you stop.");
        slider("Streamline", &SettingsView::trailStreamline, 0, 1, "%.2f", 32, "trail.streamline",
               "Smoothing, like Procreate's Streamline. Left = copies your hand exactly, wobbles "
               "included. Right = irons the path into clean curves.");
        slider("Brightness", &SettingsView::trailOpacity, 0.2, 1, "%.2f", 32, "trail.brightness",
               "Opacity at the head. Left = faint ghost, right = solid white.");

        // An empty colour string means white and is answered here, without being parsed as hex.
        // White is also what the well shows if the view is gone.
        ui::Binding<Color> colour{[weak] {
                                      auto self = weak.lock();
                                      if (!self || self->trailColor.empty()) return Color::white(1);
                                      return colorFromHex(self->trailColor);
                                  },
                                  [weak](Color picked) {
                                      auto self = weak.lock();
                                      if (!self) return;
                                      // A picked colour is stored as hex even when it is white:
                                      // #FFFFFF is not the empty string, so the White button stays
                                      // enabled after such a pick.
                                      self->trailColor = developerHex(picked);
                                      // Called after the field is written, so whatever it sets off
                                      // sees the new colour.
                                      self->changed();
                                  }};
        trail.push_back(ui::View(SettingsRowDivider{}));
        trail.push_back(ui::View(SettingsRow{
            "Colour", std::nullopt,
            ui::HStack({ui::ColorWell(colour, false).tag("trail.colour"),
                        ui::Button("White", action([](SettingsView& v) {
                                       // Goes back to the unset state rather than storing a white
                                       // hex value; the button is then disabled, as there is
                                       // nothing left to clear.
                                       v.trailColor.clear();
                                       v.changed();
                                   }))
                            .controlSize(ui::ControlSize::small)
                            .disabled(trailColor.empty())
                            .tag("trail.white")},
                       8)}));

        trail.push_back(ui::View(SettingsRowDivider{}));
        // This row belongs to the tuning block, so it can be reached only while one of the two
        // trail switches is on. Its value is left alone when the block is hidden.
        trail.push_back(ui::View(SettingsRow{
            "Always show (testing)", std::nullopt,
            settingsTrailingSwitch(bind(&SettingsView::trailAlwaysOn)).tag("trail.alwaysOn")}));
        trail.push_back(trailCaption("Trail follows the pointer everywhere, no menu needed. For tuning "
                                     "the sliders against real movement."));

        trail.push_back(ui::View(SettingsRowDivider{}));
        trail.push_back(ui::View(SettingsRow{
            "When a pill fires", std::nullopt,
            settingsPicker(bind(&SettingsView::echoStyle))
                .controlSize(ui::ControlSize::small)
                .frame(130, std::nullopt)
                .tag("trail.echo")}));
        // The caption is chosen again at each drawing from the current style, and the last
        // sentence is shared by both. The std::string around the choice is needed: its two
        // branches are plain character pointers, which cannot be joined to a literal with +.
        trail.push_back(
            trailCaption(std::string(echoStyle == EchoStyle::pulse
                                         ? "Dips, then a ring of its own outline swells out of its edge "
                                           "and fades. It stays put while the rest leave."
                                         : "The fired pill sinks into the hub with the seven you didn't "
                                           "pick — today's behaviour.") +
                         " Rides the close animation that already runs, so it costs no delay.")
                .tag("trail.echoCaption"));
    }
    // One action serves every field of the section. The handlers hang on the section and not on
    // the rows, so they also cover fields whose rows are hidden at the moment. A new trail field
    // needs its own onChange here, or changing it will not call applyTrailNow().
    const auto applyTrail = action([](SettingsView& v) { v.applyTrailNow(); });
    ui::View trailSection =
        ui::View(SettingsSection{"Pointer trail", std::nullopt, {}, false, ui::VStack(std::move(trail), 0)})
            .onChange(mouseTrail, applyTrail)
            .onChange(glideTrail, applyTrail)
            .onChange(trailWidth, applyTrail)
            .onChange(trailLifetime, applyTrail)
            .onChange(trailColor, applyTrail)
            .onChange(trailStreamline, applyTrail)
            .onChange(trailOpacity, applyTrail)
            .onChange(trailAlwaysOn, applyTrail)
            .onChange(echoStyle, applyTrail);

    // These two switches go through bind() alone; unlike the trail section, no apply action is
    // attached to them here.
    ui::View overlays = ui::View(SettingsSection{
        "Live-menu overlays", std::nullopt, {}, false,
        ui::VStack({ui::View(SettingsRow{"Legend when menu opens", "questionmark.circle",
                                         settingsTrailingSwitch(bind(&SettingsView::showLegend)).tag("dev.legend")}),
                    ui::View(SettingsRowDivider{}),
                    ui::View(SettingsRow{"Toggles when menu opens", "switch.2",
                                         settingsTrailingSwitch(bind(&SettingsView::showToggles)).tag("dev.toggles")})},
                   0)});

    // Read from the live configuration at every drawing, saved by itself.
    ui::Binding<bool> intro{[] { return ConfigManager::shared().config().showIntroTestButtons; },
                            [weak](bool on) {
                                // The whole configuration is copied, one field is changed and the
                                // copy is saved, so the other settings keep their live values
                                // rather than whatever this view holds.
                                RadialConfig copy = ConfigManager::shared().config();
                                copy.showIntroTestButtons = on;
                                ConfigManager::shared().save(std::move(copy));
                                // Saving does not need the view; only this notice does, so a
                                // switch flipped after the view is gone is still stored.
                                if (auto self = weak.lock()) self->changed();
                            }};
    ui::View introSection = ui::View(SettingsSection{
        "Intro", std::nullopt, {}, false,
        ui::VStack({ui::View(SettingsRow{"Intro test buttons", "play.rectangle",
                                         settingsTrailingSwitch(intro).tag("dev.intro")})},
                   0)});

    return ui::VStack({trailSection.tag("dev.trail"), overlays, introSection,
                       ui::Text("Development aids — the flick oscilloscope and finger badge live in Debug.")
                           .font(Font::system(10))
                           .foreground(Color::secondary)},
                      28, ui::HorizontalAlignment::leading);
}

// --- Debug ---------------------------------------------------------------------------------------

std::string SettingsView::commitDateText(std::string_view iso, const platform::TimeZone& zone) {
    // Text that cannot be parsed as a date is shown unchanged, so the row is not left blank.
    const auto date = platform::parseIso8601(iso, false);
    if (!date) return std::string(iso);
    // The parts below are whole seconds, so the fraction is dropped here to make the two
    // comparable. Floor rather than truncation keeps this right before 1970 as well.
    const double whole = std::floor(date->secondsSince1970);
    const platform::DateParts p = dateParts(platform::Date{whole}, zone);
    // Reads the local clock fields as though they were UTC. What this differs from the true
    // instant is the zone's offset at that moment, so summer time is judged by the commit's date
    // and not by today's.
    const double local = static_cast<double>(developerDaysFromCivil(p.year, static_cast<unsigned>(p.month),
                                                                    static_cast<unsigned>(p.day))) *
                             86400 +
                         p.hour * 3600 + p.minute * 60 + p.second;
    // Offset in whole minutes. With the instant 0 and local fields 1970-01-01 05:30:00, `local` is
    // 19800, the offset 330 and the text ends in +0530.
    const long long offset = std::llround((local - whole) / 60);
    // The sign is printed on its own, so hours and minutes are split from the positive size: -210
    // becomes 210, then 3 and 30, giving -0330. Splitting -210 directly would put a second minus
    // sign into the text.
    const long long size = offset < 0 ? -offset : offset;
    char text[64];
    // The seconds count toward the offset above but are not shown.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d %c%02lld%02lld", p.year, p.month, p.day,
                  p.hour, p.minute, offset < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

void SettingsView::openVisualNamingMap() {
    std::string path = kVisualNamingMapPath;
    // Only a leading "~/" stands for the home directory; a tilde anywhere else in the path is kept
    // as it is.
    if (path.rfind("~/", 0) == 0) path = (platform::Paths::home() / path.substr(2)).string();
    if (platform::Files::exists(path)) {
        platform::Workspace::shared().openFile(path);
        return;
    }
    // When the page is missing nothing opens; the console line gives the expanded path, so it
    // shows where the file was looked for.
    platform::Console::write("Kestramond: Debug page not found at " + path);
}

ui::View SettingsView::debugContent() {
    // Gives each switch on this tab the same look and a tag of its own. It captures this view
    // directly, which suits a helper used only while the tab is being built.
    const auto sw = [this](bool SettingsView::*field, const char* tag) {
        return settingsSwitch(bind(field)).scaleEffect(0.85).tag(tag);
    };
    std::vector<ui::View> overlay;
    // Puts a divider before every row but the first, so rows can be added, removed or moved
    // without tending the lines: three rows make five entries.
    const auto row = [&overlay](ui::View made) {
        if (!overlay.empty()) overlay.push_back(ui::View(SettingsRowDivider{}));
        overlay.push_back(std::move(made));
    };
    row(ui::View(SettingsRow{"Show hit-test zones", "square.dashed", sw(&SettingsView::showHitTestDebug, "debug.hitTest")}));
    row(ui::View(SettingsRow{"Hold a modifier to open its chooser", "hand.tap",
                             sw(&SettingsView::modifierHoldChooser, "debug.modifierChooser")}));
    // A row whose control explains itself on hover.
    const auto helpedRow = [&row](const char* title, const char* symbol, ui::View control,
                                  const char* help) {
        // The help hangs on the control alone, so hovering over the row's title does not bring it
        // up.
        row(ui::View(SettingsRow{title, symbol, control.help(help)}));
    };
    // A slider with its value read out beside it.
    const auto sliderWithValue = [](ui::View slider, ui::View value) {
        return ui::HStack({std::move(slider), std::move(value)}, 8);
    };
    helpedRow("Frame rate", "speedometer", sw(&SettingsView::showFPS, "debug.fps"),
              "Frames the ring actually drew, under the menu: fps, a bar per recent frame, and the "
              "worst single frame in ms — green smooth, yellow a dropped frame, red a visible "
              "hitch. Reads 'idle' when nothing is animating.");
    helpedRow("Flick scope", "arrow.up.right.circle",
              sw(&SettingsView::showFlickScope, "debug.flickScope"),
              "Developer oscilloscope in the bottom-right while the menu is open: cursor speed vs "
              "the fire bar, green = snap (accelerating), ticks for every flick verdict.");
    helpedRow("Live log", "doc.text", sw(&SettingsView::showLiveLog, "debug.liveLog"),
              "Streams the meaningful debug-log channels (taps, nudges, fires, marks, guards) in a "
              "small always-on-top panel bottom-right, above the flick scope.");
    // The slider moves in steps of 1 from 1 to 30, so the whole-number readout loses nothing of a
    // value set here.
    helpedRow("Recenter teleports", "arrow.uturn.backward.circle",
              sliderWithValue(ui::Slider(bind(&SettingsView::recenterWarps), {1, 30, 1, {}})
                                  .frame(150, std::nullopt)
                                  .tag("debug.recenter"),
                              developerValue(developerWhole(recenterWarps), 22, developerMono(11))
                                  .tag("debug.recenterValue")),
              "How many times the cursor is teleported during one recenter. 30 = the original "
              "animation; it also holds the cursor on the path against a moving finger. Fewer = "
              "less interference with macOS pointer handling (the post-restart stuck) but a looser "
              "landing. 1 = a single jump.");
    helpedRow("Finger count badge", "hand.raised.fingers.spread",
              sw(&SettingsView::showFingerBadge, "debug.fingerBadge"),
              "Small black capsule riding the cursor with the live trackpad contact count; while a "
              "menu is open it shows trigger·live (the count that opened it, then the count now).");
    helpedRow("Flick infinite reach", "infinity",
              sw(&SettingsView::wedgeInfiniteReach, "debug.infiniteReach"),
              "When ON, Flick fires at any distance from the hub — no max reach. When OFF, the "
              "slider below sets the limit.");
    // With infinite reach on, the slider is disabled and the readout shows the infinity sign, but
    // the stored limit is untouched and applies again once the switch goes off. The readout is
    // wide enough for both forms, at 56 points.
    helpedRow("Flick max reach", "ruler",
              sliderWithValue(ui::Slider(bind(&SettingsView::wedgeMaxReach), {100, 500, 10, {}})
                                  .disabled(wedgeInfiniteReach)
                                  .tag("debug.maxReach"),
                              developerValue(wedgeInfiniteReach
                                                 ? std::string("∞")
                                                 : developerWhole(wedgeMaxReach, "pt"),
                                             56, developerMono(10))
                                  .tag("debug.maxReachValue")),
              "How far past the hub the cursor can travel before a Flick stops registering. "
              "Disabled when Infinite reach is ON.");

    // Facts fixed when the program was built, shown as plain text. Only the commit date is worked
    // on, being turned into the zone of the machine that shows it.
    std::vector<ui::View> build{
        ui::View(SettingsRow{"Version", "number",
                             ui::Text(std::string(BuildInfo::revision))
                                 .font(developerMono(13))
                                 .foreground(Color::secondary)
                                 .tag("build.revision")}),
        ui::View(SettingsRowDivider{}),
        ui::View(SettingsRow{"Last commit", "clock",
                             ui::Text(commitDateText(BuildInfo::commitDate, platform::TimeZone::current()))
                                 .foreground(Color::secondary)
                                 .tag("build.date")})};
    // The divider is added together with its row; left outside the condition, an empty message
    // would give two lines in a row.
    if (!BuildInfo::commitMessage.empty()) {
        build.push_back(ui::View(SettingsRowDivider{}));
        build.push_back(ui::View(SettingsRow{"Last commit message", std::nullopt,
                                             ui::Text(std::string(BuildInfo::commitMessage))
                                                 .foreground(Color::secondary)
                                                 .lineLimit(2)
                                                 .multilineTextAlignment(ui::TextAlignment::trailing)
                                                 .tag("build.message")}));
    }
    build.push_back(ui::View(SettingsRowDivider{}));
    build.push_back(ui::View(SettingsRow{"Built at", "hammer",
                                         ui::Text(std::string(BuildInfo::builtAt))
                                             .font(Font::system(10))
                                             .foreground(Color::secondary)
                                             .tag("build.builtAt")}));

    // Shared by the plain debug fields, which need nothing beyond being applied. The window
    // placement field has its own handler below because it also moves the window.
    const auto writeThrough = action([](SettingsView& v) { v.applyGeneralFieldsNow(); });
    // The handlers sit on the outer stack, apart from the rows they serve. A field added to a row
    // above needs an onChange here too if changing it is to call applyGeneralFieldsNow().
    return ui::VStack(
               {gestureLabSection(),
                ui::View(SettingsSection{"Hit-test overlay",
                                         "When ON, the radial menu paints its click zones — outer dead zone "
                                         "red, hub circle green, each pill's hit circle blue, Flick wedges "
                                         "yellow. Useful for spotting invisible-but-click-eating areas.",
                                         {}, false, ui::VStack(std::move(overlay), 0)}),
                ui::View(SettingsSection{"Build",
                                         "Auto-generated on every `bash deploy.sh`. Read from "
                                         "BuildInfo.generated.",
                                         {}, false, ui::VStack(std::move(build), 0)})
                    .tag("debug.build"),
                ui::View(SettingsSection{
                    "Visual references",
                    "Browser-based docs for naming and layout. Open in your default browser.",
                    {}, false,
                    ui::VStack({ui::View(SettingsRow{"Sidebar naming map", "sidebar.left",
                                                     ui::Button("Open Debug Sidebar Page",
                                                                action([](SettingsView& v) {
                                                                    v.openVisualNamingMap();
                                                                }))
                                                         .tag("debug.namingMap")})},
                               0)}),
                ui::View(SettingsSection{
                    "Window placement",
                    "Debug-only opt-in. When ON, opens the Settings window centred on the primary "
                    "display instead of the cursor's screen — useful while iterating on the project.",
                    {}, false,
                    ui::VStack({ui::View(SettingsRow{"Open Settings on main display", "display",
                                                     sw(&SettingsView::pinSettingsToMainDisplay,
                                                        "debug.pinSettings")})},
                               0)})},
               28, ui::HorizontalAlignment::leading)
        .onChange(showHitTestDebug, writeThrough)
        .onChange(showFPS, writeThrough)
        .onChange(modifierHoldChooser, writeThrough)
        .onChange(showFlickScope, writeThrough)
        .onChange(showFingerBadge, writeThrough)
        .onChange(recenterWarps, writeThrough)
        .onChange(wedgeMaxReach, writeThrough)
        .onChange(wedgeInfiniteReach, writeThrough)
        .onChange(pinSettingsToMainDisplay, action([](SettingsView& v) {
                      // Applied before anything else, so the choice takes effect even when one of
                      // the returns below skips the move.
                      v.applyGeneralFieldsNow();
                      // Turning the option off leaves the window where it stands; only turning it
                      // on moves it.
                      if (!v.pinSettingsToMainDisplay) return;
                      platform::Window* window = SettingsWindowController::shared().window();
                      const auto screen = SettingsWindowController::primaryScreen();
                      // With no settings window or no primary screen there is nothing to place,
                      // and the handler ends with the setting applied.
                      if (!window || !screen) return;
                      const platform::Rect visible = screen->visibleFrame;
                      const platform::Rect frame = window->frame();
                      // The origin is a corner, so half the window's size is taken from the centre
                      // of the visible frame: a frame from 0 to 1440 has its middle at 720, and a
                      // window 600 wide starts at 420. The size stays as it is.
                      window->setFrameOrigin(
                          {visible.midX() - frame.width() / 2, visible.midY() - frame.height() / 2});
                      // Brought forward after the move, so the window comes up at its new place.
                      window->makeKeyAndOrderFront();
                  }));
}

}  // namespace kestramond
