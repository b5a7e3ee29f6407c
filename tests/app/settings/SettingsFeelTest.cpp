#include "Kestramond/settings/NavigationPresetCard.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::tag;
using platform::testing::text;
using testing::componentOf;
using testing::SettingsFixture;
using Keys = std::vector<std::string>;

NavigationProfile feelPreset(std::string name, TriggerMode mode = TriggerMode::toggle,
                             NavScheme scheme = NavScheme::arrows,
                             MenuPosition position = MenuPosition::cursor) {
    return {platform::Uuid::random(), std::move(name), scheme, mode, position, false, 0};
}

class SettingsFeelTest : public SettingsFixture {
protected:
    // A configuration holding `presets`, the first active and loaded into the rows.
    void loadPresets(std::vector<NavigationProfile> presets, int active = 0) {
        RadialConfig c;
        const NavigationProfile& a = presets[static_cast<std::size_t>(active)];
        c.navScheme = a.navScheme;
        c.triggerMode = a.triggerMode;
        c.menuPosition = a.menuPosition;
        c.pinToMainDisplay = a.pinToMainDisplay;
        c.autoDismissTimeout = a.autoDismissTimeout;
        c.navigationProfiles = std::move(presets);
        c.activeNavigationProfileIndex = active;
        load(c);
    }
    SettingsView& feel() { return showTab(SettingsTab::behavior, 3000); }
    std::vector<std::string> names(const SettingsView& v) {
        std::vector<std::string> out;
        for (const auto& p : v.navigationProfiles) out.push_back(p.name);
        return out;
    }
    // The active preset in config.json holds the five row values of the view.
    void expectActiveSaved(const SettingsView& v, const char* when) {
        const RadialConfig& c = live();
        ASSERT_LT(c.activeNavigationProfileIndex, static_cast<std::int64_t>(c.navigationProfiles.size())) << when;
        const NavigationProfile& p = c.navigationProfiles[static_cast<std::size_t>(c.activeNavigationProfileIndex)];
        EXPECT_EQ(c.activeNavigationProfileIndex, v.activeNavigationProfileIndex) << when;
        EXPECT_EQ(p.name, v.navigationProfiles[static_cast<std::size_t>(v.activeNavigationProfileIndex)].name) << when;
        EXPECT_EQ(p.navScheme, v.navScheme) << when;
        EXPECT_EQ(p.triggerMode, v.triggerMode) << when;
        EXPECT_EQ(p.menuPosition, v.menuPosition) << when;
        EXPECT_EQ(p.pinToMainDisplay, v.pinToMainDisplay) << when;
        EXPECT_EQ(p.autoDismissTimeout, v.autoDismissTimeout) << when;
        EXPECT_EQ(c.navScheme, v.navScheme) << when;
        EXPECT_EQ(c.triggerMode, v.triggerMode) << when;
        EXPECT_EQ(c.menuPosition, v.menuPosition) << when;
    }
};

