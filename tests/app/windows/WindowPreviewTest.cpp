#include "Kestramond/windows/WindowPreview.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PickerFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {
namespace {

using Source = WindowPick::PreviewSource;
using platform::Uuid;

class WindowPreviewTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch("com.example.Notes", "Notes");
    }
    CensusWindow census(int number, bool minimised = false) {
        const platform::WindowInfo& w = *foreign(number);
        return {w.ownerPid,
                static_cast<std::uint32_t>(number),
                {true, minimised, w.name, w.bounds.width() * w.bounds.height()},
                w.bounds};
    }
    // Asks for the picture; what was delivered is appended to `got` ("picture WxH" or "none").
    Source ask(const Uuid& petal, int number, std::vector<std::string>& got,
               bool minimised = false) {
        return WindowPreview::picture(
            petal, census(number, minimised), {228, 142.5}, 2,
            [&got](const std::optional<WindowPreview::Picture>& p) {
                got.push_back(p ? "picture " + std::to_string(p->pixelWidth()) + "x" +
                                      std::to_string(p->pixelHeight())
                                : "none");
            });
    }
    int shots() { return desktop().windowImagesTaken.load(); }
    const WindowPreview::State& state() { return WindowPreview::state(); }
};

// This test verifies a petal's first picture (taken, fitted, kept) and its live refresh every
// fifteenth of a second, then the same petal shown again delivering its cached picture before
// returning and resuming the live loop without a new first shot.
TEST_F(WindowPreviewTest, CachedThenLive) {
    const int w = addWindow("com.example.Notes", "Draft", {100, 100, 800, 500});
    const Uuid petal = Uuid::random();
    std::vector<std::string> got;
    EXPECT_EQ(ask(petal, w, got), Source::capture());
    EXPECT_TRUE(got.empty());
    runUntilIdle();
    // 800 × 500 (nominal resolution) fitted into 228 × 142.5 at scale 2.
    EXPECT_EQ(got, (std::vector<std::string>{"picture 456x285"}));
    auto shot = logged("[WINPICK] shot ");
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_NE(shot[0].find("id=501 px=800x500→456x285 gen=1 stale=false blank=false onScreen=true"),
              std::string::npos)
        << shot[0];
    EXPECT_TRUE(state().kept.contains(501));
    advance(1.0 / 15);
    EXPECT_EQ(got.size(), 2u);
    advance(1.0 / 15);
    EXPECT_EQ(got.size(), 3u);

    // Shown again: the cached picture at once; no first shot; live 1/15 s later.
    got.clear();
    const int before = shots();
    EXPECT_EQ(ask(petal, w, got), Source::cached());
    EXPECT_EQ(got.size(), 1u);
    runUntilIdle();
    EXPECT_EQ(shots(), before);
    EXPECT_EQ(got.size(), 1u);
    advance(1.0 / 15);
    EXPECT_EQ(got.size(), 2u);

    // The card hides: the loop ends at its next landing.
    WindowPreview::stopLive(petal);
    advance(1);
    EXPECT_LE(got.size(), 3u);
    const int after = shots();
    advance(1);
    EXPECT_EQ(shots(), after);
}

// This test verifies the answers that take no picture: without the permission (asked once per
// ring, again after the ring ends) and for a minimised window even with a cached picture.
TEST_F(WindowPreviewTest, Fallbacks) {
    const int w = addWindow("com.example.Notes", "Draft");
    const Uuid petal = Uuid::random();
    std::vector<std::string> got;
    ask(petal, w, got);
    runUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    got.clear();
    EXPECT_EQ(ask(petal, w, got, true), Source::fallback(WindowPick::FallbackReason::minimised));
    EXPECT_TRUE(got.empty());

    WindowPreview::endSession();
    desktop().screenCaptureAllowed = false;
    const int asked = desktop().screenCapturePreflights.load();
    const int taken = shots();
    EXPECT_EQ(ask(petal, w, got), Source::fallback(WindowPick::FallbackReason::noPermission));
    EXPECT_EQ(ask(Uuid::random(), w, got),
              Source::fallback(WindowPick::FallbackReason::noPermission));
    runUntilIdle();
    EXPECT_EQ(desktop().screenCapturePreflights.load(), asked + 1);
    EXPECT_EQ(shots(), taken);
    EXPECT_TRUE(got.empty());
    WindowPreview::endSession();
    desktop().screenCaptureAllowed = true;
    EXPECT_EQ(ask(petal, w, got), Source::capture());
}

