// The open-close probe: the notification's values, the script's timetable on the live ring, the
// hold on commits, the pointer placement, the edit choice, the pictures and the focus samples.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/diagnostics/OpenCloseProbe.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/menu/ProbeRing.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/Probe.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

using platform::UserInfo;

class OpenCloseProbeTest : public testing::OpenRingFixture {
protected:
    void beforeLoad() override { platform::Bundle::main().setDeveloperBuild(developerBuild()); }
    virtual bool developerBuild() const { return true; }
    void SetUp() override {
        OpenRingFixture::SetUp();
        // The real panel with its hosts, so its pictures show the ring.
        ring->stateForTesting().panel.reset();
        ring->ensurePanel(kPanel.width(), *model);
        RadialMenuController::setShared(ring.get());
        editConfig([](RadialConfig& c) {
            for (auto& [key, menu] : c.menus)
                for (auto& l : menu.layers) {
                    l.slices = {pill("Mail"), pill("Notes"), pill("Music"), pill("Maps")};
                    l.slices[2].altActionBox = std::vector<SliceConfig>{pill("Radio")};
                }
        });
        OpenCloseProbe::observe();
        platform::NotificationCenter::default_().addObserver(
            std::string(ConfigNotifications::editorApplyTemplate),
            [this](const platform::Notification& n) {
                templates.push_back(n.value<std::string>("pill").value_or("-"));
            });
    }
    void TearDown() override {
        ProbeRing::setHoldsRing(false);
        RadialMenuController::setShared(nullptr);
        OpenRingFixture::TearDown();
    }
    void post(UserInfo info = {}) {
        platform::DistributedNotificationCenter::default_().post(OpenCloseProbe::kNotification,
                                                                 std::move(info));
        runUntilIdle();
    }
    static std::string text(const char* s) { return s; }
    // The pills handed to the open editor as templates, as their JSON.
    std::vector<std::string> templates;
    // A copy of a probe's picture among the test snapshots.
    static void keep(const std::optional<std::filesystem::path>& picture, const std::string& name) {
        ASSERT_TRUE(picture && std::filesystem::exists(*picture));
        const std::filesystem::path to = platform::testing::snapshotPath(name, "diagnostics");
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(*picture, to, std::filesystem::copy_options::overwrite_existing);
    }
};

// This test verifies the script without user info: the opening line with 1.0 and the ring held,
// and 1.0 s later the close line, a dismissal with the reason "probe" and the hold released.
TEST_F(OpenCloseProbeTest, WithoutValuesItOpensHoldsAndClosesASecondLater) {
    post();
    EXPECT_EQ(logged("[PROBE-OC]"), std::vector<std::string>{"[PROBE-OC] open, close in 1.0s"});
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ProbeRing::holdsRing());
    advance(0.99);
    EXPECT_TRUE(logged("[PROBE-OC] close").empty());
    advance(0.01);
    EXPECT_EQ(logged("[PROBE-OC] close"), std::vector<std::string>{"[PROBE-OC] close"});
    const std::vector<std::string> dismissed = logged("[LIFECYCLE] dismiss reason=");
    ASSERT_EQ(dismissed.size(), 1u);
    EXPECT_TRUE(dismissed[0].starts_with("[LIFECYCLE] dismiss reason=probe ")) << dismissed[0];
    EXPECT_FALSE(ProbeRing::holdsRing());
}

// This test verifies that a pill committed while the probe holds the ring runs nothing and says
// so, and that after the close step pills fire again.
TEST_F(OpenCloseProbeTest, ACommitWhileTheProbeHoldsTheRingRunsNothing) {
    post();
    ASSERT_FALSE(model->slices.peek().empty());
    const std::string label = model->slices.peek()[0].label;
    ring->ringFiring().fireSliceDirect(0);
    EXPECT_EQ(logged("[EXECUTE]"), std::vector<std::string>{"[EXECUTE] suppressed — '" + label +
                                                            "' on a DEV probe's ring"});
    advance(1);
    clearLog();
    ring->show();
    ring->ringFiring().fireSliceDirect(0);
    const std::vector<std::string> fired = logged("[EXECUTE]");
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].starts_with("[EXECUTE] type=")) << fired[0];
}

