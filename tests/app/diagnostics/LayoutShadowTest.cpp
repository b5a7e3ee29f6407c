// The layout shadow: its gate, the labels of fan and root states, the verdicts of each probe, the
// pacing of its disagree lines and summaries on the manual clock, and the arrange aim conflict
// log it installs.

#include "Kestramond/diagnostics/LayoutShadow.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/diagnostics/ProbeFixture.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::Uuid;

// An open fan of `n` rows on seats 0…n−1, fully out.
Uuid shadowTestId(int i) {
    // Built on the first call and kept for the whole process, so one index gives the same id in
    // each test and helper. The ids are random, so expected texts must be put together from them.
    // The index must lie between 0 and 7, since the access below is unchecked.
    static const std::vector<Uuid> made = [] {
        std::vector<Uuid> out;
        for (int k = 0; k < 8; ++k) out.push_back(Uuid::random());
        return out;
    }();
    return made[static_cast<std::size_t>(i)];
}

// The starting point for most tests: nothing is moving, torn or carried, so its label is plain
// "open" and each test adds only what it needs. Row i gets id i and seat i, so n may be at most 8.
FanState shadowTestFan(int n) {
    FanState s;
    s.phase = FanState::Phase::open;
    s.openT = 1;
    s.count = n;
    s.orbit = 100;
    s.pillSize = 56;
    s.rootChord = 80;
    s.folderDeg = -90;
    // Matches the angle above: at -90 degrees and a distance of 100 the cosine gives 0 and the
    // sine -100.
    s.folderSeat = {0, -100};
    for (int i = 0; i < n; ++i) s.rows.push_back({shadowTestId(i), i});
    return s;
}

// Runs on a developer build with the layout channel on, so the probes count and log. It also gives
// each test a fresh shared ArrangeMotion, because aimed angles and the conflict hook live in that
// one object.
class LayoutShadowTest : public ProbeFixture {
protected:
    bool developerBuild() const override { return true; }
    void SetUp() override {
        ProbeFixture::SetUp();
        // Deliberately untidy: lower case, a second channel and a trailing space. The gate has to
        // trim and upper-case the names for the probes to work at all.
        platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("drag, layout "));
        ArrangeMotion::shared() = ArrangeMotion();
    }
    void TearDown() override {
        // Drops the hook that a test may have installed, so later tests start without it.
        ArrangeMotion::shared() = ArrangeMotion();
        ProbeFixture::TearDown();
    }

    // Matches the single disagree lines only: the summaries begin with "agree:" or with the title
    // of a flush.
    std::vector<std::string> disagreeLines() { return lines("[LAYOUT] disagree "); }
};

struct GateCase {
    const char* name;
    bool developer;
    const char* channels;
    bool on;
};

// Built on ProbeFixture and not on LayoutShadowTest, which would write a channel text of its own
// before the case does.
class LayoutShadowGate : public ProbeFixture, public ::testing::WithParamInterface<GateCase> {
protected:
    bool developerBuild() const override { return GetParam().developer; }
};

TEST_P(LayoutShadowGate, OnlyADeveloperBuildWithTheLayoutChannelTurnsItOn) {
    // Has to come before the first call of enabled, because that call fixes the answer.
    platform::UserDefaults::standard().set(DebugLog::kProbesKey,
                                           std::string(GetParam().channels));
    EXPECT_EQ(LayoutShadow::enabled(), GetParam().on);
    // Fixed once read, whatever the channels say later.
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("LAYOUT"));
    EXPECT_EQ(LayoutShadow::enabled(), GetParam().on);
    // The cases that are on end here; the rest checks what a closed gate holds back.
    if (GetParam().on) return;
    // Off, the probes that test the gate themselves count nothing and write nothing.
    const FanState s = shadowTestFan(3);
    // A centre moved to (5, 5) lies well beyond the tolerance, so with the gate open this bloom
    // would count as a disagreement.
    BloomGeom moved;
    moved.center = {5, 5};
    LayoutShadow::bloom("b", BloomGeom{}, moved, s);
    LayoutShadow::hitRow("h", 2, {0, 0}, 10, s);
    KestramondModel model;
    // The same mode as in the glyph test further down, where reads do count, so it is the gate
    // that keeps the maps empty here.
    model.editArrangeMode = true;
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(0), 10, model);
    LayoutShadow::flushSummary("title");
    LayoutShadow::advanceFrame();
    EXPECT_TRUE(LayoutShadow::agree().empty());
    EXPECT_TRUE(LayoutShadow::disagree().empty());
    // advanceFrame was called once, yet the frame number has not moved.
    EXPECT_EQ(LayoutShadow::frameNo(), 0);
    EXPECT_TRUE(lines("[LAYOUT]").empty());
    LayoutShadow::install();
    // With the gate closed, install leaves the conflict hook empty.
    EXPECT_FALSE(ArrangeMotion::shared().onAimConflict);
}