// This test verifies shots that show nothing: a black window, a flat one and one that draws
// late deliver nothing at first, and the live loop still runs so that a window drawing later
// shows up; a failing image call is handled the same way.
TEST_F(WindowPreviewTest, BlankShotsKeepTheLoop) {
    const int late = addWindow("com.example.Notes", "Late");
    desktop().windowPaints[late].drawsFrom = platform::Clock::shared().uptime() + 0.1;
    const Uuid petal = Uuid::random();
    std::vector<std::string> got;
    ask(petal, late, got);
    runUntilIdle();
    EXPECT_EQ(got, (std::vector<std::string>{"none"}));
    EXPECT_FALSE(state().kept.contains(static_cast<std::uint32_t>(late)));
    advance(1.0 / 15);
    EXPECT_EQ(got.size(), 1u);  // still black: nothing delivered
    advance(1.0 / 15);
    EXPECT_EQ(got.back(), "picture 456x285");

    struct Case {
        const char* name;
        bool painted;
        bool black;
        bool fails;
    } cases[] = {{"flat", false, false, false},
                 {"black", true, true, false},
                 {"image call fails", true, false, true}};
    for (const Case& c : cases) {
        const int w = addWindow("com.example.Notes", c.name, {100, 100, 800, 500}, c.painted);
        if (c.black)
            desktop().windowPaints[w].kind = platform::sim::Desktop::WindowPaint::Kind::black;
        desktop().windowImageFails = c.fails;
        got.clear();
        ask(Uuid::random(), w, got);
        runUntilIdle();
        EXPECT_EQ(got, (std::vector<std::string>{"none"})) << c.name;
        EXPECT_FALSE(state().kept.contains(static_cast<std::uint32_t>(w))) << c.name;
        desktop().windowImageFails = false;
    }
}

// This test verifies a window off screen: with a kept picture 90 s old it is shown with the
// kept-picture line and no live loop; without one a shot is taken, delivered and cached, but not
// kept.
TEST_F(WindowPreviewTest, OffScreenWindows) {
    const int w = addWindow("com.example.Notes", "Away");
    std::vector<std::string> got;
    ask(Uuid::random(), w, got);
    runUntilIdle();
    WindowPreview::endSession();
    foreign(w)->onScreen = false;
    advance(90);
    forgetLog();
    got.clear();
    const Uuid petal = Uuid::random();
    const int before = shots();
    EXPECT_EQ(ask(petal, w, got), Source::capture());
    runUntilIdle();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(
        logged("[WINPICK] kept picture"),
        (std::vector<std::string>{"[WINPICK] kept picture for window 501 — off screen, 90 s old"}));
    EXPECT_TRUE(state().cache.contains(petal));
    advance(1);
    EXPECT_EQ(shots(), before);

    const int other = addWindow("com.example.Notes", "Hidden");
    foreign(other)->onScreen = false;
    got.clear();
    ask(Uuid::random(), other, got);
    runUntilIdle();
    EXPECT_EQ(got.size(), 1u);
    EXPECT_FALSE(state().kept.contains(static_cast<std::uint32_t>(other)));
    const int after = shots();
    advance(1);
    EXPECT_EQ(shots(), after);
}

// This test verifies that moving from petal A to petal B before A's shot lands fills A's cache
// and kept picture but delivers nothing for A and starts no loop for it, while B goes on; and
// that a card hiding for a third petal changes nothing.
TEST_F(WindowPreviewTest, NewerRequestWins) {
    const int a = addWindow("com.example.Notes", "A");
    const int b = addWindow("com.example.Notes", "B", {200, 200, 600, 600});
    const Uuid petalA = Uuid::random(), petalB = Uuid::random();
    std::vector<std::string> gotA, gotB;
    ask(petalA, a, gotA);
    ask(petalB, b, gotB);
    runUntilIdle();
    EXPECT_TRUE(gotA.empty());
    EXPECT_EQ(gotB.size(), 1u);
    EXPECT_TRUE(state().cache.contains(petalA));
    EXPECT_TRUE(state().kept.contains(static_cast<std::uint32_t>(a)));
    auto shots = logged("[WINPICK] shot ");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0].find("gen=1 stale=true"), std::string::npos) << shots[0];
    EXPECT_NE(shots[1].find("gen=2 stale=false"), std::string::npos) << shots[1];
    WindowPreview::stopLive(Uuid::random());
    advance(1.0 / 15);
    EXPECT_TRUE(gotA.empty());
    EXPECT_EQ(gotB.size(), 2u);
}

