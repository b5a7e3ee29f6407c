/*
 * Builds the tuning window for sounds and haptics and renders the same page to a file on request.
 * The page is a function of a model it observes: controls read from the model and write back to
 * it, and a change there leads to a new body. The window's page uses the model owned by the studio
 * object, while a snapshot gets a model of its own. Both models are reloaded before their page is
 * shown or rendered. The page holds its model by raw pointer, so the model must outlive it.
 */
#include "Kestramond/feel/FeelStudio.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "Kestramond/feel/FeelSnapshot.h"
#include "Platform/appkit/Application.h"
#include "Platform/drawing/Color.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/SharedInstance.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::EdgeInsets;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using platform::drawing::Material;

namespace {

constexpr double kStudioWide = std::numeric_limits<double>::infinity();
// Height decides how much of the scrolled card list gets into the picture, as a scroll view draws
// only what fits.
constexpr double kStudioSnapshotHeight = 1400;

// Stacks rows into one rounded card under a heading. The column titles are optional because only
// the sound rows use them.
ui::View studioCard(const std::string& title, const std::string& symbol, bool columns,
                    std::vector<ui::View> rows) {
    std::vector<ui::View> heading{ui::Symbol(symbol)
                                      .font(Font::system(11, FontWeight::semibold))
                                      .foreground(Color::secondary),
                                  ui::Text(platform::text::uppercased(title))
                                      .font(Font::system(11, FontWeight::semibold))
                                      .foreground(Color::secondary),
                                  ui::Spacer()};
    if (columns) {
        auto gap = [](double width) { return ui::ColorView(Color::clear).frame(width, 1); };
        // The clear gaps stand in for row controls that have no title. Widths of 150, 170, 40, 18,
        // 24 and 34 with five spacings of 12 come to 496 points, pushed to the trailing side by
        // the spacer. Changing a column's width in the sound rows means changing it here too.
        heading.push_back(
            ui::HStack({ui::Text("SOUND").frame(150, std::nullopt, ui::Alignment::leading()),
                        ui::Text("LEVEL").frame(170, std::nullopt, ui::Alignment::leading()),
                        gap(40), gap(18), gap(24), gap(34)},
                       12));
    }
    std::vector<ui::View> stacked;
    // Dividers go between rows only: three rows get two, and an empty list gets none.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) stacked.push_back(ui::Divider().padding(EdgeInsets{0, 40, 0, 0}));
        stacked.push_back(std::move(rows[i]));
    }
    const ui::RoundedRectangle shape{14, Corners::continuous};
    // The tertiary colour and smaller font set on the whole heading reach just the column titles,
    // since the symbol and the card's title set their own.
    return ui::VStack(
        {ui::HStack(std::move(heading), 6)
             .font(Font::system(10, FontWeight::semibold))
             .foreground(Color::tertiary)
             .padding(EdgeInsets{0, 14, 0, 14}),
         ui::VStack(std::move(stacked), 0, ui::HorizontalAlignment::leading)
             .padding(EdgeInsets{4, 14, 4, 14})
             .background(ui::fill(shape, Color::windowBackground.opacity(0.55)))
             // The outline is drawn only: the rows under it take the clicks.
             .overlay(ui::strokeBorder(shape, Color::primary.opacity(0.06), ui::strokeWidth(1))
                          .allowsHitTesting(false))},
        8, ui::HorizontalAlignment::leading);
}

}  // namespace

