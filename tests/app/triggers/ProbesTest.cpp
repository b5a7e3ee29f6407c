// The pointer probes: the path of the last 24 events, display crossings, the trace and the mark.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"

namespace kestramond {
namespace {

class ProbesTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        settle();
    }
};

// This test verifies the path: after 30 moves it holds the last 24, oldest first, a foreign
// entry ends in its pid, our own has no suffix.
TEST_F(ProbesTest, ThePathKeepsTheLast24) {
    for (int i = 0; i < 29; ++i) input().moveTo({100.0 + i, 100});
    input().foreignMove({300, 100}, 812);
    const auto path = engine->pointerPath();
    ASSERT_EQ(path.size(), 24u);
    EXPECT_EQ(path.front().p.x, 106);
    EXPECT_EQ(path.back().pid, 812);
    const std::string text = engine->pointerPathDescription();
    EXPECT_TRUE(text.ends_with("(300,882)Δ172,0p812")) << text;
    EXPECT_NE(text.find("(128,882)Δ1,0 "), std::string::npos) << text;
}

// This test verifies one "[PTRJUMP]" and one "[PTRPATH]" line per crossing, none for a point
// under no display (the last display is kept).
TEST_F(ProbesTest, OneJumpLinePerCrossing) {
    desktop().addScreen(platform::sim::Desktop::screen({1512, 0}, {1512, 982}, 2));
    input().moveTo({1500, 500});
    input().moveTo({1520, 500});
    input().moveTo({1530, 500});
    input().moveTo({1500, 500});
    const auto jumps = logged("[PTRJUMP]");
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_TRUE(jumps[0].starts_with("[PTRJUMP] display 1→2 from (1500,482) to (1520,482) leap=20"))
        << jumps[0];
    EXPECT_EQ(logged("[PTRPATH]").size(), 2u);
}

// This test verifies the trace: a bucket closes after 2 s with its counts; no fingers reads 0..0.
TEST_F(ProbesTest, TheTraceLogsEveryTwoSeconds) {
    input().moveTo({100, 100});
    advance(1);
    input().moveTo({110, 100});
    advance(1.1);
    input().moveTo({115, 100});
    const auto lines = logged("[PTRACE]");
    ASSERT_EQ(lines.size(), 1u);
    // The first move comes from wherever the pointer was.
    EXPECT_TRUE(lines[0].starts_with("[PTRACE] n=3 px=")) << lines[0];
    EXPECT_NE(lines[0].find(" maxGap=1100ms lag avg=0.0 max=0.0ms fingers=0..0 keys=0 "
                            "sinceKey=-1.0s load="),
              std::string::npos)
        << lines[0];
}

// This test verifies the mark from main: numbered, logged, and its callback called.
TEST_F(ProbesTest, TheMark) {
    int marks = 0;
    engine->onVoskMark = [&] { ++marks; };
    engine->dropMark();
    engine->dropMark();
    settle();
    EXPECT_EQ(marks, 2);
    EXPECT_EQ(logged("[MARK]").back(),
              "[MARK] ═══ VOSK MARK #2 ═══ menuOpen=false fingers=0 sinceKey=-1.0s");
}

}  // namespace
}  // namespace kestramond
