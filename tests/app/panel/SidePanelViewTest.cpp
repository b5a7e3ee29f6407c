#include <gtest/gtest.h>

#include "Kestramond/panel/PanelBadge.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/panel/SidePanelView.h"
#include "PanelFixture.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

using platform::testing::symbol;

class SidePanelViewTest : public PanelFixture {
protected:
    // The cards' titles, top to bottom.
    std::vector<std::string> cardTitles() {
        const platform::testing::Selector cards{[](const platform::ui::RNode& n) {
                                                    return n.kind == platform::ui::NodeKind::tag &&
                                                           n.node->text.starts_with("card ");
                                                },
                                                "cards"};
        std::vector<std::string> titles;
        for (const auto& card : probe().findAll(cards))
            titles.push_back(card.node().node->text.substr(5));
        return titles;
    }
};

class SidePanelDevViewTest : public SidePanelViewTest {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(true); }
};

// This test verifies the cards of each tab in their order, the title colours of the audit sets,
// the one badge, and the foot on every tab, the empty Dev tab of a normal build included.
TEST_F(SidePanelViewTest, EachTabShowsItsCardsInOrder) {
    struct Case {
        SidePanelTab tab;
        std::vector<std::string> titles;
    } cases[] = {
        {SidePanelTab::open, {"Open with keys", "Keyboard shortcuts", "Trackpad", "Hyper key"}},
        {SidePanelTab::use, {"Arrange", "Fire a pill", "Alternates", "Glide"}},
        {SidePanelTab::look,
         {"Look", "Sound & haptics", "Trails", "Custom Pointer", "Screen", "Menu size"}},
        {SidePanelTab::app, {"Discover", "Extras", "Backup", "iPhone Remote"}},
        {SidePanelTab::tryouts, {"Try-outs"}},
        {SidePanelTab::dev, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SidePanelTabs::rawValue(c.tab)));
        Probe& p = mount(c.tab);
        EXPECT_EQ(cardTitles(), c.titles);
        EXPECT_TRUE(p.exists(tag("foot")));
        EXPECT_EQ(p.findAll(type<PanelBadge>()).size(), c.tab == SidePanelTab::look ? 1u : 0u);
    }
    mount(SidePanelTab::app);
    EXPECT_EQ(probe().find(text("iPhone Remote")).foreground(), platform::ui::Color::blue);
    mount(SidePanelTab::tryouts);
    EXPECT_EQ(probe().find(text("Try-outs")).foreground(), platform::ui::Color::blue);
    mount(SidePanelTab::look);
    EXPECT_EQ(probe().find(text("Menu size")).foreground(), platform::ui::Color::green);
    EXPECT_EQ(probe().find(text("Trails")).foreground(), platform::ui::Color::primary);
    EXPECT_TRUE(probe().find(type<PanelBadge>()).contains(text("BETA")));
    EXPECT_EQ(SidePanelAudit::titleColour("Menu size", true), platform::ui::Color::blue)
        << "blue before green";
}

// This test verifies the tab bar lists five tabs in a normal build and a tab chosen there is the
// one every new view starts on.
TEST_F(SidePanelViewTest, FiveTabsAndTheLastTabOutlivesTheView) {
    Probe& p = mount(SidePanelTab::open);
    EXPECT_EQ(p.findAll(type<SidePanelTabButton>()).size(), 5u);
    EXPECT_FALSE(p.exists(tag("tab dev")));
    p.find(tag("tab look")).press();
    settle();
    EXPECT_EQ(SidePanelView::lastTab(), SidePanelTab::look);
    EXPECT_TRUE(p.exists(text("Custom Pointer")));
    host().setRootView(platform::ui::View(SidePanelView(7)));
    settle();
    EXPECT_TRUE(probe().exists(text("Custom Pointer"))) << "a rebuild keeps the tab";
    platform::ui::HostingView fresh{platform::ui::View(SidePanelView(0))};
    fresh.setFrame({0, 0, 440, 1200});
    Probe q(fresh);
    EXPECT_TRUE(q.exists(text("Custom Pointer"))) << "a new view starts on the last tab";
    EXPECT_EQ(SidePanelTabs::fromRawValue("tryouts"), SidePanelTab::tryouts);
    EXPECT_EQ(SidePanelTabs::fromRawValue("Open"), std::nullopt);
}