ui::View FeelStudioRoot::body(ui::Context& ctx) const {
    // Without this registration a change in the model would not bring the page up to date.
    ctx.observe(*model);
    // The callbacks capture the model pointer instead of this, because the root is a value that
    // may be gone by the time a control fires.
    FeelStudioModel* m = model;
    const bool soundsOn = m->soundsOn();

    ui::SliderOptions volumeOptions;
    // Dragging writes the volume at every step through the slider's binding; the model is told
    // once, when the drag stops, so work meant for the final level belongs in volumeDragEnded.
    volumeOptions.onEditingChanged = [m](bool editing) {
        if (!editing) m->volumeDragEnded();
    };
    ui::View controls = ui::HStack(
        {ui::Toggle(
             ui::Binding<bool>([m] { return m->soundsOn(); }, [m](bool on) { m->setSoundsOn(on); }),
             ui::View{})
             .toggleStyle(ui::ToggleStyle::switch_)
             .labelsHidden()
             .controlSize(ui::ControlSize::small)
             .tag("all sounds"),
         ui::Text("All sounds").font(Font::system(13, FontWeight::medium)),
         ui::Symbol("speaker.fill").font(Font::system(11)).foreground(Color::secondary),
         ui::Slider(
             ui::Binding<double>([m] { return m->volume(); }, [m](double v) { m->volume = v; }),
             volumeOptions)
             .flexFrame(std::nullopt, std::nullopt, 260, std::nullopt, std::nullopt, std::nullopt)
             .disabled(!soundsOn)
             .tag("volume"),
         ui::Symbol("speaker.wave.3.fill").font(Font::system(11)).foreground(Color::secondary),
         ui::Text(percentText(m->volume()))
             .font(Font::system(12, FontWeight::medium).withMonospacedDigits())
             .foreground(Color::secondary)
             .frame(44, std::nullopt, ui::Alignment::trailing()),
         ui::Spacer()},
        14);
    // The larger top inset leaves room for the title bar, which the full-size content view lets
    // the page run beneath.
    ui::View header =
        ui::VStack({ui::VStack({ui::Text("Sound & Feel").font(Font::system(22, FontWeight::bold)),
                                ui::Text("Every sound and every haptic, one row each. Press \u25b6 "
                                         "to try a row.")
                                    .font(Font::system(12))
                                    .foreground(Color::secondary)},
                               3, ui::HorizontalAlignment::leading),
                    controls},
                   14, ui::HorizontalAlignment::leading)
            .padding(EdgeInsets{34, 24, 16, 24});

    std::vector<ui::View> cards;
    // Cards follow the order of the cue groups and rows the order of cues in each group, so a new
    // cue appears here once it is in a group.
    for (const auto& group : SoundCue::groups()) {
        std::vector<ui::View> rows;
        for (SoundCue cue : group.cues) rows.push_back(SoundTuneRow{cue, m});
        cards.push_back(
            studioCard(std::string(group.title), "speaker.wave.2.fill", true, std::move(rows)));
    }
    // The negative bottom inset pulls the haptics card closer to this note: the stack's spacing of
    // 20 less 10 leaves 10 points.
    cards.push_back(ui::Text("Your trackpad can only play eight built-in taps \u2014 no app can "
                             "change their strength. Pick one per moment, or press \u201cMake a "
                             "pattern\u201d to compose several into a feeling of your own.")
                        .font(Font::system(11))
                        .foreground(Color::secondary)
                        .fixedSize(false, true)
                        .padding(EdgeInsets{0, 14, -10, 14}));
    std::vector<ui::View> feels;
    for (HapticFeel feel : HapticFeel::allCases()) feels.push_back(HapticTuneRow{feel, m});
    cards.push_back(studioCard("Haptics", "hand.tap.fill", false, std::move(feels)));

    // The footer and header stay outside the scroll view, so the reset button remains in reach
    // however long the list grows. It is disabled while nothing is tuned.
    ui::View footer =
        ui::HStack({ui::Text("\u25b6 tries a row. A click, a drag or a switch changes it \u2014 "
                             "and \u21ba puts it back.")
                        .font(Font::system(11))
                        .foreground(Color::secondary)
                        .fixedSize(),
                    ui::Spacer(),
                    ui::Button("Reset everything", [m] { m->resetEverything(); })
                        .buttonStyle(ui::ButtonStyle::bordered)
                        .controlSize(ui::ControlSize::small)
                        .disabled(!m->anythingTuned())
                        .tag("reset everything")})
            .padding(EdgeInsets{12, 24, 12, 24});

    // The page never gets smaller than 700 by 520 and otherwise fills the window, with its content
    // held to the top leading corner.
    return ui::VStack(
               {header, ui::Divider(),
                ui::ScrollView(
                    ui::VStack(std::move(cards), 20, ui::HorizontalAlignment::leading).padding(24)),
                ui::Divider(), footer},
               0, ui::HorizontalAlignment::leading)
        .flexFrame(700, std::nullopt, kStudioWide, 520, std::nullopt, kStudioWide,
                   ui::Alignment::topLeading())
        .background(ui::ColorView(Material::regular));
}

FeelStudio& FeelStudio::shared() {
    return platform::SharedInstance<FeelStudio>::get("FeelStudio", [] { return new FeelStudio; });
}

// The reload comes first so that a window being reused shows current settings too. While the
// window is held, later calls skip its construction and keep its size and position.
void FeelStudio::show() {
    model_.reload();
    if (!window_) {
        window_ = std::make_shared<platform::Window>(
            platform::Rect(0, 0, kWidth, kHeight),
            platform::StyleMask::titled | platform::StyleMask::closable |
                platform::StyleMask::miniaturizable | platform::StyleMask::resizable |
                platform::StyleMask::fullSizeContentView,
            platform::BackingStore::buffered, false);
        // The page points at the model inside this object, so the hosting view must not be used
        // after the studio is destroyed.
        host_ = std::make_shared<platform::ui::HostingView>(FeelStudioRoot{&model_});
        window_->setContentView(host_);
        host_->setFrame({0, 0, kWidth, kHeight});
        window_->setTitle("Sound & Feel");
        window_->setDelegate(this);
        window_->center();
    }
    platform::Application::shared().activate(true);
    window_->makeKeyAndOrderFront();
    // Brings the page up to date at once with what the reload changed, instead of leaving that to
    // a later pass.
    host_->updateNow();
}

void FeelStudio::observeSnapshotProbe() {
    // The callback captures nothing, so a snapshot can be taken whether or not the window was ever
    // opened.
    FeelSnapshot::observe(kSnapshotNotification, [] { writeSnapshot(); });
}

// A separate model keeps the open window's state out of the picture. It lives until the write
// returns, which covers the whole use of the page, because rendering finishes inside that call.
std::optional<std::filesystem::path> FeelStudio::writeSnapshot() {
    auto model = std::make_shared<FeelStudioModel>();
    model->reload();
    return FeelSnapshot::write(FeelStudioRoot{model.get()}, {kWidth, kStudioSnapshotHeight},
                               "feel-studio.png", "[FEELSTUDIO] snapshot",
                               "[FEELSTUDIO] snapshot failed to render");
}

}  // namespace kestramond