// The last case shows that whole names are compared: "LAYOUTS" begins with the channel's name but
// does not turn it on.
INSTANTIATE_TEST_SUITE_P(
    Builds, LayoutShadowGate,
    ::testing::Values(GateCase{"release", false, "LAYOUT", false},
                      GateCase{"noChannel", true, "drag", false},
                      GateCase{"trimmedAndUpperCased", true, "drag, layout ", true},
                      GateCase{"anotherName", true, "LAYOUTS", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutShadowTest, FanLabelsNameTheirWordsInOrder) {
    struct Case {
        const char* label;
        std::function<void(FanState&)> change;
    };
    // A fan counts as settled within 0.001 of its end: 0.999 and 1.001 are plain "open", 0.998 is
    // "open+moving". A closing fan is measured near the start, so closeT 0.001 is still and 0.3
    // moves.
    const std::vector<Case> cases{
        {"open", [](FanState&) {}},
        {"open", [](FanState& s) { s.openT = 0.999; }},
        {"open", [](FanState& s) { s.openT = 1.001; }},
        {"open+moving", [](FanState& s) { s.openT = 0.998; }},
        {"closing", [](FanState& s) { s.phase = FanState::Phase::closing, s.closeT = 0.001; }},
        {"closing+moving", [](FanState& s) { s.phase = FanState::Phase::closing, s.closeT = 0.3; }},
        {"open+tear+confirm+carry+fired+armed+arc",
         [](FanState& s) {
             // The fields are set in nearly the reverse order of the words, which shows that the
             // label has a fixed order of its own.
             s.style = FanStyle::arc;
             s.reaction.armedID = shadowTestId(1);
             // An armed id is not enough: without tension in the charge, as in a later case, the
             // label stays "open".
             s.reaction.charge.tension = 0.2;
             s.reaction.firedID = shadowTestId(0);
             s.reaction.pulse = 0.5;
             s.folderCarry = Point{3, 4};
             s.confirm = FanConfirm{shadowTestId(2), 0.5};
             s.tear = FanTear{{10, 10}, 0.5, {}};
         }},
        {"open+carry", [](FanState& s) { s.carry[shadowTestId(0)] = {1, 1}; }},
        {"open", [](FanState& s) { s.reaction.firedID = shadowTestId(0), s.reaction.pulse = 1; }},
        {"open+fired",
         [](FanState& s) {
             // A pulse of 1 is over and adds no word, as the case above shows, but with undo set
             // "fired" stays.
             s.reaction.firedID = shadowTestId(0), s.reaction.pulse = 1, s.reaction.undo = true;
         }},
        {"open", [](FanState& s) { s.reaction.armedID = shadowTestId(0); }},
        {"open", [](FanState& s) { s.rows[1].seat = 0, s.rows[2].seat = 0; }},
        {"open+gap", [](FanState& s) { s.rows = {{shadowTestId(0), 1}, {shadowTestId(1), 2}}; }},
    };
    // Each case changes a fresh fan of three. In the last two, seats 0, 0, 0 leave no hole
    // although they repeat, while seats 1 and 2 without 0 do.
    for (const Case& c : cases) {
        FanState s = shadowTestFan(3);
        c.change(s);
        EXPECT_EQ(LayoutShadow::label(s), c.label);
    }
}

TEST_F(LayoutShadowTest, RootLabelsSpeakOfTheOnePill) {
    RootState s;
    s.emerged = 1;
    EXPECT_EQ(LayoutShadow::rootLabel(s, shadowTestId(0)), "root");
    // Anything short of fully emerged adds "emerging"; at 1 the label above was plain "root".
    s.emerged = 0.5;
    s.lean = RootLean{shadowTestId(0), 0.5};
    s.tear = RootTear{shadowTestId(0), {}, 0.5, {}};
    s.confirm = RootSlide{shadowTestId(0)};
    s.carry[shadowTestId(0)] = {1, 2};
    s.glides[shadowTestId(0)] = RootGlide{};
    s.reaction.firedID = shadowTestId(0);
    s.reaction.undo = true;
    s.departing = true;
    s.reaction.armedID = shadowTestId(0);
    s.reaction.charge.tension = 0.4;
    // All states were given to pill 0, so its label shows each word in its fixed place.
    EXPECT_EQ(LayoutShadow::rootLabel(s, shadowTestId(0)),
              "root+emerging+lean+tear+confirm+carry+glide+fired+undo+departing+armed");
    s.reaction.undo = false;
    // The other pill gets only the words that hold for the whole ring; lean, tear, confirm, carry,
    // glide and armed are tied to pill 0's id.
    EXPECT_EQ(LayoutShadow::rootLabel(s, shadowTestId(1)), "root+emerging+departing");
}

TEST_F(LayoutShadowTest, PointsAgreeWithinAQuarterPoint) {
    const FanState s = shadowTestFan(3);
    // The limit itself still agrees: 0.25 counts as a match, 0.26 on the next line does not. Both
    // land under the site name followed by the fan's label in brackets.
    LayoutShadow::compare("t", s, shadowTestId(0), {0.25, 0}, {0, 0});
    LayoutShadow::compare("t", s, shadowTestId(0), {0.26, 0}, {0, 0});
    EXPECT_EQ(LayoutShadow::agree().at("t[open]"), 1);
    EXPECT_EQ(LayoutShadow::disagree().at("t[open]"), 1);
    // Positions are printed with one decimal and the distance with two, so 0.26 reads as 0.3 in
    // the point and 0.26 after "off".
    EXPECT_EQ(disagreeLines(), (std::vector<std::string>{
                                   "[LAYOUT] disagree t[open]: " + LayoutShadow::shortID(shadowTestId(0)) +
                                   " drawn (0.3,0.0) layout (0.0,0.0) off 0.26"}));
}

TEST_F(LayoutShadowTest, DisagreeLinesComeOncePerKeyPerSecondAndSummariesFiveSecondsApart) {
    const FanState s = shadowTestFan(3);
    // The very first comparison writes both a disagree line and a summary, as no earlier one holds
    // them back.
    LayoutShadow::compare("a", s, shadowTestId(0), {1, 0}, {0, 0});
    // A dash stands for an empty side of the summary.
    EXPECT_EQ(lines("[LAYOUT] agree: "),
              (std::vector<std::string>{"[LAYOUT] agree: \u2014 | disagree: a[open] 1"}));
    // Only half a second later, so the second disagreement of a is counted but not written. b has
    // a key of its own and gets its line.
    advance(0.5);
    LayoutShadow::compare("a", s, shadowTestId(0), {1, 0}, {0, 0});
    LayoutShadow::compare("b", s, shadowTestId(0), {1, 0}, {0, 0});
    EXPECT_EQ(LayoutShadow::disagree().at("a[open]"), 2);
    EXPECT_EQ(disagreeLines().size(), 2u);  // a once, b once
    // Brings the time since a's first line to 1.01 s, and a may write again.
    advance(0.51);
    LayoutShadow::compare("a", s, shadowTestId(0), {1, 0}, {0, 0});
    EXPECT_EQ(disagreeLines().size(), 3u);
    // A flush right after writes at once; the next periodic summary waits five seconds from it.
    LayoutShadow::flushSummary("coverage run done");
    EXPECT_EQ(lines("[LAYOUT] coverage run done"),
              (std::vector<std::string>{
                  "[LAYOUT] coverage run done \u2014 agree: \u2014 | disagree: a[open] 3, "
                  "b[open] 1"}));
    // 5.91 s after the first summary but only 4.9 s after the flush. No summary comes, which shows
    // that the flush started the wait anew.
    advance(4.9);
    LayoutShadow::compare("c", s, shadowTestId(0), {0, 0}, {0, 0});
    EXPECT_EQ(lines("[LAYOUT] agree: ").size(), 1u);
    advance(0.2);
    // Now 5.1 s have passed since the flush, and this comparison brings the summary. It already
    // includes itself: c stands at 2.
    LayoutShadow::compare("c", s, shadowTestId(0), {0, 0}, {0, 0});
    EXPECT_EQ(lines("[LAYOUT] agree: ").back(),
              "[LAYOUT] agree: c[open] 2 | disagree: a[open] 3, b[open] 1");
}

TEST_F(LayoutShadowTest, PetalsAreComparedWithTheirPlacementUnlessCarriedOffAClosingFan) {
    FanState s = shadowTestFan(3);
    const FanPicture& picture = LayoutShadow::picture(s);
    const Point hub{300, 300};
    // The picture places petals relative to the hub, while the probe takes the drawn point in the
    // hub's own space, so the hub is added.
    const Point drawn = hub + picture.petal(shadowTestId(1))->drawn;
    LayoutShadow::petal("p", shadowTestId(1), drawn, hub, s);
    // Without a fan there is nothing to compare: the count below stays at 1.
    LayoutShadow::petal("p", shadowTestId(1), drawn, hub, std::nullopt);
    EXPECT_EQ(LayoutShadow::agree().at("p[open]"), 1);
    // The fan holds the ids 0 to 2, so id 5 has no petal; that counts as a disagreement, with
    // words in place of a distance.
    LayoutShadow::petal("p", shadowTestId(5), drawn, hub, s);
    EXPECT_EQ(disagreeLines(), (std::vector<std::string>{"[LAYOUT] disagree p[open]: petal " +
                                                         LayoutShadow::shortID(shadowTestId(5)) +
                                                         " is not in the layout"}));
    s.phase = FanState::Phase::closing;
    s.carry[shadowTestId(1)] = {40, 0};
    // The point (0, 0) is nowhere near the petal, so a comparison would have to disagree. A petal
    // carried while the fan closes is left out, and neither map gets the key.
    LayoutShadow::petal("q", shadowTestId(1), {0, 0}, hub, s);
    EXPECT_TRUE(LayoutShadow::agree().find("q[closing+carry]") == LayoutShadow::agree().end());
    EXPECT_TRUE(LayoutShadow::disagree().find("q[closing+carry]") ==
                LayoutShadow::disagree().end());
}

TEST_F(LayoutShadowTest, RootPillsAndScreenPointsFileUnderTheirOwnKeys) {
    RootState s;
    s.emerged = 1;
    s.pillSize = 56;
    s.rows = {RootRow{}};
    s.rows[0].id = shadowTestId(0);
    s.rows[0].rest = {0, -100};
    const Point hub{100, 100};
    // As with petals, the drawn position is relative to the hub; the ring has a single row, so
    // front is pill 0.
    const Point layout = hub + LayoutShadow::rootPicture(s).front().drawn;
    LayoutShadow::root("r", shadowTestId(0), layout, hub, s);
    // Id 3 is not in the ring and is reported as missing instead of being skipped.
    LayoutShadow::root("r", shadowTestId(3), layout, hub, s);
    EXPECT_EQ(LayoutShadow::agree().at("r[root]"), 1);
    EXPECT_EQ(disagreeLines().back(),
              "[LAYOUT] disagree r[root]: root " + LayoutShadow::shortID(shadowTestId(3)) +
                  " is not in the layout");
    const FanState fanState = shadowTestFan(2);
    // Stands in for a panel: moves x by 500 and turns y over, so (10, 20) becomes (510, 380).
    const auto toScreen = [](Point p) -> std::optional<Point> { return Point{500 + p.x, 400 - p.y}; };
    const auto noPanel = [](Point) -> std::optional<Point> { return std::nullopt; };
    const auto target = [](const FanPicture& pic) -> std::optional<Point> {
        return pic.petal(shadowTestId(0))->target;
    };
    // Made with the same conversion and the same target as the probe will use, so the first call
    // below must agree.
    const Point at = *toScreen(LayoutShadow::picture(fanState).petal(shadowTestId(0))->target);
    LayoutShadow::screen("s", shadowTestId(0), at, fanState, toScreen, target);
    // When the conversion gives no point, the probe still counts a disagreement, unlike a petal
    // without a fan, which is passed over.
    LayoutShadow::screen("s", shadowTestId(0), at, fanState, noPanel, target);
    EXPECT_EQ(LayoutShadow::agree().at("s[open]"), 1);
    EXPECT_EQ(disagreeLines().back(), "[LAYOUT] disagree s[open]: " +
                                          LayoutShadow::shortID(shadowTestId(0)) + " has no layout answer");
}

TEST_F(LayoutShadowTest, BloomsCompareCentresAndSeatsButNotATornFolder) {
    FanState s = shadowTestFan(2);
    BloomGeom old, layout;
    old.center = layout.center = {10, 10};
    // Three old petals against two in the layout. The centre and petal 0 match, which makes 2
    // agreements, and petal 1 is 0.5 off, which makes 1 disagreement. The third has no partner and
    // is not counted.
    old.petalCenters = {{1, 1}, {2, 2}, {3, 3}};
    layout.petalCenters = {{1, 1}, {2.5, 2}};
    LayoutShadow::bloom("hit.bloom", old, layout, s);
    EXPECT_EQ(LayoutShadow::agree().at("hit.bloom[open]"), 2);
    EXPECT_EQ(LayoutShadow::disagree().at("hit.bloom[open]"), 1);
    // rfind from position 0 is a test for the start of the line: it pins the id of petal 1 and
    // leaves the numbers open.
    EXPECT_EQ(disagreeLines().back().rfind(
                  "[LAYOUT] disagree hit.bloom[open]: " + LayoutShadow::shortID(shadowTestId(1)), 0),
              0u);
    s.tear = FanTear{{5, 5}, 0.3, {}};
    // The same unequal blooms as before, so only the tear can be what keeps both maps free of this
    // key.
    LayoutShadow::bloom("hit.bloom", old, layout, s);
    EXPECT_TRUE(LayoutShadow::disagree().find("hit.bloom[open+tear]") ==
                LayoutShadow::disagree().end());
    EXPECT_TRUE(LayoutShadow::agree().find("hit.bloom[open+tear]") ==
                LayoutShadow::agree().end());
}

TEST_F(LayoutShadowTest, AHitRowAgreesWithThePetalTheLayoutPutsUnderThePoint) {
    const FanState s = shadowTestFan(3);
    // The petal's place at rest, where the layout itself must find row 2.
    const Point rest = LayoutShadow::picture(s).petal(shadowTestId(2))->rest;
    LayoutShadow::hitRow("h", 2, rest, 10, s);
    // No row on either side also counts as agreement.
    LayoutShadow::hitRow("h", std::nullopt, {5000, 5000}, 10, s);
    EXPECT_EQ(LayoutShadow::agree().at("h[open]"), 2);
    // The same far point, but now with row 2 as the answer: the layout finds none there, and the
    // line names both.
    LayoutShadow::hitRow("h", 2, {5000, 5000}, 10, s);
    EXPECT_EQ(disagreeLines().back(),
              "[LAYOUT] disagree h[open]: answered row 2, layout row none");
}

TEST_F(LayoutShadowTest, GlyphsAgreeWithTheAimedAngleAcrossTheWrap) {
    KestramondModel model;
    model.editArrangeMode = true;
    // Read back below as 0.1: across the wrap the two angles are only 0.3 degrees apart, so they
    // agree. For the next pill 10.0 against 10.5 is half a degree and does not.
    ArrangeMotion::shared().aimGlyph(ArrangeSurface::root, shadowTestId(0), 359.8, false);
    ArrangeMotion::shared().aimGlyph(ArrangeSurface::root, shadowTestId(1), 10.0, false);
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(0), 0.1, model);
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(1), 10.5, model);
    // Pill 2 was never aimed, which counts as a disagreement. Its line is held back, because the
    // key wrote one for pill 1 within the same second.
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(2), 10.5, model);
    EXPECT_EQ(LayoutShadow::agree().at("glyph\u00B7root"), 1);
    EXPECT_EQ(LayoutShadow::disagree().at("glyph\u00B7root"), 2);
    // Past the one-second pause, so the repeated read can write the line for the unaimed pill.
    advance(1.1);
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(2), 10.5, model);
    EXPECT_EQ(disagreeLines(),
              (std::vector<std::string>{
                  "[LAYOUT] disagree glyph\u00B7root: the pass aimed 10.0 but the site asks 10.5",
                  "[LAYOUT] disagree glyph\u00B7root: the pass aimed nothing but the site asks "
                  "10.5"}));
    // The folder's glyph without an open folder has nothing to compare.
    LayoutShadow::glyphRead(ArrangeSurface::satellite, shadowTestId(0), 3, model);
    // Counted as agreement, but under a key of its own, so it doesn't raise the count of real
    // matches.
    EXPECT_EQ(LayoutShadow::agree().at("glyph\u00B7folder\u00B7unaimed"), 1);
    // Only one frame in eight is sampled, and an off-screen copy is never.
    LayoutShadow::advanceFrame();
    // Frame 1 is not sampled, so a read that would agree leaves the count at 1.
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(0), 0.1, model);
    EXPECT_EQ(LayoutShadow::agree().at("glyph\u00B7root"), 1);
    // Seven more steps reach frame 8, which is sampled again, so the off-screen flag alone keeps
    // the next read out.
    for (int i = 0; i < 7; ++i) LayoutShadow::advanceFrame();
    model.isOffscreenCopy = true;
    LayoutShadow::glyphRead(ArrangeSurface::root, shadowTestId(0), 0.1, model);
    EXPECT_EQ(LayoutShadow::agree().at("glyph\u00B7root"), 1);
    LayoutShadow::coverageRunning = true;
    // Frame 9 would normally be passed over; while a coverage run is on it is probed all the same.
    LayoutShadow::advanceFrame();
    EXPECT_TRUE(LayoutShadow::probeFrame());
}

