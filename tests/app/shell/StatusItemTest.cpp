#include <algorithm>

#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/panel/SidePanelController.h"
#include "KestramondCore/guides/Discover.h"
#include "Kestramond/tours/NudgeCenter.h"
#include "Kestramond/tours/TimingGuide.h"
#include "Kestramond/view/KestramondMark.h"
#include "Kestramond/view/RingEntrance.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/ui/HostingView.h"
#include "StatusMenuFixture.h"

namespace kestramond {
namespace {

using platform::drawing::Image;
using Operation = platform::drawing::Image::Operation;

class StatusItemTest : public testing::StatusMenuFixture {
protected:
    void SetUp() override {
        StatusMenuFixture::SetUp();
        platform::Bundle::main().setInfoValue("CFBundleShortVersionString", "2.4.1");
    }
    void TearDown() override {
        platform::ui::ImageRenderer::setFailing(false);
        StatusMenuFixture::TearDown();
    }
    bool sidePanelShowing() {
        auto* window = SidePanelController::shared().panel();
        return window && window->isVisible();
    }
};

// The rows every build ends with.
const std::string kLastRows =
    "Arrange Menus...  → arrangeMenus\n"
    "Settings...  [⌘,]  → openSettings\n"
    "Advanced...  → openFullSettings\n"
    "Edit JSON...  [⌥⌘,]  (alternate)  → editConfig\n"
    "---\n"
    "Quit Kestramond  [⌘q]  → quit\n";

void expectRect(const platform::Rect& actual, const platform::Rect& expected, const char* what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

// This test verifies the rule that keeps the item for users without a trigger, at launch and
// when the icon is hidden and shown again later (a new item and a new menu each time).
TEST_F(StatusItemTest, TheItemShowsUnlessHiddenWithATrigger) {
    struct Case {
        const char* name;
        bool showIcon;
        std::string trigger;
        bool statusItem;
    } cases[] = {
        {"shown", true, "cmd+space", true},
        {"hidden", false, "cmd+space", false},
        {"hidden without a trigger", false, "", true},
    };
    for (const auto& c : cases) {
        RadialConfig config;
        config.showMenuBarIcon = c.showIcon;
        config.trigger = c.trigger;
        auto& app = launch(config);
        EXPECT_EQ(app.statusItem != nullptr, c.statusItem) << c.name;
        EXPECT_EQ(statusBar().items().size(), c.statusItem ? 1u : 0u) << c.name;
        app.syncMenuBarIcon(false);
    }

    auto& app = delegate();
    app.syncMenuBarIcon(true);
    auto first = app.statusItem;
    auto firstMenu = app.statusMenu;
    app.syncMenuBarIcon(true);
    EXPECT_EQ(app.statusItem, first);
    EXPECT_EQ(statusBar().items().size(), 1u);
    EXPECT_EQ(first->length(), platform::StatusItem::squareLength);

    app.syncMenuBarIcon(false);
    app.syncMenuBarIcon(false);
    EXPECT_FALSE(app.statusItem);
    EXPECT_TRUE(statusBar().items().empty());
    app.syncMenuBarIcon(true);
    EXPECT_NE(app.statusItem, first);
    EXPECT_NE(app.statusMenu, firstMenu);
    EXPECT_EQ(statusBar().items().size(), 1u);
}

// This test verifies the icon: the mark as a 20-point template image, badged "DEV" in a developer
// build (the text centred on the bottom edge, its rectangle erased 2 points wider on each side and
// half a point taller first), and the system symbol when the mark cannot be rendered.
TEST_F(StatusItemTest, TheIconIsTheMarkBadgedInADeveloperBuild) {
    auto& app = launch();
    const auto& plain = app.statusItem->button()->image();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size, (platform::Size{20, 20}));
    EXPECT_EQ(plain->scale, 4);
    EXPECT_TRUE(plain->isTemplate);
    EXPECT_EQ(plain->description, "KestramondMark");
    EXPECT_TRUE(plain->operations.empty());
    // The rendered mark: 18 points padded by 1, at 4 pixels a point, drawn in its middle only.
    ASSERT_TRUE(plain->hasPixels());
    EXPECT_EQ(plain->pixelWidth(), 80);
    EXPECT_EQ(plain->bitmap->color(40, 40).a, 1.0) << "the strokes cross at the centre";
    EXPECT_EQ(plain->bitmap->color(1, 1).a, 0.0) << "the padding is clear";

    Image badged = AppDelegate::devBadged(*plain);
    EXPECT_EQ(badged.size, plain->size);
    EXPECT_TRUE(badged.isTemplate);
    ASSERT_EQ(badged.operations.size(), 3u);
    EXPECT_EQ(badged.operations[0].kind, Operation::Kind::image);
    EXPECT_EQ(badged.operations[0].content, "KestramondMark");
    expectRect(badged.operations[0].rect, {0, 0, 20, 20}, "icon");
    // "DEV" at 7 points measures 12.6 x 8.4.
    EXPECT_EQ(badged.operations[1].kind, Operation::Kind::clear);
    expectRect(badged.operations[1].rect, {1.7, -0.5, 16.6, 9.4}, "erased");
    EXPECT_EQ(badged.operations[2].kind, Operation::Kind::text);
    EXPECT_EQ(badged.operations[2].content, "DEV");
    EXPECT_EQ(badged.operations[2].font,
              platform::drawing::Font::system(7, platform::drawing::FontWeight::heavy));
    expectRect(badged.operations[2].rect, {3.7, 0, 12.6, 8.4}, "text");

    app.syncMenuBarIcon(false);
    platform::ui::ImageRenderer::setFailing(true);
    app.syncMenuBarIcon(true);
    const auto& fallback = app.statusItem->button()->image();
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->symbolName, "circle.grid.cross");
    EXPECT_EQ(fallback->accessibilityDescription, "Kestramond");
    EXPECT_TRUE(fallback->operations.empty());
}

TEST_F(StatusItemTest, ADeveloperBuildBadgesTheIconButNotTheFallback) {
    developerBuild();
    auto& app = launch();
    Image mark = *KestramondMark{18}.rendered(1, 4);
    mark.size = {20, 20};
    mark.isTemplate = true;
    EXPECT_EQ(app.statusItem->button()->image(), AppDelegate::devBadged(mark));
    app.syncMenuBarIcon(false);
    platform::ui::ImageRenderer::setFailing(true);
    app.syncMenuBarIcon(true);
    EXPECT_TRUE(app.statusItem->button()->image()->operations.empty());
}

// This test verifies the two clicks: the right one opens the rebuilt app menu (attached only while
// it is open), the left one slides the side panel in and out.
TEST_F(StatusItemTest, ARightClickOpensTheMenuALeftClickTogglesTheSidePanel) {
    auto& app = launch();
    auto* button = app.statusItem->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->target(), &app);
    EXPECT_EQ(button->action(), "statusItemClicked:");
    EXPECT_EQ(button->sendsActionOn(),
              platform::eventMaskFor(platform::EventType::leftMouseUp) |
                  platform::eventMaskFor(platform::EventType::rightMouseUp));
    EXPECT_EQ(app.statusMenu->delegate(), &app);
    EXPECT_TRUE(app.statusMenu->items().empty());

