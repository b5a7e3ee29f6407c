// The film popup on the manual clock (fade in, fade out, a show that lands during a fade-out),
// the films built from the configuration, the rows' hover (dwell, leaving, row to row, a scroll,
// a row that goes), the developer snapshot probe, and a picture of the popup beside a row.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/tours/GestureDemoHover.h"
#include "Kestramond/tours/GestureDemoPopup.h"
#include "Kestramond/tours/GestureFilmCard.h"
#include "Kestramond/windows/OverlayPanel.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Shapes.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;
using Kind = GestureDemo::Kind;

const Rect kRow{500, 400, 300, 40};
const Rect kPanel{480, 0, 440, 900};
const Rect kScreen{0, 0, 1512, 944};

class GestureDemoPopupTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Decided once per process: set before anything asks.
        platform::Bundle::main().setDeveloperBuild(developerBuild());
        ConfigManager::shared().load();
        log_.emplace();
    }
    virtual bool developerBuild() const { return false; }
    void TearDown() override {
        log_.reset();
        PlatformFixture::TearDown();
    }
    static GestureDemoPopup& popup() { return GestureDemoPopup::shared(); }
    static double alpha() { return popup().panel()->alphaValue(); }
    static void configure(const std::function<void(RadialConfig&)>& change) {
        RadialConfig c = ConfigManager::shared().config();
        change(c);
        ConfigManager::shared().save(std::move(c));
    }
    std::vector<std::string> demoLines() {
        runUntilIdle();
        return log_->startingWith("[DEMO]");
    }
    std::optional<LogCapture> log_;
};

// This test verifies a show fades in over 0.14 s beside the row and logs where; a hide fades
// out over 0.1 s, orders the panel out and empties it; a hide with nothing on show is ignored.
TEST_F(GestureDemoPopupTest, ShowFadesInAndHideFadesOut) {
    popup().hide();
    EXPECT_EQ(popup().generation(), 0) << "nothing to hide";
    popup().show(Kind::letGo, kRow, kPanel, kScreen);
    const OverlayPanel& panel = *popup().panel();
    EXPECT_EQ(popup().generation(), 1);
    EXPECT_EQ(popup().showing(), "letGo");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.level(), GestureDemoPopup::kLevel);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    EXPECT_TRUE(panel.hasShadow());
    EXPECT_FALSE(panel.hidesOnDeactivate());
    ASSERT_TRUE(panel.appearance());
    EXPECT_TRUE(panel.appearance()->isDark());
    const Rect frame = GestureDemo::popupFrame(kRow, kPanel, GestureDemoView::size, kScreen);
    EXPECT_EQ(panel.frame(), frame);
    EXPECT_EQ(alpha(), 0);
    advance(0.07);
    EXPECT_GT(alpha(), 0.3);
    EXPECT_LT(alpha(), 0.7);
    advance(0.1);
    EXPECT_EQ(alpha(), 1);
    const auto lines = demoLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[DEMO] letGo shown at (" + std::to_string(static_cast<long>(frame.minX())) +
                            "," + std::to_string(static_cast<long>(frame.minY())) +
                            ") beside row y=420"),
              std::string::npos)
        << lines[0];

    popup().hide();
    EXPECT_FALSE(popup().showing());
    EXPECT_EQ(popup().generation(), 2);
    advance(0.05);
    EXPECT_TRUE(panel.isVisible()) << "still fading";
    advance(0.06);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(popup().host()->root() == nullptr || Probe(*popup().host()).findAll(tag("gestureDemo hand")).empty());
    popup().hide();
    EXPECT_EQ(popup().generation(), 2) << "a hide with nothing on show";
}

// This test verifies a show that lands while a fade-out runs cancels its order-out and fades
// back in with the new film from its start.
TEST_F(GestureDemoPopupTest, ShowDuringFadeOutCancelsTheOrderOut) {
    popup().show(Kind::letGo, kRow, kPanel, kScreen);
    advance(0.2);
    popup().hide();
    advance(0.05);
    const double mid = alpha();
    EXPECT_LT(mid, 1);
    popup().show(Kind::speed, kRow, kPanel, kScreen);
    EXPECT_EQ(popup().generation(), 3);
    EXPECT_EQ(popup().showing(), "speed");
    EXPECT_NEAR(alpha(), mid, 1e-9) << "fades back from where it stands";
    advance(0.5);
    EXPECT_TRUE(popup().panel()->isVisible());
    EXPECT_EQ(alpha(), 1);
}

