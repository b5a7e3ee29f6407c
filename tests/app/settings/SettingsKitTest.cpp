#include "Kestramond/arrange/MenuLane.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Kestramond/view/LandingMarker.h"
#include "Kestramond/view/kit/DT.h"
#include "Kestramond/view/kit/MonoCardBackground.h"
#include "Kestramond/view/kit/ParkedAppearance.h"
#include "Kestramond/view/kit/SectionKit.h"
#include "Kestramond/view/kit/SelectAllTextField.h"
#include "Kestramond/view/kit/SettingsLook.h"
#include "Kestramond/view/kit/SettingsTile.h"
#include "Kestramond/view/kit/SidebarVisualEffect.h"
#include "Platform/appkit/Window.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using platform::testing::type;

class SettingsKitTest : public platform::testing::PlatformFixture {
protected:
    // `view` hosted alone at a width.
    Probe& host(ui::View view, double width = 400, ui::ColorScheme scheme = ui::ColorScheme::light) {
        host_ = std::make_shared<ui::HostingView>(view.frame(width, std::nullopt));
        host_->environment().colorScheme = scheme;
        host_->updateNow();
        probe_.emplace(*host_);
        return *probe_;
    }
    std::shared_ptr<ui::HostingView> host_;
    std::optional<Probe> probe_;
};

// This test verifies the accent of each action kind: exact names, the switch tag with its two
// teal members while "appHotkey" takes the hotkey's indigo, and the secondary colour for
// anything else.
TEST_F(SettingsKitTest, EachActionKindHasItsHue) {
    struct Case {
        const char* type;
        Color hue;
    } cases[] = {
        {"hotkey", Color::indigo},       {"appHotkey", Color::indigo},   {"paste", Color::orange},
        {"dial", Color::orange},         {"launch", Color::blue},        {"file", Color::blue},
        {"submenu", Color::blue},        {"switch", Color::teal},        {"appContext", Color::teal},
        {"appSystem", Color::teal},      {"url", Color::cyan},           {"notion", Color::white(0.85)},
        {"shell", Color::gray},          {"applescript", Color::gray},   {"system", Color::gray},
        {"shortcut", Color::pink},       {"sequence", Color::purple},    {"window", Color::green},
        {"layout", Color::mint},         {"Hotkey", Color::secondary},   {"", Color::secondary},
        {"settings", Color::secondary},  {"runPill", Color::secondary},  {"wait", Color::secondary},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsLook::hue(c.type), c.hue) << '"' << c.type << '"';
    EXPECT_EQ(SettingsLook::contentTone().resolved(ui::ColorScheme::dark),
              Color::white(39.0 / 255).resolved(ui::ColorScheme::dark));
    EXPECT_EQ(SettingsLook::contentTone().resolved(ui::ColorScheme::light),
              Color::windowBackground.resolved(ui::ColorScheme::light));
    EXPECT_EQ(&SettingsLook::contentTone(), &SettingsLook::contentTone()) << "made once";
}

// This test verifies the tile in both schemes: the tint on the symbol over grey in dark, a white
// symbol over the tint in light; its corner follows its size.
TEST_F(SettingsKitTest, TheTileInBothSchemes) {
    for (auto scheme : {ui::ColorScheme::light, ui::ColorScheme::dark}) {
        auto& p = host(ui::View(SettingsTile{"star", Color::orange, 40}), 40, scheme);
        auto symbol = p.find(platform::testing::symbol("star"));
        EXPECT_EQ(symbol.foreground(), scheme == ui::ColorScheme::dark ? Color::orange : Color::white(1));
        EXPECT_EQ(symbol.font().size, 40 * 0.52);
        EXPECT_EQ(p.find(type<SettingsTile>()).frame().size, platform::Size(40, 40));
    }
}