// This test verifies what each change on the Feel tab stores: the preset-backed rows copy the
// five values into the active preset, the others do not; the confirmation fields save through
// their watcher; Arm reach saves by itself; At cursor turns the pin off first.
TEST_F(SettingsFeelTest, EachChangeIsStoredAtOnce) {
    NavigationProfile centred = feelPreset("Default", TriggerMode::toggle, NavScheme::arrows,
                                           MenuPosition::screenCenter);
    centred.pinToMainDisplay = true;
    loadPresets({centred});
    SettingsView& v = feel();
    EXPECT_EQ(writes(), 0u) << "showing the tab saves nothing";
    auto& p = probe();
    struct Case {
        const char* what;
        std::function<void()> change;
        Keys keys;
    } cases[] = {
        {"submenu style", [&] { set(&SettingsView::submenuStyle, std::string("satellite")); }, {"submenuStyle"}},
        {"selection", [&] { p.find(tag("nav.selection")).select("wedge"); update(); }, {"selectionStyle"}},
        {"speed", [&] { p.find(tag("nav.speed")).select("slow"); update(); }, {"submenuAutoOpenSpeed"}},
        {"keys", [&] { p.find(tag("nav.keys")).select("wasd"); update(); }, {"navScheme", "navigationProfiles"}},
        {"mode", [&] { p.find(tag("nav.mode")).select("smart"); update(); },
         {"navigationProfiles", "triggerMode"}},
        {"auto-dismiss", [&] { set(&SettingsView::autoDismissTimeout, 2.5); },
         {"autoDismissTimeout", "navigationProfiles"}},
        {"arm reach", [&] { p.find(tag("nav.armReach")).setValue(475); update(); }, {"armReach"}},
        {"confirmation", [&] { set(&SettingsView::confirmStyle, ConfirmStyle::hold); }, {"confirmStyle"}},
        {"at cursor", [&] { p.find(tag("nav.position")).select("cursor"); update(); },
         {"menuPosition", "navigationProfiles", "pinToMainDisplay"}},
    };
    for (auto& c : cases) {
        c.change();
        EXPECT_EQ(changedKeys(), c.keys) << c.what;
        expectActiveSaved(v, c.what);
    }
    EXPECT_FALSE(v.pinToMainDisplay);
    EXPECT_FALSE(live().navigationProfiles[0].pinToMainDisplay);
    EXPECT_EQ(live().armReach, 475);
    EXPECT_EQ(p.find(tag("nav.armReachValue")).text(), "475pt");
}

// This test verifies the rows' own rules: "On hover" picks medium only from click-only; the
// Speed row and its picker; the value labels; the pin switch and its help; the selection
// caption.
TEST_F(SettingsFeelTest, TheNavigationRows) {
    loadPresets({feelPreset("Default")});
    SettingsView& v = feel();
    auto& p = probe();
    set(&SettingsView::submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::slow);
    p.find(tag("nav.submenuOpens")).select("manual");
    update();
    EXPECT_EQ(v.submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::manual);
    EXPECT_FALSE(p.exists(tag("nav.speedRow")));
    EXPECT_EQ(p.find(tag("nav.submenuOpens")).value(), "manual");
    p.find(tag("nav.submenuOpens")).select("auto");
    update();
    EXPECT_EQ(v.submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::medium);
    EXPECT_EQ(p.find(tag("nav.speed")).value(), "medium");
    EXPECT_EQ(p.find(tag("nav.speed")).control()->optionTags, (std::vector<std::string>{"fast", "medium", "slow"}));
    set(&SettingsView::submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::fast);
    p.find(tag("nav.submenuOpens")).select("auto");
    update();
    EXPECT_EQ(v.submenuAutoOpenSpeed, SubmenuAutoOpenSpeed::fast);

    for (auto [value, shown] : std::vector<std::pair<double, std::string>>{{0, "Never"}, {0.5, "0.5s"}, {15, "15.0s"}}) {
        set(&SettingsView::autoDismissTimeout, value);
        EXPECT_EQ(p.find(tag("nav.autoDismissValue")).text(), shown);
    }
    for (auto [value, shown] : std::vector<std::pair<double, std::string>>{{100, "150pt"}, {900, "800pt"}}) {
        p.find(tag("nav.armReach")).setValue(value);
        update();
        EXPECT_EQ(p.find(tag("nav.armReachValue")).text(), shown);
    }

    set(&SettingsView::pinToMainDisplay, true);
    set(&SettingsView::menuPosition, MenuPosition::screenCenter);
    EXPECT_FALSE(p.find(tag("nav.pin")).isDisabled());
    set(&SettingsView::menuPosition, MenuPosition::cursor);
    EXPECT_FALSE(v.pinToMainDisplay) << "At cursor turns the pin off";
    v.pinToMainDisplay = true;  // a stored value the switch cannot change now
    v.changed();
    update();
    EXPECT_TRUE(p.find(tag("nav.pin")).isDisabled());
    EXPECT_TRUE(v.pinToMainDisplay);

    EXPECT_TRUE(p.exists(text("Cursor must land directly on the pill")));
    set(&SettingsView::selectionStyle, SelectionStyle::wedge);
    EXPECT_TRUE(p.exists(text("Aim near pills; flick past them in their direction")));
}