// This test verifies the film inputs read from the configuration.
TEST_F(GestureDemoPopupTest, FilmsFollowTheConfiguration) {
    configure([](RadialConfig& c) {
        c.appearance.pillSize = 0;
        c.appearance.pillCornerRadius = 30;
        c.appearance.hubSize = -4;
        c.appearance.orbitRadius = 120;
        c.modifierMenus = {{"control", "off"}};
        c.hyperModifierHolds = {{"option", "main"}};
        c.trigger = "";
        c.directionKeys = {"arrows"};
    });
    const GestureDemo::Ring ring = GestureDemoPopup::ring(ConfigManager::shared().config());
    EXPECT_EQ(ring.pillSize, 1);
    EXPECT_EQ(ring.cornerRadius, 0.5);
    EXPECT_EQ(ring.hubSize, 1);
    EXPECT_EQ(ring.orbitRadius, 120);
    EXPECT_EQ(GestureDemoPopup::keyId(Kind::tapOpen), "control") << "nothing bound";
    EXPECT_EQ(GestureDemoPopup::keyId(Kind::hyperModifier), "option");
    EXPECT_EQ(GestureDemoPopup::shortcutText(), "⌃⌥Space");
    EXPECT_EQ(GestureDemoPopup::dirLabels(), (std::vector<std::string>{"↑", "←", "↓", "→"}));

    configure([](RadialConfig& c) {
        c.appearance.pillCornerRadius = -3;
        c.modifierMenus = {{"shift", "main"}, {"fn", "context"}};
        c.hyperModifierHolds = {};
        c.directionKeys = {"left"};
        // The left cluster with its down key unbound.
        c.directionKeyMap = std::map<std::string, std::vector<std::int64_t>>{
            {"left", {13, 0, -1, 2}}, {"right", {34, 38, 40, 37}}};
        c.trigger = "cmd+k";
    });
    EXPECT_EQ(GestureDemoPopup::ring(ConfigManager::shared().config()).cornerRadius, 0);
    EXPECT_EQ(GestureDemoPopup::keyId(Kind::hyperModifier), "fn") << "fn comes before shift";
    const auto& names = KeyCodeMap::reverseKeyCodes();
    EXPECT_EQ(GestureDemoPopup::dirLabels(),
              (std::vector<std::string>{names.at(13), names.at(0), "", names.at(2)}));
    EXPECT_EQ(GestureDemoPopup::shortcutText(), "⌘K");
    const GestureDemoView::HyperCap cap = GestureDemoPopup::hyperCap();
    EXPECT_EQ(cap.glyph, "⇪");
    EXPECT_EQ(cap.name, "caps lock");
}

// This test verifies the probe's moments: the per-act lists, the tap film's two extra moments,
// the wait film's held act and cancel face, and the fixed arrange list.
TEST_F(GestureDemoPopupTest, CaptureTimes) {
    const GestureDemo::Ring ring(56, 14, 40, 110);
    const GestureDemo swipe = GestureDemo::make(Kind::holdKeySwipe, ring, false);
    const auto& a = swipe.acts.front();
    EXPECT_EQ(GestureDemoPopup::captureTimes(swipe),
              (std::vector<double>{a.opens + 0.25, a.fires - 0.1, a.fires + 0.02, a.fires + 0.3}));

    const GestureDemo tap = GestureDemo::make(Kind::tapKey, ring, false);
    const auto tapTimes = GestureDemoPopup::captureTimes(tap);
    ASSERT_EQ(tapTimes.size(), tap.acts.size() * 4 + 2);
    EXPECT_EQ(tapTimes[5], tap.stepTimes.back() + 0.2);
    EXPECT_EQ(tapTimes[6], tap.stepTimes.back() + 0.42);

    const GestureDemo wait = GestureDemo::make(Kind::waitForKey, ring, false);
    ASSERT_GE(wait.acts.size(), 2u);
    ASSERT_TRUE(wait.acts[0].holdsUntil);
    ASSERT_TRUE(wait.acts[1].cancelFaceAt);
    EXPECT_EQ(GestureDemoPopup::captureTimes(wait),
              (std::vector<double>{wait.stepTimes[1] - 0.1, *wait.acts[0].holdsUntil + 0.06,
                                   *wait.acts[1].cancelFaceAt + 0.2,
                                   (wait.clicks.empty() ? 0 : wait.clicks.front()) + 0.1}));
    EXPECT_EQ(GestureDemoPopup::captureTimes(GestureDemo::make(Kind::arrange, ring, false)),
              (std::vector<double>{1.2, 2.58, 3.2, 4.05, 5.02}));
    for (Kind kind : GestureDemo::allKinds)
        EXPECT_FALSE(GestureDemoPopup::captureTimes(GestureDemo::make(kind, ring, true)).empty())
            << GestureDemo::toString(kind);
}