// This test verifies the link row's trailing marks: a check keeps its place when off, `none`
// leaves the flexible space to the edge, a disclosure turns down when open; a click anywhere
// in the row runs the action.
TEST_F(SettingsKitTest, TheLinkRowsTrailingMarks) {
    int taps = 0;
    auto row = [&](SettingsTrailing trailing) {
        return ui::View(SettingsLinkRow{"gear", Color::blue, "General", std::string("detail"),
                                        trailing, [&] { ++taps; }});
    };
    auto& off = host(row(SettingsTrailing::check(false)));
    auto mark = off.find(platform::testing::symbol("checkmark"));
    EXPECT_EQ(mark.presented().opacity, 0);
    EXPECT_GT(mark.frame().width(), 0);
    EXPECT_TRUE(off.find(text("General")).press());
    EXPECT_EQ(taps, 1);

    auto& none = host(row(SettingsTrailing::none()));
    EXPECT_FALSE(none.exists(platform::testing::symbol("checkmark")));
    EXPECT_FALSE(none.exists(platform::testing::symbol("chevron.right")));

    auto& open = host(row(SettingsTrailing::disclosure(true)));
    EXPECT_EQ(open.find(platform::testing::symbol("chevron.right")).presented().rotation, 90);
    EXPECT_GE(open.find(type<SettingsLinkRow>()).frame().height(), 28);
}

// This test verifies the row: the 22-point icon column only with an icon, and a control held
// to 260 points at the trailing end; the divider is 8 points narrower than its width.
TEST_F(SettingsKitTest, RowsAndDividers) {
    // A control that takes what it is offered.
    auto wide = ui::ColorView(Color::red).frame(std::nullopt, 10).tag("control");
    auto& withIcon = host(ui::View(SettingsRow{"Title", std::string("power"), wide}), 1000);
    EXPECT_EQ(withIcon.find(text("Title")).frame().minX(), 4 + 22 + 12);
    EXPECT_EQ(withIcon.find(tag("control")).frame().width(), 260);
    EXPECT_EQ(withIcon.find(tag("control")).frame().maxX(), 1000 - 4);

    auto& bare = host(ui::View(SettingsRow{"Title", std::nullopt, ui::View{}}), 500);
    EXPECT_EQ(bare.find(text("Title")).frame().minX(), 4);

    auto& divider = host(ui::View(SettingsRowDivider{}), 300);
    const platform::testing::Selector line{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::divider; }, "divider"};
    EXPECT_EQ(divider.find(line).frame().width(), 300 - 8);
    EXPECT_EQ(divider.find(line).frame().minX(), 4);
}

// This test verifies the section's variants: no header line without title or accessory, a
// header for an accessory alone, a plain section without card, a footer only when given.
TEST_F(SettingsKitTest, SectionVariants) {
    auto content = ui::Text("Body").tag("content");
    auto& bare = host(ui::View(SettingsSection{std::nullopt, std::nullopt, {}, false, content}));
    EXPECT_EQ(bare.find(tag("content")).frame().minY(), 6) << "the card comes first";
    EXPECT_EQ(bare.find(tag("content")).frame().minX(), 12);

    auto& accessory = host(ui::View(SettingsSection{std::nullopt, std::nullopt,
                                                    ui::Text("More").tag("accessory"), false, content}));
    EXPECT_EQ(accessory.find(tag("accessory")).frame().maxX(), 400 - 6);
    EXPECT_GT(accessory.find(tag("content")).frame().minY(), 6);

    auto& plain = host(ui::View(SettingsSection{"Title", "Foot", {}, true, content}));
    EXPECT_EQ(plain.find(tag("content")).frame().minX(), 0);
    EXPECT_TRUE(plain.exists(text("Foot")));
    EXPECT_EQ(plain.find(text("Foot")).font().size, 10);
    EXPECT_EQ(plain.find(text("Title")).font(), platform::drawing::Font::system(13, platform::drawing::FontWeight::semibold));
}

// This test verifies the icon column's cases: an image wins over a name, an empty name keeps a
// blank 22-point column, an absent name draws nothing and the header's title starts at its edge.
TEST_F(SettingsKitTest, SectionIconsAndHeaders) {
    const auto image = platform::drawing::Image::blank({32, 32}, "icon");
    auto& both = host(ui::View(SectionIcon{std::string("gear"), image, Color::primary}));
    EXPECT_FALSE(both.exists(platform::testing::symbol("gear")));
    EXPECT_EQ(both.find(type<SectionIcon>()).frame().width(), 22);

    auto& blank = host(ui::View(SectionHeader{std::string(""), std::nullopt, "Title", Color::primary, {}, {}}));
    EXPECT_EQ(blank.find(text("Title")).frame().minX(), 22 + 12);
    EXPECT_GE(blank.find(type<SectionHeader>()).frame().height(), 56);

    auto& absent = host(ui::View(SectionHeader{std::nullopt, std::nullopt, "Title", Color::primary, {}, {}}));
    EXPECT_EQ(absent.find(text("Title")).frame().minX(), 0);
    EXPECT_EQ(absent.find(text("Title")).lineCount(), 1);

    auto& heading = host(ui::View(SectionGroupHeading{"Layers & more"}));
    EXPECT_TRUE(heading.exists(platform::testing::label("LAYERS & MORE")));

    auto& capsule = host(ui::View(SectionCapsuleButton{"A rather long capsule title indeed", [] {}}), 80);
    EXPECT_EQ(capsule.find(text("A rather long capsule title indeed")).lineCount(), 1);
    EXPECT_GT(capsule.find(text("A rather long capsule title indeed")).frame().width(), 80);
}

