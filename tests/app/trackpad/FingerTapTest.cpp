// The finger-tap recogniser, driven by scripted trackpad frames over the manual clock: each row
// gives the frames (with the time before each), and the verdict lines, oscilloscope marks and
// callbacks that must follow, in order, on the main thread.
#include <gtest/gtest.h>

#include <cctype>

#include "Kestramond/log/StandInCalls.h"
#include "Platform/sim/SimMultitouch.h"
#include "TrackpadFixture.h"

namespace kestramond {
namespace {

using testing::Contact;
using Kind = FlickScope::PadEvent::Kind;
using PadEvent = FlickScope::PadEvent;

// Contact `id` sits at x = 0.2 + 0.1 × id (moved by `dx`), y = 0.5.
std::vector<Contact> contacts(std::initializer_list<int> ids, std::int32_t state, float dx = 0) {
    // By this formula contacts 1 to 4 sit at x 0.30, 0.40, 0.50 and 0.60, which is where the
    // expected centroids come from: (0.30+0.40+0.50+0.60)/4 = 0.45 for four fingers, 0.40 for the
    // first three, 0.35 for the first two.
    std::vector<Contact> out;
    for (int id : ids)
        out.push_back({.id = id, .state = state, .x = 0.2f + 0.1f * static_cast<float>(id) + dx});
    return out;
}
// State 3 is a landing report: the intake stamps the contact's landing time and origin from it,
// and the cluster and stagger verdicts are judged on those stamps.
std::vector<Contact> lands(std::initializer_list<int> ids) {
    return contacts(ids, 3);
}
// State 4 is a finger already touching. The same dx moves every listed contact, so a non-zero
// value imitates a whole hand sliding one way.
std::vector<Contact> rests(std::initializer_list<int> ids, float dx = 0) {
    return contacts(ids, 4, dx);
}
// Joins two groups into one frame, for example fingers already resting plus one that lands. The
// left side is taken by value, so neither operand changes.
std::vector<Contact> operator+(std::vector<Contact> a, const std::vector<Contact>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Waits add up over a row: waits of 0, 0.05 and 0.2 put the frames at 0, 50 and 250 ms. An empty
// frame means that every finger has lifted.
struct Step {
    double wait = 0;  // seconds before the frame
    std::vector<Contact> frame;
    bool click = false;  // the pad clicks after the frame, as the event tap reports it
};

// The three expectation lists are compared whole, so an empty list asserts that nothing of that
// sort happened, and an extra or reordered entry fails the row.
struct Row {
    const char* name;
    bool wanted;  // finger taps are wanted (the hyper key is held)
    bool opened;  // the ring has opened: frames of one or two contacts are taken in
    std::vector<Step> steps;
    std::vector<std::string> lines;  // "[PADTAP]" lines but entry stamps, and "[PALM]" lines
    std::vector<PadEvent> marks;
    // The count in a "tap" entry can be lower than the logged peak: peak 2 over base 1 gives "tap
    // 1", and peak 3 with one palm gives "tap 2". "none" stands for a tap without a centroid.
    std::vector<std::string> calls;
};

// The hold runs from the frame that brings the fourth finger, at 50 ms, to the empty frame at 250
// ms, hence 200 ms.
const std::string kDetected4 =
    "[PADTAP] 4-finger tap detected (peak=4 base=0, rise=0ms hold=200ms fall=0ms) sizes=[0.60 "
    "0.60 0.60 0.60]";
// The sizes are empty because frames of two contacts are not taken in until the ring has opened.
// The same gap leaves the tap without a centroid line and its callback without a point.
const std::string kDetected2 =
    "[PADTAP] 2-finger tap detected (peak=2 base=0, rise=0ms hold=100ms fall=0ms) sizes=[]";
const std::string kDetected3 =
    "[PADTAP] 3-finger tap detected (peak=3 base=0, rise=0ms hold=100ms fall=0ms) sizes=[0.60 "
    "0.60 0.60]";

// The strings above must stay defined before this table, which copies them while it is
// initialised. Times in the expected lines follow from the waits. In the cluster miss, contact 1
// lands at 0 and the others at 1200 ms; the lift at 1300 ms gives ages of 100, 100, 100 and 1300,
// so only three landings cluster. The last two rows use the same frames: with the ring opened,
// contact 3's landing is taken in and starts a new burst 100 ms after the first verdict; with it
// closed, the judged burst merely grows and no second tap follows.
const Row kRows[] = {
    {"four fingers tap without finger taps wanted",
     false,
     false,
     {{0, lands({1, 2, 3})}, {0.05, rests({1, 2, 3}) + lands({4})}, {0.2, {}}},
     {kDetected4, "[PADTAP] centroid=(0.45,0.50) of 4 origins"},
     {{Kind::tap}},
     {"four (0.45,0.50)", "tap 4 (0.45,0.50)"}},
    {"a resting finger and three more miss the cluster",
     false,
     true,
     {{0, lands({1})}, {1.2, rests({1}) + lands({2, 3, 4})}, {0.1, {}}},
     {"[PADTAP] cluster miss — peak 4 fell, but only 3 landings clustered (need 4; stamp ages "
      "ms: [100,100,100,1300])"},
     {},
     {}},
    {"two fingers while finger taps are wanted, judged at the first lift",
     true,
     false,
     {{0, lands({1, 2})}, {0.1, rests({1})}, {0.05, {}}},
     {kDetected2},
     {{Kind::tap}},
     {"tap 2 none"}},
    {"a pad click vetoes",
     true,
     false,
     {{0, lands({1, 2}), true}, {0.1, rests({1})}, {0.05, {}}},
     {"[PADTAP] click veto — the pad physically clicked during the touch (a press, not a tap; "
      "hold=100ms)"},
     {{Kind::click}},
     {}},
    {"a hold past 280 ms misses the window",
     true,
     false,
     {{0, lands({1, 2})}, {0.3, rests({1})}, {0.05, {}}},
     {"[PADTAP] window miss — held 300ms from peak (> 280ms; burst 300ms, g29frames=0, "
      "fall=0ms)"},
     {{Kind::tooSlow}},
     {}},
    {"three fingers drifting one way",
     true,
     false,
     {{0, lands({1, 2, 3})}, {0.05, rests({1, 2, 3}, 0.02f)}, {0.05, rests({1, 2}, 0.02f)}},
     {"[PADTAP] coherent-drift veto — group moved 0.020 one way (swipe, not tap)"},
     {{Kind::vetoMove}},
     {}},
    {"three fingers shifting both ways pass",
     true,
     false,
     {{0, lands({1, 2, 3})},
      {0.05, {{.id = 1, .x = 0.32f}, {.id = 2, .x = 0.38f}, {.id = 3, .x = 0.5f}}},
      {0.05, rests({1, 2})}},
     {kDetected3, "[PADTAP] centroid=(0.40,0.50) of 3 origins"},
     {{Kind::tap}},
     {"tap 3 (0.40,0.50)"}},
    {"four landings over 200 ms are staggered",
     false,
     false,
     {{0, lands({1, 2, 3})}, {0.2, rests({1, 2, 3}) + lands({4})}, {0.1, {}}},
     {"[PADTAP] staggered-landing veto — fingers arrived over 200ms (> 150ms; a tap lands as "
      "one)"},
     {{Kind::vetoMove}},
     {}},
    {"a 30 ms brush",
     true,
     false,
     {{0, lands({1, 2})}, {0.03, {}}},
     {"[PADTAP] brush veto — the whole tap lasted only 30ms (< 40ms; overlap 30ms, rise 0ms)"},
     {{Kind::vetoMove}},
     {}},
    {"three fingers without finger taps wanted are too few",
     false,
     false,
     {{0, lands({1, 2, 3})}, {0.1, {}}},
     {},
     {PadEvent::fewFingers(3)},
     {}},
    {"one quick finger marks nothing and releases nothing",
     false,
     false,
     {{0, lands({1})}, {0.1, {}}},
     {},
     {},
     {}},
    {"a resting hand lifts: released",
     false,
     false,
     {{0, rests({1, 2})}, {0.3, {}}},
     {},
     {PadEvent::fewFingers(2)},
     {"release"}},
    {"a palm among three fingers counts one finger fewer",
     true,
     false,
     {{0, lands({1, 2}) +
              std::vector<Contact>{
                  {.id = 3, .state = 3, .x = 0.5f, .major = 20, .minor = 12, .density = 2}}},
      {0.1, rests({1, 2})}},
     {kDetected3, "[PADTAP] centroid=(0.40,0.50) of 3 origins",
      "[PALM] dropped contact at (0.50,0.50) size 0.60 — shape 20.0×12.0 dens 2.00 → 2 "
      "finger(s)"},
     {{Kind::tap}},
     {"tap 2 (0.40,0.50)"}},
    {"a fresh hand replaces a judged burst at once",
     true,
     true,
     {{0, lands({1, 2})}, {0.1, rests({1})}, {0.1, rests({1}) + lands({3})}, {0.1, rests({1})}},
     {"[PADTAP] 2-finger tap detected (peak=2 base=0, rise=0ms hold=100ms fall=0ms) "
      "sizes=[0.60 0.60]",
      "[PADTAP] centroid=(0.35,0.50) of 2 origins",
      "[PADTAP] fresh hand → new burst (base had moved 100ms ago, needs 150ms; old gesture's "
      "click/travel dropped)",
      "[PADTAP] 2-finger tap detected (peak=2 base=1, rise=0ms hold=100ms fall=0ms) "
      "sizes=[0.60]",
      "[PADTAP] centroid=(0.50,0.50) of 1 origins"},
     {{Kind::tap}, {Kind::tap}},
     {"tap 2 (0.35,0.50)", "tap 1 (0.50,0.50)"}},
    {"without a fresh hand a quick rise extends the judged burst",
     true,
     false,
     {{0, lands({1, 2})}, {0.1, rests({1})}, {0.1, rests({1}) + lands({3})}, {0.1, rests({1})}},
     {kDetected2},
     {{Kind::tap}},
     {"tap 2 none"}},
};

// The leading colons are needed: inside this namespace a plain "testing" finds
// kestramond::testing, not GoogleTest.
class FingerTapTest : public testing::TrackpadFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(FingerTapTest, Verdicts) {
    const Row& row = GetParam();
    // The callbacks must be in place before the first frame, since a burst without any callback is
    // not judged.
    listen();
    TouchMonitor::anyFingerTapWanted = row.wanted;
    // Set only for rows that ask for it, because each assignment of true counts as a new opening
    // of the ring.
    if (row.opened) TouchMonitor::menuOpenHint = true;
    for (const Step& step : row.steps) {
        // The clock moves before the frame is delivered, so the frame carries the time after the
        // wait. The clock is manual, so the millisecond values in the expected lines are exact.
        advance(step.wait);
        frame(step.frame);
        if (step.click) {
            // The flag is shared with the frame intake, so it is written under the monitor's lock.
            // The guard ends with this block, before the next step delivers a frame.
            std::lock_guard guard(TouchMonitor::lock);
            TouchMonitor::clickDuringTouch = true;
        }
    }
    // Entry stamps are left out because any contact first seen touching can add one, whatever the
    // verdict; the intake tests check them. The kept lines stay in log order.
    std::vector<std::string> lines;
    for (const auto& line : logLines())
        if ((line.starts_with("[PADTAP]") && !line.starts_with("[PADTAP] entry stamp")) ||
            line.starts_with("[PALM]"))
            lines.push_back(line);
    EXPECT_EQ(lines, row.lines);
    EXPECT_EQ(marks(), row.marks);
    EXPECT_EQ(calls, row.calls);
}

INSTANTIATE_TEST_SUITE_P(Rows, FingerTapTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names, so "a 30 ms brush" becomes "a30msbrush". Two
                             // row names that differ only in spaces or punctuation would collide.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

class FingerTapEffectsTest : public testing::TrackpadFixture {};

// This test verifies what an accepted tap hands the main thread, in order: the count's pad sample
// and badge, the verdict mark, the badge holding the tap, the four-finger and then the n-finger
// callback; and the burst's contacts in the "[GHOST]" line while finger taps are wanted.
TEST_F(FingerTapEffectsTest, AnAcceptedTapReachesMainInOrder) {
    std::vector<std::string> seen;
    TouchMonitor::onFourFingerTap = [&](std::optional<platform::Point>) {
        // Reading the held count inside the callback proves the order: the badge must already hold
        // 4 when the four-finger callback runs.
        seen.push_back("four, badge holds " + std::to_string(*FingerBadge::shared().frozen));
    };
    TouchMonitor::onFingerTap = [&](int n, std::optional<platform::Point>) {
        seen.push_back("tap " + std::to_string(n));
    };
    TouchMonitor::anyFingerTapWanted = true;
    StandInCalls::clear();
    frame(lands({1, 2, 3, 4}));
    advance(0.1);
    // One finger of four lifts, and the drop from 4 to 3 is enough for the verdict; the other
    // three never leave the pad in this test.
    frame(rests({1, 2, 3}));
    EXPECT_EQ(seen, (std::vector<std::string>{"four, badge holds 4", "tap 4"}));
    EXPECT_EQ(FingerBadge::shared().lastTrigger, 4);
    EXPECT_EQ(FingerBadge::shared().lastCount, -1);
    const auto& scope = FlickScope::shared();
    // One sample is expected for each change of count, 4 and then 3. The assertion stops the test
    // here if the second is absent, so index 1 below is never read out of range.
    ASSERT_EQ(scope.padSamples.size(), 2u);
    EXPECT_EQ(scope.padSamples[1].fingers, 3);
    EXPECT_DOUBLE_EQ(scope.padSamples[1].t, clock().now().referenceSeconds());
    // Each contact shows last=3 although the second frame reports contacts 1 to 3 in state 4: the
    // line describes the contacts as the landing frame left them.
    EXPECT_EQ(logged("[GHOST]"),
              std::vector<std::string>{
                  "[GHOST] burst contacts (* = in this burst): #1* first=3 last=3 "
                  "origin=(0.30,0.50) pos=(0.30,0.50) size=0.60 ellipse=8.0x7.0 dens=0.40 | #2* "
                  "first=3 last=3 origin=(0.40,0.50) pos=(0.40,0.50) size=0.60 ellipse=8.0x7.0 "
                  "dens=0.40 | #3* first=3 last=3 origin=(0.50,0.50) pos=(0.50,0.50) size=0.60 "
                  "ellipse=8.0x7.0 dens=0.40 | #4* first=3 last=3 origin=(0.60,0.50) "
                  "pos=(0.60,0.50) size=0.60 ellipse=8.0x7.0 dens=0.40"});
}

// This test verifies the burst without callbacks: it opens and closes, but nothing is judged,
// marked or logged.
TEST_F(FingerTapEffectsTest, NoCallbackNoVerdict) {
    // The same four-finger landing and lift, held 100 ms, would pass as a tap if a callback were
    // set, so the missing callback is the only reason for the silence checked below.
    frame(lands({1, 2, 3, 4}));
    advance(0.1);
    frame({});
    // The log and mark queries come before the lock is taken, as the log query first runs the
    // pending work to its end.
    EXPECT_TRUE(logged("[PADTAP] 4-finger").empty());
    EXPECT_TRUE(marks().empty());
    std::lock_guard guard(TouchMonitor::lock);
    EXPECT_FALSE(TouchMonitor::burstStart);
}

// This test verifies the fingers of several trackpads: the count is the largest any device
// reports, so one device's empty frame does not close the burst while another has fingers; the
// same count again changes nothing.
TEST_F(FingerTapEffectsTest, DevicesCountTogether) {
    listen();
    const platform::MultitouchDevice second = multitouch().addDevice();
    // The fixture's monitor has already looked for devices, and it looks again only after 30 s.
    // Without this wait the next start would not pick up the second trackpad.
    advance(31);
    TouchMonitor::start();
    multitouch().frame(second, lands({5, 6}));
    frame(lands({1, 2, 3}));
    frame({});
    // The first pad now reports 0 and the second still 2, so the largest is 2.
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 2);
    {
        std::lock_guard guard(TouchMonitor::lock);
        EXPECT_TRUE(TouchMonitor::burstStart);
        // The peak is the larger of 2 and 3. Adding the devices together would have given 5.
        EXPECT_EQ(TouchMonitor::burstPeak, 3);
    }
    // Samples arrive on the main thread, so pending ones must land before the size is noted;
    // otherwise a late one would look like an effect of the repeated frame.
    settle();
    const auto samples = FlickScope::shared().padSamples.size();
    multitouch().frame(second, lands({5, 6}));
    settle();
    EXPECT_EQ(FlickScope::shared().padSamples.size(), samples);
    // With the first pad already empty, this brings the largest count to 0, and only then does the
    // burst close.
    multitouch().frame(second, std::vector<Contact>{});
    settle();
    std::lock_guard guard(TouchMonitor::lock);
    EXPECT_FALSE(TouchMonitor::burstStart);
}

}  // namespace
}  // namespace kestramond
