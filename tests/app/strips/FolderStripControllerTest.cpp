#include "Kestramond/strips/FolderStripController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/strips/StripGhost.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Menu.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/SimCursorControl.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/shell/ConfigEdit.h"
#include "tests/app/strips/StripsDesk.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using Orientation = FolderStrip::Orientation;
using PressPhase = FolderStripController::PressPhase;

constexpr double kStripFrame = 1.0 / 60;

// The windows drawn where they are on a grey desk around them, bottom first.
bool controllerDeskPng(const std::vector<const platform::Window*>& windows, const std::string& name) {
    platform::drawing::ShaperScope pango(platform::drawing::TextShaper::pango());
    Rect area;
    for (const platform::Window* w : windows)
        if (w && w->isVisible()) area = area.isEmpty() ? w->frame() : area.unionWith(w->frame());
    area = area.insetBy(-40, -40);
    platform::drawing::RenderSurface surface(area.size, 2);
    surface.context().fill(platform::drawing::Path::rect({{0, 0}, area.size}),
                           platform::drawing::Color::rgb(0.35, 0.38, 0.42));
    for (const platform::Window* w : windows) {
        if (!w || !w->isVisible()) continue;
        const Rect f = w->frame();
        surface.context().drawImage(platform::renderWindowContent(*w, 2),
                                    {{f.minX() - area.minX(), area.maxY() - f.maxY()}, f.size});
    }
    return surface.image().writePng(platform::testing::snapshotPath(name, "strips"));
}

SliceConfig controllerFolder(const std::string& label, int pills) {
    SliceConfig folder;
    folder.id = platform::Uuid::random();
    folder.label = label;
    folder.icon = "folder";
    std::vector<SliceConfig> children;
    for (int i = 0; i < pills; ++i) {
        SliceConfig pill;
        pill.id = platform::Uuid::random();
        pill.label = label + "." + std::to_string(i);
        pill.icon = "star";
        children.push_back(pill);
    }
    folder.children = children;
    return folder;
}

class FolderStripControllerTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    FolderStripController& strips() { return FolderStripController::shared(); }
    FolderStripController::Strip& strip(const SliceConfig& folder) {
        auto s = strips().strip(folder.id);
        EXPECT_TRUE(s);
        return *s;
    }
    // The lines logged since the last call that start with `prefix`.
    std::vector<std::string> logged(const std::string& prefix) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const std::string& line : lines_)
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }
    void forget() {
        runUntilIdle();
        lines_.clear();
    }
    // The pointer over a screen point (y up).
    void point(Point p) { input().moveTo(p); }
    Rect visible() const { return platform::Screen::screens().front().visibleFrame; }
    static FolderStrip::Metrics metrics() { return FolderStripController::metrics(); }

    std::vector<std::string> lines_;
};

