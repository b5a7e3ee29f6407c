// The window picker on a real X server with openbox: an app of a desktop entry whose one process
// shows two windows; its launch pill gets a petal for each real window, named by its title, and
// a petal's card draws the window's own picture. The card as drawn is
// build/snapshots/x11/picker.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>

#include "Kestramond/overlays/WindowPreviewCard.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/windows/WindowHandles.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/TextShaper.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/x11/X11Workspace.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
// The entry's file stem doubles as the app's id: the running-app lookup, the launch pill, the
// census question and the card's subject all use this one string.
constexpr const char* kPickerEntry = "kestramond-test-multi";

class X11PickerTest : public X11DesktopFixture {
protected:
    // The picker session, the preview card and the window handles are shared across the process,
    // so each is cleared here, before the base fixture's own teardown, and nothing of this test
    // carries into the next.
    void TearDown() override {
        WindowPicker::endSession();
        WindowPreviewCard::shared().hide("test over");
        WindowHandles::shared().reset();
        ::unsetenv("XDG_DATA_HOME");
        X11DesktopFixture::TearDown();
    }
};

TEST_F(X11PickerTest, ALaunchPillOffersTheAppsRealWindowsAndTheirPictures) {
    const fs::path data = home() / "data";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    fs::create_directories(data / "applications");
    // The stream is a temporary, closed at the end of the statement, so the entry is complete on
    // disk before the program starts. Its StartupWMClass is the name the program is started with
    // below, which ties the windows to this entry.
    std::ofstream(data / "applications" / (std::string(kPickerEntry) + ".desktop"))
        << "[Desktop Entry]\nType=Application\nName=Reports\nExec=reports\n"
           "StartupWMClass=kmmulti\n";
    std::string why;
    // Each window is a title and a 0xRRGGBB colour. The titles come back as petal labels, and the
    // first colour is looked for in the card's picture.
    auto program = platform::x11::testing::XProgram::startWindows(
        "kmmulti", {{"Quarterly report", 0xE08020}, {"Holiday list", 0x2080E0}}, display(), why);
    ASSERT_TRUE(program) << why;
    auto& workspace = platform::Workspace::shared();
    ASSERT_TRUE(waitUntil(
        [&] {
            // Counts only windows of this process that are on screen, adding 1 for each match, so
            // windows of other programs cannot make up the two.
            int shown = 0;
            for (const auto& w : x11().workspace().foreignWindows())
                shown += w.ownerPid == program->pid() && w.onScreen;
            return shown == 2 && !workspace.runningApplications(kPickerEntry).empty();
        },
        kDeadline));

    SliceConfig pill = SliceConfig::launch(kPickerEntry, false);
    WindowPicker::beginSession({{pill}}, 0);
    WindowPicker::askNow({kPickerEntry}, "the test asks");
    std::optional<std::vector<SliceConfig>> petals;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The loop has to run inside the wait: petals stays empty until the census has
            // answered, and an empty optional means no answer yet.
            runUntilIdle();
            petals = WindowPicker::petals(pill);
            return petals.has_value();
        },
        kDeadline))
        << "the census never answered for the app";
    // A set, because the order in which the census lists the windows is not under test.
    std::set<std::string> labels;
    for (const auto& petal : *petals) labels.insert(petal.label);
    EXPECT_EQ(labels, (std::set<std::string>{"Quarterly report", "Holiday list"}));

    // The card of the report's petal, with the window's own picture.
    auto petal = std::find_if(petals->begin(), petals->end(),
                              [](const SliceConfig& p) { return p.label == "Quarterly report"; });
    ASSERT_NE(petal, petals->end());
    // The petal's id is the key: the picker turns it back into the window whose picture the card
    // is to show.
    auto window = WindowPicker::window(petal->id);
    ASSERT_TRUE(window);
    WindowPreviewCard& card = WindowPreviewCard::shared();
    const platform::Screen screen = *platform::Screen::main();
    card.present(petal->id, WindowPreviewCard::Subject::forWindow(*window, kPickerEntry),
                 {900, 600}, {1, 0}, 40, 10, petal->label, 11, 0, std::nullopt, screen, 1, 1,
                 WindowPick::CardGrowth::overPill);
    ASSERT_TRUE(waitUntil(
        [&] {
            // The picture arrives after present has returned, so queued work is run on each pass
            // until the image layer has contents.
            runUntilIdle();
            return card.imageLayer().contents().has_value();
        },
        kDeadline))
        << "the card never got the window's picture";
    // Most of it in the window's own colour.
    const auto& picture = *card.imageLayer().contents();
    ASSERT_TRUE(picture.bitmap);
    int own = 0;
    for (int y = 0; y < picture.bitmap->height; ++y)
        for (int x = 0; x < picture.bitmap->width; ++x) {
            const auto c = picture.bitmap->color(x, y);
            // Channels run from 0 to 1, and 0.03 allows about 7 steps of 255: red 0xE0 is 224, so
            // 217 to 231 passes. The other window, 0x2080E0, has the same green, so red and blue
            // tell the two apart.
            own += std::abs(c.r - 0xE0 / 255.0) < 0.03 && std::abs(c.g - 0x80 / 255.0) < 0.03 &&
                   std::abs(c.b - 0x20 / 255.0) < 0.03;
        }
    // More than half is enough, which leaves room for pixels that are not the plain fill.
    EXPECT_GT(own, picture.bitmap->width * picture.bitmap->height / 2);

    // The card's panel over a grey desk, for people to look at.
    platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
    const platform::Rect frame = card.panel()->frame();
    // The surface and the panel's rendering both use scale 2, and the drawing starts at 0,0
    // because the surface covers just the panel, not its place on the screen.
    platform::drawing::RenderSurface surface(frame.size, 2);
    surface.context().fill(platform::drawing::Path::rect({{0, 0}, frame.size}),
                           platform::drawing::Color::rgb(0.55, 0.58, 0.62));
    surface.context().drawImage(platform::renderWindowContent(*card.panel(), 2),
                                {{0, 0}, frame.size});
    EXPECT_TRUE(surface.image().writePng(platform::testing::snapshotPath("picker", "x11")));
}

}  // namespace
}  // namespace kestramond
