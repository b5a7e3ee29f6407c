// The Suggestions tab: proposals applied and dismissed, shortcuts made into pills and named from
// their apps' menus, the empty states, the tracking switch and deleting the data.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/insights/ProposalCard.h"
#include "Kestramond/settings/RecommendationsPane.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/foundation/DateText.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/insights/InsightsFixture.h"

namespace kestramond::testing {
namespace {

using platform::testing::control;
using platform::testing::Probe;
using platform::testing::symbol;
using platform::testing::text;
using platform::testing::type;

// com.a: four steady chords on three days (a 59 % proposal), and five apps switched to often.
constexpr const char* kUsage = R"({
  "chords": {"com.a|cmd+k": 30, "com.a|cmd+j": 20, "com.a|shift+cmd+p": 10, "com.a|ctrl+alt+t": 5},
  "chordsByDay": {
    "2026-03-01": {"com.a|cmd+k": 10, "com.a|cmd+j": 5, "com.a|shift+cmd+p": 3, "com.a|ctrl+alt+t": 1},
    "2026-03-02": {"com.a|cmd+k": 10, "com.a|cmd+j": 5, "com.a|shift+cmd+p": 3, "com.a|ctrl+alt+t": 2},
    "2026-03-03": {"com.a|cmd+k": 10, "com.a|cmd+j": 10, "com.a|shift+cmd+p": 4, "com.a|ctrl+alt+t": 2}},
  "appActivations": {"com.b": 40, "com.c": 30, "com.d": 20, "com.e": 10, "com.f": 5},
  "since": "2026-03-01T09:00:00Z"})";

class RecommendationsPaneTest : public InsightsFixture {
protected:
    Probe& show() {
        probe_.reset();
        host_ = std::make_shared<platform::ui::HostingView>(platform::ui::View(RecommendationsPane{}));
        host_->setFrame({0, 0, 640, 1400});
        update();
        probe_.emplace(*host_);
        return *probe_;
    }
    void update() {
        host_->updateNow();
        runUntilIdle();
        host_->updateNow();
        if (probe_) probe_->refresh();
    }
    void press(const std::string& label, std::optional<platform::testing::Selector> by = {}) {
        ASSERT_TRUE(probe_->find(by ? *by : text(label)).press()) << label;
        update();
    }
    std::vector<std::string> cardTitles() {
        std::vector<std::string> out;
        for (const auto& found : probe_->findAll(type<ProposalCard>()))
            out.push_back(componentOf(found).proposal.title);
        return out;
    }
    static const ProposalCard& componentOf(const platform::testing::Found& found) {
        return static_cast<const platform::ui::BoxOf<ProposalCard>&>(*found.node().node->box).value;
    }
    std::vector<std::string> hotkeysAt(const std::string& menu) {
        const RadialConfig& config = ConfigManager::shared().config();
        std::vector<std::string> out;
        if (const auto ref = config.startRef(menu))
            for (const SliceConfig& pill : config.slices(*ref).value_or(std::vector<SliceConfig>{}))
                out.push_back(pill.hotkey);
        return out;
    }
    void TearDown() override {
        probe_.reset();
        host_.reset();
        InsightsFixture::TearDown();
    }

    std::shared_ptr<platform::ui::HostingView> host_;
    std::optional<Probe> probe_;
};

TEST_F(RecommendationsPaneTest, EmptyStatesFollowTheDaysAndTheSwitch) {
    Probe& p = show();
    EXPECT_TRUE(p.exists(text("No suggestions yet — keep using your Mac normally.")));
    EXPECT_TRUE(p.exists(text("Suggestions appear once a few days of shortcut habits build up "
                              "(0 days collected so far).")));
    EXPECT_TRUE(p.exists(text("Nothing recorded yet.")));
    EXPECT_TRUE(p.exists(text("No data collected yet")));

    UsageObserver::shared().recordChord(40, ModifierFlags::command);
    press("", symbol("arrow.clockwise"));
    EXPECT_TRUE(probe_->exists(text("Suggestions appear once a few days of shortcut habits build "
                                    "up (1 day collected so far).")));
    EXPECT_TRUE(probe_->exists(
        text("Collecting since " + platform::abbreviatedDate(clock().now()) + " · 1 day")));
    EXPECT_EQ(probe_->findAll(type<ShortcutStatRow>()).size(), 1u);

    probe_->find(control(platform::ui::ControlInfo::Kind::toggle)).press();
    update();
    EXPECT_FALSE(ConfigManager::shared().config().usageTracking);
    EXPECT_TRUE(probe_->exists(text("Usage tracking is off, so no data is being collected.")));
    EXPECT_TRUE(probe_->exists(text("Turn on tracking below to start building suggestions.")));
    probe_->find(control(platform::ui::ControlInfo::Kind::toggle)).press();
    update();
    EXPECT_TRUE(ConfigManager::shared().config().usageTracking);
}

