#include <cmath>

#include "Kestramond/settings/DesignSection.h"
#include "Kestramond/settings/KestramondPreview.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using testing::SettingsFixture;
namespace ui = platform::ui;

class SettingsLookTest : public SettingsFixture {
protected:
    void TearDown() override {
        RingMetrics::fixedSlotTable.reset();
        RingMetrics::fixedSlotSpacingN = 8;
        SettingsFixture::TearDown();
    }
    SettingsView& lookTab() {
        SettingsView& v = hostView();
        v.selectedTab = SettingsTab::appearance;
        v.changed();
        update();
        return v;
    }
    std::vector<std::string> names(const SettingsView& v) {
        std::vector<std::string> out;
        for (const auto& p : v.designProfiles) out.push_back(p.name);
        return out;
    }
};

// This test verifies adding and removing profiles: a copy of the active one named after the
// count is added and chosen; removing the chosen one chooses the next (or the last); the only
// profile cannot be removed, and the minus button is disabled then.
TEST_F(SettingsLookTest, AddingAndRemovingProfiles) {
    load();
    SettingsView& v = lookTab();
    auto& p = probe();
    EXPECT_TRUE(p.find(tag("profile.remove")).isDisabled());
    v.designProfiles[0].appearance.pillSize = 70;
    EXPECT_TRUE(p.find(tag("profile.add")).press());
    update();
    EXPECT_EQ(names(v), (std::vector<std::string>{"Default", "Profile 2"}));
    EXPECT_EQ(v.activeProfileIndex, 1);
    EXPECT_EQ(v.designProfiles[1].appearance.pillSize, 70);
    EXPECT_FALSE(p.find(tag("profile.remove")).isDisabled());
    EXPECT_EQ(live().designProfiles.size(), 2u) << "the automatic save stored it";

    v.addProfile();  // Profile 3
    v.activeProfileIndex = 1;
    v.removeProfile();
    EXPECT_EQ(names(v), (std::vector<std::string>{"Default", "Profile 3"}));
    EXPECT_EQ(v.activeProfileIndex, 1) << "the one after the removed profile";
    v.addProfile();
    EXPECT_EQ(names(v).back(), "Profile 3") << "named after the count; names may repeat";
    v.activeProfileIndex = 2;
    v.removeProfile();
    EXPECT_EQ(v.activeProfileIndex, 1) << "the last, once past the end";
    v.removeProfile();
    v.removeProfile();
    EXPECT_EQ(v.designProfiles.size(), 1u);
    update();
    EXPECT_EQ(live().designProfiles.size(), 1u);
}

// This test verifies the profile row: a chip per profile chooses it, and the name field edits
// the active profile's name as it is typed, an empty name included.
TEST_F(SettingsLookTest, ChipsAndTheNameField) {
    load();
    SettingsView& v = lookTab();
    v.addProfile();
    update();
    auto& p = probe();
    EXPECT_TRUE(p.find(tag("profile.chip.0")).press());
    update();
    EXPECT_EQ(v.activeProfileIndex, 0);
    EXPECT_EQ(p.find(tag("profile.chip.0")).find(text("Default")).font().weight,
              platform::drawing::FontWeight::semibold);
    p.find(tag("profile.name")).find(platform::testing::control(ui::ControlInfo::Kind::textField))
        .type("Work");
    update();
    EXPECT_EQ(v.designProfiles[0].name, "Work");
    EXPECT_EQ(live().designProfiles[0].name, "Work");
    auto field = p.find(tag("profile.name")).find(platform::testing::control(ui::ControlInfo::Kind::textField));
    EXPECT_TRUE(field.press()) << "a click selects the whole name";
    p.key(ui::keys::deleteBackward);
    update();
    EXPECT_EQ(v.designProfiles[0].name, "");
}

// This test verifies the made-up pills: clamped to 1…24, each from its row of the table of 16,
// without an action kind.
TEST_F(SettingsLookTest, MadeUpPills) {
    EXPECT_EQ(SettingsView::makeSyntheticSlices(0).size(), 1u);
    EXPECT_EQ(SettingsView::makeSyntheticSlices(30).size(), 24u);
    const auto seventeen = SettingsView::makeSyntheticSlices(17);
    ASSERT_EQ(seventeen.size(), 17u);
    EXPECT_EQ(seventeen[16].label, "Copy");
    EXPECT_EQ(seventeen[16].icon, "star");
    EXPECT_EQ(seventeen[15].label, "Settings");
    EXPECT_EQ(seventeen[15].icon, "gear");
    EXPECT_NE(seventeen[0].id, seventeen[16].id);
    EXPECT_FALSE(seventeen[3].actionType.has_value());
    EXPECT_TRUE(seventeen[3].hotkey.empty());
}

