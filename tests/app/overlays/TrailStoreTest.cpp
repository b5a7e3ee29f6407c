#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/TrailStore.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "tests/app/log/LoggedFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

using Author = TrailSample::Author;
using platform::Point;
using testing::editConfig;

class TrailStoreTest : public testing::LoggedFixture {
protected:
    void SetUp() override {
        LoggedFixture::SetUp();
        ConfigManager::shared().load();
    }
    platform::Screen mainScreen() { return *platform::Screen::main(); }
    int count(Author author) {
        int n = 0;
        for (const auto& s : store.buffer().points) n += s.author == author;
        return n;
    }
    bool logged(const std::string& part) { return !messagesContaining(part).empty(); }
    // A stroke of `n` points 5 pt apart, one per 1/120 s.
    void stroke(Point from, int n) {
        for (int i = 0; i < n; ++i) {
            store.feed({from.x + 5 * i, from.y}, Author::hand);
            advance(1.0 / 120);
        }
    }

    TrailStore store;
};

// This test verifies one session on the manual clock: the open shows the panel, feeds draw, the
// close starts the run-out, the ager prunes until the last sample expires, logs the run-out and
// orders the panel out.
TEST_F(TrailStoreTest, ASessionOpensFeedsClosesAndRunsOut) {
    store.menuDidOpen(mainScreen(), false);
    ASSERT_NE(store.window.panel(), nullptr);
    EXPECT_TRUE(store.windowShown());
    EXPECT_EQ(store.window.panel()->level(), 104);
    EXPECT_TRUE(store.window.panel()->ignoresMouseEvents());
    EXPECT_EQ(store.window.panel()->frame(), mainScreen().frame);
    stroke({300, 300}, 66);  // 0.55 s at 120 Hz
    EXPECT_TRUE(store.agerRunning());
    EXPECT_GT(store.pointCount(), 50);
    store.menuDidClose();
    ASSERT_TRUE(store.closeStamp);
    EXPECT_TRUE(store.windowShown()) << "the comet runs out behind the pointer";
    advance(0.3);
    EXPECT_GT(store.pointCount(), 0);
    EXPECT_TRUE(store.windowShown());
    advance(0.3);
    EXPECT_EQ(store.pointCount(), 0);
    EXPECT_FALSE(store.agerRunning());
    EXPECT_FALSE(store.window.panel()->isVisible());
    EXPECT_TRUE(logged("[TRAIL] run-out: "));
}

// This test verifies the always-on trail keeps the panel when the trail runs out, and a lifetime
// of 0 or less empties the buffer at the next tick.
TEST_F(TrailStoreTest, AlwaysOnKeepsThePanelAndNoLifetimeEmptiesAtOnce) {
    editConfig([](RadialConfig& c) {
        c.trailAlwaysOn = true;
        c.trailLifetime = 0;
    });
    stroke({300, 300}, 5);
    EXPECT_TRUE(store.windowShown()) << "the first feed shows the panel on the pointer's screen";
    advance(0.03);
    EXPECT_EQ(store.pointCount(), 0);
    EXPECT_TRUE(store.window.panel()->isVisible());
}

// This test verifies the quiet quick-swipe session, Reduce Motion, and the next ordinary session.
TEST_F(TrailStoreTest, QuietSessionsAndReduceMotionTakeNothing) {
    stroke({300, 300}, 3);
    store.menuDidOpen(mainScreen(), true);
    EXPECT_EQ(store.pointCount(), 0) << "a quiet session empties the buffer";
    stroke({300, 300}, 3);
    store.beginGlide({100, 100}, mainScreen());
    store.feed({120, 100}, Author::glide);
    EXPECT_EQ(store.pointCount(), 0);
    store.menuDidClose();
    store.menuDidOpen(mainScreen(), false);
    stroke({300, 300}, 3);
    EXPECT_EQ(store.pointCount(), 3);

    store.clearAll();
    desktop().reduceMotion = true;
    stroke({300, 300}, 3);
    store.beginGlide({100, 100}, mainScreen());
    EXPECT_EQ(store.pointCount(), 0);
}

// This test verifies the feature sync: hands off, glides kept; both off empties and orders out;
// pointer trail on changes nothing.
TEST_F(TrailStoreTest, SyncFeatureFollowsTheSettings) {
    store.menuDidOpen(mainScreen(), false);
    stroke({300, 300}, 2);
    store.feed({500, 500}, Author::glide);
    store.syncFeature();
    EXPECT_EQ(store.pointCount(), 3);
    editConfig([](RadialConfig& c) { c.mouseTrail = false; });
    store.syncFeature();
    EXPECT_EQ(count(Author::hand), 0);
    EXPECT_EQ(count(Author::glide), 1);
    editConfig([](RadialConfig& c) { c.glideTrail = false; });
    store.syncFeature();
    EXPECT_EQ(store.pointCount(), 0);
    EXPECT_FALSE(store.window.panel()->isVisible());
}