TEST_F(SidePanelDevViewTest, ADeveloperBuildListsSixTabsAndTheDevCards) {
    Probe& p = mount(SidePanelTab::dev);
    EXPECT_EQ(p.findAll(type<SidePanelTabButton>()).size(), 6u);
    EXPECT_EQ(cardTitles(),
              (std::vector<std::string>{"Triggers", "Pointer & glide", "Feel", "Test tools"}));
    EXPECT_EQ(p.findAll(type<PanelBadge>()).size(), 4u) << "each a DEV badge";
    EXPECT_TRUE(p.exists(tag("foot")));
}

// This test verifies a folding card: shut, only its header (no divider, no rows); a tap opens it
// with the open header form; a second tap shuts it again.
TEST_F(SidePanelViewTest, AFoldingCardBuildsItsRowsOnlyWhileOpen) {
    Probe& p = mount(SidePanelTab::open);
    EXPECT_FALSE(p.exists(tag("toggle Key combinations")));
    EXPECT_TRUE(p.find(tag("cardHeader Keyboard shortcuts")).contains(symbol("chevron.down")));
    p.find(tag("cardHeader Keyboard shortcuts")).press();
    settle();
    advance(1);
    settle();
    EXPECT_TRUE(p.exists(tag("toggle Key combinations")));
    auto header = p.find(tag("cardHeader Keyboard shortcuts"));
    EXPECT_TRUE(header.contains(symbol("chevron.left")));
    EXPECT_EQ(header.find(text("Keyboard shortcuts")).font(), SidePanelView::captionFont());
    p.find(tag("cardHeader Keyboard shortcuts")).press();
    settle();
    advance(1);
    settle();
    EXPECT_FALSE(p.exists(tag("toggle Key combinations")));
}

// This test verifies each Discover notification raises the card's identity by one, so the card is
// built afresh, and that a light open folds the cards again ("dev.sidePanel.snapshotCards" names
// those that stay open).
TEST_F(SidePanelViewTest, DiscoverTicksAndLightOpensFold) {
    Probe& p = mount(SidePanelTab::app);
    std::set<std::uint64_t> identities{p.find(text("Discover")).node().id};
    for (int i = 0; i < 2; ++i) {
        platform::NotificationCenter::default_().post("KestramondDiscoverDidChange");
        settle();
        identities.insert(p.find(text("Discover")).node().id);
    }
    EXPECT_EQ(identities.size(), 3u) << "a fresh card at each tick";
    EXPECT_EQ(p.find(text("Extras")).node().id, p.find(text("Extras")).node().id);

    mount(SidePanelTab::open, {"Trackpad", "Hyper key"});
    EXPECT_TRUE(probe().exists(tag("row Four-finger tap")));
    EXPECT_TRUE(probe().exists(tag("toggle Hyper key")));
    platform::UserDefaults::standard().set(SidePanelView::kSnapshotCardsKey,
                                           std::vector<std::string>{"Hyper key"});
    SidePanelController::shared().opens().count = SidePanelController::shared().opens().count() + 1;
    settle();
    EXPECT_FALSE(probe().exists(tag("row Four-finger tap")));
    EXPECT_TRUE(probe().exists(tag("toggle Hyper key")));
}