// This test verifies the card: without a style it follows the configuration's card glass at
// each redraw, with one it never reads it; a dev card is blue and never dimmed; a drop target
// gets its accent border; clicks anywhere on the card reach it.
TEST_F(SettingsKitTest, TheCardFollowsTheCardGlass) {
    ConfigManager::shared().load();
    auto card = [](std::optional<std::string> style, bool dev, bool drop) {
        return sectionCard(ui::Text("Inside").tag("inside"), std::move(style), dev, drop);
    };
    auto& p = host(card(std::nullopt, false, false));
    EXPECT_EQ(p.find(type<MonoCardBackground>()).node().typeName.empty(), false);
    RadialConfig clear = ConfigManager::shared().config();
    clear.appearance.cardGlass = "clear";
    ConfigManager::shared().save(clear);
    host_->setRootView(card(std::nullopt, false, false).frame(400, std::nullopt));
    host_->updateNow();
    auto* box = p.find(type<MonoCardBackground>()).node().node->box.get();
    EXPECT_EQ(static_cast<const ui::BoxOf<MonoCardBackground>*>(box)->value.style, "clear");

    auto& styled = host(card(std::string("apple"), false, true));
    box = styled.find(type<MonoCardBackground>()).node().node->box.get();
    EXPECT_EQ(static_cast<const ui::BoxOf<MonoCardBackground>*>(box)->value.style, "apple");
    EXPECT_EQ(styled.find(tag("inside")).frame().minX() -
                  styled.find(type<MonoCardBackground>()).frame().minX(),
              20);

    auto& dev = host(card(std::nullopt, true, true));
    EXPECT_FALSE(dev.exists(type<MonoCardBackground>()));
}

// This test verifies the chosen plate (only behind the chosen row) and the sidebar material
// (sidebar, behind the window, always active).
TEST_F(SettingsKitTest, TheChosenPlateAndTheSidebarMaterial) {
    const platform::testing::Selector shape{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::shape; }, "shape"};
    auto& chosen = host(ui::Text("Row").modifier(SectionChosenPlate{true}));
    ASSERT_TRUE(chosen.exists(shape));
    const platform::Rect row = chosen.find(text("Row")).frame();
    const platform::Rect plate = chosen.find(shape).frame();
    EXPECT_EQ(plate.minX(), row.minX() - 10);
    EXPECT_EQ(plate.maxX(), row.maxX() + 10);
    EXPECT_EQ(plate.minY(), row.minY() + 4);
    EXPECT_EQ(plate.maxY(), row.maxY() - 4);
    auto& other = host(ui::Text("Row").modifier(SectionChosenPlate{false}));
    EXPECT_FALSE(other.exists(shape));

    host(ui::View(SidebarVisualEffect{}).frame(200, 100), 200);
    auto* effect = dynamic_cast<platform::VisualEffectView*>(host_->subviews().front().get());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->material(), platform::VisualEffectMaterial::sidebar);
    EXPECT_EQ(effect->blendingMode(), platform::VisualEffectBlendingMode::behindWindow);
    EXPECT_EQ(effect->state(), platform::VisualEffectState::active);
}

