// The kit's pictures for people to look at: every control in its states, light and dark, the
// presentations, and every symbol of the catalogue at 16 and 32 pt.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/drawing/Symbols.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace platform::ui {
namespace {

struct KitGalleryBody {
    std::function<View(Context&)> make;
    View body(Context& ctx) const { return make(ctx); }
};

View kitGalleryRow(const std::string& title, std::vector<View> samples) {
    return HStack({Text(title)
                       .font(Font::system(11, FontWeight::semibold))
                       .foreground(Color::secondary)
                       .frame(120, std::nullopt, Alignment::leading()),
                   HStack(std::move(samples), 14, VerticalAlignment::center)},
                  8, VerticalAlignment::center)
        .frame(std::nullopt, 34, Alignment::leading());
}

// One sample per state: normal, hovered, pressed, focused, disabled.
std::vector<View> kitGalleryStates(const std::function<View()>& make) {
    std::vector<View> out;
    const std::pair<const char*, std::optional<ControlPhase>> phases[] = {
        {"normal", ControlPhase::normal},   {"hovered", ControlPhase::hovered},
        {"pressed", ControlPhase::pressed}, {"focused", ControlPhase::focused},
        {"disabled", std::nullopt}};
    for (const auto& [name, phase] : phases) {
        View v = make();
        v = phase ? v.previewPhase(*phase) : v.disabled(true);
        out.push_back(v);
    }
    return out;
}

View kitGallery() {
    auto b = [](bool v) { return Binding<bool>::constant(v); };
    auto s = [](std::string v) { return Binding<std::string>::constant(std::move(v)); };
    auto d = [](double v) { return Binding<double>::constant(v); };
    const std::vector<PickerOption> three{{"Ring", {}, {}, {}}, {"Strip", {}, {}, {}},
                                          {"Grid", {}, {}, {}}};
    std::vector<View> rows{
        Text("Controls, in their states: normal · hovered · pressed · focused · disabled")
            .font(Font::system(15, FontWeight::semibold)),
        kitGalleryRow("plain", kitGalleryStates([] { return Button("Plain", [] {}); })),
        kitGalleryRow("bordered", kitGalleryStates([] {
                          return Button("Bordered", [] {}).buttonStyle(ButtonStyle::bordered);
                      })),
        kitGalleryRow("prominent", kitGalleryStates([] {
                          return Button("Save", [] {}).buttonStyle(ButtonStyle::borderedProminent);
                      })),
        kitGalleryRow("borderless", kitGalleryStates([] {
                          return Button("Remove", "trash", [] {}).buttonStyle(ButtonStyle::borderless);
                      })),
        kitGalleryRow("destructive",
                      {Button("Delete", [] {}, ButtonRole::destructive).buttonStyle(ButtonStyle::bordered),
                       Button("Delete", [] {}, ButtonRole::destructive)
                           .buttonStyle(ButtonStyle::borderedProminent),
                       Button("Install", [] {})
                           .buttonStyle(ButtonStyle::borderedProminent)
                           .controlSize(ControlSize::small),
                       Button("Export…", [] {}).buttonStyle(ButtonStyle::bordered).controlSize(ControlSize::small),
                       Link("Open the guide", "https://example.invalid/guide")}),
        kitGalleryRow("checkbox on/off", [&] {
            auto on = kitGalleryStates([&] { return Toggle("On", b(true)); });
            on.push_back(Toggle("Off", b(false)));
            return on;
        }()),
        kitGalleryRow("switch on/off", [&] {
            auto on = kitGalleryStates([&] {
                return Toggle(b(true), View{}).toggleStyle(ToggleStyle::switch_);
            });
            on.push_back(Toggle(b(false), View{}).toggleStyle(ToggleStyle::switch_));
            on.push_back(Toggle(b(true), View{}).toggleStyle(ToggleStyle::switch_).controlSize(ControlSize::small));
            on.push_back(Toggle(b(false), View{}).toggleStyle(ToggleStyle::switch_).controlSize(ControlSize::small));
            return on;
        }()),
        kitGalleryRow("toggle button", {Toggle("Pinned", b(true)).toggleStyle(ToggleStyle::button),
                                        Toggle("Pinned", b(false)).toggleStyle(ToggleStyle::button)}),
        kitGalleryRow("text field", kitGalleryStates([&] {
                          return TextField("Search", s("Mail")).frame(110, std::nullopt);
                      })),
        kitGalleryRow("field kinds",
                      {TextField("Placeholder", s("")).frame(120, std::nullopt),
                       TextField("Plain", s("plain text")).textFieldStyle(TextFieldStyle::plain).frame(110, std::nullopt),
                       TextField("Notes", s("two lines of text that wrap in a growing field"),
                                 {true, 3, std::nullopt})
                           .frame(180, std::nullopt)}),
        kitGalleryRow("slider", kitGalleryStates([&] {
                          return Slider(d(0.35)).frame(110, std::nullopt);
                      })),
        kitGalleryRow("segmented", kitGalleryStates([&] {
                          return Picker("", Binding<int>::constant(1), three)
                              .pickerStyle(PickerStyle::segmented)
                              .frame(176, std::nullopt);
                      })),
        kitGalleryRow("pop-up", kitGalleryStates([&] {
                          return Picker("", Binding<int>::constant(0), three).fixedSize();
                      })),
        kitGalleryRow("pickers, small",
                      {Picker("Echo", Binding<int>::constant(2), three)
                           .controlSize(ControlSize::small)
                           .fixedSize(),
                       Picker("", Binding<int>::constant(0),
                              {{"", {}, "sun.max", {}}, {"", {}, "moon.fill", {}}, {"", {}, "circle.lefthalf.filled", {}}})
                           .pickerStyle(PickerStyle::segmented)
                           .controlSize(ControlSize::small)
                           .frame(110, std::nullopt)}),
        kitGalleryRow("menu, well, spinner",
                      {Menu(Symbol("ellipsis.circle"), {MenuItem::button("Rename…", {})}, false)
                           .buttonStyle(ButtonStyle::borderless),
                       Menu("Presets", {MenuItem::button("Rename…", {})}).buttonStyle(ButtonStyle::bordered),
                       ColorWell(Binding<Color>::constant(Color::orange)),
                       ProgressView().controlSize(ControlSize::small), ProgressView()}),
        Divider(),
        HStack({Form({Section("Look",
                              {Toggle("Show labels", b(true)).toggleStyle(ToggleStyle::switch_).controlSize(ControlSize::small),
                               Slider(d(0.6), {}, Text("Size")),
                               Picker("Style", Binding<int>::constant(0), three)},
                              "Applies to every ring.")})
                    .frame(330, 220),
                VStack({Text("Swatches").font(Font::system(11, FontWeight::semibold)).foreground(Color::secondary),
                        LazyVGrid({GridItem::adaptive(24, 24)}, 24,
                                  [](int i) {
                                      return fill(Circle{}, Color::hsb(i / 24.0, 0.7, 0.9)).frame(24, 24);
                                  })
                            .frame(200, 120, Alignment::topLeading())},
                       6, HorizontalAlignment::leading),
                List(Binding<std::optional<std::string>>::constant(std::string("Safari")),
                     {"Mail", "Safari", "Notes", "Music"},
                     [](const std::string& n) { return Text(n); })
                    .frame(160, 140)},
               20, VerticalAlignment::top),
    };
    return VStack(std::move(rows), 6, HorizontalAlignment::leading)
        .padding(20)
        .frame(1120, std::nullopt, Alignment::topLeading())
        .background(ColorView(Color::windowBackground));
}

class KitGalleryTest : public testing::PlatformFixture {};

TEST_F(KitGalleryTest, ControlsInEveryStateLightAndDark) {
    for (const auto& [scheme, name] : {std::pair{ColorScheme::light, "controls-light"},
                                       std::pair{ColorScheme::dark, "controls-dark"}}) {
        HostingView host{kitGallery()};
        host.environment().colorScheme = scheme;
        const Size size = host.fittingSize();
        host.setFrame({0, 0, size.width, size.height});
        const auto path = testing::snapshotPng(host, name, 2, "kit");
        EXPECT_TRUE(std::filesystem::exists(path));
    }
}

TEST_F(KitGalleryTest, PresentationsOverAWindow) {
    auto window = [](View content) {
        return VStack({Text("Window content").foreground(Color::secondary), Spacer()})
            .padding(16)
            .frame(420, 300)
            .background(ColorView(Color::windowBackground))
            .overlay(content);
    };
    // A sheet with its default and cancel buttons.
    HostingView sheet{window(Text("").sheet(Binding<bool>::constant(true), [] {
        return VStack({Text("Edit pill").font(Font::system(13, FontWeight::bold)),
                       TextField("Name", Binding<std::string>::constant("Mail")).frame(220, std::nullopt),
                       HStack({Button("Cancel", [] {}).buttonStyle(ButtonStyle::bordered),
                               Button("Save", [] {}).buttonStyle(ButtonStyle::borderedProminent)})})
            .padding(16);
    }))};
    sheet.setFrame({0, 0, 420, 300});
    testing::snapshotPng(sheet, "presentation-sheet", 2, "kit");
    // A popover hanging from a button, and a menu opened from another.
    HostingView popover{window(VStack({Button("Layers", [] {})
                                           .buttonStyle(ButtonStyle::bordered)
                                           .popover(Binding<bool>::constant(true),
                                                    [] {
                                                        return VStack({Text("Layer 1"), Text("Layer 2"),
                                                                       Text("Layer 3")},
                                                                      6, HorizontalAlignment::leading)
                                                            .padding(12);
                                                    },
                                                    Edge::bottom),
                                       Spacer()})
                                   .padding(40))};
    popover.setFrame({0, 0, 420, 300});
    popover.updateNow();
    popover.openMenu({260, 60, 120, 22}, {MenuItem::button("Rename…", {}), MenuItem::button("Duplicate", {}),
                                          MenuItem::divider(),
                                          MenuItem::button("Delete", {}, ButtonRole::destructive)});
    testing::snapshotPng(popover, "presentation-popover-menu", 2, "kit");
    // An alert: the destructive button and the default one.
    HostingView alert{window(Text("").alert("Discard changes?", Binding<bool>::constant(true),
                                            {{"Discard", ButtonRole::destructive, {}},
                                             {"Keep editing", ButtonRole::none, {}}},
                                            "Your edits are not saved."))};
    alert.setFrame({0, 0, 420, 300});
    testing::Probe p(alert);
    EXPECT_TRUE(p.exists(testing::text("Your edits are not saved.")));
    testing::snapshotPng(alert, "presentation-alert", 2, "kit");
}

TEST_F(KitGalleryTest, EverySymbolAt16And32WithTheLetterTilesMarked) {
    std::vector<std::string_view> names;
    for (const auto& info : drawing::Symbols::tier1()) names.push_back(info.name);
    for (const auto& info : drawing::Symbols::tier2()) names.push_back(info.name);
    const int columns = 4;
    std::vector<View> rows;
    int tiles = 0;
    for (std::size_t at = 0; at < names.size(); at += columns) {
        std::vector<View> cells;
        for (std::size_t k = at; k < std::min(names.size(), at + columns); ++k) {
            const std::string name(names[k]);
            const bool tile = drawing::Symbols::drawsAsLetterTile(name);
            tiles += tile;
            cells.push_back(HStack({Symbol(name).font(Font::system(16)).frame(20, 20),
                                    Symbol(name).font(Font::system(32)).frame(36, 36),
                                    VStack({Text(name).font(Font::system(10)).lineLimit(1),
                                            tile ? Text("letter tile").font(Font::system(9, FontWeight::bold))
                                                       .foreground(Color::red)
                                                 : View{}},
                                           1, HorizontalAlignment::leading)
                                        .frame(170, std::nullopt, Alignment::leading())},
                                   6)
                                .frame(240, 40, Alignment::leading()));
        }
        rows.push_back(HStack(std::move(cells), 4, VerticalAlignment::center)
                           .frame(std::nullopt, 40, Alignment::leading()));
    }
    HostingView host{VStack(std::move(rows), 0, HorizontalAlignment::leading)
                         .padding(12)
                         .background(ColorView(Color::white(1)))};
    const Size size = host.fittingSize();
    host.setFrame({0, 0, size.width, size.height});
    testing::snapshotPng(host, "symbols", 1, "kit");
    // Only the names with no fitting icon are tiles (when the icon font is installed).
    if (drawing::Symbols::iconFontAvailable()) {
        EXPECT_EQ(tiles, 2);
    }
}

}  // namespace
}  // namespace platform::ui
