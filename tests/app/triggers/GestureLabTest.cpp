// The gesture lab: strokes drawn with its chord held, judged on their end points into sectors,
// its settings file, and the verdict's overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "EngineFixture.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/settings/GestureLabSection.h"
#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/triggers/GestureLabOverlay.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using platform::Files;
constexpr std::uint16_t kG = 5;
constexpr std::uint64_t kCmd = ModifierFlags::command;

class GestureLabTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ScreenSpace::setPrimaryHeight(982);
        engine->start("cmd+k", "");
        settle();
    }
    void TearDown() override {
        ScreenSpace::resetPrimaryHeight();
        EngineFixture::TearDown();
    }
    // The lab on, with the chord "cmd+g".
    void labOn(std::int64_t sectors = 8) {
        GestureLabSection::setSectors(sectors);
        GestureLabSection::setChord("cmd+g");
        GestureLabSection::setEnabled(true);
        settle();
    }
    // The chord pressed at `from` (desktop points, y up), the pointer moved to `to`, released.
    void stroke(Point from, Point to, std::uint64_t flags = kCmd) {
        input().moveTo(from);
        input().keyDown(kG, flags);
        input().moveTo({(from.x + to.x) / 2 + 50, (from.y + to.y) / 2 - 80});
        input().moveTo(to);
        input().keyUp(kG, flags);
        settle();
    }
    std::string lastVerdict() {
        const auto lines = logged("[GESTURE]");
        return lines.empty() ? "" : lines.back();
    }
    std::string overlayText() {
        auto& panel = *GestureLabOverlay::shared().panel;
        auto& host = dynamic_cast<platform::ui::HostingView&>(*panel.contentView());
        platform::testing::Probe probe(host);
        return probe.find(platform::testing::tag("verdict")).text();
    }
    static std::filesystem::path labFile() { return AppPaths::configDir() / "gesture-lab.json"; }
};