// This test verifies the panel follows the pointer to a second display even when the point is
// not taken.
TEST_F(TrailStoreTest, ThePanelFollowsThePointerToAnotherDisplay) {
    desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1920, 1080}, 1));
    store.menuDidOpen(mainScreen(), false);
    store.feed({1511, 500}, Author::hand);
    store.feed({1513, 500}, Author::hand);  // 2 pt: not taken
    EXPECT_EQ(store.pointCount(), 1);
    EXPECT_EQ(store.window.panel()->frame(), platform::Screen::screens()[1].frame);
    EXPECT_EQ(store.screenFrame(), platform::Screen::screens()[1].frame);
}

// This test verifies the launch prewarm: composited at 0.01 and parked at 0 after 0.25 s, once;
// a session opening meanwhile keeps it and logs the yield.
TEST_F(TrailStoreTest, PrewarmParksUnlessASessionOpened) {
    store.window.prewarmComposite(mainScreen(), store);
    EXPECT_DOUBLE_EQ(store.window.panel()->alphaValue(), 0.01);
    store.window.prewarmComposite(mainScreen(), store);
    advance(0.26);
    EXPECT_DOUBLE_EQ(store.window.panel()->alphaValue(), 0);
    EXPECT_TRUE(store.window.panel()->isVisible());
    EXPECT_TRUE(logged("[OPEN] trail composited ON-SCREEN — parked at alpha 0"));
    EXPECT_TRUE(logged("[TRAILGHOST] enter — panel exists=true"));

    TrailStore other;
    other.window.prewarmComposite(mainScreen(), other);
    other.menuVisible = true;
    advance(0.26);
    EXPECT_DOUBLE_EQ(other.window.panel()->alphaValue(), 0.01);
    EXPECT_TRUE(logged("[TRAILGHOST] put-away yielded — session already open"));
}

// This test verifies the ribbon's pieces: a single sample draws nothing; two alive samples 3 pt
// apart draw one quadrilateral, two discs and both caps; the caps bulge outward; and the colour
// rules. It draws a stroke for people to look at.
TEST_F(TrailStoreTest, TheRibbonAndItsColour) {
    const double now = 100;
    const platform::Rect frame(0, 0, 400, 300);
    TrailScreenLayer::Look look;
    const TrailSample one[] = {{{50, 50}, now, Author::hand}};
    EXPECT_TRUE(TrailScreenLayer::ribbon(one, now, look, frame).empty());
    const TrailSample two[] = {{{50, 50}, now - 0.01, Author::hand}, {{53, 50}, now, Author::hand}};
    const auto pieces = TrailScreenLayer::ribbon(two, now, look, frame);
    ASSERT_EQ(pieces.size(), 5u);
    // The head cap lies beyond the head (x > 53), the tail cap before the tail (x < 50).
    EXPECT_GT(pieces[3].bounds().midX(), 53);
    EXPECT_LT(pieces[4].bounds().midX(), 50);

    struct ColourCase {
        const char* hex;
        double r, a;
    };
    for (const ColourCase& c : {ColourCase{"", 1, 0.82}, ColourCase{"#FF000080", 1, 0.82 * 128 / 255},
                                ColourCase{"12345", 1, 0.82}}) {
        editConfig([&](RadialConfig& cfg) { cfg.trailColor = c.hex; });
        const auto rgba = TrailScreenLayer::color().resolved(platform::drawing::ColorScheme::dark);
        EXPECT_NEAR(rgba.r, c.r, 1e-9) << c.hex;
        EXPECT_NEAR(rgba.a, c.a, 1e-3) << c.hex;
    }
    editConfig([](RadialConfig& cfg) { cfg.trailColor = "#5AC8FA"; });

    // A curving stroke drawn in the panel.
    store.menuDidOpen(mainScreen(), false);
    for (int i = 0; i < 60; ++i) {
        const double a = i * 0.06;
        store.feed({400 + 160 * std::cos(a) + i * 2, 500 + 110 * std::sin(a)}, Author::hand);
        advance(1.0 / 120);
    }
    auto* host = dynamic_cast<platform::ui::HostingView*>(store.window.panel()->contentView());
    ASSERT_NE(host, nullptr);
    platform::testing::snapshotPng(*host, "trail", 1, "overlays");
}

}  // namespace
}  // namespace kestramond