// This test verifies the cards' summaries and the unique names.
TEST(SettingsPresetNames, SummariesAndUniqueNames) {
    EXPECT_EQ(SettingsView::navigationPresetSummary(feelPreset("A")), "Tap to toggle · Arrow keys · At cursor");
    EXPECT_EQ(SettingsView::navigationPresetSummary(
                  feelPreset("B", TriggerMode::hold, NavScheme::hjkl, MenuPosition::screenCenter)),
              "Hold & release to select · HJKL (vim) · Screen center");
    EXPECT_EQ(SettingsView::carouselPage(190, 400), 0);
    EXPECT_EQ(SettingsView::carouselPage(210, 400), 1);
    EXPECT_EQ(SettingsView::carouselPage(-40, 400), 0);
    EXPECT_EQ(SettingsView::carouselPage(5, 0), 5) << "the width is at least 1";
}

// This test verifies new, duplicate and the names they take; each new preset is active, in the
// file, and the strip scrolls to a new preset (not to a duplicate).
TEST_F(SettingsFeelTest, NewAndDuplicate) {
    loadPresets({feelPreset("Preset 1"), feelPreset("Preset 3")});
    SettingsView& v = feel();
    auto& p = probe();
    p.find(tag("preset.dot.1")).press();  // the New preset card is off the strip's end
    update();
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::kNewPresetCardID);
    EXPECT_TRUE(p.find(tag("preset.new")).press());
    update();
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::kNewPresetCardID) << "the scroll waits a moment";
    advance(0.06);
    update();
    EXPECT_EQ(names(v), (std::vector<std::string>{"Preset 1", "Preset 3", "Preset 3 (2)"}));
    EXPECT_EQ(v.activeNavigationProfileIndex, 2);
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::presetCardID(v.navigationProfiles[2].id));
    expectActiveSaved(v, "new");
    EXPECT_EQ(live().navigationProfiles.size(), 3u);

    loadPresets({feelPreset("Fast")});
    SettingsView& w = feel();
    w.duplicateNavigationPreset();
    update();
    w.applyNavigationPreset(0);
    w.duplicateNavigationPreset();
    update();
    w.duplicateNavigationPreset();  // of "Fast copy (2)"
    update();
    EXPECT_EQ(names(w), (std::vector<std::string>{"Fast", "Fast copy", "Fast copy (2)", "Fast copy (2) copy"}));
    EXPECT_EQ(w.activeNavigationProfileIndex, 3);
    EXPECT_EQ(w.navCarouselScrollID, std::nullopt) << "a duplicate does not scroll";
    expectActiveSaved(w, "duplicate");
}

// This test verifies renaming through the dialog: Save stores the trimmed name (the section's
// title and footer follow), a blank keeps the old name, Cancel empties the field, and names may
// repeat.
TEST_F(SettingsFeelTest, RenamingThroughTheDialog) {
    loadPresets({feelPreset("Default"), feelPreset("Other")});
    SettingsView& v = feel();
    auto& p = probe();
    const auto rename = [&](const std::string& typed, const char* button) {
        p.find(tag("preset.activeMenu")).press();
        update();
        p.find(text("Rename…")).press();
        update();
        EXPECT_EQ(p.find(tag("rename.field")).value(), v.navigationProfiles[0].name);
        p.find(tag("rename.field")).control()->text.set(typed);  // as typed, key by key
        p.find(tag(std::string("alert ") + button)).press();
        update();
    };
    rename("  Work \n", "Save");
    EXPECT_EQ(v.navigationProfiles[0].name, "Work");
    EXPECT_FALSE(v.renamingNavProfileID);
    EXPECT_FALSE(p.exists(tag("rename.field"))) << "the dialog closed";
    EXPECT_EQ(live().navigationProfiles[0].name, "Work");
    EXPECT_TRUE(p.exists(text("These settings are saved into the \"Work\" preset. Switch presets in the carousel above.")));
    rename("   ", "Save");
    EXPECT_EQ(v.navigationProfiles[0].name, "Work");
    rename("Gone", "Cancel");
    EXPECT_EQ(v.navigationProfiles[0].name, "Work");
    EXPECT_EQ(v.renamingNavProfileName, "");
    rename("Other", "Save");
    EXPECT_EQ(names(v), (std::vector<std::string>{"Other", "Other"}));
}