// Direction by direction, a stroke lands in its sector: the log line and the overlay's text.
TEST_F(GestureLabTest, SortsAStrokeIntoItsSector) {
    const double t224 = 100 * std::tan(22.4 * std::numbers::pi / 180);
    const double t226 = 100 * std::tan(22.6 * std::numbers::pi / 180);
    struct Case {
        const char* name;
        std::int64_t sectors;
        Point d;
        std::string line;
        std::string overlay;
    };
    const std::vector<Case> cases{
        {"straight up, 8", 8, {0, 100}, "[GESTURE] ↑ sector 3/8 (100pt, 90°)", "↑  3/8"},
        {"22.4°, 8", 8, {100, t224}, "[GESTURE] → sector 1/8 (", "→  1/8"},
        {"22.6°, 8", 8, {100, t226}, "[GESTURE] ↗ sector 2/8 (", "↗  2/8"},
        {"down-right, 8", 8, {100, -100}, "[GESTURE] ↘ sector 8/8 (141pt, 315°)", "↘  8/8"},
        {"on a border, 4", 4, {100, 100}, "[GESTURE] ↑ sector 2/4 (141pt, 45°)", "↑  2/4"},
        {"straight up, 12", 12, {0, 100}, "[GESTURE] 90° sector 4/12 (100pt, 90°)", "90°  4/12"},
        {"straight left, 12", 12, {-100, 0}, "[GESTURE] 180° sector 7/12 (100pt, 180°)",
         "180°  7/12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        labOn(c.sectors);
        const Point from{700, 500};
        stroke(from, {from.x + c.d.x, from.y + c.d.y});
        EXPECT_TRUE(lastVerdict().starts_with(c.line)) << lastVerdict();
        EXPECT_EQ(overlayText(), c.overlay);
    }
    // The begin line, truncated, with y up.
    EXPECT_EQ(logged("[GESTURE] begin").back(), "[GESTURE] begin at (700,500)");
}

// This test verifies the travel rule: a stroke of exactly `minTravel` counts, a hair shorter is
// too short, and a stroke that comes back to where it began is too short whatever its path.
TEST_F(GestureLabTest, JudgesOnTheEndPointsAgainstTheLeastTravel) {
    labOn();
    stroke({100, 100}, {135, 100});
    EXPECT_EQ(lastVerdict(), "[GESTURE] → sector 1/8 (35pt, 0°)");
    stroke({100, 100}, {134.99, 100});
    EXPECT_EQ(lastVerdict(), "[GESTURE] too short (34pt < 35) — no stroke");
    EXPECT_EQ(overlayText(), "· too short ·");
    stroke({100, 100}, {100, 100});
    EXPECT_EQ(lastVerdict(), "[GESTURE] too short (0pt < 35) — no stroke");
}

// This test verifies the chord: an extra modifier begins nothing; letting the modifiers go
// before the key ends nothing, the key's release does; the lab takes no event from the stream;
// with the lab off a held chord is forgotten without a verdict.
TEST_F(GestureLabTest, FollowsOnlyItsExactChordUntilItsKeyIsReleased) {
    labOn();
    stroke({100, 100}, {300, 100}, kCmd | ModifierFlags::shift);
    EXPECT_TRUE(logged("[GESTURE]").empty());

    input().moveTo({100, 100});
    EXPECT_TRUE(input().keyDown(kG, kCmd));
    input().moveTo({100, 300});
    EXPECT_TRUE(input().setModifiers(0, 55));
    settle();
    EXPECT_EQ(logged("[GESTURE]").size(), 1u);  // the begin only
    EXPECT_TRUE(input().keyUp(kG, 0));
    settle();
    EXPECT_EQ(lastVerdict(), "[GESTURE] ↑ sector 3/8 (200pt, 90°)");

    input().keyDown(kG, kCmd);
    settle();
    GestureLabSection::setEnabled(false);
    input().moveTo({400, 100});
    input().keyUp(kG, kCmd);
    settle();
    EXPECT_EQ(lastVerdict(), "[GESTURE] begin at (100,300)");
    EXPECT_FALSE(engine->gestureLabHeld);
}

// This test verifies a chord that does not parse, or none, leaves the tap without one.
TEST_F(GestureLabTest, AnUnreadableChordBeginsNothing) {
    labOn();
    for (const char* chord : {"", "cmd+nosuchkey"}) {
        SCOPED_TRACE(chord);
        GestureLabSection::setChord(chord);
        settle();
        EXPECT_FALSE(engine->gestureLabChord);
        stroke({100, 100}, {300, 100});
        EXPECT_TRUE(logged("[GESTURE]").empty());
    }
    GestureLabSection::setChord("cmd+caps+g");
    settle();
    ASSERT_TRUE(engine->gestureLabChord);
    EXPECT_EQ(engine->gestureLabChord->modifiers, kCmd);
}

struct FileCase {
    const char* name;
    std::optional<std::string> bytes;
    GestureLab::Values values;
};

// This test verifies the file: every key required with its type, any fault leaving all four
// defaults; a sector count below 1 reads as 1.
TEST(GestureLabFile, ReadsWholeOrNotAtAll) {
    const GestureLab::Values defaults;
    const std::vector<FileCase> cases{
        {"complete", R"({"enabled":true,"chord":"cmd+g","sectors":12,"minTravel":20.5})",
         {true, "cmd+g", 12, 20.5}},
        {"keys in another order", R"({"minTravel":10,"sectors":4,"chord":"","enabled":true})",
         {true, "", 4, 10}},
        {"only enabled and chord", R"({"enabled":true,"chord":"cmd+g"})", defaults},
        {"a string for a number", R"({"enabled":true,"chord":"","sectors":"8","minTravel":35})",
         defaults},
        {"a number for a Boolean", R"({"enabled":1,"chord":"","sectors":8,"minTravel":35})",
         defaults},
        {"a fraction of a sector", R"({"enabled":true,"chord":"","sectors":8.5,"minTravel":35})",
         defaults},
        {"null", R"({"enabled":true,"chord":null,"sectors":8,"minTravel":35})", defaults},
        {"malformed", R"({"enabled":true,)", defaults},
        {"an array", "[]", defaults},
        {"empty", "", defaults},
        {"no sectors at all", R"({"enabled":true,"chord":"","sectors":0,"minTravel":35})",
         {true, "", 1, 35}},
        {"negative sectors", R"({"enabled":true,"chord":"","sectors":-3,"minTravel":35})",
         {true, "", 1, 35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GestureLab::decode(*c.bytes).value_or(defaults), c.values);
    }
}

// This test verifies the file on disk: read once at first use; written compact with the keys in
// order after each change; a failed write leaves the old file whole; the switch and the chord
// reach the tap, the sector count is read at each stroke.
TEST_F(GestureLabTest, WritesItsOwnFileAndSurvivesAFailedWrite) {
    labOn(4);
    auto read = [&] { return Files::read(labFile()).bytes; };
    EXPECT_EQ(read(), R"({"enabled":true,"chord":"cmd+g","sectors":4,"minTravel":35})");
    stroke({100, 100}, {100, 300});
    EXPECT_EQ(lastVerdict(), "[GESTURE] ↑ sector 2/4 (200pt, 90°)");

    platform::FileFaults::inject(platform::FileOperation::write, labFile());
    GestureLabSection::setSectors(12);
    platform::FileFaults::clear();
    EXPECT_EQ(read(), R"({"enabled":true,"chord":"cmd+g","sectors":4,"minTravel":35})");
    // The change itself acts at once.
    stroke({100, 100}, {100, 300});
    EXPECT_EQ(lastVerdict(), "[GESTURE] 90° sector 4/12 (200pt, 90°)");
}

// This test verifies the lab's start: a file with the lab on and a chord, read at first use,
// gives the tap its chord when the engine starts.
class GestureLabStartTest : public testing::EngineFixture {};

TEST_F(GestureLabStartTest, AFileReadAtStartArmsTheChord) {
    ScreenSpace::setPrimaryHeight(982);
    ASSERT_TRUE(Files::createDirectories(AppPaths::configDir()));
    ASSERT_TRUE(Files::writeAtomically(AppPaths::configDir() / "gesture-lab.json",
                                       R"({"enabled":true,"chord":"cmd+g","sectors":4,"minTravel":50})"));
    engine->start("cmd+k", "");
    settle();
    input().moveTo({100, 100});
    input().keyDown(kG, kCmd);
    input().moveTo({140, 100});
    input().keyUp(kG, kCmd);
    settle();
    EXPECT_EQ(logged("[GESTURE]").back(), "[GESTURE] too short (40pt < 50) — no stroke");
    ScreenSpace::resetPrimaryHeight();
}

// This test verifies two verdicts 0.5 s apart: the second replaces the first at once, the fade
// restarts from it, and the panel stays in place at alpha 0, ignoring the pointer, centred on
// the main screen without rounding. It also writes the verdict's picture.
TEST_F(GestureLabTest, ASecondVerdictReplacesTheFirstAndRestartsTheFade) {
    GestureLabOverlay& overlay = GestureLabOverlay::shared();
    overlay.show("↑  3/8");
    settle();
    platform::Panel& panel = *overlay.panel;
    advance(0.5);
    overlay.show("→  1/8");
    settle();
    EXPECT_EQ(overlayText(), "→  1/8");
    auto& host = dynamic_cast<platform::ui::HostingView&>(*panel.contentView());
    platform::testing::snapshotPng(host, "gesture_verdict", 2, "triggers");
    const Rect visible = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(panel.frame().center(), visible.center());
    EXPECT_EQ(panel.frame().size, host.frame().size);
    EXPECT_EQ(panel.level(), 101);
    EXPECT_EQ(panel.collectionBehavior(), 265u);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    advance(0.85);  // 1.35 s after the first: its fade would be under way
    EXPECT_EQ(panel.alphaValue(), 1);
    advance(0.2);  // 0.15 s into the second's fade
    EXPECT_NEAR(panel.alphaValue(), 0.5, 0.06);
    advance(0.2);
    EXPECT_EQ(panel.alphaValue(), 0);
    EXPECT_TRUE(panel.isVisible());
}

// This test verifies a verdict that lands while the last one fades: it shows at full strength at
// once, the fade in flight stopped, and its own fade starts from it.
TEST_F(GestureLabTest, AVerdictDuringTheFadeStopsIt) {
    GestureLabOverlay& overlay = GestureLabOverlay::shared();
    overlay.show("↑  3/8");
    settle();
    platform::Panel& panel = *overlay.panel;
    advance(1.05);  // halfway through the first's fade
    EXPECT_NEAR(panel.alphaValue(), 0.5, 0.06);
    overlay.show("↓  7/8");
    settle();
    EXPECT_EQ(panel.alphaValue(), 1);
    EXPECT_FALSE(panel.isAnimatingAlpha());
    advance(0.3);  // when the first's fade would have ended
    EXPECT_EQ(panel.alphaValue(), 1);
    advance(0.75);
    EXPECT_NEAR(panel.alphaValue(), 0.5, 0.06);
    advance(0.2);
    EXPECT_EQ(panel.alphaValue(), 0);
}

// This test verifies strokes on the tap thread while the settings change on the main thread:
// the values the tap reads are whole (a race detector run keeps this honest).
TEST_F(GestureLabTest, StrokesWhileTheSectionWrites) {
    labOn();
    std::atomic<bool> done{false};
    GestureLab& lab = GestureLab::shared();
    std::thread writer([&] {
        std::int64_t n = 0;
        while (!done.load()) {
            lab.store.sectors.store((n++ % 2) ? 4 : 8);
            lab.store.minTravel.store(n % 2 ? 35.0 : 36.0);
            lab.store.enabled.store(true);
        }
    });
    for (int i = 0; i < 20; ++i) stroke({100, 100}, {100, 300});
    done.store(true);
    writer.join();
    const auto lines = logged("[GESTURE]");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const auto& l) { return l.find(" sector ") != std::string::npos; }),
              20);
}

}  // namespace
}  // namespace kestramond
