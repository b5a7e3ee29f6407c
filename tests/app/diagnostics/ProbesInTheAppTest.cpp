// The probes in a launched developer build with the LAYOUT channel on: the frame clock counts the
// layout shadow's frames and hooks the aim conflict log, and a coverage run leaves out the arrange
// scenes (and the shared arrange motion) while the live ring is in arrange mode.

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/diagnostics/LayoutCoverage.h"
#include "Kestramond/diagnostics/LayoutShadow.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond::testing {
namespace {

class ProbesInTheApp : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        platform::Bundle::main().setDeveloperBuild(true);
        platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("LAYOUT"));
        ArrangeMotion::shared() = ArrangeMotion();
    }
    void TearDown() override {
        ArrangeMotion::shared() = ArrangeMotion();
        SessionFixture::TearDown();
    }
    // The main ring's first stored layer: a pill and a folder of three.
    static void folderRing() {
        RadialConfig copy = ConfigManager::shared().config();
        SliceConfig f;
        f.id = platform::Uuid::random();
        f.label = "Folder";
        f.actionType = "submenu";
        std::vector<SliceConfig> kids(3);
        for (int i = 0; i < 3; ++i) {
            kids[i].id = platform::Uuid::random();
            kids[i].label = "k" + std::to_string(i);
        }
        f.children = kids;
        SliceConfig p;
        p.id = platform::Uuid::random();
        p.label = "p";
        copy.menus["universal"].layers.front().slices = {p, f};
        ConfigManager::shared().save(std::move(copy));
    }
};

TEST_F(ProbesInTheApp, TheFrameClockCountsShadowFramesAndHooksTheAimLog) {
    launch();
    ASSERT_TRUE(LayoutShadow::enabled());
    EXPECT_FALSE(ArrangeMotion::shared().onAimConflict);
    openMain();
    const int before = LayoutShadow::frameNo();
    frames(24);
    EXPECT_GE(LayoutShadow::frameNo() - before, 20);
    EXPECT_TRUE(ArrangeMotion::shared().onAimConflict);
}

TEST_F(ProbesInTheApp, WhileTheLiveRingArrangesTheCoverageRunLeavesArrangeAlone) {
    launch();
    folderRing();
    openMain();
    ring().arrangeMode().enterArrangeMode("test");
    runUntilIdle();
    ASSERT_TRUE(ring().arrangeModeOn());
    const std::size_t from = lineCount();
    LayoutCoverage::run(std::string("arrange"));
    EXPECT_EQ(linesWith("[LAYOUT] coverage run", from),
              (std::vector<std::string>{
                  "[LAYOUT] coverage run: your ring is in arrange \u2014 the arrange states are "
                  "skipped",
                  "[LAYOUT] coverage run: folder 'Folder' seats [0, 1, 2], 0 states"}));
    LayoutCoverage::run(std::string("root"));
    int resets = 0;
    std::function<void()> was = ArrangeMotion::shared().onReset;
    ArrangeMotion::shared().onReset = [&resets, was] {
        ++resets;
        if (was) was();
    };
    advance(1.4);
    EXPECT_EQ(linesWith("[LAYOUT] coverage state", from),
              (std::vector<std::string>{"[LAYOUT] coverage state 'root' drawn"}));
    EXPECT_FALSE(LayoutShadow::coverageRunning);
    EXPECT_EQ(resets, 0);  // the live ring's arrange motion is left as it is
}

}  // namespace
}  // namespace kestramond::testing