// This test verifies that a refresh weighs the usage off the main thread: it returns before any
// result, and of two refreshes only the newer one's results are shown.
TEST_F(RecommendationsPaneTest, RefreshWeighsOffTheMainThreadAndTheNewerWins) {
    writeUsage(kUsage);
    const auto model = std::make_shared<RecommendationsModel>();
    int shown = 0;
    model->changed = [&] { ++shown; };
    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::manual);
    model->refresh();
    model->refresh();
    EXPECT_TRUE(model->proposals.empty()) << "nothing weighed on the main thread";
    EXPECT_TRUE(platform::GlobalQueue::drain());
    runUntilIdle();
    EXPECT_EQ(shown, 1) << "the older refresh's results are dropped";
    EXPECT_FALSE(model->proposals.empty());
    EXPECT_EQ(model->collectedDays, 3);
    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::inline_);
}

// This test verifies applying: an app proposal extends the app's context ring (only with chords
// its start layer lacks), the quick-launch proposal adds a universal layer; the card then reads
// "Added ✓" and its chords leave the shortcut list.
TEST_F(RecommendationsPaneTest, ApplyingMakesOrExtendsRings) {
    writeUsage(kUsage);
    Probe& p = show();
    // The quick-launch ring (62 %) before the app's (59 %).
    EXPECT_EQ(cardTitles(),
              (std::vector<std::string>{"Quick-launch ring", AppName::display("com.a") + " ring"}));
    EXPECT_EQ(p.findAll(text("Early guess")).size(), 2u);
    EXPECT_EQ(p.findAll(type<ShortcutStatRow>()).size(), 4u);

    ASSERT_EQ(p.findAll(text("Apply")).size(), 2u);
    const SetupProposal appProposal = componentOf(p.findAll(type<ProposalCard>())[1]).proposal;
    p.findAll(text("Apply"))[1].press();
    update();
    EXPECT_EQ(hotkeysAt("ctx:com.a"),
              (std::vector<std::string>{"cmd+k", "cmd+j", "shift+cmd+p", "ctrl+alt+t"}));
    EXPECT_TRUE(probe_->exists(text("Added ✓")));
    EXPECT_TRUE(probe_->find(text("Added ✓")).isDisabled());
    EXPECT_TRUE(probe_->findAll(type<ShortcutStatRow>()).empty());

    press("Apply");  // the quick-launch card
    const RadialConfig& config = ConfigManager::shared().config();
    const auto& layers = config.menus.at("universal").layers;
    EXPECT_EQ(layers.back().name, "Quick-launch ring");
    EXPECT_EQ(layers.back().slices.size(), 5u);

    // Nothing is left to propose; applying the app proposal again stores nothing more.
    show();
    EXPECT_TRUE(cardTitles().empty());
    auto model = std::make_shared<RecommendationsModel>();
    model->apply(appProposal);
    EXPECT_EQ(hotkeysAt("ctx:com.a").size(), 4u);
}

