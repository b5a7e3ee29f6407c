// Alerts on a Wayland desktop: on a headless Sway of the test's own, with the Wayland desktop in
// this process, an alert shows as an xdg toplevel named by its message, drawn by the view kit,
// and a click on one of its buttons (the test's virtual pointer) answers it; answered, it goes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Image.h"
#include "Platform/foundation/Coding.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "Platform/wayland/WaylandDesktop.h"
#include "Platform/wayland/WaylandDialogs.h"
#include "Platform/wayland/testing/Sway.h"

namespace platform::wayland {
namespace {

using platform::testing::tag;
using wayland::testing::Hand;
using wayland::testing::Sway;

constexpr double kAlertsDeadline = 30;

class WaylandAlertsTest : public platform::testing::PlatformFixture {
protected:
    static void SetUpTestSuite() {
        if (!sway_) sway_ = Sway::start(why_).release();
    }
    static void TearDownTestSuite() {
        delete sway_;
        sway_ = nullptr;
    }
    void SetUp() override {
        PlatformFixture::SetUp();
        if (!sway_) GTEST_SKIP() << "no compositor for this test: " << why_;
        std::string why;
        desktop_ = WaylandDesktop::open((sway_->runtimeDir() / sway_->display()).string(), why);
        ASSERT_TRUE(desktop_) << why;
        // The simulated desktop's answers agree with the compositor's outputs, as the program's.
        std::vector<sim::SimScreen> screens;
        for (const Screen& screen : desktop_->screens())
            screens.push_back(
                {screen.frame, screen.visibleFrame, screen.backingScaleFactor, screen.displayID});
        desktop().setScreens(std::move(screens));
        desktop_->install(appKit());
        hand_ = Hand::open(*sway_);
        ASSERT_TRUE(hand_);
    }
    void TearDown() override {
        hand_.reset();
        desktop_.reset();
        PlatformFixture::TearDown();
    }

    // The content area of the toplevel named `name` in the compositor's layout, if one shows.
    std::optional<Rect> toplevel(const std::string& name) {
        std::optional<Rect> found;
        auto text = sway_->message({"-t", "get_tree"});
        if (!text) return found;
        const Json tree = Json::parse(*text, nullptr, false);
        std::function<void(const Json&)> walk = [&](const Json& node) {
            if (!node.is_object()) return;
            if (node.contains("name") && node["name"].is_string() && node["name"] == name &&
                node.contains("window_rect")) {
                const Json& r = node["rect"];
                const Json& w = node["window_rect"];
                // The content sits at the bottom of the container, above its border (the title
                // bar, when Sway draws one, is above the content: not in `window_rect`'s y).
                const double border = (r.value("width", 0) - w.value("width", 0)) / 2.0;
                found = Rect(r.value("x", 0) + w.value("x", 0),
                             r.value("y", 0) + r.value("height", 0) - border - w.value("height", 0),
                             w.value("width", 0), w.value("height", 0));
            }
            for (const char* children : {"nodes", "floating_nodes"})
                if (node.contains(children))
                    for (const auto& child : node[children]) walk(child);
        };
        walk(tree);
        return found;
    }
    std::optional<Rect> toplevelShown(const std::string& name) {
        std::optional<Rect> found;
        waitUntil(
            [&] {
                found = toplevel(name);
                return found && found->width() > 0;
            },
            kAlertsDeadline);
        return found;
    }

    static Sway* sway_;
    static std::string why_;
    std::unique_ptr<WaylandDesktop> desktop_;
    std::unique_ptr<Hand> hand_;
};

Sway* WaylandAlertsTest::sway_ = nullptr;
std::string WaylandAlertsTest::why_;

// This test verifies an alert on the compositor: a toplevel named by its message shows, drawn,
// and a click on a button answers with that button; the toplevel goes once answered. Pictured.
TEST_F(WaylandAlertsTest, AnAlertIsAToplevelWhoseButtonsTakeClicks) {
    const struct {
        const char* button;
        ModalResponse answer;
    } cases[] = {{"Delete", ModalResponses::alertFirstButton},
                 {"Cancel", ModalResponses::alertSecondButton}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Alert alert;
        alert.messageText = "Delete the pill?";
        alert.informativeText = "The pill and what it holds go away.";
        alert.addButton("Delete");
        alert.addButton("Cancel");
        std::optional<ModalResponse> got;
        // Runs in the dialog's own loop, as the user meets it.
        auto user = [&] {
            const auto at = toplevelShown(alert.messageText);
            EXPECT_TRUE(at) << "the alert shows as a toplevel";
            auto* host = dynamic_cast<ui::HostingView*>(alert.window().contentView());
            EXPECT_NE(host, nullptr);
            if (at && host) {
                // Once drawn (the default button in the accent colour), it takes clicks.
                std::optional<drawing::Bitmap> screen;
                EXPECT_TRUE(waitUntil(
                    [&] {
                        screen = sway_->screen();
                        if (!screen) return false;
                        for (int y = static_cast<int>(at->midY()); y < static_cast<int>(at->maxY()); ++y)
                            for (int x = static_cast<int>(at->midX()); x < static_cast<int>(at->maxX()); ++x) {
                                const std::uint32_t p = screen->at(x, y);
                                if ((p & 0xFF) > ((p >> 16) & 0xFF) + 80) return true;
                            }
                        return false;
                    },
                    kAlertsDeadline))
                    << "the alert is drawn";
                if (screen && first) {
                    EXPECT_TRUE(drawing::Image::fromBitmap(std::move(*screen), 1, "alert")
                                    .writePng(platform::testing::snapshotPath("alert", "wayland")));
                }
                platform::testing::Probe probe(*host);
                const Point button = probe.find(tag("alert " + std::string(c.button))).center();
                hand_->moveTo({at->minX() + button.x, at->minY() + button.y}, 4);
                hand_->click();
                hand_->sync();
            }
            if (!waitUntil([&] { return desktop_->dialogs()->answered(); }, kAlertsDeadline)) {
                ADD_FAILURE() << "the alert was not answered";
                alert.window().performClose();
            }
        };
        MainQueue::async([&] {
            MainQueue::async(user);
            got = alert.runModal();
        });
        ASSERT_TRUE(waitUntil([&] { return got.has_value(); }, kAlertsDeadline));
        EXPECT_EQ(*got, c.answer);
        EXPECT_TRUE(waitUntil([&] { return !toplevel(alert.messageText); }, kAlertsDeadline))
            << "the toplevel goes";
        EXPECT_FALSE(alert.window().isVisible()) << "answered, it goes";
        // The next dialog comes up away from the hand, which then goes to it.
        hand_->moveTo({100, 100}, 4);
        hand_->sync();
        first = false;
    }
}

}  // namespace
}  // namespace platform::wayland
