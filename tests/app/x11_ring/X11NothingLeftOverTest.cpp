// No sequence of the program's own windows leaves a window of ours covering the whole screen
// mapped once the ring is closed, on an X server without a compositing manager: the whole
// application on the X11 desktop of an Xvfb of the test's own, on the system clock, walked through
// the ring, arrange mode and the pill editor opened from an empty seat, the side panel, the pill
// library, a folder strip, the onboarding window and the settings window; the same of the ring
// over picom. The side panel is pictured over a dark and a light desktop with and without picom.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/editor/EditorShellWindowController.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/panel/SidePanelController.h"
#include "Kestramond/settings/SettingsWindowController.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/NativeView.h"
#include "Platform/runtime/Clock.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/testing/Probe.h"
#include "tests/app/x11_ring/X11RingFixture.h"

namespace kestramond {
namespace {

class X11NothingLeftOverTest : public X11RingFixture {
protected:
    void SetUp() override {
        X11RingFixture::SetUp();
        if (IsSkipped()) return;
        runOnTheSystemClock();
        ASSERT_NO_FATAL_FAILURE(openClient());
        client_->paintRoot(0x3A4A5C);
        client_->moveTo(960, 540);
        if (compositor()) {
            ASSERT_NO_FATAL_FAILURE(
                startCompositor({"picom", "--backend", "xrender", "--no-fading-openclose"}));
        }
        ASSERT_NO_FATAL_FAILURE(openDesktop());
        ASSERT_EQ(x11_->windows().composited(), compositor());
        ASSERT_NO_FATAL_FAILURE(launch(kDeadline));
    }

    // Whether picom composites the screen from before the launch.
    virtual bool compositor() const { return false; }

    // The side panel over a black desktop and over a light wallpaper, pictured as the screen
    // shows it: its cards and their text as the user sees them.
    void pictureTheSidePanel(const std::string& suffix) {
        SidePanelController::shared().show();
        ASSERT_TRUE(turns([] { return SidePanelController::shared().isShowing(); }));
        const platform::Window* panel = SidePanelController::shared().panel();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(turns([&] { return x11_->windows().mapped(panel->windowNumber()); }))
            << "the side panel never maps";
        for (const auto& [name, rgb] : {std::pair{"dark", 0x000000u}, std::pair{"light", 0xE6E1D6u}}) {
            // A desktop window of that colour (a compositing manager paints the root its own).
            platform::drawing::Bitmap wallpaper(1920, 1080);
            std::fill(wallpaper.pixels.begin(), wallpaper.pixels.end(), 0xFF000000u | rgb);
            const xcb_window_t desk = client_->showPicture({0, 0, 1920, 1080}, wallpaper);
            // Its slide in over, the picture taken once two a quarter of a second apart agree
            // (a clock in it may tick on).
            const double since = platform::Clock::shared().uptime();
            platform::drawing::Bitmap last = client_->capture(), now;
            double readAt = since;
            turns([&] {
                const double t = platform::Clock::shared().uptime();
                if (t - readAt < 0.25) return false;
                readAt = t;
                client_->capture(now);
                const bool same = now.pixels == last.pixels;
                std::swap(now, last);
                return (same && t - since > 1) || t - since > 4;
            });
            EXPECT_TRUE(platform::drawing::Image::fromBitmap(last, 1)
                            .writePng(platform::testing::snapshotPath(
                                std::string("side-panel-") + name + "-desktop" + suffix, "x11")));
            client_->destroyWindow(desk);
        }
        SidePanelController::shared().hide();
    }
    bool turns(const std::function<bool()>& done) { return waitUntil(done, kDeadline); }