// This test verifies the preview's scale: the mini ring only shrinks to fit its box, the orbit
// widened for many pills (or spaced for the live ring's fixed seats when the counts agree).
TEST_F(SettingsLookTest, ThePreviewScaleFitsTheBox) {
    struct Case {
        const char* name;
        int pills;
        double height;
        std::optional<int> fixedTable;  // length of the live ring's fixed seat table
        double scale;
    } cases[] = {
        {"six pills fit", 6, 340, {}, 1},
        {"sixteen widen the orbit", 16, 340, {}, 328 / ((22 + 52 / (2 * std::sin(M_PI / 16))) * 2 + 20)},
        {"a low box", 6, 200, {}, 188.0 / 264},
        {"one pill never widens", 1, 200, {}, 188.0 / 264},
        {"sixteen spaced as eight fixed seats fit", 16, 340, 16, 1},
        {"a table of another length", 16, 340, 8, 328 / ((22 + 52 / (2 * std::sin(M_PI / 16))) * 2 + 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KestramondModel model;
        AppearanceConfig look;
        look.pillSize = 44;
        look.orbitRadius = 100;
        model.appearance = look;
        model.slices = SettingsView::makeSyntheticSlices(c.pills);
        if (c.fixedTable) RingMetrics::fixedSlotTable = std::vector<int>(static_cast<std::size_t>(*c.fixedTable), 0);
        EXPECT_NEAR(SettingsView::previewScale(model, c.height), c.scale, 1e-9);
        RingMetrics::fixedSlotTable.reset();
    }
    // The Part's figures: 16 pills widen the orbit to about 133.27 and draw at about 0.992.
    KestramondModel model;
    AppearanceConfig look;
    look.pillSize = 44;
    look.orbitRadius = 100;
    model.appearance = look;
    model.slices = SettingsView::makeSyntheticSlices(16);
    EXPECT_NEAR(KestramondPreview{&model}.orbitRadius(), 133.27, 0.01);
    EXPECT_NEAR(SettingsView::previewScale(model, 340), 0.992, 0.001);
}

// This test verifies the preview's geometry: the orbit and the square's side, the pills' places
// from the top clockwise, a folder drawn as a circle, the hub over the pills.
TEST_F(SettingsLookTest, TheMiniRingsGeometry) {
    KestramondModel model;
    model.appearance = AppearanceConfig{};  // pill 62, orbit 108
    KestramondPreview preview{&model};
    EXPECT_EQ(preview.side(), 2 * (108 + 31) + 20.0) << "no pills: only the hub";
    model.slices = SettingsView::makeSyntheticSlices(1);
    EXPECT_NEAR(preview.pillCenter(0).x, preview.side() / 2, 1e-9);
    EXPECT_NEAR(preview.pillCenter(0).y, preview.side() / 2 - 108, 1e-9);
    model.slices = SettingsView::makeSyntheticSlices(6);
    EXPECT_EQ(preview.orbitRadius(), 108);
    EXPECT_EQ(preview.side(), 298);
    model.slices = SettingsView::makeSyntheticSlices(12);
    EXPECT_NEAR(preview.orbitRadius(), 70 / (2 * std::sin(M_PI / 12)), 1e-9);
    EXPECT_NEAR(preview.side(), 352.46, 0.01);
    model.slices = SettingsView::makeSyntheticSlices(4);
    const double s = preview.side(), r = preview.orbitRadius();
    const platform::Point places[] = {{s / 2, s / 2 - r}, {s / 2 + r, s / 2}, {s / 2, s / 2 + r}, {s / 2 - r, s / 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(preview.pillCenter(i).x, places[i].x, 1e-9) << i;
        EXPECT_NEAR(preview.pillCenter(i).y, places[i].y, 1e-9) << i;
    }
    EXPECT_TRUE(preview.pillView(4).isEmpty());
    EXPECT_EQ(preview.hubIcon(), "globe");
    model.menuKind = RingKind::window;
    EXPECT_EQ(preview.hubIcon(), "macwindow");
    model.menuKind = RingKind::universal;
    model.layerAppBundleId = std::string("com.apple.Safari");
    EXPECT_EQ(preview.hubIcon(), "scope");
}

// This test verifies the design section: each slider value is written and followed by one
// change call; the backdrop rows show only while the backdrop is on and keep their values;
// percentages show and store as such; "Reset to defaults" writes the whole default look.
TEST_F(SettingsLookTest, TheDesignSectionsSlidersSwitchesAndReset) {
    AppearanceConfig look;
    look.backdropTint = -0.35;
    look.veilBlurRadius = 12;
    int changes = 0, writes = 0;
    ui::Binding<AppearanceConfig> bound{[&] { return look; }, [&](AppearanceConfig a) {
                                            look = a;
                                            ++writes;
                                        }};
    ui::HostingView host(ui::View(DesignSection{bound, [&] { ++changes; }}));
    host.setFrame({0, 0, 600, 700});
    host.updateNow();
    Probe p(host);
    auto redraw = [&] {
        host.setRootView(ui::View(DesignSection{bound, [&] { ++changes; }}));
        host.updateNow();
    };
    p.find(tag("slider.Pill size")).find(platform::testing::control(ui::ControlInfo::Kind::slider)).setValue(70);
    redraw();
    EXPECT_EQ(look.pillSize, 70);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(changes, writes) << "one change call after each value written";
    EXPECT_TRUE(p.exists(text("70")));
    EXPECT_TRUE(p.exists(text("-35"))) << "the tint in percent";
    EXPECT_TRUE(p.exists(text("100"))) << "the blur strength in percent";
    p.find(tag("slider.Backdrop tint")).find(platform::testing::control(ui::ControlInfo::Kind::slider)).setValue(-100);
    EXPECT_EQ(look.backdropTint, -1);

    look.backdropEnabled = false;
    redraw();
    EXPECT_FALSE(p.exists(tag("slider.Backdrop blur")));
    EXPECT_EQ(p.findAll(platform::testing::control(ui::ControlInfo::Kind::slider)).size(), 6u);
    EXPECT_EQ(p.findAll(platform::testing::control(ui::ControlInfo::Kind::toggle)).size(), 2u);

    changes = 0;
    EXPECT_TRUE(p.find(text("Reset to defaults")).press());
    EXPECT_EQ(look, AppearanceConfig{});
    EXPECT_EQ(changes, 1);
}

// This test verifies the Look tab end to end: a slider step saves `config.json` once (the
// profile changed), the card icon style saves at once, the preview count only redraws the
// preview; and the preview follows the active profile.
TEST_F(SettingsLookTest, TheLookTabSavesEachEditOnce) {
    load();
    SettingsView& v = lookTab();
    auto& p = probe();
    EXPECT_EQ(v.previewModel().slices().size(), 6u) << "the preview filled itself when shown";
    p.find(tag("slider.Pill size")).find(platform::testing::control(ui::ControlInfo::Kind::slider)).setValue(80);
    update();
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(live().appearance.pillSize, 80);
    EXPECT_EQ(v.previewModel().appearance().pillSize, 80);

    p.find(tag("preview.count")).find(platform::testing::control(ui::ControlInfo::Kind::slider)).setValue(9);
    update();
    EXPECT_EQ(writes(), 1u) << "the preview count is never stored";
    EXPECT_EQ(v.previewModel().slices().size(), 9u);
    EXPECT_TRUE(p.exists(text("9")));

    p.find(platform::testing::control(ui::ControlInfo::Kind::picker)).select("glass");
    update();
    EXPECT_EQ(live().sliceCardIconStyle, SliceCardIconStyle::glass);
    EXPECT_EQ(writes(), 2u);

    v.addProfile();
    v.designProfiles[1].appearance.pillSize = 50;
    v.changed();
    update();
    EXPECT_EQ(v.previewModel().appearance().pillSize, 50);
}

// This test verifies the Look tab's picture at its full height, the preview at its foot.
TEST_F(SettingsLookTest, LookTabPicture) {
    load();
    SettingsView& v = lookTab();
    v.addProfile();
    update();
    host().setFrame({0, 0, 1080, 1480});
    update();
    platform::testing::snapshotPng(host(), "look-full", 2, "settings");
}

// This test verifies the preview's pictures at 6 and 16 pills.
TEST_F(SettingsLookTest, PreviewPictures) {
    load();
    for (int count : {6, 16}) {
        KestramondModel model;
        model.appearance = AppearanceConfig{};
        auto pills = SettingsView::makeSyntheticSlices(count);
        pills[2].actionType = std::string("submenu");  // a folder: a circle
        pills[4].tint = std::string("#E8A33D");
        model.slices = pills;
        ui::HostingView host(ui::View(KestramondPreview{&model}));
        host.updateNow();
        platform::testing::snapshotPng(host, "preview-" + std::to_string(count), 2, "settings");
    }
}

}  // namespace
}  // namespace kestramond