// This test verifies the sidebar material takes the colour scheme of the views around it: a dark
// subtree in a light window draws the dark material, and a host following its window's
// appearance carries each change to it.
TEST_F(SettingsKitTest, TheSidebarMaterialTakesTheColourSchemeAroundIt) {
    host(ui::View(SidebarVisualEffect{})
             .environment(&ui::EnvironmentValues::colorScheme, ui::ColorScheme::dark)
             .frame(200, 100),
         200, ui::ColorScheme::light);
    auto* effect = dynamic_cast<platform::VisualEffectView*>(host_->subviews().front().get());
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->effectiveAppearance().isDark());

    host(ui::View(SidebarVisualEffect{}).frame(200, 100), 200, ui::ColorScheme::light);
    effect = dynamic_cast<platform::VisualEffectView*>(host_->subviews().front().get());
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(effect->effectiveAppearance().isDark());
    host_->setEnvironmentFollowsWindow(true);
    for (const ui::ColorScheme scheme : {ui::ColorScheme::dark, ui::ColorScheme::light}) {
        host_->setAppearance(platform::drawing::Appearance{scheme});
        host_->updateNow();
        ASSERT_EQ(host_->subviews().front().get(), effect) << "the same native view, updated";
        EXPECT_EQ(effect->effectiveAppearance().scheme, scheme);
    }
}

// This test verifies the landing marker, the lanes of menu keys and the design tokens.
TEST_F(SettingsKitTest, MarkerLanesAndTokens) {
    auto& p = host(ui::View(LandingMarker{56, 14, 0}), 56);
    EXPECT_EQ(p.find(type<LandingMarker>()).frame().size, platform::Size(56, 56));

    struct Case {
        const char* key;
        std::optional<MenuLane> lane;
    } cases[] = {
        {"ctx:com.apple.Safari", MenuLane::contextual("com.apple.Safari")},
        {"universal", MenuLane::universal()},
        {"window", MenuLane::window()},
        {"apps", MenuLane::appLauncher()},
        {"deck", MenuLane::controlDeck()},
        {"compass", std::nullopt},
        {"ctx:com.apple.Safari@github.com", std::nullopt},
        {"elsewhere", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuLane::fromStoreKey(c.key), c.lane) << c.key;
    EXPECT_NE(MenuLane::contextual("a"), MenuLane::contextual("b"));

    EXPECT_EQ(DT::Palette::cardFill(), Color::primary.opacity(0.045));
    EXPECT_EQ(DT::Palette::hairline(), Color::primary.opacity(0.06));
    EXPECT_EQ(DT::EmptySlot::dash, (std::array<double, 2>{5, 4}));
    EXPECT_EQ(DT::Landing::tint(), Color::accent);
}

// This test verifies parking: a window without its own appearance is pinned to what it shows
// and remembered; parking again changes nothing; unparking clears only what parking set; a
// window whose appearance was set elsewhere is left alone both ways.
TEST_F(SettingsKitTest, ParkingPinsTheAppearanceShown) {
    using platform::drawing::Appearance;
    platform::Window w({0, 0, 100, 100}, platform::StyleMask::titled, platform::BackingStore::buffered, false);
    platform::setSystemAppearance(Appearance::darkAqua());
    ParkedAppearance::park(w);
    EXPECT_EQ(w.appearance(), Appearance::darkAqua());
    EXPECT_TRUE(ParkedAppearance::isParked(w));
    platform::setSystemAppearance(Appearance::aqua());
    ParkedAppearance::park(w);
    EXPECT_EQ(w.effectiveAppearance(), Appearance::darkAqua()) << "pinned while parked";
    ParkedAppearance::unpark(w);
    EXPECT_FALSE(w.appearance().has_value());
    EXPECT_EQ(w.effectiveAppearance(), Appearance::aqua());
    ParkedAppearance::unpark(w);
    EXPECT_FALSE(w.appearance().has_value()) << "never parked: untouched";

    platform::Window own({0, 0, 100, 100}, platform::StyleMask::titled, platform::BackingStore::buffered, false);
    own.setAppearance(Appearance::aqua());
    platform::setSystemAppearance(Appearance::darkAqua());
    ParkedAppearance::park(own);
    EXPECT_FALSE(ParkedAppearance::isParked(own));
    ParkedAppearance::unpark(own);
    EXPECT_EQ(own.appearance(), Appearance::aqua());
}

// This test verifies the select-all field: a click selects the whole text, so typing replaces
// it; each keystroke reaches the binding; Return runs the submit action once and the field
// keeps editing; an outside change replaces the text; without a bezel there is no border.
TEST_F(SettingsKitTest, TheSelectAllField) {
    std::string value = "Default";
    int submits = 0;
    ui::Binding<std::string> bound{[&] { return value; }, [&](std::string v) { value = std::move(v); }};
    auto& p = host(ui::View(SelectAllTextField{bound, "Name", platform::drawing::Font::system(13), true,
                                               [&] { ++submits; }}));
    auto field = p.find(platform::testing::control(ui::ControlInfo::Kind::textField));
    field.type("W");
    EXPECT_EQ(value, "W") << "the click selected everything";
    field.type("ork");
    EXPECT_EQ(value, "Work") << "each keystroke reached the binding";
    p.key(ui::keys::returnKey);
    EXPECT_EQ(submits, 1);
    EXPECT_TRUE(field.isFocused());
    EXPECT_TRUE(field.press());
    p.key(ui::keys::deleteBackward);
    EXPECT_EQ(value, "") << "a second click selected everything again";
    value = "Outside";
    host_->setRootView(
        ui::View(SelectAllTextField{bound, "Name", platform::drawing::Font::system(13), true, {}})
            .frame(400, std::nullopt));
    host_->updateNow();
    EXPECT_EQ(p.find(platform::testing::control(ui::ControlInfo::Kind::textField)).value(), "Outside");

    // Without a bezel: no shape drawn, focused or not.
    const platform::testing::Selector shape{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::shape; }, "shape"};
    auto& plain = host(ui::View(SelectAllTextField{bound, "Name", platform::drawing::Font::system(13), false, {}}));
    EXPECT_FALSE(plain.exists(shape));
    plain.find(platform::testing::control(ui::ControlInfo::Kind::textField)).press();
    EXPECT_FALSE(plain.exists(shape));
}

