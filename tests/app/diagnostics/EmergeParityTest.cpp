// Emergence parity: the states it compares, the picture names, the pixel diff's edges, and runs
// on the manual clock that find nothing in a sound ring and catch a model part that does not
// follow the clock.

#include <filesystem>

#include "Kestramond/diagnostics/EmergeParity.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/diagnostics/ProbeFixture.h"

namespace kestramond::testing {
namespace {

using platform::drawing::Bitmap;
using platform::drawing::Image;
using Variant = EmergeParity::Variant;

// Checks the comparison of a live ring, carried along by the clock, with a fresh one built for the
// same clock value. parityStates turns the stored menus into named variants, model builds the ring
// model for one of them, and next takes a list of variants through ten steps each, logging and
// saving a pair of pictures where a step differs. The steps run on timers, so a test has to call
// finish before it reads the closing line. A run can start from a notification, from run, or
// directly from next.
class EmergeParityTest : public ProbeFixture {
protected:
    bool developerBuild() const override { return true; }
    // Fills the whole picture with one value at scale 1, so a change in the value alters every
    // pixel by the same amount.
    static Image parityImage(int w, int h, std::uint32_t pixel) {
        Bitmap b(w, h);
        std::fill(b.pixels.begin(), b.pixels.end(), pixel);
        return Image::fromBitmap(std::move(b), 1);
    }
    static std::vector<std::string> names(const std::vector<Variant>& states) {
        std::vector<std::string> out;
        for (const Variant& v : states) out.push_back(v.name);
        return out;
    }
    // Runs the probe to its end: 0.8 s and ten steps of 0.12 s a state.
    void finish(std::size_t states) { advance(states * (0.8 + 11 * 0.12) + 1); }
};

TEST_F(EmergeParityTest, FiveStatesForEachMenuThatTakesPart) {
    // Only two of these menus yield states: deck has no pills, and window is left out although it
    // has three.
    setMenus({{"universal", menu({pills("u", 1)})},
              {"deck", menu({})},
              {"ctx:com.apple.Safari", menu({pills("s", 5)})},
              {"window", menu({pills("w", 3)})}});
    const std::vector<Variant> states = EmergeParity::parityStates();
    // The states keep the menus' order, five to a menu, so entries 0 to 4 are universal and 5 to 9
    // are Safari. The cases below rely on these indexes.
    EXPECT_EQ(names(states),
              (std::vector<std::string>{
                  "universal/open", "universal/close", "universal/hovered", "universal/confirmed",
                  "universal/lifted", "ctx:com.apple.Safari/open", "ctx:com.apple.Safari/close",
                  "ctx:com.apple.Safari/hovered", "ctx:com.apple.Safari/confirmed",
                  "ctx:com.apple.Safari/lifted"}));
    // One pill: every aimed state aims at it; five: at 1, 3 and 2.
    struct Case {
        std::size_t state;
        std::optional<int> hovered, confirmed;
        // Any negative value means that the case does not check the lean.
        int lean;
    };
    for (const Case& c : {Case{2, 0, {}, -9}, Case{3, {}, 0, -9}, Case{4, {}, {}, 0},
                          Case{7, 1, {}, -9}, Case{8, {}, 3, -9}, Case{9, {}, {}, 2}}) {
        std::shared_ptr<KestramondModel> m = EmergeParity::model(states[c.state], 0.5);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->emergeKind.peek(), KestramondModel::EmergeKind::arrive);
        EXPECT_EQ(m->hoveredSlice.peek(), c.hovered) << states[c.state].name;
        EXPECT_EQ(m->confirmedSlice.peek(), c.confirmed) << states[c.state].name;
        if (c.lean >= 0) {
            // The 0.5 given to model comes back as the lean's second argument, so the two values
            // have to change together.
            EXPECT_EQ(m->compassTransition.peek(), CompassTransition::leaning(c.lean, 0.5));
        }
    }
    // The close state is the one built with the close kind; the aimed states above all arrive.
    EXPECT_EQ(EmergeParity::model(states[1], 0)->emergeKind.peek(),
              KestramondModel::EmergeKind::close);
}

TEST_F(EmergeParityTest, PictureNamesAndThePixelDiff) {
    // Slashes and spaces become underscores and colons become hyphens, so a state's name cannot
    // turn into a subfolder.
    EXPECT_EQ(EmergeParity::fileBase("deck/lifted t=1.08"), "deck_lifted_t=1.08");
    EXPECT_EQ(EmergeParity::fileBase("ctx:com.apple.Safari/open t=0.00"),
              "ctx-com.apple.Safari_open_t=0.00");
    const Image base = parityImage(3, 2, 0xFF102030u);
    struct Case {
        Image other;
        std::pair<int, int> diff;
    };
    // The pair holds the number of differing pixels and the largest channel difference. A
    // difference of 6 (0x30 to 0x36) is reported but counts no pixel, while 7 (0x10 to 0x17)
    // counts all six. Swapped dimensions and a blank image give -1 and 255, which keeps them apart
    // from any real count.
    for (const Case& c : {Case{base, {0, 0}}, Case{parityImage(3, 2, 0xFF102036u), {0, 6}},
                          Case{parityImage(3, 2, 0xFF172030u), {6, 7}},
                          Case{parityImage(2, 3, 0xFF102030u), {-1, 255}},
                          Case{Image::blank({3, 2}), {-1, 255}}})
        EXPECT_EQ(EmergeParity::diff(base, c.other), c.diff);
}

TEST_F(EmergeParityTest, ARunCountsTenStepsAStateWhateverWasCompared) {
    setMenus({{"universal", menu({pills("u", 4)})}});
    // Without the window-image call no step is compared, and the run still ends with its line.
    desktop().windowImagesMissing = true;
    // The observer has to be registered before the post, since a notification is not kept for
    // those who come later.
    EmergeParity::observe();
    platform::DistributedNotificationCenter::default_().post("com.kestramond.dev.emergeParity");
    runUntilIdle();
    EXPECT_EQ(lines("[PARITY] start"),
              (std::vector<std::string>{
                  "[PARITY] start \u2014 build kestramond-main, 5 variants \u00D7 10 steps"}));
    EXPECT_EQ(EmergeParity::windows().size(), 11u);
    // Five states take 5 * 2.12 + 1 = 11.6 s on the clock.
    finish(5);
    // Just the start and done lines: a step that could not be compared is not logged as different,
    // yet it still counts towards the 50.
    EXPECT_EQ(lines("[PARITY]").size(), 2u) << lines("[PARITY]").back();
    EXPECT_EQ(lines("[PARITY] done"),
              (std::vector<std::string>{
                  "[PARITY] done \u2014 0 of 50 steps differ; worst 0 px (a stale piece = a pill "
                  "part that did not follow the clock)"}));
    // The windows opened for the run have to be gone when it ends.
    EXPECT_TRUE(EmergeParity::windows().empty());
}

TEST_F(EmergeParityTest, ASoundRingMatchesAtEveryClockValue) {
    setMenus({{"universal", menu({pills("u", 4)})}});
    // Calling next directly skips the start line, so the log holds the done line alone. Entry 2 is
    // the hovered state.
    EmergeParity::next({EmergeParity::parityStates()[2]}, 0, 0, 0);
    finish(1);
    EXPECT_EQ(lines("[PARITY]"),
              (std::vector<std::string>{
                  "[PARITY] done \u2014 0 of 10 steps differ; worst 0 px (a stale piece = a pill "
                  "part that did not follow the clock)"}));
    // The folder appears only once a step differs, so a matching run leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(EmergeParity::folder()));
}

TEST_F(EmergeParityTest, AModelPartThatDoesNotFollowTheClockIsCaught) {
    setMenus({{"universal", menu({pills("u", 4)})}});
    // The live model is built first; only it loses a pill, so its pictures go stale.
    auto built = std::make_shared<int>(0);
    // The counter sits behind a shared pointer because copies of the callback must share one
    // count; a plain captured number would start again at 0 in each copy.
    const Variant stale{"universal/stale", "universal", Variant::Room::ring,
                        [built](KestramondModel& m) {
                            m.emergeKind = KestramondModel::EmergeKind::arrive;
                            // The old value is 0 for the first model alone, so every later one
                            // keeps its four pills. The kind is set before this return because
                            // both sides must arrive in the same way.
                            if ((*built)++ != 0) return;
                            std::vector<SliceConfig> fewer = m.slices.peek();
                            fewer.pop_back();
                            m.slices = fewer;
                        }};
    EmergeParity::next({stale}, 0, 0, 0);
    finish(1);
    const std::vector<std::string> steps = lines("[PARITY] universal/stale t=");
    // How many steps differ is left open; the done line further down only has to agree with the
    // number of step lines.
    ASSERT_FALSE(steps.empty());
    const std::string last = lines("[PARITY] universal/stale t=1.00").at(0);
    // Both sides report the same bodyT, so the difference comes from the missing pill and not from
    // clocks that have drifted apart.
    EXPECT_TRUE(last.ends_with(" \u00B7 live bodyT=1.00 fresh bodyT=1.00")) << last;
    EXPECT_TRUE(std::filesystem::exists(EmergeParity::folder() /
                                        "universal_stale_t=1.08-A-live.png"));
    EXPECT_TRUE(std::filesystem::exists(EmergeParity::folder() /
                                        "universal_stale_t=1.08-B-fresh.png"));
    EXPECT_TRUE(lines("[PARITY] done").at(0).starts_with(
        "[PARITY] done \u2014 " + std::to_string(steps.size()) + " of 10 steps differ; worst "));
}

// Pills in the window menu yield no states, so run writes its start and done lines at once and the
// clock need not move.
TEST_F(EmergeParityTest, WithoutAMenuTheRunEndsAtOnce) {
    setMenus({{"window", menu({pills("w", 2)})}});
    EmergeParity::run();
    EXPECT_EQ(lines("[PARITY]"),
              (std::vector<std::string>{
                  "[PARITY] start \u2014 build kestramond-main, 0 variants \u00D7 10 steps",
                  "[PARITY] done \u2014 0 of 0 steps differ; worst 0 px (a stale piece = a pill "
                  "part that did not follow the clock)"}));
}

}  // namespace
}  // namespace kestramond::testing