// This test verifies the card's menu: Rename… and Duplicate on a card that is not active make
// its preset active and load it into the rows first; a tap on the active card saves nothing.
TEST_F(SettingsFeelTest, TheCardMenuActsOnItsPreset) {
    loadPresets({feelPreset("A"), feelPreset("B", TriggerMode::hold, NavScheme::wasd)});
    SettingsView& v = feel();
    auto& p = probe();
    const auto card = [&](int i) { return p.find(tag("preset.card." + std::to_string(i))); };
    card(0).press();
    update();
    EXPECT_EQ(writes(), 0u) << "re-applying the active preset changes nothing";
    componentOf<NavigationPresetCard>(card(1)).onDuplicate();
    update();
    EXPECT_EQ(names(v), (std::vector<std::string>{"A", "B", "B copy"}));
    EXPECT_EQ(v.triggerMode, TriggerMode::hold) << "B's settings fill the rows";
    EXPECT_EQ(v.navScheme, NavScheme::wasd);
    componentOf<NavigationPresetCard>(card(0)).onRename();
    update();
    EXPECT_EQ(v.activeNavigationProfileIndex, 0);
    EXPECT_EQ(v.renamingNavProfileName, "A");
    EXPECT_EQ(v.triggerMode, TriggerMode::toggle);
    expectActiveSaved(v, "rename from a card");
}

// This test verifies both deletes: from a card the preceding preset becomes active and the
// strip scrolls to it; from the menu the next one does and the strip stays; one preset offers
// no Delete anywhere.
TEST_F(SettingsFeelTest, DeletingFromACardAndFromTheMenu) {
    const auto four = [] {
        return std::vector<NavigationProfile>{feelPreset("A"), feelPreset("B", TriggerMode::hold),
                                              feelPreset("C", TriggerMode::smart), feelPreset("D")};
    };
    loadPresets(four(), 2);
    SettingsView& v = feel();
    auto& p = probe();
    componentOf<NavigationPresetCard>(p.find(tag("preset.card.2"))).onDelete();
    update();
    EXPECT_EQ(names(v), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(v.activeNavigationProfileIndex, 1);
    EXPECT_EQ(v.triggerMode, TriggerMode::hold);
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::presetCardID(v.navigationProfiles[1].id));
    expectActiveSaved(v, "card delete");

    loadPresets(four(), 2);
    SettingsView& w = feel();
    p.find(tag("preset.activeMenu")).press();
    update();
    p.find(text("Delete")).press();
    update();
    EXPECT_EQ(names(w), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(w.activeNavigationProfileIndex, 2) << "D, now at C's place";
    EXPECT_EQ(w.navCarouselScrollID, std::nullopt);
    expectActiveSaved(w, "menu delete");

    // The first, active, from its card; then one before the active.
    loadPresets(four(), 0);
    SettingsView& x = feel();
    x.deleteNavigationPreset(0);
    update();
    EXPECT_EQ(x.activeNavigationProfileIndex, 0);
    EXPECT_EQ(x.navigationProfiles[0].name, "B");
    x.applyNavigationPreset(2);
    x.deleteNavigationPreset(0);
    update();
    EXPECT_EQ(names(x), (std::vector<std::string>{"C", "D"}));
    EXPECT_EQ(x.navigationProfiles[static_cast<std::size_t>(x.activeNavigationProfileIndex)].name, "D");
    expectActiveSaved(x, "before the active");

    loadPresets({feelPreset("Only")});
    SettingsView& y = feel();
    EXPECT_FALSE(componentOf<NavigationPresetCard>(p.find(tag("preset.card.0"))).onDelete);
    y.deleteNavigationPreset();
    y.deleteNavigationPreset(0);
    EXPECT_EQ(y.navigationProfiles.size(), 1u);
    p.find(tag("preset.activeMenu")).press();
    update();
    EXPECT_FALSE(p.exists(text("Delete")));
    EXPECT_TRUE(p.exists(text("Duplicate")));
}

// This test verifies the pages and dots: one preset gives one disabled dot with no help; two
// give two pages whose second dot scrolls to the New preset card; scrolling by hand reports the
// card at the leading edge and the page.
TEST_F(SettingsFeelTest, PagesDotsAndScrolling) {
    loadPresets({feelPreset("Only")});
    feel();
    auto& p = probe();
    EXPECT_EQ(p.findAll(tag("preset.dot.0")).size(), 1u);
    EXPECT_FALSE(p.exists(tag("preset.dot.1")));
    EXPECT_TRUE(p.find(tag("preset.dot.0")).isDisabled());

    loadPresets({feelPreset("A"), feelPreset("B"), feelPreset("C"), feelPreset("D")});
    SettingsView& v = feel();
    EXPECT_EQ(v.navigationPresetPageCount(), 3);
    EXPECT_EQ(v.navCardID(1), SettingsView::presetCardID(v.navigationProfiles[2].id));
    EXPECT_EQ(v.navCardID(2), SettingsView::kNewPresetCardID);
    EXPECT_FALSE(p.find(tag("preset.dot.1")).isDisabled());
    p.find(tag("preset.dot.2")).press();
    update();
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::kNewPresetCardID);
    EXPECT_EQ(v.currentCarouselPage(), 2) << "the strip scrolled to the last page";
    const platform::Rect strip = p.find(tag("preset.carousel")).frame();
    const platform::Rect last = p.find(tag("preset.new")).frame();
    EXPECT_NEAR(last.maxX(), strip.maxX(), 0.5) << "as far as the strip goes";

    p.find(tag("preset.dot.0")).press();
    update();
    EXPECT_EQ(v.currentCarouselPage(), 0);
    const double card = (strip.width() - 8) / 2;
    const platform::Point overCard{strip.minX() + 20, strip.midY()};  // not the gap between cards
    EXPECT_TRUE(host().scrollWheel(overCard, card + 8 + 3, 0));
    update();
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::presetCardID(v.navigationProfiles[1].id));
    EXPECT_EQ(v.navCarouselPage, 1) << "past half the width";
    EXPECT_TRUE(host().scrollWheel(overCard, -card, 0));
    update();
    EXPECT_EQ(v.navCarouselPage, 0);
    EXPECT_EQ(v.navCarouselScrollID, SettingsView::presetCardID(v.navigationProfiles[0].id));
    EXPECT_EQ(writes(), 0u) << "scrolling saves nothing";
}