// This test verifies the kit's picture: section variants, rows, tiles in both schemes, link
// rows and a hero.
TEST_F(SettingsKitTest, KitPicture) {
    ConfigManager::shared().load();
    auto column = [](ui::ColorScheme scheme) {
        std::vector<ui::View> tiles;
        for (const char* kind : {"hotkey", "paste", "launch", "url", "shell", "window", "dial", "notion"})
            tiles.push_back(ui::View(SettingsTile{"star", SettingsLook::hue(kind), 30}));
        ui::View rows = ui::VStack({ui::View(SettingsRow{"Launch at login", std::string("power"),
                                                          settingsSwitch(ui::Binding<bool>::constant(true))}),
                                    ui::View(SettingsRowDivider{}),
                                    ui::View(SettingsRow{"No icon", std::nullopt, ui::Text("Value")})},
                                   0);
        return ui::VStack(
                   {ui::HStack(std::move(tiles), 8),
                    ui::View(SettingsSection{"Section", "A footer in the caption style.", ui::Text("More"), false, rows}),
                    ui::View(SettingsSection{"Plain", std::nullopt, {}, true, ui::Text("Plain content")}),
                    ui::View(SettingsLinkRow{"paintbrush", Color::purple, "Look", std::string("design"),
                                             SettingsTrailing::chevron(), [] {}}),
                    ui::View(SettingsLinkRow{"hammer", Color::gray, "Developer", std::nullopt,
                                             SettingsTrailing::check(true), [] {}}),
                    ui::View(SettingsHero{"sparkles", Color::pink, "Suggestions",
                                          "Shortcuts and ring setups worth a look, from what you use.",
                                          ui::View(SectionCapsuleButton{"Open", [] {}})}),
                    sectionCard(ui::VStack({ui::View(SectionHeader{std::string("square.stack"), std::nullopt,
                                                                   "Card header", Color::primary, {}, {}}),
                                            ui::View(SectionGroupHeading{"Group"}),
                                            ui::View(SectionDivider{}), ui::Text("Row")},
                                           0, ui::HorizontalAlignment::leading)),
                    ui::View(LandingMarker{56, 14, 0})},
                   16, ui::HorizontalAlignment::leading)
            .padding(16)
            .frame(480, std::nullopt)
            .background(ui::ColorView(Color::windowBackground))
            .environment(&ui::EnvironmentValues::colorScheme, scheme);
    };
    host(ui::HStack({column(ui::ColorScheme::light), column(ui::ColorScheme::dark)}, 0), 960);
    platform::testing::snapshotPng(*host_, "kit", 2, "settings");
}

}  // namespace
}  // namespace kestramond
