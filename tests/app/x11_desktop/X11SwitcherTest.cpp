// The app switcher on a real X server with openbox: the whole application launched on the X11
// desktop, two programs of desktop entries running; the switcher's chord opens a ring of their
// app pills, named and drawn with their entries' icons. The picture of the ring as the server
// shows it is build/snapshots/x11/switcher.png.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>

#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/LayerJump.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Windows.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::x11::testing::Client;

// One row drives both sides of the test. The id names the entry file and the icon and is later
// expected as a slice's bundleId; the name is expected as the slice's label; the window class
// links the xmessage window to its entry.
struct SwitcherApp {
    const char* id;
    const char* name;
    const char* windowClass;
    // Alpha comes first: 0xFFD03030 is opaque with red 0xD0, green 0x30 and blue 0x30.
    std::uint32_t argb;
    // Left edge of a window 420 wide: the first spans 200 to 620 and the second starts at 700, so
    // they do not overlap.
    int x;
};
constexpr SwitcherApp kSwitcherApps[] = {
    {"kestramond-test-red", "Red Notes", "kmred", 0xFFD03030u, 200},
    {"kestramond-test-blue", "Blue Mail", "kmblue", 0xFF3050D0u, 700},
};

// Runs the whole application inside the test process. The client is a connection of its own to the
// same server: it types and moves the pointer as a user would, and reads back what the server
// shows.
class X11SwitcherTest : public X11DesktopFixture {
protected:
    // The order matters: the data directory, entries, icons and windows are there before the
    // delegate launches, so the application starts with both apps already in place.
    void SetUp() override {
        X11DesktopFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path data = home() / "data";
        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        for (const auto& app : kSwitcherApps) {
            const fs::path entry = data / "applications" / (std::string(app.id) + ".desktop");
            fs::create_directories(entry.parent_path());
            // Closed at the end of the statement, so the entry is written out before its window is
            // shown.
            std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=" << app.name
                                 << "\nExec=xmessage -name " << app.windowClass << " " << app.name
                                 << "\nIcon=" << app.id << "\nStartupWMClass=" << app.windowClass
                                 << "\n";
            platform::drawing::Bitmap icon(64, 64);
            // One flat colour per app, so the two icons are easy to tell apart in the snapshot.
            std::fill(icon.pixels.begin(), icon.pixels.end(), app.argb);
            // Icon= in the entry gives a bare name, which icon lookup resolves through the hicolor
            // theme under the data directory; the file stem must therefore be the app's id.
            ASSERT_TRUE(platform::drawing::Image::fromBitmap(icon, 1).writePng(
                data / "icons/hicolor/64x64/apps" / (std::string(app.id) + ".png")));
            showMessage(app.windowClass, app.x, 300, 420, 260);
        }
        // The ring animates on the system clock here.
        platform::Clock::install(nullptr);
        client_ = Client::open(display());
        ASSERT_TRUE(client_);
        // Replaces the exit handler with one that does nothing, for as long as the application
        // runs inside the test.
        platform::Application::setExitHandler([](int) {});
        delegate_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
        // The application gets a plain pointer while the fixture keeps ownership, so TearDown
        // detaches it before the delegate is destroyed.
        platform::Application::shared().setDelegate(delegate_.get());
        platform::Application::shared().finishLaunching();
        ASSERT_TRUE(waitUntil(
            [&] {
                // Parked means that the panel exists and already has an X window while the ring is
                // not visible. Only then can a later visible ring be put down to the chord.
                return ring().panel() && !ring().isVisible() &&
                       x11().windows().xWindow(ring().panel()->windowNumber());
            },
            kDeadline * 2))
            << "the ring's panel was never parked";
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp was skipped or failed, so there may be no
        // delegate. If there is one, the hotkeys stop first, then the application lets go of it,
        // then it is destroyed, and the loop runs out what is still queued.
        if (delegate_) {
            delegate_->hotkeyManager().stop();
            platform::Application::shared().setDelegate(nullptr);
            delegate_.reset();
            runUntilIdle();
        }
        platform::Application::setExitHandler(nullptr);
        client_.reset();
        ::unsetenv("XDG_DATA_HOME");
        // Puts back the fixture's clock, which SetUp replaced with the system clock, before the
        // base teardown runs.
        platform::Clock::install(&clock());
        X11DesktopFixture::TearDown();
    }