// This test verifies "Make pill": the chord joins the app's context ring, labelled by its glyphs,
// and a chord already in any layer of that ring is refused.
TEST_F(RecommendationsPaneTest, MakePillAddsTheChordOnceToTheContextRing) {
    writeUsage(kUsage);
    editConfig([](RadialConfig& config) {
        config.setSlices({}, *config.editableStartRef("ctx:com.a"));
        SliceConfig held = SliceConfig::blank(platform::Uuid::random());
        held.hotkey = "cmd+J";
        config.addLayer("ctx:com.a", "Two", {held});
    });
    Probe& p = show();
    // cmd+j sits in the ring's second layer: no row for it.
    ASSERT_EQ(p.findAll(text("Make pill")).size(), 3u);
    press("Make pill");  // cmd+k, the first
    const RadialConfig& config = ConfigManager::shared().config();
    const SliceConfig made = config.slices(*config.startRef("ctx:com.a"))->back();
    EXPECT_EQ(made.hotkey, "cmd+k");
    EXPECT_EQ(made.label, HotkeyDisplay::format("cmd+k"));
    EXPECT_FALSE(made.name);
    EXPECT_EQ(probe_->findAll(text("Make pill")).size(), 2u);

    auto model = std::make_shared<RecommendationsModel>();
    model->makePill({"com.a|cmd+j", "com.a", "cmd+j", 20});
    EXPECT_EQ(hotkeysAt("ctx:com.a"), (std::vector<std::string>{"cmd+k"}));
}

// This test verifies dismissals last across panes until "Delete Everything", which also clears
// the counts.
TEST_F(RecommendationsPaneTest, DismissalsStayUntilEverythingIsDeleted) {
    writeUsage(kUsage);
    show();
    probe_->findAll(text("Dismiss"))[0].press();
    update();
    const std::vector<std::string> left{AppName::display("com.a") + " ring"};
    EXPECT_EQ(cardTitles(), left);
    show();
    EXPECT_EQ(cardTitles(), left);
    EXPECT_EQ(platform::UserDefaults::standard().stringArray(RecommendationsModel::kDismissedKey),
              (std::vector<std::string>{"general"}));

    press("Delete All…");
    EXPECT_TRUE(probe_->exists(text("Delete all collected usage data?")));
    press("Delete Everything");
    EXPECT_FALSE(platform::UserDefaults::standard().contains(RecommendationsModel::kDismissedKey));
    EXPECT_TRUE(cardTitles().empty());
    EXPECT_TRUE(probe_->exists(text("No data collected yet")));
    EXPECT_FALSE(usageJson());
}

// This test verifies the rows are named from the app's menu bar, pills of an applied proposal
// too, and that titles of an older refresh's scan are dropped.
TEST_F(RecommendationsPaneTest, RowsAreNamedFromTheAppsMenusOfTheCurrentRefresh) {
    writeUsage(kUsage);
    platform::sim::RunningApp app;
    app.bundleIdentifier = "com.a";
    app.localizedName = "Alpha";
    const pid_t pid = desktop().launch(app).pid;
    const platform::AxElement edit = ax().addMenu(ax().menuBar(pid), "Edit");
    ax().addMenuItem(edit, "Kill Line", "K", 40.0, 0.0);
    ax().addMenuItem(edit, "Jump", "J", 38.0, 0.0);

    platform::GlobalQueue::setMode(platform::GlobalQueue::Mode::manual);
    show();
    platform::GlobalQueue::drain();  // the weighing, off the main thread
    update();
    platform::GlobalQueue::drain();  // the first scan: its titles wait on the main queue
    ASSERT_TRUE(probe_->find(symbol("arrow.clockwise")).press());
    update();
    EXPECT_TRUE(messagesStartingWith("[MENUSCAN] com.a:").empty());
    EXPECT_FALSE(probe_->exists(text("Kill Line")));

    platform::GlobalQueue::drain();  // the new refresh's weighing, then its scan
    update();
    platform::GlobalQueue::drain();
    update();
    EXPECT_EQ(messagesStartingWith("[MENUSCAN] com.a:"),
              (std::vector<std::string>{"[MENUSCAN] com.a: 2/4 visible rows matched a menu item"}));
    EXPECT_TRUE(probe_->exists(text("Kill Line")));
    EXPECT_TRUE(probe_->exists(text(HotkeyDisplay::format("cmd+k") + " · Alpha")));
    platform::testing::snapshotPng(*host_, "recommendations_pane", 2, "insights");

    ASSERT_EQ(probe_->findAll(text("Apply")).size(), 2u);
    probe_->findAll(text("Apply"))[1].press();
    update();
    const RadialConfig& config = ConfigManager::shared().config();
    const SliceConfig first = config.slices(*config.startRef("ctx:com.a"))->front();
    EXPECT_EQ(first.name, "Kill Line");
    EXPECT_EQ(first.label, "Kill Line");
}

}  // namespace
}  // namespace kestramond::testing
