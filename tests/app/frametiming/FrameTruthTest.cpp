// The developer frame check: bodies drawn twice, seats boxed twice, boxes under pills, each key
// logged at most once every 2 s.

#include <gtest/gtest.h>

#include "Kestramond/diagnostics/FrameTruth.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using Kind = FrameTruth::Kind;

// The expected lines name a pill by the first four characters of its id, so kPill reads 3F2A
// there.
const platform::Uuid kPill = platform::Uuid::fromString("3F2A0000-0000-4000-8000-000000000001");
const platform::Uuid kOther = platform::Uuid::fromString("77B10000-0000-4000-8000-000000000002");

// A drawn pill carries seat -1 and is told from others by its id. Passing another ring keeps the
// mark out of comparison with the live ones.
FrameTruth::Mark body(const std::string& who, platform::Point at, const std::string& ring = "live",
                      platform::Uuid id = kPill, Kind kind = Kind::body) {
    return {kind, id, -1, false, at, who, ring};
}
// A box carries an empty id and is told from others by ring, shelf flag and seat: seat 3 off the
// shelf reads live:main3.
FrameTruth::Mark box(const std::string& who, int seat, platform::Point at, bool onShelf = false,
                     const std::string& ring = "live") {
    return {Kind::box, platform::Uuid(), seat, onShelf, at, who, ring};
}

class FrameTruthTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // Must be on before a mark is recorded, since record() drops marks while the flag is off.
        platform::Bundle::main().setDeveloperBuild(true);
    }
    // One frame's marks checked; the lines it logged.
    std::vector<std::string> frame(const std::vector<FrameTruth::Mark>& marks) {
        testing::LogCapture log;
        for (const auto& m : marks) FrameTruth::record(m);
        FrameTruth::check();
        runUntilIdle();
        // check() must use up the marks it compared; leftovers would be compared with the next
        // frame's drawings.
        EXPECT_TRUE(FrameTruth::pending().empty());
        return log.startingWith("[FRAME-TRUTH]");
    }
};

TEST_F(FrameTruthTest, FaultsOfOneFrame) {
    struct Case {
        const char* name;
        std::vector<FrameTruth::Mark> marks;
        std::vector<std::string> lines;
    } cases[] = {
        {"no marks", {}, {}},
        {"two renderers within 2 points", {body("folder.canvas", {100, 100}), body("folder.view", {101.5, 100.5})}, {}},
        {"two renderers apart",
         {body("folder.canvas", {100, 100}), body("folder.view", {103.7, 100.2})},
         {"[FRAME-TRUTH] body-twice: pill 3F2A drawn by 2 renderers: folder.canvas(100,100) + "
          "folder.view(103,100)"}},
        {"one renderer moving its own mark", {body("root.canvas", {10, 10}), body("root.canvas", {90, 90})}, {}},
        {"a hand counts as a drawing of the pill",
         {body("root.canvas", {10, 10}), body("hand.root\u2325", {60, 10}, "live", kPill, Kind::hand)},
         {"[FRAME-TRUTH] body-twice: pill 3F2A drawn by 2 renderers: root.canvas(10,10) + "
          "hand.root\u2325(60,10)"}},
        {"live and ghost never compared", {body("root.canvas", {10, 10}), body("ghost.canvas", {90, 90}, "ghost")}, {}},
        {"a seat boxed twice",
         {box("root.mainBox", 3, {0, 0}), box("folder.mainBox", 3, {0, 0}), box("root.mainBox", 4, {50, 0})},
         {"[FRAME-TRUTH] box-twice: seat live:main3 wears boxes from folder.mainBox + root.mainBox"}},
        {"a box under a pill",
         {body("root.canvas", {100, 100}), box("root.mainBox", 2, {119.9, 100})},
         {"[FRAME-TRUTH] box-under-pill: a box at main2 (root.mainBox) sits under pill 3F2A "
          "(root.canvas)"}},
        {"a box 20 points off", {body("root.canvas", {100, 100}), box("root.mainBox", 2, {120, 100})}, {}},
        {"a hand over a box",
         {body("hand.root\u2325", {100, 100}, "live", kOther, Kind::hand), box("root.altBox", 1, {100, 100}, true)},
         {}},
        {"a coordinate that is no number",
         {body("root.canvas", {std::nan(""), 0}), body("petal.view", {5, 5})},
         {"[FRAME-TRUTH] body-twice: pill 3F2A drawn by 2 renderers: root.canvas(nan,0) + "
          "petal.view(5,5)"}},
    };
    for (const Case& c : cases) {
        // The clock stands still between rows, so without this the second body-twice row would be
        // throttled by the first.
        platform::ResetHooks::runAll();  // a fresh throttle
        platform::Bundle::main().setDeveloperBuild(true);
        EXPECT_EQ(frame(c.marks), c.lines) << c.name;
    }
}

// The throttle key is the sort of fault, not the pill, so a second pill with the same fault stays
// silent inside the two seconds.
TEST_F(FrameTruthTest, EachKeyLogsAtMostOnceEveryTwoSeconds) {
    const std::vector<FrameTruth::Mark> twice{body("a", {0, 0}), body("b", {50, 0})};
    const std::vector<FrameTruth::Mark> otherTwice{body("a", {0, 0}, "live", kOther),
                                                   body("b", {50, 0}, "live", kOther)};
    EXPECT_EQ(frame(twice).size(), 1u);
    advance(1.0);
    EXPECT_TRUE(frame(otherTwice).empty()) << "another pill, same key";
    EXPECT_EQ(frame({box("x", 1, {0, 0}), box("y", 1, {0, 0})}).size(), 1u) << "another key";
    advance(1.5);
    // This is 2.5 s after the logged line but only 1.5 s after the silent one, so a suppressed
    // fault must not restart the wait.
    EXPECT_EQ(frame(otherTwice).size(), 1u);
}

TEST_F(FrameTruthTest, OutsideADeveloperBuildNothingIsRecorded) {
    platform::ResetHooks::runAll();
    platform::Bundle::main().setDeveloperBuild(false);
    EXPECT_FALSE(FrameTruth::enabled());
    // The mark is refused by record() itself, before any check() runs.
    FrameTruth::record(body("a", {0, 0}));
    EXPECT_TRUE(FrameTruth::pending().empty());
    EXPECT_TRUE(frame({body("a", {0, 0}), body("b", {50, 0})}).empty());
}

}  // namespace
}  // namespace kestramond