// This test verifies that any later opening releases the hold, and that the close step releases
// it even when the ring has gone in the meantime.
TEST_F(OpenCloseProbeTest, TheHoldEndsWithTheNextOpenOrTheCloseStep) {
    post();
    ASSERT_TRUE(ProbeRing::holdsRing());
    ring->dismiss(false, "test");
    ring->show();
    EXPECT_FALSE(ProbeRing::holdsRing()) << "an opening clears it";
    ProbeRing::setHoldsRing(true);
    RadialMenuController::setShared(nullptr);
    advance(1);
    EXPECT_FALSE(ProbeRing::holdsRing());
    EXPECT_TRUE(logged("[PROBE-OC] close").empty()) << "no ring, no line";
}

class OpenCloseProbeNotDev : public OpenCloseProbeTest {
protected:
    bool developerBuild() const override { return false; }
};

// This test verifies that a focus sample with the log off writes nothing and pictures no window.
TEST_F(OpenCloseProbeNotDev, AFocusSampleWithTheLogOffPicturesNothing) {
    ring->show();
    DebugLog::setOnLine(nullptr);
    ASSERT_FALSE(DebugLog::writesFile());
    const int before = desktop().windowImagesTaken.load();
    OpenCloseProbe::focusSample(0, 0);
    EXPECT_EQ(desktop().windowImagesTaken.load(), before);
    DebugLog::setOnLine([](const std::string&) {});
    OpenCloseProbe::focusSample(0, 0);
    EXPECT_GT(desktop().windowImagesTaken.load(), before) << "the ring's picture, with the log on";
}

TEST_F(OpenCloseProbeNotDev, OutsideADeveloperBuildNothingListens) {
    post();
    advance(2);
    EXPECT_TRUE(logged("[PROBE-OC]").empty());
    EXPECT_FALSE(ring->isVisible());
    EXPECT_FALSE(ProbeRing::holdsRing());
}

struct ReadCase {
    const char* name;
    UserInfo info;
    std::string hold;  // as the opening line writes it
    std::optional<std::int64_t> hover;
    double hoverAt;
    bool arrange;
    std::optional<std::string> edit;
    double stay;
    std::optional<std::string> tmpl;
    std::optional<std::int64_t> reveal;
    bool lock;
};

class OpenCloseValues : public OpenCloseProbeTest,
                        public ::testing::WithParamInterface<ReadCase> {};

TEST_P(OpenCloseValues, ValuesAreStrictTextOrTheDefault) {
    const ReadCase& c = GetParam();
    const OpenCloseProbe::Script s = OpenCloseProbe::read(c.info);
    EXPECT_EQ(OpenCloseProbe::numberText(s.hold), c.hold);
    EXPECT_EQ(s.hover, c.hover);
    EXPECT_EQ(s.hoverAt, c.hoverAt);
    EXPECT_EQ(s.arrange, c.arrange);
    EXPECT_EQ(s.edit, c.edit);
    EXPECT_EQ(s.stay, c.stay);
    EXPECT_EQ(s.tmpl, c.tmpl);
    EXPECT_EQ(s.reveal, c.reveal);
    EXPECT_EQ(s.lock, c.lock);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenCloseValues,
    ::testing::Values(ReadCase{"none", {}, "1.0", {}, 0.45, false, {}, 1.0, {}, {}, false},
                      ReadCase{"numbers",
                               {{"hold", std::string("2.5")},
                                {"hover", std::string("+3")},
                                {"hoverAt", std::string("0.2")},
                                {"reveal", std::string("-1")},
                                {"lock", std::string("1")}},
                               "2.5",
                               3,
                               0.2,
                               false,
                               {},
                               1.0,
                               {},
                               -1,
                               true},
                      ReadCase{"wholeAndLarge",
                               {{"hold", std::string("3")}},
                               "3.0",
                               {},
                               0.45,
                               false,
                               {},
                               1.0,
                               {},
                               {},
                               false},
                      ReadCase{"notText",
                               {{"hold", std::int64_t{3}}, {"hover", 2.0}, {"arrange", true}},
                               "1.0",
                               {},
                               0.45,
                               false,
                               {},
                               1.0,
                               {},
                               {},
                               false},
                      ReadCase{"unconvertible",
                               {{"hold", std::string(" 2")},
                                {"hover", std::string("1.5")},
                                {"reveal", std::string("99999999999999999999")},
                                {"stay", std::string("2")}},
                               "1.0",
                               {},
                               0.45,
                               false,
                               {},
                               1.0,
                               {},
                               {},
                               false},
                      ReadCase{"onlyOneOpensBranches",
                               {{"arrange", std::string("true")},
                                {"edit", std::string("0")},
                                {"reveal", std::string("0")},
                                {"lock", std::string("yes")}},
                               "1.0",
                               {},
                               0.45,
                               false,
                               {},
                               1.0,
                               {},
                               0,
                               false},
                      ReadCase{"arrangeReadsItsKeys",
                               {{"arrange", std::string("1")},
                                {"edit", std::string("newalt")},
                                {"stay", std::string("0.25")},
                                {"tmpl", std::string("url")},
                                {"hoverAt", std::string("0.1")}},
                               "1.0",
                               {},
                               0.45,
                               true,
                               std::string("newalt"),
                               0.25,
                               std::string("url"),
                               {},
                               false},
                      ReadCase{"templateNeedsAnEdit",
                               {{"arrange", std::string("1")}, {"tmpl", std::string("url")}},
                               "1.0",
                               {},
                               0.45,
                               true,
                               {},
                               1.0,
                               {},
                               {},
                               false}),
    [](const auto& info) { return std::string(info.param.name); });

