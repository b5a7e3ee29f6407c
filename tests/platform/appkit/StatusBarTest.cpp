#include "Platform/appkit/StatusBar.h"

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Menu.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimStatusBar.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

class StatusBarTest : public testing::PlatformFixture {
protected:
    using Click = sim::SimStatusBar::MouseButton;

    // Gives the item's button an action that records the current event's type.
    void record(StatusItem& item) {
        item.button()->setAction("clicked:", [this](StatusBarButton* sender) {
            EXPECT_NE(sender, nullptr);
            const auto& event = Application::shared().currentEvent();
            clicks_.push_back(event ? event->type : EventType::null);
        });
    }
    std::vector<EventType> clicks_;
};

// This test verifies which mouse-ups send the button's action, that the current event is set only
// while the click is delivered, and that removed items leave the bar.
TEST_F(StatusBarTest, ClicksSendTheActionForTheMouseUpsItAnswers) {
    auto& bar = StatusBar::system();
    auto item = bar.statusItem(StatusItem::squareLength);
    ASSERT_EQ(statusBar().items().size(), 1u);
    ASSERT_NE(item->button(), nullptr);
    record(*item);

    statusBar().click(*item, Click::right);
    statusBar().click(*item, Click::left);
    EXPECT_EQ(clicks_, std::vector<EventType>{EventType::leftMouseUp});

    item->button()->sendActionOn(eventMaskFor(EventType::leftMouseUp) |
                                 eventMaskFor(EventType::rightMouseUp));
    statusBar().click(*item, Click::right);
    item->button()->performClick();
    EXPECT_EQ(clicks_, (std::vector<EventType>{EventType::leftMouseUp, EventType::rightMouseUp,
                                               EventType::null}));
    EXPECT_FALSE(Application::shared().currentEvent());

    auto other = bar.statusItem(StatusItem::variableLength);
    bar.removeStatusItem(*item);
    ASSERT_EQ(bar.items().size(), 1u);
    EXPECT_EQ(bar.items()[0], other);
    bar.removeStatusItem(*item);
    EXPECT_EQ(bar.items().size(), 1u);
}

// This test verifies an attached menu: a click opens it instead of sending the action, its
// delegate rebuilds it first, and the desktop records what it showed.
TEST_F(StatusBarTest, AnAttachedMenuOpensInsteadOfTheAction) {
    struct Counter : MenuDelegate {
        int opened = 0;
        void menuNeedsUpdate(Menu& menu) override {
            menu.removeAllItems();
            menu.addItem("Opened " + std::to_string(++opened));
        }
    } counter;
    auto item = StatusBar::system().statusItem(StatusItem::squareLength);
    record(*item);
    auto menu = std::make_shared<Menu>();
    menu->setDelegate(&counter);
    item->setMenu(menu);

    statusBar().click(*item, Click::left);
    item->button()->performClick();
    EXPECT_TRUE(clicks_.empty());
    EXPECT_EQ(journal().effects<sim::MenuShown>(),
              (std::vector<sim::MenuShown>{{"Opened 1  (disabled)\n"}, {"Opened 2  (disabled)\n"}}));

    item->setMenu(nullptr);
    statusBar().click(*item, Click::left);
    EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(StatusBarTest, ABarWithoutButtonsGivesItemsNone) {
    statusBar().withoutButtons = true;
    auto item = StatusBar::system().statusItem(StatusItem::squareLength);
    EXPECT_EQ(item->button(), nullptr);
    item->setMenu(std::make_shared<Menu>());
    statusBar().click(*item, Click::right);
    EXPECT_TRUE(journal().effects<sim::MenuShown>().empty());
}

}  // namespace
}  // namespace platform