    std::string dump = openStatusMenu();
    EXPECT_TRUE(dump.starts_with("Kestramond 2.4.1  (disabled)\n")) << dump;
    EXPECT_FALSE(app.statusItem->menu());
    EXPECT_FALSE(sidePanelShowing());
    EXPECT_FALSE(platform::Application::shared().currentEvent());

    click(Click::left);
    EXPECT_TRUE(sidePanelShowing());
    advance(0.5);
    click(Click::left);
    advance(0.5);  // it slides out, then goes
    EXPECT_FALSE(sidePanelShowing());
    EXPECT_EQ(journal().effects<platform::sim::MenuShown>().size(), 1u);

    // Without an event (a click made by the program) the panel toggles too.
    app.statusItemClicked(nullptr);
    EXPECT_TRUE(sidePanelShowing());

    // Another menu is not the app menu's business.
    platform::Menu other;
    other.addItem("Keep");
    app.menuNeedsUpdate(other);
    EXPECT_EQ(other.dump(), "Keep  (disabled)\n");

    // Once the item is gone, its action does nothing.
    app.syncMenuBarIcon(false);
    app.statusItemClicked(nullptr);
    advance(0.5);
    EXPECT_TRUE(sidePanelShowing()) << "no toggle without the item";
}

TEST_F(StatusItemTest, AnItemWithoutAButtonStillGetsItsMenu) {
    statusBar().withoutButtons = true;
    const auto rendersBefore = platform::ui::ImageRenderer::renders();
    auto& app = launch();
    ASSERT_TRUE(app.statusItem);
    EXPECT_EQ(app.statusItem->button(), nullptr);
    EXPECT_TRUE(app.statusMenu);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), rendersBefore) << "no mark rendered";
}

