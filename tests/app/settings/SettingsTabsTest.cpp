#include "SettingsFixture.h"

namespace kestramond {
namespace {

using platform::testing::tag;
using platform::testing::text;
using testing::SettingsFixture;

class SettingsTabsTest : public SettingsFixture {};

// This test verifies the tabs themselves: seven in order, titled by their raw values, made
// back from a title only when it matches exactly.
TEST(SettingsTab, TitlesAndSymbols) {
    const char* titles[] = {"Open", "Feel", "Look", "More", "Suggestions", "Developer", "Debug"};
    const char* symbols[] = {"keyboard", "hand.draw", "paintbrush", "ellipsis.circle",
                             "sparkles", "hammer",    "ladybug"};
    for (std::size_t i = 0; i < kSettingsTabs.size(); ++i) {
        const SettingsTab tab = kSettingsTabs[i].tab;
        EXPECT_EQ(static_cast<std::size_t>(tab), i);
        EXPECT_EQ(settingsTabTitle(tab), titles[i]);
        EXPECT_EQ(settingsTabSymbol(tab), symbols[i]);
        EXPECT_EQ(settingsTabFromRawValue(titles[i]), tab);
    }
    EXPECT_FALSE(settingsTabFromRawValue("look"));
    EXPECT_FALSE(settingsTabFromRawValue("appearance"));
}

// This test verifies the history: a click on the shown tab changes nothing; back and forward
// move entries between the stacks; a new choice clears the forward stack; the More tab's Feel
// and Look links add nothing; a tab may stand in a stack more than once.
TEST_F(SettingsTabsTest, TheHistoryOfTabs) {
    load();
    SettingsView& v = hostView();
    using T = SettingsTab;
    // More → Developer (as its link does), back, forward.
    v.selectTab(T::developer);
    v.navigateBack();
    EXPECT_EQ(v.selectedTab, T::more);
    EXPECT_EQ(v.tabForwardStack, std::vector<T>{T::developer});
    v.selectTab(T::more);  // the shown tab: the forward history stays
    EXPECT_EQ(v.tabForwardStack, std::vector<T>{T::developer});
    v.navigateForward();
    EXPECT_EQ(v.selectedTab, T::developer);
    v.navigateBack();
    v.selectTab(T::trigger);
    EXPECT_TRUE(v.tabForwardStack.empty());
    EXPECT_EQ(v.tabBackStack, (std::vector<T>{T::more}));

    // More → Open → More, then Feel from its link: back shows Open, not More.
    auto fresh = SettingsView::make();
    fresh->selectTab(T::trigger);
    fresh->selectTab(T::more);
    EXPECT_EQ(fresh->tabBackStack, (std::vector<T>{T::more, T::trigger}));
    fresh->selectedTab = T::behavior;
    fresh->navigateBack();
    EXPECT_EQ(fresh->selectedTab, T::trigger);

    // Open → More → Open: the same tab twice in the back stack.
    auto open = SettingsView::make();
    open->selectedTab = T::trigger;
    open->selectTab(T::more);
    open->selectTab(T::trigger);
    EXPECT_EQ(open->tabBackStack, (std::vector<T>{T::trigger, T::more}));
}

// This test verifies the sidebar and the header as drawn: two rows, the chosen one white on
// the accent (the window's key state is in the window's tests); history buttons
// disabled and secondary while their stack is empty; clicks go through the rows and buttons.
TEST_F(SettingsTabsTest, TheSidebarAndHeader) {
    load();
    SettingsView& v = hostView();
    auto& p = probe();
    EXPECT_TRUE(p.exists(tag("sidebar.trigger")));
    EXPECT_TRUE(p.exists(tag("sidebar.more")));
    EXPECT_FALSE(p.exists(tag("sidebar.appearance")));
    EXPECT_EQ(p.find(tag("sidebar.trigger")).frame().width(), 213 - 16);
    for (const char* button : {"history.back", "history.forward"}) {
        auto b = p.find(tag(button));
        EXPECT_TRUE(b.isDisabled()) << button;
        EXPECT_EQ(b.find(platform::testing::symbol(std::string(button) == "history.back"
                                                       ? "chevron.left"
                                                       : "chevron.right"))
                      .foreground(),
                  platform::ui::Color::secondary)
            << button;
    }
    EXPECT_EQ(p.find(tag("sidebar.more")).find(text("More")).foreground(), platform::ui::Color::white(1));
    EXPECT_EQ(p.find(tag("sidebar.trigger")).find(text("Open")).foreground(), platform::ui::Color::primary);

    EXPECT_TRUE(p.find(tag("sidebar.trigger")).press());
    update();
    EXPECT_EQ(v.selectedTab, SettingsTab::trigger);
    EXPECT_EQ(p.find(tag("detail.content")).frame().width() > 0, true);
    EXPECT_FALSE(p.find(tag("history.back")).isDisabled());
    EXPECT_TRUE(p.find(tag("history.back")).press());
    update();
    EXPECT_EQ(v.selectedTab, SettingsTab::more);
}

// This test verifies the detail panel's margins: the Look tab's content ends 60 points above
// the bottom of its scroll area, every other tab's 20 points.
TEST_F(SettingsTabsTest, TheLookTabEndsSixtyPointsUp) {
    load();
    SettingsView& v = hostView();
    struct Case {
        SettingsTab tab;
        double bottom;
    } cases[] = {{SettingsTab::appearance, 60}, {SettingsTab::more, 20}, {SettingsTab::trigger, 20}};
    for (const Case& c : cases) {
        v.selectedTab = c.tab;
        v.changed();
        update();
        const platform::Rect outer = probe().find(tag("detail.content")).frame();
        const platform::Rect inner = probe().find(tag("detail.inner")).frame();
        EXPECT_DOUBLE_EQ(outer.maxY() - inner.maxY(), c.bottom) << settingsTabTitle(c.tab);
        EXPECT_DOUBLE_EQ(inner.minY() - outer.minY(), 8);
    }
}

}  // namespace
}  // namespace kestramond