// This test verifies the block without an active preset: the caption, carousel and dots only.
TEST_F(SettingsFeelTest, NoActivePresetHidesTheRows) {
    loadPresets({feelPreset("A")});
    SettingsView& v = feel();
    EXPECT_TRUE(probe().exists(tag("nav.section")));
    v.activeNavigationProfileIndex = 5;
    v.changed();
    update();
    EXPECT_FALSE(probe().exists(tag("nav.section")));
    EXPECT_TRUE(probe().exists(text("Navigation presets")));
    EXPECT_TRUE(probe().exists(tag("preset.dots")));
}

// This test verifies the Feel tab's pictures: in the window, at full height, and with the
// rename dialog up.
TEST_F(SettingsFeelTest, FeelTabPictures) {
    NavigationProfile work = feelPreset("Work", TriggerMode::hold, NavScheme::wasd, MenuPosition::screenCenter);
    work.pinToMainDisplay = true;
    work.autoDismissTimeout = 4;
    loadPresets({feelPreset("Default"), work, feelPreset("Gaming", TriggerMode::smart, NavScheme::ijkl)}, 1);
    showTab(SettingsTab::behavior);
    platform::testing::snapshotPng(host(), "feel", 2, "settings");
    showTab(SettingsTab::behavior, 2300);
    platform::testing::snapshotPng(host(), "feel-full", 2, "settings");
    showTab(SettingsTab::behavior).startRenameNavigationPreset();
    update();
    platform::testing::snapshotPng(host(), "feel-rename", 2, "settings");
}

}  // namespace
}  // namespace kestramond