TEST_F(LayoutShadowTest, AimConflictsLogOneLineASecondOverEveryRow) {
    // A hook with a lambda type of its own, used at the end to recognise it.
    ArrangeMotion::ConflictObserver mine = [](ArrangeSurface, const Uuid&, double, double) {};
    LayoutShadow::install();
    ASSERT_TRUE(ArrangeMotion::shared().onAimConflict);
    ArrangeMotion& motion = ArrangeMotion::shared();
    // Conflicts are judged within one pass: two different aims for the same row after this call.
    motion.beginAimPass();
    motion.aimAngle(ArrangeSurface::root, shadowTestId(0), 10.0, false);
    motion.aimAngle(ArrangeSurface::root, shadowTestId(0), 10.4, false);  // below half a degree
    motion.aimAngle(ArrangeSurface::root, shadowTestId(1), 359.9, false);
    motion.aimAngle(ArrangeSurface::root, shadowTestId(1), 0.2, false);  // wraps to −0.3
    EXPECT_TRUE(lines("[ARRANGE-AIM]").empty());
    // 15 degrees apart, so this is the first conflict to be written.
    motion.aimAngle(ArrangeSurface::satellite, shadowTestId(2), 30.0, false);
    motion.aimAngle(ArrangeSurface::satellite, shadowTestId(2), 45.0, false);
    advance(0.4);
    // A different surface and row with a gap of 90 degrees, but only 0.4 s after the last line:
    // the pause is shared by all rows, and nothing is written.
    motion.beginAimPass();
    motion.aimAngle(ArrangeSurface::root, shadowTestId(3), 0, false);
    motion.aimAngle(ArrangeSurface::root, shadowTestId(3), 90, false);
    EXPECT_EQ(lines("[ARRANGE-AIM]"),
              (std::vector<std::string>{"[ARRANGE-AIM] conflict satellite " +
                                        LayoutShadow::shortID(shadowTestId(2)) +
                                        ": aimed 30.0 then 45.0 in one frame"}));
    // A quiet conflict leaves the last line's time where it was.
    advance(1.0);
    // 1.4 s after the last line the pause is over, so only the quiet flag can hold the next
    // conflict back.
    const double last = LayoutShadow::lastAimLine();
    LayoutShadow::quietAimConflicts = true;
    LayoutShadow::aimConflict(ArrangeSurface::root, shadowTestId(4), 1, 2);
    EXPECT_EQ(LayoutShadow::lastAimLine(), last);
    LayoutShadow::quietAimConflicts = false;
    advance(0.2);
    // Written at once: had the quiet conflict moved the time, only 0.2 s would have passed and
    // this line would be missing.
    LayoutShadow::aimConflict(ArrangeSurface::root, shadowTestId(4), 1, 2);
    EXPECT_EQ(lines("[ARRANGE-AIM]").size(), 2u);
    // A hook already there stays.
    motion.onAimConflict = mine;
    LayoutShadow::install();
    // std::function objects can't be compared with each other. Each lambda has its own type, so an
    // equal target type shows that install did not replace the hook.
    EXPECT_EQ(motion.onAimConflict.target_type(), mine.target_type());
}

}  // namespace
}  // namespace kestramond::testing