// This test verifies that landings of an ended session are dropped, the kept pictures staying.
TEST_F(WindowPreviewTest, EndedSessionDropsLandings) {
    const int w = addWindow("com.example.Notes", "Draft");
    const Uuid petal = Uuid::random();
    std::vector<std::string> got;
    ask(petal, w, got);
    WindowPreview::endSession();
    runUntilIdle();
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(state().cache.contains(petal));
    EXPECT_EQ(logged("[WINPICK] shot ").size(), 1u);

    ask(petal, w, got);
    runUntilIdle();
    ASSERT_EQ(got.size(), 1u);
    WindowPreview::endSession();
    advance(1);
    EXPECT_EQ(got.size(), 1u);
    EXPECT_TRUE(state().kept.contains(static_cast<std::uint32_t>(w)));
}

// This test verifies the store of kept pictures: the 25th window evicts the one kept longest
// ago, and keeping a window again moves it to the newest end.
TEST_F(WindowPreviewTest, KeptStoreHoldsTwentyFour) {
    std::vector<int> windows;
    for (int i = 0; i < 25; ++i) windows.push_back(addWindow("com.example.Notes", "W"));
    std::vector<std::string> got;
    auto show = [&](int w) {
        ask(Uuid::random(), w, got);
        runUntilIdle();
        WindowPreview::stopLive(*state().livePetal);
    };
    for (int i = 0; i < 24; ++i) show(windows[i]);
    show(windows[0]);  // kept again: now the newest
    show(windows[24]);
    EXPECT_EQ(state().kept.size(), 24u);
    EXPECT_EQ(state().keptOrder.size(), 24u);
    EXPECT_FALSE(state().kept.contains(static_cast<std::uint32_t>(windows[1])));
    EXPECT_TRUE(state().kept.contains(static_cast<std::uint32_t>(windows[0])));
    EXPECT_EQ(state().keptOrder.back(), static_cast<std::uint32_t>(windows[24]));
}

// This test verifies a pass over nine qualifying windows: the six frontmost are taken; two of
// them blank, so one retry a second later skips the four kept a moment ago and takes the
// remaining five; the retry schedules no other.
TEST_F(WindowPreviewTest, KeepVisibleWithRetry) {
    std::vector<int> windows;
    for (int i = 0; i < 9; ++i) windows.push_back(addWindow("com.example.Notes", "W"));
    addWindow("com.example.Notes", "small", {0, 0, 159, 400});
    desktop().windowPaints[windows[1]].kind = platform::sim::Desktop::WindowPaint::Kind::black;
    desktop().windowPaints[windows[4]].kind = platform::sim::Desktop::WindowPaint::Kind::black;
    WindowPreview::keepVisible({"com.example.Notes"}, "menu open", false);
    EXPECT_EQ(logged("[WINPICK] kept "),
              (std::vector<std::string>{"[WINPICK] kept 4 of 6 on-screen window(s) — menu open"}));
    advance(1);
    EXPECT_EQ(logged("[WINPICK] kept "),
              (std::vector<std::string>{
                  "[WINPICK] kept 3 of 5 on-screen window(s) — menu open · again"}));
    advance(5);
    EXPECT_TRUE(logged("[WINPICK] kept ").empty());
    EXPECT_EQ(state().kept.size(), 7u);

    // Nothing for an app that does not run, or without the permission.
    WindowPreview::keepVisible({"com.example.None"}, "space", false);
    desktop().screenCaptureAllowed = false;
    WindowPreview::keepVisible({"com.example.Notes"}, "space", false);
    advance(2);
    EXPECT_TRUE(logged("[WINPICK] kept ").empty());
}

// This test verifies the fit: never up, width- or height-limited by the box, at least 16 pixels,
// and an image without height taken as 1.6 wide.
TEST_F(WindowPreviewTest, Fit) {
    struct Case {
        int w, h;
        platform::Size box;
        double scale;
        int fw, fh;
    } cases[] = {
        {3000, 2000, {240, 176}, 2, 480, 320},  // box aspect 1.36 ≤ 1.5: width-limited
        {3000, 1000, {240, 40}, 2, 240, 80},    // height-limited
        {100, 60, {240, 176}, 2, 100, 60},      // smaller than the box: as it is
        {4000, 10, {240, 176}, 1, 240, 16},     // a sliver keeps 16 pixels
    };
    for (const Case& c : cases) {
        platform::drawing::Bitmap bitmap(c.w, c.h);
        auto fit =
            WindowPreview::fitted(platform::drawing::Image::fromBitmap(bitmap, 1), c.box, c.scale);
        ASSERT_TRUE(fit);
        EXPECT_EQ(fit->pixelWidth(), c.fw) << c.w << "x" << c.h;
        EXPECT_EQ(fit->pixelHeight(), c.fh) << c.w << "x" << c.h;
    }
    auto none = WindowPreview::fitted(platform::drawing::Image::blank({10, 0}), {240, 176}, 2);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->hasPixels());
}

}  // namespace
}  // namespace kestramond