// This test verifies a tear from start to rest: born in the hand at the pointer (level 102), the
// hand's points applied once a frame, a carry to the left edge that turns the strip only on
// landing, the flight of 0.3 s with its travel angle, and the settle at level 100 with the
// capsule 10 points from the edge.
TEST_F(FolderStripControllerTest, ATornStripFollowsTheHandAndFliesToItsLanding) {
    const SliceConfig f = controllerFolder("F", 3);
    strips().beginTear(f, std::nullopt, "main", {700, 500});
    FolderStripController::Strip& s = strip(f);
    EXPECT_EQ(logged("[STRIP] F torn"),
              std::vector<std::string>{"[STRIP] F torn — born in the hand at (700,500)"});
    EXPECT_TRUE(s.dragging);
    EXPECT_EQ(s.panel->level(), FolderStripController::kLevelCarried);
    const Point born = FolderStripController::capsuleOnScreen(s);
    EXPECT_NEAR(born.x, 700, 1);
    EXPECT_NEAR(born.y, 500, 1);

    // Two points in one frame: only the newest is applied.
    strips().tearMoved({650, 500});
    strips().tearMoved({600, 500});
    advance(kStripFrame);
    EXPECT_NEAR(FolderStripController::capsuleOnScreen(s).x, 600, 1);
    for (double x : {400.0, 200.0, 60.0, 40.0}) {
        strips().tearMoved({x, 500});
        advance(kStripFrame);
    }
    EXPECT_EQ(s.model->orientation.peek(), Orientation::horizontal) << "it turns on landing";
    ASSERT_TRUE(s.pendingShape);
    EXPECT_TRUE(FolderStrip::isVertical(*s.pendingShape));
    ASSERT_TRUE(StripGhost::shared().panel());
    EXPECT_TRUE(StripGhost::shared().panel()->isVisible()) << "the ghost promises the landing";

    forget();
    strips().tearEnded();
    EXPECT_EQ(logged("[STRIP] F released"),
              std::vector<std::string>{"[STRIP] F released at (40,500) → lands"});
    EXPECT_EQ(logged("[STRIPLAND] F flight:").size(), 1u);
    EXPECT_FALSE(StripGhost::shared().panel()->isVisible());
    EXPECT_TRUE(s.model->flipping.peek());
    EXPECT_DOUBLE_EQ(s.model->travelAngle.peek(), 90);
    EXPECT_FALSE(strips().pendingTear());

    advance(FolderStripController::kFlight);
    EXPECT_EQ(logged("[STRIP] F flies horizontal → verticalLeft").size(), 1u);
    EXPECT_EQ(logged("[STRIPLAND] F arrived").size(), 1u);
    EXPECT_EQ(s.panel->level(), FolderStripController::kLevelRest);
    EXPECT_TRUE(FolderStrip::isVertical(s.model->orientation.peek()));
    EXPECT_DOUBLE_EQ(s.model->travelAngle.peek(), 0);
    EXPECT_DOUBLE_EQ(FolderStripController::drawnCapsule(s).minX(), visible().minX() + 10);
    const double h = metrics().headroom();
    EXPECT_EQ(s.model->inset.peek(), (platform::Size{h, h}));
    advance(0.06);
    EXPECT_FALSE(s.model->flipping.peek()) << "the glass shows again after the flight";
}

// This test verifies Escape during a tear: the newborn goes away without a word of its own
// close; a release or Escape with no tear pending does nothing.
TEST_F(FolderStripControllerTest, EscapeRemovesTheNewborn) {
    strips().tearEnded();
    strips().tearCancelled();
    EXPECT_TRUE(logged("[STRIP]").empty());
    const SliceConfig f = controllerFolder("F", 2);
    strips().beginTear(f, std::nullopt, "main", {700, 500});
    forget();
    strips().tearCancelled();
    EXPECT_FALSE(strips().isShowing(f.id));
    EXPECT_FALSE(strips().strip(f.id));
    EXPECT_EQ(logged("[STRIP]"),
              (std::vector<std::string>{"[STRIP] close F (folder gone)",
                                        "[STRIP] F tear cancelled (Escape) — the newborn goes away"}));
}

// This test verifies showing: a strip born from a ring pill hatches and arrives over 0.12 and
// 0.18 s; showing it again moves the same window and pops its pills once; a close drops the
// record at once and fades the window over 0.12 s.
TEST_F(FolderStripControllerTest, ShowingAnOpenStripMovesItAndClosingFadesIt) {
    const SliceConfig f = controllerFolder("F", 3);
    strips().show(f, {700, 500}, std::nullopt, "main", Point{700, 500});
    FolderStripController::Strip& s = strip(f);
    const auto panel = s.panel;
    EXPECT_DOUBLE_EQ(s.model->hatch.peek(), 0);
    EXPECT_TRUE(s.model->arrival.peek());
    advance(0.12);
    EXPECT_DOUBLE_EQ(s.model->hatch.peek(), 1);
    advance(0.06);
    EXPECT_FALSE(s.model->arrival.peek());
    EXPECT_DOUBLE_EQ(s.model->arrivalFade.peek(), 1);

    forget();
    strips().show(f, {300, 300}, std::nullopt, "main");
    EXPECT_EQ(strips().strip(f.id)->panel, panel) << "no second window";
    EXPECT_EQ(s.model->popAll.peek(), 1);
    EXPECT_EQ(logged("[STRIP] F already open → brought to").size(), 1u);

    strips().close(f.id, true);
    EXPECT_FALSE(strips().strip(f.id)) << "the record goes before the fade";
    EXPECT_TRUE(panel->isVisible());
    advance(FolderStripController::kCloseFade + 0.01);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_DOUBLE_EQ(panel->alphaValue(), 1);
    EXPECT_EQ(logged("[STRIP] close F"), std::vector<std::string>{"[STRIP] close F (by the user)"});
}

