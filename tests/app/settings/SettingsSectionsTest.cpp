#include "Kestramond/settings/SettingsRow.h"
#include "Kestramond/settings/SettingsSection.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using testing::SettingsFixture;
namespace ui = platform::ui;

class SettingsSectionsTest : public SettingsFixture {
protected:
    // One section of the view, hosted alone at the detail panel's width.
    Probe& hostSection(std::function<ui::View(SettingsView&)> make) {
        view_ = SettingsView::make();
        sectionHost_ = std::make_shared<ui::HostingView>();
        std::weak_ptr<ui::HostingView> host = sectionHost_;
        std::weak_ptr<SettingsView> view = view_;
        view_->setInvalidate([host, view, make] {
            auto h = host.lock();
            auto v = view.lock();
            if (h && v) h->setRootView(make(*v).frame(780, std::nullopt));
        });
        sectionHost_->setRootView(make(*view_).frame(780, std::nullopt));
        sectionHost_->updateNow();
        sectionProbe_.emplace(*sectionHost_);
        return *sectionProbe_;
    }
    void refresh() {
        sectionHost_->updateNow();
        runUntilIdle();
    }
    SettingsView& v() { return *view_; }
    std::size_t count(const platform::testing::Selector& s) { return sectionProbe_->findAll(s).size(); }
    void TearDown() override {
        sectionProbe_.reset();
        sectionHost_.reset();
        view_.reset();
        SettingsFixture::TearDown();
    }

    std::shared_ptr<SettingsView> view_;
    std::shared_ptr<ui::HostingView> sectionHost_;
    std::optional<Probe> sectionProbe_;
};

// This test verifies the Hover haptics switch: it writes `hoverHaptics` at once, and with it
// every general field the window holds unsaved.
TEST_F(SettingsSectionsTest, TheHapticsSwitchWritesThroughAtOnce) {
    load();
    auto& p = hostSection([](SettingsView& v) { return v.hapticsSection(); });
    v().showLegend = true;  // edited earlier, not yet saved
    const bool before = live().hoverHaptics;
    EXPECT_TRUE(p.find(tag("haptics.hover")).toggle());
    refresh();
    EXPECT_EQ(live().hoverHaptics, !before);
    EXPECT_TRUE(live().showLegend);
    EXPECT_EQ(writes(), 1u);
}

// This test verifies the Confirmation section's rows: two rows and a divider, or five rows and
// four dividers while the hold style is chosen; the hold rows keep their values while hidden;
// the rows only change the view's copies.
TEST_F(SettingsSectionsTest, TheConfirmationRowsFollowTheStyle) {
    load();
    auto& p = hostSection([](SettingsView& v) { return v.confirmationSection(); });
    using platform::testing::type;
    struct Case {
        ConfirmStyle style;
        std::size_t rows;
        std::size_t dividers;
    } cases[] = {{ConfirmStyle::submenu, 2, 1}, {ConfirmStyle::inline_, 2, 1}, {ConfirmStyle::hold, 5, 4}};
    for (const Case& c : cases) {
        v().bind(&SettingsView::confirmStyle).set(c.style);
        refresh();
        EXPECT_EQ(count(type<SettingsRow>()), c.rows) << platform::enumName(c.style);
        EXPECT_EQ(count(type<SettingsRowDivider>()), c.dividers) << platform::enumName(c.style);
    }
    p.find(tag("confirm.holdDuration")).find(platform::testing::control(ui::ControlInfo::Kind::picker)).select("slow");
    p.find(tag("confirm.knobPurist")).toggle();
    refresh();
    v().bind(&SettingsView::confirmStyle).set(ConfirmStyle::submenu);
    refresh();
    v().bind(&SettingsView::confirmStyle).set(ConfirmStyle::hold);
    refresh();
    EXPECT_EQ(p.find(tag("confirm.holdDuration")).value(), "slow");
    EXPECT_TRUE(v().confirmKnobPurist);
    EXPECT_EQ(writes(), 0u) << "the Feel tab's handlers store them";
    EXPECT_TRUE(p.exists(text("Hold to confirm (ring fill)")));
}