    // Ours mapped over the whole screen, by name.
    std::string covering() {
        std::string names;
        for (const auto& shown : client_->mappedWindows())
            if (shown.overrideRedirect && shown.name.starts_with("Kestramond") &&
                shown.root == platform::Rect(0, 0, 1920, 1080))
                names += " " + shown.name;
        return names.empty() ? names : names + holders();
    }
    static std::string firstNamed(const platform::ui::RNode& node) {
        if (!node.typeName.empty()) return node.typeName;
        for (const auto& child : node.children)
            if (std::string name = firstNamed(*child); !name.empty()) return name;
        return {};
    }
    // What each of the program's mapped full-screen windows holds, to tell which of the several
    // overlay panels stayed (their X names are alike).
    std::string holders() {
        std::string said;
        for (const platform::Window* window : platform::Application::shared().windows()) {
            if (!x11_->windows().mapped(window->windowNumber()) ||
                window->frame().size.width < 1920 || window->frame().size.height < 1080)
                continue;
            said += "\n  " + window->className() + " \"" + window->identifier() + "\" alpha " +
                    std::to_string(window->alphaValue()) + ":";
            if (const platform::ui::NativeView* content = window->contentView()) {
                said += " " + content->className();
                const auto* host = dynamic_cast<const platform::ui::HostingView*>(content);
                if (const platform::ui::RNode* root = host ? host->root() : nullptr)
                    said += " " + firstNamed(*root);
                for (const auto& sub : content->subviews()) said += " [" + sub->className() + "]";
            }
        }
        return said;
    }
    // After `step`: the ring off the screen, nothing of ours covers it.
    void nothingCovers(const std::string& step) {
        EXPECT_TRUE(turns([&] { return !x11_->windows().mapped(ring().panel()->windowNumber()); }))
            << step << ": the ring stays on the screen";
        std::string names;
        EXPECT_TRUE(turns([&] {
            names = covering();
            return names.empty();
        })) << step << ": mapped over the whole screen:" << names;
    }
    bool openRing() {
        client_->moveTo(960, 540);
        typeRingChord();
        return turns([&] { return ring().isVisible() && ring().model(); });
    }
    void escape() {
        client_->key(XKB_KEY_Escape, true);
        client_->key(XKB_KEY_Escape, false);
    }
};

class X11NothingLeftOverPicomTest : public X11NothingLeftOverTest {
protected:
    bool compositor() const override { return true; }
};

TEST_F(X11NothingLeftOverTest, NoWindowOfOursCoversTheScreenOnceTheRingIsClosed) {
    // The ring, opened and closed.
    ASSERT_TRUE(openRing()) << "the chord opens no ring";
    EXPECT_TRUE(turns([&] { return x11_->windows().holdsSnapshot(); }))
        << "the open ring is drawn over the screen";
    escape();
    nothingCovers("the ring");
    EXPECT_TRUE(turns([&] { return !x11_->windows().holdsSnapshot(); })) << "the picture stays";

    // Arrange mode, and the editor from an empty seat's "+" right of the hub.
    ASSERT_TRUE(openRing());
    ASSERT_TRUE(turns([&] { return platform::Rect(0, 0, 1920, 1080).contains(panelRoot()); }))
        << "the ring's window never comes on screen";
    const platform::Rect before = panelRoot();
    client_->moveTo(static_cast<int>(before.midX()), static_cast<int>(before.midY()));
    client_->button(3, true);
    client_->button(3, false);
    // An empty seat's "+" once arrange mode has settled (the ring's window stands still): where
    // the ring draws it, on the root.
    std::optional<platform::Point> seat;
    platform::Rect standing = panelRoot();
    int still = 0;
    ASSERT_TRUE(turns([&] {
        const platform::Rect now = panelRoot();
        still = now == standing && now != before && ring().model()->editArrangeMode.peek() ? still + 1 : 0;
        standing = now;
        if (still < 20) return false;
        const auto& slices = ring().model()->slices.peek();
        for (std::size_t i = 0; i < slices.size() && !seat; ++i)
            if (slices[i].label.empty())  // a blank seat: arrange mode draws its "+"
                seat = ring().ringGeometry().pillScreenPoint(static_cast<int>(i));
        return seat.has_value();
    })) << "no arrange mode with an empty seat";
    client_->moveTo(static_cast<int>(seat->x), static_cast<int>(1080 - seat->y));
    client_->button(1, true);
    client_->button(1, false);
    EXPECT_TRUE(turns([&] {
        const auto& editor = EditorShellWindowController::shared().panel;
        return editor && editor->isVisible();
    })) << "the editor does not open";
    nothingCovers("the editor from arrange mode");
    // Closed, the editor goes back to the ring in arrange mode: Escape leaves it and closes it.
    EditorShellWindowController::shared().close();
    EXPECT_TRUE(turns([&] {
        if (ring().isVisible()) escape();
        return !ring().isVisible();
    })) << "the ring stays open after the editor";
    nothingCovers("the ring after the editor");

    SidePanelController::shared().show();
    EXPECT_TRUE(turns([] { return SidePanelController::shared().isShowing(); }));
    nothingCovers("the side panel");
    SidePanelController::shared().hide();

    ASSERT_TRUE(openRing());
    KestramondModel& model = *ring().model();
    escape();
    ASSERT_TRUE(turns([&] { return !ring().isVisible(); }));
    PillLibraryPanel::shared().show(model, platform::Screen::main());
    nothingCovers("the pill library");
    PillLibraryPanel::shared().hide();

    SliceConfig folder;
    folder.id = platform::Uuid::random();
    folder.label = "Strip";
    SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = "p";
    folder.children = std::vector<SliceConfig>{pill};
    FolderStripController::shared().show(folder, {300, 300}, std::nullopt, "main");
    EXPECT_TRUE(turns([&] { return FolderStripController::shared().isShowing(folder.id); }));
    nothingCovers("a folder strip");
    FolderStripController::shared().close(folder.id, false);

    OnboardingWindowController::shared().show(0, true);
    nothingCovers("the onboarding window");
    if (OnboardingWindowController::shared().window)
        OnboardingWindowController::shared().window->close();

    SettingsWindowController::shared().show();
    nothingCovers("the settings window");
    if (platform::Window* settings = SettingsWindowController::shared().window()) settings->close();
    runUntilIdle();
    pictureTheSidePanel("");
    EXPECT_TRUE(turns([] { return !SidePanelController::shared().isShowing(); }));
}

// Over picom: the ring's windows are translucent on the server, and the side panel's cards keep
// their text readable over a dark and a light desktop alike.
TEST_F(X11NothingLeftOverPicomTest, TheRingClosesToNothingAndTheSidePanelIsPictured) {
    ASSERT_TRUE(openRing()) << "the chord opens no ring";
    EXPECT_FALSE(x11_->windows().holdsSnapshot());
    escape();
    nothingCovers("the ring over picom");
    pictureTheSidePanel("-picom");
}

}  // namespace
}  // namespace kestramond