// This test verifies the film card: the film at the card's width on its dark card, restarting
// when the card is made anew.
TEST_F(GestureDemoPopupTest, FilmCard) {
    ui::HostingView host(ui::View(GestureFilmCard{Kind::openAsMenu, "fn", 320, 12}));
    host.setFrame({0, 0, 320, 200});
    host.updateNow();
    Probe p(host);
    const auto card = p.find(tag("gestureFilm openAsMenu fn"));
    EXPECT_EQ(card.frame().size, (platform::Size{320, 142}));
    EXPECT_EQ(p.find(platform::testing::type<GestureDemoView>()).colorScheme(), ui::ColorScheme::dark);
    EXPECT_EQ(p.find(platform::testing::type<GestureDemoView>()).frame().size, (platform::Size{320, 142}));
}

// ---- Rows that offer films ----

class GestureDemoHoverTest : public GestureDemoPopupTest {
protected:
    static constexpr Rect kWindow{900, 100, 400, 300};

    void SetUp() override {
        GestureDemoPopupTest::SetUp();
        window_ = std::make_unique<platform::Window>(kWindow, platform::StyleMask::borderless,
                                                     platform::BackingStore::buffered, false);
        host_ = std::make_shared<ui::HostingView>(rows(true));
        window_->setContentView(host_);
        host_->setFrame({0, 0, kWindow.width(), kWindow.height()});
        window_->orderFront();
        host_->updateNow();
        settle();
    }
    void TearDown() override {
        window_->orderOut();
        host_.reset();
        window_.reset();
        GestureDemoPopupTest::TearDown();
    }
    static ui::View rows(bool withRows) {
        std::vector<ui::View> list;
        if (withRows) {
            list.push_back(GestureDemoHover::row(ui::Text("First row").frame(400, 60), Kind::letGo));
            list.push_back(GestureDemoHover::row(ui::Text("Second row").frame(400, 60), Kind::speed));
        }
        for (int i = 0; i < 10; ++i) list.push_back(ui::Text("Filler " + std::to_string(i)).frame(400, 60));
        return ui::ScrollView(ui::VStack(std::move(list), 0));
    }
    // The middle of the row offering `kind`, on the desktop (y up).
    Point rowCentre(Kind kind) {
        Probe p(*host_);
        const Rect f = p.find(tag("gestureDemo " + std::string(GestureDemo::toString(kind)))).frame();
        return {kWindow.minX() + f.midX(), kWindow.minY() + kWindow.height() - f.midY()};
    }
    void moveTo(Point p) {
        input().moveTo(p);
        settle();
    }
    std::unique_ptr<platform::Window> window_;
    std::shared_ptr<ui::HostingView> host_;
};

// This test verifies leaving within the dwell shows nothing, and resting 0.35 s shows the row's
// film beside the window, vertically on the row.
TEST_F(GestureDemoHoverTest, RestingShowsLeavingEarlyDoesNot) {
    moveTo(rowCentre(Kind::letGo));
    advance(0.3);
    moveTo({100, 100});
    advance(0.5);
    EXPECT_EQ(popup().generation(), 0) << "left before the dwell ended";
    const Point on = rowCentre(Kind::letGo);
    moveTo(on);
    advance(0.34);
    EXPECT_FALSE(popup().showing());
    advance(0.02);
    ASSERT_EQ(popup().showing(), "letGo");
    const Rect frame = popup().panel()->frame();
    EXPECT_EQ(frame.maxX(), kWindow.minX() - GestureDemo::popupGap);
    EXPECT_NEAR(frame.midY(), on.y, 1e-6);
    advance(0.14);
    EXPECT_EQ(alpha(), 1);
    // Clicks on the row reach the row: the hover behind it answers no hit.
    int hovers = 0;
    for (const auto& sub : host_->subviews())
        if (auto* hover = dynamic_cast<GestureDemoHoverView*>(sub.get())) {
            ++hovers;
            EXPECT_EQ(hover->hitTest(hover->frame().center()), nullptr);
        }
    EXPECT_EQ(hovers, 2);
}

// This test verifies moving from row to row: the first film fades out and goes, the second
// comes 0.35 s after entering its row; and a row never hides another row's film.
TEST_F(GestureDemoHoverTest, RowToRow) {
    moveTo(rowCentre(Kind::letGo));
    advance(0.4);
    ASSERT_EQ(popup().showing(), "letGo");
    moveTo(rowCentre(Kind::speed));
    EXPECT_FALSE(popup().showing()) << "the first row's exit hides its film";
    advance(0.11);
    EXPECT_FALSE(popup().panel()->isVisible());
    advance(0.25);
    EXPECT_EQ(popup().showing(), "speed");
    EXPECT_TRUE(popup().panel()->isVisible());

    // Another row's film stays when this row is left.
    popup().show(Kind::letGo, kRow, kPanel, kScreen);
    moveTo({100, 100});
    EXPECT_EQ(popup().showing(), "letGo");
}