// This test verifies every row of the app menu of an ordinary build, in order, with its key,
// check mark, enabled state and action.
TEST_F(StatusItemTest, TheAppMenuOfAnOrdinaryBuild) {
    platform::UserDefaults::standard().set("discover.done", std::vector<std::string>{"open"});
    launch();
    EXPECT_EQ(openStatusMenu(),
              "Kestramond 2.4.1  (disabled)\n"
              "Trigger: ctrl+alt+shift+cmd+tab  (disabled)\n"
              "---\n"
              "Check for Updates...  → checkForUpdatesFromMenu\n"
              "Report a Bug...  → openBugReporter\n"
              "Setup & Shortcuts...  → openOnboarding\n"
              "Discover\n"
              "  Take the next tour: Hold and swipe  → openNextTour\n"
              "  All tours in Settings...  → openDiscoverCard\n"
              "  ---\n"
              "  ✓ Reminders  → toggleReminders\n"
              "  ✓ Timing guide  → toggleTimingGuide\n"
              "  ---\n"
              "  Reset tours  → resetTours\n"
              "  Reset reminders  → resetReminders\n"
              "Shortcut Map...  → openShortcutMap\n"
              "---\n"
              "Repair Trackpad Gestures  → repairTrackpad\n"
              "Parts  → toggleParts\n"
              "---\n" +
                  kLastRows);
}

// This test verifies the developer rows and the live state the menu reads as it opens: no tour
// left, switches that are on, a stored entrance mode past the known ones, the backdrop tuner
// checked but disabled while the spotlight is off, and the update row.
TEST_F(StatusItemTest, TheAppMenuOfADeveloperBuild) {
    developerBuild();
    auto& defaults = platform::UserDefaults::standard();
    defaults.set("discover.done",
                 std::vector<std::string>{"open", "swipe", "arrows", "alternates", "folders", "layers"});
    defaults.set("dev.guideBench", true);
    defaults.set(RingEntrance::kEntranceModeKey, std::int64_t{7});
    NudgeCenter::setEnabled(false);
    TimingGuide::setEnabled(true);
    RadialConfig config;
    config.trigger = "";
    config.showFPS = true;
    config.appearance.veilTunerInArrange = true;
    config.appearance.backdropSpotlight = false;
    auto& app = launch(config);
    app.toggleTouchScope();
    app.toggleParts();

    EXPECT_EQ(openStatusMenu(),
              "Kestramond 2.4.1  (disabled)\n"
              "Trigger:   (disabled)\n"
              "---\n"
              "Updates off (DEV build)  (disabled)\n"
              "Report a Bug...  → openBugReporter\n"
              "Setup & Shortcuts...  → openOnboarding\n"
              "Discover\n"
              "  All tours done  (disabled)\n"
              "  All tours in Settings...  → openDiscoverCard\n"
              "  ---\n"
              "  Reminders  → toggleReminders\n"
              "  ✓ Timing guide  → toggleTimingGuide\n"
              "  Show a reminder now (DEV)  → showReminderNow\n"
              "  ✓ Test bench (DEV)  → toggleGuideBench\n"
              "  ---\n"
              "  Reset tours  → resetTours\n"
              "  Reset reminders  → resetReminders\n"
              "Shortcut Map...  → openShortcutMap\n"
              "Simulate 20 min Idle  → simulateIdle\n"
              "✓ Trackpad Scope  → toggleTouchScope\n"
              "Strip Zones  → toggleStripZones\n"
              "Entrance: Crisp (test)  → toggleStaticEntrance\n"
              "---\n"
              "Repair Trackpad Gestures  → repairTrackpad\n"
              "✓ Blur Sliders in Arrange Mode  (disabled)  → toggleVeilTuner\n"
              "✓ Frame Rate  → toggleFPS\n"
              "✓ Parts  → toggleParts\n"
              "---\n" +
                  kLastRows);

    // Both backdrop values on enable the tuner row.
    config.appearance.backdropSpotlight = true;
    ConfigManager::shared().save(config);
    openStatusMenu();
    EXPECT_TRUE(row({"Blur Sliders in Arrange Mode"})->isEnabled());
    config.appearance.backdropEnabled = false;
    ConfigManager::shared().save(config);
    openStatusMenu();
    EXPECT_FALSE(row({"Blur Sliders in Arrange Mode"})->isEnabled());
}