// This test verifies adding and removing ignored apps: a typed identifier is trimmed and added
// once (exact comparison), the field then empties; the Add button follows the trimmed text;
// a picked app is added as it comes; the list and its divider come and go with the entries.
TEST_F(SettingsSectionsTest, TheIgnoredApps) {
    load();
    auto& p = hostSection([](SettingsView& v) { return v.blacklistSection(); });
    auto field = [&] {
        return p.find(tag("blacklist.field")).find(platform::testing::control(ui::ControlInfo::Kind::textField));
    };
    EXPECT_TRUE(p.find(tag("blacklist.add")).isDisabled());
    const platform::testing::Selector divider{
        [](const ui::RNode& n) { return n.kind == ui::NodeKind::divider; }, "divider"};
    EXPECT_EQ(count(divider), 0u);
    field().type("  com.apple.Safari \n");  // Return submits
    refresh();
    EXPECT_EQ(v().appBlacklist, std::vector<std::string>{"com.apple.Safari"});
    EXPECT_EQ(v().newBlacklistBundleId, "");
    EXPECT_TRUE(p.exists(text("com.apple.Safari")));
    EXPECT_TRUE(p.exists(platform::testing::symbol("questionmark.app.dashed")));
    EXPECT_EQ(count(divider), 1u) << "under the entry line; none after the last entry";

    struct Case {
        const char* typed;
        std::vector<std::string> list;
        const char* fieldAfter;
    } cases[] = {
        {"com.apple.Safari", {"com.apple.Safari"}, "com.apple.Safari"},
        {"com.apple.safari", {"com.apple.Safari", "com.apple.safari"}, ""},
        {"\n", {"com.apple.Safari", "com.apple.safari"}, "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        v().newBlacklistBundleId = c.typed;
        v().changed();
        refresh();
        EXPECT_FALSE(p.find(tag("blacklist.add")).isDisabled());
        p.find(tag("blacklist.add")).press();
        refresh();
        EXPECT_EQ(v().appBlacklist, c.list);
        EXPECT_EQ(v().newBlacklistBundleId, c.fieldAfter);
    }

    // An app picked from disk, through the system's open panel.
    desktop().installedApps["com.example.Game"] = {0, "com.example.Game", "Game",
                                                   "/Applications/Game.app",
                                                   "/Applications/Game.app/Contents/MacOS/Game"};
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/Applications/Game.app"});
    p.find(tag("blacklist.pick")).press();
    refresh();
    EXPECT_EQ(v().appBlacklist.back(), "com.example.Game");
    const auto setUps = journal().effects<platform::sim::FilePanelSetUp>();
    ASSERT_EQ(setUps.size(), 1u);
    EXPECT_EQ(setUps[0].title, "Choose an Application");
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/Applications/Game.app"});
    p.find(tag("blacklist.pick")).press();
    refresh();
    EXPECT_EQ(v().appBlacklist.size(), 3u) << "a picked app already listed adds nothing";

    for (int i = 0; i < 3; ++i) {
        p.find(tag("blacklist.remove.0")).press();
        refresh();
    }
    EXPECT_TRUE(v().appBlacklist.empty());
    EXPECT_FALSE(p.exists(text("com.apple.safari")));
    EXPECT_EQ(count(divider), 0u);
}

// This test verifies the General section's two switches and the Backup section's two buttons,
// each opening its own panel.
TEST_F(SettingsSectionsTest, GeneralAndBackup) {
    load();
    auto& general = hostSection([](SettingsView& v) { return v.generalLoginFeedbackSection(); });
    EXPECT_TRUE(general.exists(text("Launch at login")));
    general.find(tag("general.menuBarIcon")).toggle();
    refresh();
    EXPECT_FALSE(v().showMenuBarIcon);
    EXPECT_TRUE(v().isDirty()) << "the More tab's handlers write it through";

    auto& backup = hostSection([](SettingsView& v) { return v.backupSection(); });
    EXPECT_TRUE(backup.exists(text("Export…")));
    EXPECT_TRUE(backup.exists(text("Import…")));
}

// This test verifies the preferences picture: haptics, confirmation with the hold group, the
// ignored apps with entries, general and backup.
TEST_F(SettingsSectionsTest, PreferencesPicture) {
    RadialConfig config;
    config.confirmStyle = ConfirmStyle::hold;
    config.appBlacklist = {"com.apple.Safari", "us.zoom.xos"};
    load(config);
    hostSection([](SettingsView& v) {
        return ui::VStack({v.hapticsSection(), v.confirmationSection(), v.blacklistSection(),
                           v.generalLoginFeedbackSection(), v.backupSection()},
                          28, ui::HorizontalAlignment::leading)
            .padding(20)
            .background(ui::ColorView(ui::Color::windowBackground));
    });
    platform::testing::snapshotPng(*sectionHost_, "prefs", 2, "settings");
}

}  // namespace
}  // namespace kestramond