// This test verifies a scroll under a resting pointer starts the fade-out at once, and a row
// that goes away takes its film with it.
TEST_F(GestureDemoHoverTest, ScrollOrRemovalDismisses) {
    moveTo(rowCentre(Kind::letGo));
    advance(0.4);
    ASSERT_EQ(popup().showing(), "letGo");
    // The wheel goes to the window under the pointer.
    input().setDeliverToThisApplication(true);
    input().scroll(-30);
    settle();
    input().setDeliverToThisApplication(false);
    EXPECT_FALSE(popup().showing()) << "a scroll dismisses";

    moveTo({100, 100});
    moveTo(rowCentre(Kind::speed));
    advance(0.4);
    ASSERT_EQ(popup().showing(), "speed");
    host_->setRootView(rows(false));
    host_->updateNow();
    settle();
    EXPECT_FALSE(popup().showing()) << "the row went";
}

// The popup beside a row of a panel-like window, drawn as one picture.
TEST_F(GestureDemoHoverTest, PictureOfThePopupBesideARow) {
    moveTo(rowCentre(Kind::letGo));
    advance(0.4);
    ASSERT_TRUE(popup().showing());
    advance(0.6);
    const Rect pop = popup().panel()->frame();
    const Rect all = pop.unionWith(kWindow).insetBy(-20, -20);
    platform::drawing::RenderSurface surface(all.size, 2);
    auto& g = surface.context();
    g.fill(platform::drawing::Path::rect(Rect({0, 0}, all.size)), platform::drawing::Color::white(0.3));
    const auto place = [&](const Rect& r, ui::HostingView& view) {
        const platform::drawing::Image image = view.render(2);
        g.drawImage(image, Rect(r.minX() - all.minX(), all.maxY() - r.maxY(), r.width(), r.height()));
    };
    host_->environment().colorScheme = ui::ColorScheme::dark;
    host_->setRootView(ui::ZStack({ui::ColorView(platform::drawing::Color::white(0.16)), rows(true)}));
    host_->updateNow();
    place(kWindow, *host_);
    place(pop, *popup().host());
    const auto path = platform::testing::snapshotPath("popup-beside-row", "tours");
    platform::Files::createDirectories(path.parent_path());
    EXPECT_TRUE(surface.image().writePng(path));
}

// ---- The developer probe ----

class GestureDemoProbeTest : public GestureDemoPopupTest {
protected:
    bool developerBuild() const override { return true; }
    static void post() {
        platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.gestureDemoSnapshot");
    }
};

class GestureDemoProbeNormalBuildTest : public GestureDemoProbeTest {
protected:
    bool developerBuild() const override { return false; }
};

// This test verifies a normal build does not hear the notification.
TEST_F(GestureDemoProbeNormalBuildTest, NothingInANormalBuild) {
    GestureDemoPopup::observeSnapshotProbe();
    post();
    EXPECT_TRUE(demoLines().empty());
    EXPECT_FALSE(platform::Files::exists(platform::Paths::caches() / "gesture-demo-tapKey-cross-0.png"));
}

// This test verifies a developer build writes every film's moments, both variants, and logs
// one summary line.
TEST_F(GestureDemoProbeTest, WritesEveryFilmAndLogsTheSummary) {
    GestureDemoPopup::observeSnapshotProbe();
    post();
    const auto lines = demoLines();
    ASSERT_EQ(lines.size(), 1u);
    const std::string& line = lines[0];
    std::string expected = "[DEMO] snapshots written — ";
    const GestureDemo::Ring ring = GestureDemoPopup::ring(ConfigManager::shared().config());
    for (Kind kind : GestureDemo::allKinds)
        for (const char* variant : {"cross", "letgo"}) {
            const GestureDemo film = GestureDemo::make(kind, ring, std::string(variant) == "letgo");
            char part[160];
            std::snprintf(part, sizeof part, "%s%s/%s: %d act(s), loop %.2f s",
                          expected.ends_with("— ") ? "" : " · ",
                          std::string(GestureDemo::toString(kind)).c_str(), variant,
                          static_cast<int>(film.acts.size()), film.duration);
            expected += part;
            const std::size_t count = GestureDemoPopup::captureTimes(film).size();
            const std::string stem = "gesture-demo-" + std::string(GestureDemo::toString(kind)) + "-" + variant + "-";
            EXPECT_TRUE(platform::Files::exists(platform::Paths::caches() / (stem + std::to_string(count - 1) + ".png")))
                << stem;
            EXPECT_FALSE(platform::Files::exists(platform::Paths::caches() / (stem + std::to_string(count) + ".png")));
        }
    EXPECT_TRUE(line.ends_with(expected)) << line;
}

}  // namespace
}  // namespace kestramond::testing