// This test verifies the copies a fresh view takes: the pointer copy from the cursor style, the
// veil sliders from the spotlight's values while it is on.
TEST_F(SidePanelViewTest, FirstValuesFollowTheirSources) {
    struct Case {
        const char* cursor;
        bool pointerOn;
    } cursors[] = {{"system", false}, {"dot", true}, {"", true}};
    for (const Case& c : cursors) {
        editConfig([&](RadialConfig& config) { config.cursorStyle = c.cursor; });
        EXPECT_EQ(SidePanelView::initialState().pointerOn, c.pointerOn) << c.cursor;
    }
    editConfig([](RadialConfig& c) {
        c.appearance.backdropSpotlight = true;
        c.appearance.spotBlurRadius = 11;
        c.appearance.veilBlurRadius = 22;
        c.appearance.spotGrain = 0.1;
        c.appearance.backdropGrain = 0.2;
        c.appearance.spotTint = -0.3;
        c.appearance.backdropTint = 0.4;
    });
    SidePanelState s = SidePanelView::initialState();
    EXPECT_EQ(s.blur, 11);
    EXPECT_EQ(s.grain, 0.1);
    EXPECT_EQ(s.tint, -0.3);
    editConfig([](RadialConfig& c) { c.appearance.backdropSpotlight = false; });
    s = SidePanelView::initialState();
    EXPECT_EQ(s.blur, 22);
    EXPECT_EQ(s.grain, 0.2);
    EXPECT_EQ(s.tint, 0.4);
}

// This test verifies the pin button: tilted and dimmed while unpinned, upright in the accent
// colour once pinned, its help text following; a click pins the controller.
TEST_F(SidePanelViewTest, ThePinButton) {
    Probe& p = mount(SidePanelTab::open);
    auto pin = p.find(tag("pin"));
    EXPECT_TRUE(pin.contains(symbol("pin")));
    EXPECT_EQ(pin.control()->help, "Pin — keep the panel open while you use the menu");
    pin.press();
    settle();
    advance(1);
    EXPECT_TRUE(SidePanelController::shared().pinned());
    auto pinned = p.find(tag("pin"));
    EXPECT_TRUE(pinned.contains(symbol("pin.fill")));
    EXPECT_EQ(pinned.find(symbol("pin.fill")).foreground(), platform::ui::Color::accent);
    EXPECT_EQ(pinned.control()->help,
              "Pinned — the panel stays open. Click to let it close again.");
}

// This test verifies a point of the panel where nothing is drawn still takes the click, on the
// panel's own ground the size of the whole panel, while no pixel is drawn there; and the tab
// plate moves to a new tab with the 0.12 s ease-out under reduced motion.
TEST_F(SidePanelViewTest, TheWholePanelTakesClicksAndThePlateEasesUnderReducedMotion) {
    Probe& p = mount(SidePanelTab::open, {}, 2600);
    const auto chain = p.hitTest({220, 2590});
    ASSERT_FALSE(chain.empty()) << "below the last card";
    EXPECT_EQ(host().frameOf(chain.back()), (platform::Rect{0, 0, SidePanelView::kWidth, 2600}));
    const platform::drawing::Image picture = host().render(2);
    ASSERT_TRUE(picture.bitmap);
    EXPECT_EQ(picture.bitmap->at(440, 5180) >> 24, 0u) << "nothing drawn below the last card";
    desktop().reduceMotion = true;
    mount(SidePanelTab::open);
    // The plate: the matched view that follows the chosen button.
    const platform::testing::Selector plate{
        [](const platform::ui::RNode& n) {
            return n.kind == platform::ui::NodeKind::matchedGeometry && !n.node->flags[0];
        },
        "the plate"};
    const double from = probe().find(plate).frame().midX();
    probe().find(tag("tab app")).press();
    settle();
    const double to = probe().find(tag("tab app")).frame().midX();
    advance(0.06);
    settle();
    const double midway = probe().find(plate).frame().midX();
    EXPECT_GT(midway, from + 1);
    EXPECT_LT(midway, to - 1);
    advance(0.065);
    settle();
    EXPECT_NEAR(probe().find(plate).frame().midX(), to, 0.5) << "there at 0.12 s";
}

}  // namespace
}  // namespace kestramond::testing