// This test verifies the placement's text: exactly two numbers among the comma-separated pieces
// (empty and unconvertible pieces dropped), x first.
TEST_F(OpenCloseProbeTest, AtNeedsExactlyTwoNumbers) {
    struct Case {
        const char* at;
        std::optional<platform::Point> point;
    };
    for (const Case& c :
         {Case{"300,400", platform::Point{300, 400}},
          Case{"x,300.5,-4", platform::Point{300.5, -4}},
          Case{",300,,400,", platform::Point{300, 400}}, Case{"300", std::nullopt},
          Case{"1,2,3", std::nullopt}, Case{"", std::nullopt}, Case{"300 ,400", std::nullopt}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(OpenCloseProbe::placement({{"at", std::string(c.at)}}), c.point);
    }
    EXPECT_EQ(OpenCloseProbe::placement({{"at", 3.0}}), std::nullopt);
}

// This test verifies a placement: the warp, the two moves 0.02 s apart, nothing opened, and 0.15 s
// later the same script again without "at"; a text that names no point runs the script at once.
TEST_F(OpenCloseProbeTest, APlacementWarpsNudgesAndPostsAgain) {
    journal().clear();
    post({{"at", text("300,400")}, {"hold", text("2")}});
    const std::vector<platform::sim::PointerWarped> warped{{{300, 400}}};
    EXPECT_EQ(journal().effects<platform::sim::PointerWarped>(), warped);
    EXPECT_TRUE(logged("[PROBE-OC]").empty());
    EXPECT_FALSE(ring->isVisible());
    advance(0.02);
    std::vector<platform::Point> moves;
    for (const auto& e : journal().effects<platform::sim::EventPosted>())
        if (e.event.type == platform::EventType::mouseMoved && e.hid)
            moves.push_back(e.event.location);
    EXPECT_EQ(moves, (std::vector<platform::Point>{{301, 400}, {300, 400}}));
    advance(0.13);
    EXPECT_EQ(logged("[PROBE-OC]"), std::vector<std::string>{"[PROBE-OC] open, close in 2.0s"});
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(journal().effects<platform::sim::PointerWarped>().size(), 1u);

    advance(3);
    clearLog();
    post({{"at", text("1,2,3")}});
    EXPECT_EQ(logged("[PROBE-OC]"), std::vector<std::string>{"[PROBE-OC] open, close in 1.0s"});
    EXPECT_EQ(journal().effects<platform::sim::PointerWarped>().size(), 1u);
}

// This test verifies the edit table over root pills (in order, then their alternatives for a
// kind): the empty seat, the first pill without an alternative on its alternative's route, the
// action kind with "hotkey" for an unset one, a faceless pill skipped, and indexes.
TEST_F(OpenCloseProbeTest, TheEditTextChoosesAPill) {
    std::vector<SliceConfig> roots = {pill("Seat"), withAlt(pill("Mail")), pill("Notes"),
                                      withAlt(pill("Web"))};
    roots[0].label = "";  // faceless
    roots[1].actionType = "url";
    roots[2].actionType = "";
    roots[3].actionType = "app";
    (*roots[3].altActionBox)[0].actionType = "shell";
    const platform::Uuid seat = roots[0].id;
    auto isSeat = [seat](const platform::Uuid& id) { return id == seat; };
    ASSERT_TRUE(roots[0].isFaceless());
    struct Case {
        const char* edit;
        std::optional<platform::Uuid> id;
        bool alt;
    };
    for (const Case& c : {Case{"blank", roots[0].id, false}, Case{"newalt", roots[2].id, true},
                          Case{"type:url", roots[1].id, false},
                          Case{"type:hotkey", (*roots[1].altActionBox)[0].id, false},
                          Case{"type:", roots[2].id, false},
                          Case{"type:shell", (*roots[3].altActionBox)[0].id, false},
                          Case{"type:Shell", std::nullopt, false}, Case{"3", roots[3].id, false},
                          Case{"0", roots[0].id, false}, Case{"4", std::nullopt, false},
                          Case{"-1", std::nullopt, false}, Case{"1.0", std::nullopt, false},
                          Case{"anything", std::nullopt, false}}) {
        SCOPED_TRACE(c.edit);
        const auto choice = OpenCloseProbe::choose(c.edit, roots, isSeat);
        ASSERT_EQ(choice.has_value(), c.id.has_value());
        if (!choice) continue;
        EXPECT_EQ(choice->id, *c.id);
        EXPECT_EQ(choice->route, c.alt ? EditorRoute::alt(*c.id) : EditorRoute::main(*c.id));
    }
    EXPECT_FALSE(
        OpenCloseProbe::choose("blank", roots, [](const platform::Uuid&) { return false; }));
}

// This test verifies the nine points around the panel's centre: a square under 800 pt holds only
// the centre; over 900 pt, wholly on a screen, all nine; a frame's right and top edges are outside;
// past the screens' edge fewer count.
TEST_F(OpenCloseProbeTest, CoverPointsCountWhereThePanelAndAScreenHoldThem) {
    const std::vector<platform::Rect> screens{{0, 0, 3000, 2000}};
    struct Case {
        const char* name;
        platform::Rect panel;
        std::size_t count;
    };
    for (const Case& c :
         {Case{"small", {100, 100, 790, 790}, 1}, Case{"large", {500, 500, 920, 920}, 9},
          Case{"edgesOutside", {0, 0, 900, 900}, 7}, Case{"pastTheLeft", {-460, 500, 920, 920}, 6},
          Case{"offScreen", {-2000, -2000, 920, 920}, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OpenCloseProbe::coverPoints(c.panel, screens).size(), c.count);
    }
    EXPECT_EQ(OpenCloseProbe::coverPoints({500, 500, 920, 920}, {}).size(), 0u);
    const std::vector<platform::Point> centre{{200, 200}};
    EXPECT_EQ(OpenCloseProbe::coverPoints({100, 100, 200, 200}, screens), centre);
}

// This test verifies the hover step at its own time, and the reveal branch: the pen on the row at
// 1.1 s and off at 2.2 s, the five pictures in order, each written to its file.
TEST_F(OpenCloseProbeTest, HoverAndRevealRunOnTheirTimetable) {
    post({{"hover", text("2")},
          {"hoverAt", text("0.2")},
          {"reveal", text("2")},
          {"hold", text("3")}});
    advance(0.2);
    EXPECT_EQ(logged("[PROBE-OC] hover"), std::vector<std::string>{"[PROBE-OC] hover 2"});
    EXPECT_EQ(model->hoveredSlice.peek(), 2);
    advance(0.3);
    EXPECT_EQ(logged("[PROBE-OC] reveal").size(), 1u);
    advance(0.6);
    const std::string music = model->slices.peek()[2].label;
    EXPECT_EQ(logged("[PROBE-OC] reveal row"),
              std::vector<std::string>{"[PROBE-OC] reveal row 2 '" + music + "'"});
    EXPECT_EQ(model->editBadgePill.peek(), model->slices.peek()[2].id);
    advance(1.1);
    EXPECT_FALSE(model->editBadgePill.peek().has_value()) << "folded at 2.2 s";
    advance(0.5);
    std::vector<std::string> pictures = logged("[PROBE-OC] reveal picture");
    ASSERT_EQ(pictures.size(), 5u);
    const char* captions[] = {"the ring before the right-click", "the card just leaving its seat",
                              "revealed", "folding home", "landed"};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(pictures[static_cast<std::size_t>(n)].starts_with(
            "[PROBE-OC] reveal picture " + std::to_string(n) + " (" + captions[n] + ") t="));
        ASSERT_TRUE(OpenCloseProbe::revealPicturePath(n));
        EXPECT_TRUE(std::filesystem::exists(*OpenCloseProbe::revealPicturePath(n)));
    }
    keep(OpenCloseProbe::revealPicturePath(2), "probe-reveal");
}

// This test verifies that the hover index goes to the ring unchanged, even one that names no pill,
// and that the ring lives with it through the close.
TEST_F(OpenCloseProbeTest, TheHoverIndexIsPassedUnchanged) {
    post({{"hover", text("99")}, {"hoverAt", text("-1")}});
    EXPECT_EQ(logged("[PROBE-OC] hover"), std::vector<std::string>{"[PROBE-OC] hover 99"});
    EXPECT_EQ(model->hoveredSlice.peek(), 99);
    advance(1);
    EXPECT_EQ(logged("[PROBE-OC] close").size(), 1u);
}

// This test verifies the lock before the reveal: only "1" locks the alternates of an open ring and
// tells the ring through the engine's callback.
TEST_F(OpenCloseProbeTest, OnlyLockOneLocksTheAlternatesFirst) {
    for (const char* lock : {"1", "yes"}) {
        SCOPED_TRACE(lock);
        engine.setAltLocked(false);
        post({{"reveal", text("0")}, {"lock", text(lock)}});
        ASSERT_TRUE(engine.menuIsOpen());
        advance(0.4);
        std::vector<bool> told;
        engine.onAltLock = [&told](bool on) { told.push_back(on); };
        advance(0.1);
        const bool locks = std::string(lock) == "1";
        EXPECT_EQ(engine.altLocked(), locks);
        EXPECT_EQ(told, locks ? std::vector<bool>{true} : std::vector<bool>{});
        engine.onAltLock = nullptr;
        advance(3);
    }
}

// This test verifies a reveal index that names no root pill: picture 0 only, no pen.
TEST_F(OpenCloseProbeTest, ARevealOutsideTheRootPillsTakesOnlyTheFirstPicture) {
    post({{"reveal", text("4")}, {"hold", text("3")}});
    advance(3);
    EXPECT_EQ(logged("[PROBE-OC] reveal").size(), 1u);
    EXPECT_TRUE(logged("[PROBE-OC] reveal picture 0 (the ring before the right-click)").size() ==
                1u);
}

// This test verifies the arrange branch with an edit: enter at 0.5 s, the editor on the chosen
// pill at 0.9 s with the focus samples after it, the close at 1.0 s (the open editor refuses the
// dismissal, the hold ends all the same), the cover line and the ring picture at 1.7 s, the editor
// picture at 2.3 s and the leave, which closes the editor, at 2.5 s.
TEST_F(OpenCloseProbeTest, TheArrangeBranchOpensTheEditorAndPicturesIt) {
    post({{"arrange", text("1")}, {"edit", text("1")}, {"stay", text("2")}, {"tmpl", text("url")}});
    advance(0.5);
    EXPECT_EQ(logged("[PROBE-OC] enter arrange").size(), 1u);
    advance(0.4);
    const platform::Uuid notes = model->slices.peek()[1].id;
    EXPECT_EQ(logged("[PROBE-OC] edit"),
              std::vector<std::string>{"[PROBE-OC] edit 1 → editor on " + notes.toString()});
    advance(0.1);
    EXPECT_EQ(logged("[PROBE-OC] close").size(), 1u);
    EXPECT_EQ(logged("[LIVEEDIT] dismiss suppressed — editor is open").size(), 1u);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(ProbeRing::holdsRing());
    EXPECT_TRUE(templates.empty());
    advance(0.2);
    ASSERT_EQ(templates.size(), 1u) << "0.3 s after the edit step";
    const SliceConfig handed = SliceConfig::decode(templates[0]);
    EXPECT_EQ(handed.actionType, "url");
    EXPECT_NE(handed.id, notes);
    advance(0.5);
    const std::vector<std::string> cover = logged("[PROBE-OC] cover");
    ASSERT_EQ(cover.size(), 1u);
    const platform::Rect f = ring->panel()->frame();
    ASSERT_LT(f.width(), 800);
    EXPECT_EQ(cover[0], "[PROBE-OC] cover — panel (" + OpenCloseProbe::numberText(f.minX()) + ", " +
                            OpenCloseProbe::numberText(f.minY()) + ", " +
                            OpenCloseProbe::numberText(f.width()) + ", " +
                            OpenCloseProbe::numberText(f.height()) + "), 1 points on screen");
    const std::vector<std::string> ringPicture = logged("[PROBE-OC] ring picture");
    ASSERT_EQ(ringPicture.size(), 1u);
    const std::string side = std::to_string(std::lround(f.width() * 2));
    EXPECT_EQ(ringPicture[0], "[PROBE-OC] ring picture " + side + "×" + side + " → " +
                                  OpenCloseProbe::ringPicturePath()->string())
        << "device pixels at the screen's scale of 2";
    advance(0.6);
    const std::vector<std::string> editor = logged("[PROBE-OC] editor picture");
    ASSERT_EQ(editor.size(), 1u);
    EXPECT_TRUE(editor[0].starts_with("[PROBE-OC] editor picture → " +
                                      OpenCloseProbe::editorPicturePath()->string() + " "));
    const std::vector<std::string> focus = logged("[PROBE-FOCUS]");
    ASSERT_EQ(focus.size(), 7u);
    EXPECT_TRUE(focus[0].starts_with("[PROBE-FOCUS] +0ms (fired 0ms) ring "));
    EXPECT_TRUE(focus[6].starts_with("[PROBE-FOCUS] +450ms (fired 4")) << focus[6];
    for (const std::string& sample : focus) {
        SCOPED_TRACE(sample);
        EXPECT_NE(sample.find(" veil "), std::string::npos);
        EXPECT_TRUE(sample.ends_with(" editor 1.00×1.00")) << "the editor is up and drawn";
    }
    EXPECT_TRUE(logged("[PROBE-OC] leave arrange").empty());
    advance(0.2);
    EXPECT_EQ(logged("[PROBE-OC] leave arrange").size(), 1u);
    keep(OpenCloseProbe::ringPicturePath(), "probe-ring");
    keep(OpenCloseProbe::editorPicturePath(), "probe-editor");
}

// This test verifies an edit text that chooses nothing: the "no such pill" line, no editor and no
// pictures or samples; the leave step still runs.
TEST_F(OpenCloseProbeTest, AnEditThatChoosesNothingSaysSo) {
    post({{"arrange", text("1")}, {"edit", text("-1")}, {"tmpl", text("url")}});
    advance(3);
    EXPECT_EQ(logged("[PROBE-OC] edit"),
              std::vector<std::string>{"[PROBE-OC] edit -1 — no such pill"});
    EXPECT_TRUE(logged("[PROBE-FOCUS]").empty());
    EXPECT_TRUE(logged("[PROBE-OC] cover").empty());
    EXPECT_TRUE(templates.empty());
    EXPECT_EQ(logged("[PROBE-OC] leave arrange").size(), 1u);
}

}  // namespace
}  // namespace kestramond
