// Every material keeps its text readable over any desktop on a real X server: without a
// compositing manager while the user works with other programs (each window shaped over the live
// desktop, what lies behind unknown: the material's opaque fill), without one while the program
// holds the input (drawn over the screen's picture, frosted), and over a compositing manager that
// does not blur (xcompmgr: the opaque fill again, the windows translucent on the server). Over
// black, white, a photo and a screenshot full of text, on screen, primary text stands at least
// 4.5:1 and secondary text at least 3:1 (WCAG) against the pixels around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Platform/testing/Probe.h"
#include "Platform/testing/TextContrast.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Input.h"
#include "Platform/x11/X11Windows.h"
#include "tests/app/overlays/MaterialSwatches.h"
#include "tests/app/x11_ring/X11RingFixture.h"

namespace kestramond::testing {
namespace {

using platform::drawing::Bitmap;

class X11MaterialContrastTest : public X11RingFixture {
protected:
    void SetUp() override {
        X11RingFixture::SetUp();
        if (IsSkipped()) return;
        ConfigManager::shared().load();
        ASSERT_NO_FATAL_FAILURE(openClient());
        ASSERT_NO_FATAL_FAILURE(openDesktop());
    }
    // The screen once the server (and a compositing manager) drew all that was sent.
    Bitmap settledScreen() {
        x11_->windows().waitForServer();
        Bitmap last = client_->capture(), now;
        waitUntil(
            [&] {
                client_->capture(now);
                const bool same = now.pixels == last.pixels;
                std::swap(now, last);
                return same;
            },
            kDeadline);
        return last;
    }
};

TEST_F(X11MaterialContrastTest, TextOnEveryMaterialStaysReadableOverAnyDesktopWithAndWithoutACompositor) {
    const std::vector<MaterialSwatch> swatches = materialSwatches();
    constexpr int kColumns = 5;
    const auto cornerOf = [](std::size_t i) {
        return platform::Point{10 + static_cast<double>(i % kColumns) * (kSwatchWidth + 10),
                               10 + static_cast<double>(i / kColumns) * (kSwatchHeight + 10)};
    };
    ASSERT_LE(cornerOf(swatches.size() - 1).y + kSwatchHeight, 1080);
    const auto backdrops = platform::testing::contrastBackdrops(1920, 1080);
    struct Mode {
        const char* name;
        bool hold;
        bool compositor;
    };
    for (const Mode& mode : {Mode{"shaped", false, false}, Mode{"held", true, false},
                             Mode{"xcompmgr", false, true}}) {
        if (mode.compositor) {
            ASSERT_NO_FATAL_FAILURE(startCompositor({"xcompmgr"}));
            ASSERT_NO_FATAL_FAILURE(openDesktop());
            ASSERT_TRUE(x11_->windows().composited());
        }
        // The swatches with their lines and without, made once for the mode.
        std::vector<std::unique_ptr<platform::Panel>> sets[2];
        for (int withText : {1, 0})
            for (std::size_t i = 0; i < swatches.size(); ++i) {
                const platform::Point corner = cornerOf(i);
                sets[withText].push_back(swatchWindow(
                    swatches[i], {corner.x, 1080 - corner.y - kSwatchHeight, kSwatchWidth, kSwatchHeight},
                    withText == 1));
            }
        for (const auto& backdrop : backdrops) {
            const xcb_window_t desk = client_->showPicture({0, 0, 1920, 1080}, backdrop.picture);
            Bitmap shots[2];
            for (int withText : {1, 0}) {
                // While held, the screen is read as the first of them comes up: each set is drawn
                // over the desktop alone.
                if (mode.hold) x11_->input().setExclusive(true);
                for (auto& window : sets[withText]) window->orderFrontRegardless();
                runUntilIdle();
                advance(1);  // past the views' implicit animations
                runUntilIdle();
                shots[withText] = settledScreen();
                for (auto& window : sets[withText]) window->orderOut();
                if (mode.hold) x11_->input().setExclusive(false);
                runUntilIdle();
            }
            platform::drawing::Image::fromBitmap(shots[1], 1)
                .writePng(platform::testing::snapshotPath(
                    std::string("materials-") + mode.name + "-over-" + backdrop.name, "x11"));
            for (std::size_t i = 0; i < swatches.size(); ++i) {
                const platform::Point corner = cornerOf(i);
                const auto box = [&](const platform::Rect& line) {
                    return platform::Rect{corner.x + line.minX(), corner.y + line.minY(),
                                          line.width(), line.height()};
                };
                const double primary =
                    platform::testing::drawnTextContrast(shots[1], shots[0], box(kSwatchPrimary));
                const double secondary =
                    platform::testing::drawnTextContrast(shots[1], shots[0], box(kSwatchSecondary));
                EXPECT_GE(primary, 4.5)
                    << swatches[i].name << " over " << backdrop.name << ", " << mode.name;
                EXPECT_GE(secondary, 3.0)
                    << swatches[i].name << " over " << backdrop.name << ", " << mode.name;
            }
            client_->destroyWindow(desk);
        }
        if (mode.hold) {
            EXPECT_GT(x11_->windows().snapshots(), 0u) << "drawn over the picture";
        }
    }
}

}  // namespace
}  // namespace kestramond::testing