    // Reaches through the delegate, so it may be called only between launch and teardown.
    RadialMenuController& ring() { return delegate_->menuController(); }
    // False while there is no model, before the ring has landed, or while its goo is still busy,
    // so it can be polled from the moment the ring shows.
    bool settled() {
        const auto& model = ring().model();
        return model && model->emergeLanded.peek() && !model->gooBusy.peek();
    }

    std::unique_ptr<Client> client_;
    std::unique_ptr<AppDelegate> delegate_;
};

TEST_F(X11SwitcherTest, TheSwitcherChordOpensARingOfTheRunningAppsWithTheirIcons) {
    // Both apps counted with a window.
    ASSERT_TRUE(waitUntil(
        [&] {
            // The counts are asked for anew on each pass, since the windows may not have been
            // listed yet the first time.
            OpenApps::refresh();
            const auto counts = OpenApps::counts();
            for (const auto& app : kSwitcherApps) {
                auto found = counts.find(app.id);
                // Three cases keep the wait going: the app is not listed, it is listed without a
                // known count, or its count is zero.
                if (found == counts.end() || !found->second || *found->second < 1) return false;
            }
            return true;
        },
        kDeadline))
        << "the window census never counted the apps' windows";

    // Works on a copy, so just the trigger differs from the current settings; the copy is both
    // saved and applied to the running delegate.
    RadialConfig config = ConfigManager::shared().config();
    config.switcherTrigger = "ctrl+alt+shift+cmd+s";
    ConfigManager::shared().save(config);
    delegate_->applyHotkeySettings(config);
    runUntilIdle();
    // The new chord reaches the trigger engine on its tap's thread, as a block handed to that
    // thread's loop: once a block handed after it has run, keys typed from now on meet it (typed
    // earlier, under load they could reach the tap first and open nothing).
    std::atomic<bool> tapCaughtUp{false};
    ASSERT_TRUE(HotkeyManager::tapRunLoop());
    HotkeyManager::tapRunLoop()->perform([&tapCaughtUp] { tapCaughtUp = true; });
    ASSERT_TRUE(waitUntil([&] { return tapCaughtUp.load(); }, kDeadline));
    client_->moveTo(960, 700);
    // The same chord as the trigger string above: cmd is the Super key here, and the modifiers
    // come before the letter.
    client_->chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_s});
    ASSERT_TRUE(waitUntil([&] { return ring().isVisible(); }, kDeadline * 2))
        << "the switcher's chord opens no ring";
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kDeadline * 2)) << "the ring does not settle";

    // The running apps' layer, as its layer key brings it.
    ASSERT_TRUE(ring().ringFolders().goToLayer(OpenAppsLayer::layerIndex, LayerCause::key));
    // Reads the slices afresh on each call, so the wait sees changes and a failure message prints
    // the latest list. Slices without a bundleId are passed over.
    auto shownApps = [&] {
        std::vector<std::string> shown;
        for (const auto& slice : ring().model()->slices.peek())
            if (slice.bundleId) shown.push_back(*slice.bundleId);
        return shown;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto shown = shownApps();
            // Both test apps must be among the slices, in any order; further slices do no harm.
            return std::all_of(std::begin(kSwitcherApps), std::end(kSwitcherApps),
                               [&](const SwitcherApp& app) {
                                   return std::find(shown.begin(), shown.end(), app.id) !=
                                          shown.end();
                               });
        },
        kDeadline))
        << ::testing::PrintToString(shownApps());
    for (const auto& slice : ring().model()->slices.peek())
        for (const auto& app : kSwitcherApps)
            if (slice.bundleId == std::optional<std::string>(app.id)) {
                EXPECT_EQ(slice.label, app.name);
            }
    // Going to the other layer can set the ring moving again, so it must settle a second time
    // before its picture is taken.
    ASSERT_TRUE(waitUntil([&] { return settled(); }, kDeadline * 2)) << "the ring does not settle";

    // What the server shows where the ring stands.
    const auto id = x11().windows().xWindow(ring().panel()->windowNumber());
    ASSERT_TRUE(id);
    // Stays empty if the server does not list the ring's window, and the assertion below then
    // stops the test before the capture uses it.
    std::optional<platform::Rect> where;
    for (const auto& window : client_->windows())
        if (window.id == *id) where = window.root;
    ASSERT_TRUE(where);
    // Captures that area from the server rather than rendering the panel, so the snapshot shows
    // the ring as it appears on the screen.
    const auto picture = client_->capture(*where);
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(picture, 1, "switcher")
                    .writePng(platform::testing::snapshotPath("switcher", "x11")));
}

}  // namespace
}  // namespace kestramond