// This test verifies presses on a strip at rest: a tap (at most 5 points) on a pill fires it and
// pops it for 0.16 s; a tap on the grip, a longer press on a pill, or a grip press of 5 points
// fire nothing and move nothing.
TEST_F(FolderStripControllerTest, PressesFireOnlyTapsOnPills) {
    const SliceConfig f = controllerFolder("F", 3);
    strips().show(f, {700, 500}, std::nullopt, "main");
    advance(1);
    FolderStripController::Strip& s = strip(f);
    const Rect capsule = FolderStripController::drawnCapsule(s);
    const Point pill0 = metrics().pillCentre(0, Orientation::horizontal, capsule);
    const Rect grip = metrics().gripRect(capsule, Orientation::horizontal);
    const Point onGrip{grip.midX(), grip.midY()};
    struct Case {
        const char* what;
        Point at;
        std::optional<int> index;
        double travel;
        bool fires;
    } cases[] = {
        {"grip tap", onGrip, std::nullopt, 3, false},
        {"grip press of 5 points", onGrip, std::nullopt, 5, false},
        {"pill tap", pill0, 0, 3, true},
        {"pill press of 6 points", pill0, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect frame = s.panel->frame();
        forget();
        point(c.at);
        strips().press(f.id, c.index, PressPhase::began);
        point({c.at.x + c.travel, c.at.y});
        strips().press(f.id, c.index, PressPhase::moved);
        advance(kStripFrame);
        strips().press(f.id, c.index, PressPhase::ended);
        EXPECT_EQ(logged("[STRIP] fire F.0 from F").size(), c.fires ? 1u : 0u);
        EXPECT_EQ(s.panel->frame(), frame);
        EXPECT_EQ(s.model->popped.peek().has_value(), c.fires);
        EXPECT_FALSE(s.grab);
        advance(FolderStripController::kPopHold);
        EXPECT_FALSE(s.model->popped.peek());
    }
}

// This test verifies a grip drag: past 5 points the strip follows the pointer and, released,
// lands; the numbering and placement lines follow the landing.
TEST_F(FolderStripControllerTest, AGripDragCarriesTheStrip) {
    const SliceConfig f = controllerFolder("F", 3);
    strips().show(f, {700, 500}, std::nullopt, "main");
    advance(1);
    FolderStripController::Strip& s = strip(f);
    const Rect grip = metrics().gripRect(FolderStripController::drawnCapsule(s), Orientation::horizontal);
    const Point start{grip.midX(), grip.midY()};
    point(start);
    strips().press(f.id, std::nullopt, PressPhase::began);
    EXPECT_EQ(cursorControl().current(), "closedHand");
    const Point before = FolderStripController::capsuleOnScreen(s);
    for (int i = 1; i <= 5; ++i) {
        point({start.x + 20 * i, start.y - 10 * i});
        strips().press(f.id, std::nullopt, PressPhase::moved);
        advance(kStripFrame);
    }
    EXPECT_TRUE(s.dragging);
    EXPECT_EQ(s.panel->level(), FolderStripController::kLevelCarried);
    const Point carried = FolderStripController::capsuleOnScreen(s);
    EXPECT_NEAR(carried.x - before.x, 100, 1);
    EXPECT_NEAR(carried.y - before.y, -50, 1);
    forget();
    strips().press(f.id, std::nullopt, PressPhase::ended);
    EXPECT_EQ(cursorControl().current(), "arrow");
    EXPECT_FALSE(s.dragging);
    advance(FolderStripController::kFlight + 0.1);
    EXPECT_EQ(logged("[STRIPLAND] F arrived").size(), 1u);
    EXPECT_EQ(logged("[STRIPS] "), std::vector<std::string>{});
    EXPECT_EQ(s.model->badge.peek(), 1);
}

// This test verifies pointer routing: of two overlapping strips the one whose capsule centre is
// nearer has the pointer; the tap thread's copy follows; the grip shows the open hand.
TEST_F(FolderStripControllerTest, TheNearerOfTwoOverlappingStripsHasThePointer) {
    const SliceConfig a = controllerFolder("A", 3);
    const SliceConfig b = controllerFolder("B", 3);
    strips().show(a, {600, 500}, std::nullopt, "main", std::nullopt, true);
    strips().show(b, {640, 500}, std::nullopt, "main", std::nullopt, true);
    FolderStripController::Strip& sa = strip(a);
    FolderStripController::Strip& sb = strip(b);
    // Restored strips land clear of each other: put them back over one another.
    strips().put(sa, {600, 500});
    strips().put(sb, {640, 500});
    strips().pointerMoved({615, 500});
    EXPECT_TRUE(sa.pointerInside);
    EXPECT_FALSE(sb.pointerInside);
    EXPECT_TRUE(FolderStripController::anyStripFocused());
    strips().pointerMoved({630, 500});
    EXPECT_FALSE(sa.pointerInside);
    EXPECT_TRUE(sb.pointerInside);
    const Rect grip = metrics().gripRect(FolderStripController::drawnCapsule(sa), Orientation::horizontal);
    strips().pointerMoved({grip.midX(), grip.midY()});
    EXPECT_EQ(cursorControl().current(), "openHand");
    strips().pointerMoved({100, 100});
    EXPECT_FALSE(FolderStripController::anyStripFocused());
    EXPECT_EQ(cursorControl().current(), "arrow");
}

// This test verifies the session: three closes within 0.2 s make one write 0.4 s after the last;
// an open writes at once and cancels the pending one.
TEST_F(FolderStripControllerTest, ClosesWriteTheSessionOnceAfterTheLast) {
    auto& defaults = platform::UserDefaults::standard();
    std::vector<SliceConfig> folders;
    for (const char* label : {"A", "B", "C", "D"}) {
        folders.push_back(controllerFolder(label, 2));
        strips().show(folders.back(), {200.0 + 300 * folders.size(), 500}, std::nullopt, "main");
    }
    advance(1);
    const auto session = [&] { return defaults.string(FolderStripController::kSessionKey); };
    ASSERT_TRUE(FolderStripController::decodeSession(*session()));
    EXPECT_EQ(FolderStripController::decodeSession(*session())->size(), 4u);
    defaults.set(FolderStripController::kSessionKey, std::string("sentinel"));
    for (int i = 0; i < 3; ++i) {
        strips().close(folders[static_cast<std::size_t>(i)].id, false);
        advance(0.1);
    }
    advance(0.39 - 0.1);
    EXPECT_EQ(session(), "sentinel");
    advance(0.02);
    ASSERT_NE(session(), "sentinel");
    EXPECT_EQ(FolderStripController::decodeSession(*session())->size(), 1u);

    defaults.set(FolderStripController::kSessionKey, std::string("sentinel"));
    strips().close(folders[3].id, false);
    const SliceConfig e = controllerFolder("E", 1);
    strips().show(e, {700, 300}, std::nullopt, "main");
    EXPECT_EQ(FolderStripController::decodeSession(*session())->size(), 1u) << "written at once";
    defaults.set(FolderStripController::kSessionKey, std::string("after"));
    advance(1);
    EXPECT_EQ(session(), "after") << "the pending write was cancelled";
}

// This test verifies the session's value: compact JSON with upper-case ids, optional members
// left out, centres unrounded; either case reads; a record without "lane", or with a member of
// the wrong type, makes the whole value unreadable.
TEST_F(FolderStripControllerTest, SessionRecordsEncodeAndDecodeWhole) {
    const platform::Uuid id = platform::Uuid::fromString("6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B");
    const FolderStripController::SavedStrip saved{id, 120.5, 40.25, std::nullopt, "main",
                                                  std::nullopt, "/tmp/x"};
    const std::string text = FolderStripController::encodeSession({saved});
    EXPECT_EQ(text, R"([{"dirOf":"/tmp/x","id":"6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B","lane":"main","x":120.5,"y":40.25}])");
    EXPECT_EQ(FolderStripController::decodeSession(text),
              (std::vector<FolderStripController::SavedStrip>{saved}));
    struct Case {
        const char* text;
        bool reads;
    } cases[] = {
        {R"([{"id":"6f1c2a8e-1b3d-4e5f-8a9b-0c1d2e3f4a5b","x":1,"y":2,"lane":"main","app":"a.b"}])", true},
        {R"([])", true},
        {R"([{"id":"6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B","x":1,"y":2}])", false},
        {R"([{"id":"6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B","x":"1","y":2,"lane":"main"}])", false},
        {R"([{"id":"6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B","x":1,"y":2,"lane":"main"},{"id":"x","x":1,"y":2,"lane":"main"}])", false},
        {R"({"id":"6F1C2A8E-1B3D-4E5F-8A9B-0C1D2E3F4A5B"})", false},
        {"not json", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FolderStripController::decodeSession(c.text).has_value(), c.reads) << c.text;
}

// This test verifies a restore: of three records (a folder pill of the configuration, one no
// longer there, a directory that cannot be listed) the count logged is 3, one strip comes back
// at full scale where it was, and the session soon holds that one.
TEST_F(FolderStripControllerTest, ARestoreShowsWhatCanStillBeBuilt) {
    SliceConfig kept = controllerFolder("Kept", 2);
    testing::editConfig([&](RadialConfig& c) {
        c.menus.at("universal").layers.front().slices.push_back(kept);
    });
    const std::vector<FolderStripController::SavedStrip> saved{
        {kept.id, 400, 300, std::nullopt, "main", std::nullopt, std::nullopt},
        {platform::Uuid::random(), 600, 300, "com.apple.Notes", "main", std::nullopt, std::nullopt},
        {platform::Uuid::random(), 800, 300, std::nullopt, "main", std::nullopt,
         (home() / "gone").string()},
    };
    platform::UserDefaults::standard().set(FolderStripController::kSessionKey,
                                           FolderStripController::encodeSession(saved));
    strips().restoreSession();
    advance(1);
    EXPECT_EQ(logged("[STRIP] session restored"),
              std::vector<std::string>{"[STRIP] session restored — 3 strip(s)"});
    EXPECT_EQ(logged("[DIRSTRIP] restore: folder unreadable — not shown").size(), 1u);
    ASSERT_EQ(strips().visibleStrips().size(), 1u);
    FolderStripController::Strip& s = strip(kept);
    EXPECT_DOUBLE_EQ(s.model->appearScale.peek(), 1);
    const Point c = FolderStripController::capsuleOnScreen(s);
    EXPECT_NEAR(c.x, 400, 1);
    EXPECT_NEAR(c.y, 300, 1);
    const auto now = FolderStripController::decodeSession(
        *platform::UserDefaults::standard().string(FolderStripController::kSessionKey));
    ASSERT_TRUE(now);
    ASSERT_EQ(now->size(), 1u);
    EXPECT_EQ(now->front().id, kept.id);
}

// This test verifies the configuration's changes: a renamed folder pill renames its strip, a
// deleted one closes it without a sound ("folder gone").
TEST_F(FolderStripControllerTest, RefreshFollowsTheConfiguration) {
    SliceConfig kept = controllerFolder("Tools", 2);
    testing::editConfig([&](RadialConfig& c) {
        c.menus.at("universal").layers.front().slices.push_back(kept);
    });
    strips().show(kept, {700, 500}, std::nullopt, "main");
    advance(1);
    testing::editConfig([&](RadialConfig& c) {
        for (SliceConfig& pill : c.menus.at("universal").layers.front().slices)
            if (pill.id == kept.id) pill.label = "Kit";
    });
    strips().refresh();
    advance(1);
    EXPECT_EQ(strip(kept).label(), "Kit");
    forget();
    testing::editConfig([&](RadialConfig& c) {
        std::erase_if(c.menus.at("universal").layers.front().slices,
                      [&](const SliceConfig& pill) { return pill.id == kept.id; });
    });
    strips().refresh();
    EXPECT_FALSE(strips().strip(kept.id));
    EXPECT_EQ(logged("[STRIP] close"), std::vector<std::string>{"[STRIP] close Kit (folder gone)"});
}

// This test verifies a content change: one pill of five removed pops out for 0.16 s, then the
// strip shortens; 0.29 s after the length step the window has its final frame and inset.
TEST_F(FolderStripControllerTest, AContentChangePlaysItsPhases) {
    SliceConfig f = controllerFolder("F", 5);
    f.actionType = std::nullopt;
    strips().show(f, {700, 500}, std::nullopt, "main", std::nullopt, false, false, "com.apple.Notes");
    advance(1);
    FolderStripController::Strip& s = strip(f);
    SliceConfig shorter = f;
    const platform::Uuid gone = shorter.children->back().id;
    shorter.children->pop_back();
    ASSERT_TRUE(strips().replaceContent(shorter, std::nullopt));
    EXPECT_EQ(s.model->leaving.peek(), std::set<platform::Uuid>{gone});
    EXPECT_EQ(FolderStripController::pillCount(s), 5);
    advance(0.16);
    EXPECT_EQ(FolderStripController::pillCount(s), 4) << "the length step swaps the pills";
    EXPECT_TRUE(s.model->leaving.peek().empty());
    const FolderStrip::Metrics m = metrics();
    const platform::Size content = m.size(4, Orientation::horizontal);
    EXPECT_GT(s.panel->frame().width(), content.width + 2 * m.headroom()) << "the union first";
    advance(0.29);
    EXPECT_DOUBLE_EQ(s.panel->frame().width(), content.width + 2 * m.headroom());
    EXPECT_EQ(s.model->inset.peek(), (platform::Size{m.headroom(), m.headroom()}));
    // A second change 0.1 s into the first stops the first.
    SliceConfig three = shorter;
    three.children->pop_back();
    SliceConfig two = three;
    two.children->pop_back();
    strips().replaceContent(three, std::nullopt);
    advance(0.1);
    strips().replaceContent(two, std::nullopt);
    advance(1);
    EXPECT_EQ(FolderStripController::pillCount(s), 2);
    EXPECT_DOUBLE_EQ(s.panel->frame().width(), m.size(2, Orientation::horizontal).width + 2 * m.headroom());
}

// This test verifies the alternate layer: only the strip under the pointer turns over; at 120
// frames a second the turn settles after 43 steps and the clock stops.
TEST_F(FolderStripControllerTest, TheStripUnderThePointerFlips) {
    const SliceConfig a = controllerFolder("A", 2);
    const SliceConfig b = controllerFolder("B", 2);
    strips().show(a, {400, 500}, std::nullopt, "main", std::nullopt, true);
    strips().show(b, {1000, 500}, std::nullopt, "main", std::nullopt, true);
    advance(1);
    const Point over = FolderStripController::capsuleOnScreen(strip(a));
    strips().pointerMoved(over);
    strips().setAltLayer(true);
    EXPECT_TRUE(strip(a).model->altLayerActive.peek());
    EXPECT_DOUBLE_EQ(strip(a).model->flip.peek().target, 1);
    EXPECT_DOUBLE_EQ(strip(b).model->flip.peek().target, 0);
    int steps = 0;
    while (strips().perfFlipMoving() && steps < 200) {
        advance(1.0 / 120);
        ++steps;
    }
    EXPECT_EQ(steps, 43);
    EXPECT_NEAR(strip(a).model->flip.peek().t, 1, 0.001);
}

// This test verifies the numbering: a strip at the top, one at the left, one at the bottom and a
// free one are 1 to 4; numbering again with nothing changed logs nothing.
TEST_F(FolderStripControllerTest, StripsAreNumberedAlongTheEdges) {
    const Rect v = visible();
    const SliceConfig top = controllerFolder("top", 2), left = controllerFolder("left", 2),
                      bottom = controllerFolder("bottom", 2), free = controllerFolder("free", 2);
    strips().show(free, {v.midX(), v.midY()}, std::nullopt, "main", std::nullopt, true);
    strips().show(bottom, {v.midX() + 200, v.minY() + 30}, std::nullopt, "main", std::nullopt, true);
    strips().show(left, {v.minX() + 20, v.maxY() - 200}, std::nullopt, "main", std::nullopt, true);
    strips().show(top, {v.midX() - 300, v.maxY() - 20}, std::nullopt, "main", std::nullopt, true);
    advance(1);
    EXPECT_EQ(strip(top).model->badge.peek(), 1);
    EXPECT_EQ(strip(left).model->badge.peek(), 2);
    EXPECT_EQ(strip(bottom).model->badge.peek(), 3);
    EXPECT_EQ(strip(free).model->badge.peek(), 4);
    forget();
    strips().renumber();
    EXPECT_TRUE(logged("[STRIPS]").empty());
}

// This test verifies a flash with the ring closed: the strip is marked for 1.04 s and pops once.
TEST_F(FolderStripControllerTest, AFlashMarksTheStripForAMoment) {
    const SliceConfig f = controllerFolder("F", 2);
    strips().show(f, {700, 500}, std::nullopt, "main");
    advance(1);
    FolderStripController::Strip& s = strip(f);
    const int pops = s.model->popAll.peek();
    strips().flash(f.id);
    EXPECT_TRUE(s.model->marked.peek());
    EXPECT_EQ(s.model->popAll.peek(), pops + 1);
    advance(1.03);
    EXPECT_TRUE(s.model->marked.peek());
    advance(0.02);
    EXPECT_FALSE(s.model->marked.peek());
}

// This test verifies the right-click watch: a right click on a strip marks its menu as showing
// (a plain click does not) and sends the card back; the end of any menu clears the mark.
TEST_F(FolderStripControllerTest, RightClicksMarkTheStripsMenu) {
    const SliceConfig f = controllerFolder("F", 2);
    strips().show(f, {700, 500}, std::nullopt, "main");
    advance(1);
    FolderStripController::Strip& s = strip(f);
    input().setDeliverToThisApplication(true);
    const Rect grip = metrics().gripRect(FolderStripController::drawnCapsule(s), Orientation::horizontal);
    point({grip.midX(), grip.midY()});
    input().mouseDown();
    input().mouseUp();
    EXPECT_FALSE(s.menuShowing);
    input().mouseDown(true);
    input().mouseUp(true);
    EXPECT_TRUE(s.menuShowing);
    // A menu of the strip's view opens and ends.
    s.host->openMenu({0, 0, 10, 10}, {platform::ui::MenuItem::button("Remove Strip", [] {})},
                     std::nullopt);
    runUntilIdle();
    EXPECT_TRUE(s.menuShowing);
    s.host->closeMenu();
    runUntilIdle();
    EXPECT_FALSE(s.menuShowing);
}

// This test verifies the slide aside: a strip carried over a resident slides it aside once
// ("[STRIPSLIDE]"), and carried away sends it back.
TEST_F(FolderStripControllerTest, ACarriedStripSlidesAResidentAsideAndBack) {
    const SliceConfig t = controllerFolder("T", 3);
    // The resident rests on the bottom edge; the carried strip goes over it a little higher, so
    // its ghost promises the edge below it.
    strips().show(t, {700, 40}, std::nullopt, "main", std::nullopt, true);
    advance(1);
    const Point resident = FolderStripController::capsuleOnScreen(strip(t));
    EXPECT_DOUBLE_EQ(FolderStripController::drawnCapsule(strip(t)).minY(), visible().minY() + 10);
    const double y = resident.y + 12;
    const SliceConfig c = controllerFolder("C", 3);
    strips().beginTear(c, std::nullopt, "main", {300, y});
    forget();
    for (double x = 350; x <= resident.x; x += 50) {
        strips().tearMoved({x, y});
        advance(kStripFrame);
    }
    strips().tearMoved({resident.x, y});
    advance(kStripFrame);
    EXPECT_EQ(logged("[STRIPSLIDE] T slides aside for C").size(), 1u);
    ASSERT_TRUE(strips().displaced());
    advance(FolderStripController::kFlight);
    const Point aside = FolderStripController::capsuleOnScreen(strip(t));
    EXPECT_GT(std::hypot(aside.x - resident.x, aside.y - resident.y), 10);
    EXPECT_TRUE(StripGhost::shared().panel()->isVisible());
    advance(0.06);  // the resident's glass back after its flight
    EXPECT_TRUE(controllerDeskPng({StripGhost::shared().panel(), strip(t).panel.get(),
                                   strip(c).panel.get()},
                                  "carry"));
    forget();
    for (double up = y; up < y + 400; up += 60) {
        strips().tearMoved({resident.x, up});
        advance(kStripFrame);
    }
    EXPECT_EQ(logged("[STRIPSLIDE] T goes back").size(), 1u);
    EXPECT_FALSE(strips().displaced());
    advance(FolderStripController::kFlight);
    const Point back = FolderStripController::capsuleOnScreen(strip(t));
    EXPECT_NEAR(back.x, resident.x, 1);
    EXPECT_NEAR(back.y, resident.y, 1);
    strips().tearEnded();
    advance(1);
}

}  // namespace
}  // namespace kestramond