// This test verifies the targets: rows up to "Arrange Menus..." (submenu rows too) are aimed at
// the delegate, the last four go through the responder chain, the main menu holds only Edit.
TEST_F(StatusItemTest, RowsAreAimedAtTheDelegateUpToArrangeMenus) {
    developerBuild();
    auto& app = launch();
    openStatusMenu();
    bool pastArrange = false;
    for (const auto& item : app.statusMenu->items()) {
        const void* expected = pastArrange ? nullptr : static_cast<const void*>(&app);
        if (item->action()) {
            EXPECT_EQ(item->target(), expected) << item->title();
        }
        if (item->submenu()) {
            for (const auto& sub : item->submenu()->items()) {
                if (sub->action()) {
                    EXPECT_EQ(sub->target(), &app) << sub->title();
                }
            }
        }
        if (item->title() == "Arrange Menus...") pastArrange = true;
    }
    EXPECT_TRUE(pastArrange);

    const auto& mainMenu = platform::Application::shared().mainMenu();
    ASSERT_TRUE(mainMenu);
    EXPECT_EQ(mainMenu->dump(),
              "Edit\n"
              "  Undo  [⌘z]  → undo:\n"
              "  Redo  [⌘Z]  → redo:\n"
              "  ---\n"
              "  Cut  [⌘x]  → cut:\n"
              "  Copy  [⌘c]  → copy:\n"
              "  Paste  [⌘v]  → paste:\n"
              "  Select All  [⌘a]  → selectAll:\n");
    EXPECT_EQ(mainMenu->items()[0]->submenu()->title(), "Edit");
    EXPECT_EQ(mainMenu->items()[0]->submenu()->items()[0]->target(), nullptr);
}

// The entrance row: Reduce Motion shows the static entrance whatever is stored; a stored mode
// past the known ones shows the last, one below 0 the first.
struct EntranceCase {
    const char* name;
    bool reduceMotion;
    std::optional<std::int64_t> stored;
    const char* title;
};

class EntranceTitleTest : public StatusItemTest,
                          public ::testing::WithParamInterface<EntranceCase> {};

TEST_P(EntranceTitleTest, ShowsTheCurrentMode) {
    const auto& c = GetParam();
    developerBuild();
    desktop().reduceMotion = c.reduceMotion;
    if (c.stored) platform::UserDefaults::standard().set(RingEntrance::kEntranceModeKey, *c.stored);
    launch();
    openStatusMenu();
    auto* entrance = row({"Strip Zones"});
    ASSERT_NE(entrance, nullptr);
    const auto& items = delegate().statusMenu->items();
    auto at = std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return item.get() == entrance; });
    ASSERT_NE(at + 1, items.end());
    EXPECT_EQ((*(at + 1))->title(), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EntranceTitleTest,
    ::testing::Values(EntranceCase{"absent", false, std::nullopt, "Entrance: Goo (test)"},
                      EntranceCase{"static", false, 1, "Entrance: Static (test)"},
                      EntranceCase{"crisp", false, 2, "Entrance: Crisp (test)"},
                      EntranceCase{"pastTheModes", false, 7, "Entrance: Crisp (test)"},
                      EntranceCase{"belowZero", false, -3, "Entrance: Goo (test)"},
                      EntranceCase{"reduceMotion", true, 0, "Entrance: Static (test)"},
                      EntranceCase{"reduceMotionOverCrisp", true, 2, "Entrance: Static (test)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestramond
