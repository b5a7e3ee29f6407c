#include "tests/app/librarycolumn/ColumnFixture.h"

#include <cmath>

#include "Kestramond/library/view/LibraryDrag.h"
#include "Kestramond/library/view/PullReveal.h"
#include "Kestramond/library/view/SlotLayout.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"

namespace kestramond::testing {
namespace {

using platform::Rect;

class LibraryPanel : public ColumnFixture {
protected:
    PillLibraryPanel& panel() { return PillLibraryPanel::shared(); }
    static platform::Screen mainScreen() { return *platform::Screen::main(); }
};

// This test verifies the column's width from the pill size (never under 40) and its frame: 16
// points in from the visible frame's right edge, the full height of the screen, a Dock on the
// right included.
TEST_F(LibraryPanel, TheColumnStandsAtTheRightForTheFullHeight) {
    for (const auto& [size, width] : std::vector<std::pair<double, double>>{{30, 244}, {60, 346}}) {
        SCOPED_TRACE(size);
        setPillSize(size);
        EXPECT_NEAR(PillLibraryPanel::columnWidth(), width, 1e-9);
    }
    platform::Screen docked = mainScreen();
    docked.visibleFrame = {0, 0, docked.frame.width() - 70, docked.frame.height() - 25};
    const Rect frame = PillLibraryPanel::columnFrame(docked);
    EXPECT_NEAR(frame.maxX(), docked.frame.width() - 70 - 16, 1e-9);
    EXPECT_EQ(frame.minY(), docked.frame.minY());
    EXPECT_EQ(frame.height(), docked.frame.height());
}

// This test verifies the prewarm: the panel is made once, parked at its frame, transparent and
// letting clicks through on every space, logged once; the front app's rows wait for a panel.
TEST_F(LibraryPanel, PrewarmParksThePanelOnce) {
    panel().prewarmRowsForFrontApp();
    EXPECT_TRUE(messagesStartingWith("[LIBRARY] prewarmed the rows").empty());
    panel().prewarm(model);
    ASSERT_TRUE(panel().panel);
    ZonePanel* first = panel().panel.get();
    panel().prewarm(model);
    EXPECT_EQ(panel().panel.get(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_LT(first->alphaValue(), 0.01);
    EXPECT_TRUE(first->ignoresMouseEvents());
    EXPECT_EQ(first->level(), 102);
    EXPECT_EQ(first->frame(), PillLibraryPanel::columnFrame(std::nullopt));
    EXPECT_FALSE(panel().isShowing);
    EXPECT_EQ(messagesStartingWith("[LIBRARY] prewarmed (panel").size(), 1u);
    panel().prewarmRowsForFrontApp();
    EXPECT_EQ(messagesStartingWith("[LIBRARY] prewarmed the rows for the front app at launch").size(), 1u);
}

// This test verifies showing and hiding: each show counts an opening, slides the column in and
// logs where it stands (the content height bounded); a hide slides it out, still ordered in.
TEST_F(LibraryPanel, ShowLogsTheFrameAndHideParks) {
    panel().show(model, std::nullopt);
    panel().show(model, std::nullopt);
    EXPECT_EQ(panel().openCount(), 2);
    advance(0.3);
    ZonePanel& column = *panel().panel;
    EXPECT_GT(column.alphaValue(), 0.99);
    EXPECT_FALSE(column.ignoresMouseEvents());
    const std::vector<std::string> lines = messagesStartingWith("[LIBFRAME] show home=");
    ASSERT_EQ(lines.size(), 2u);
    const Rect v = mainScreen().visibleFrame;
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "[LIBFRAME] show home=(%.0f,%.0f %.0fx%.0f) column x=%.0f w=%.0f content\u2248",
                  v.minX(), v.minY(), v.width(), v.height(), v.maxX() - PillLibraryPanel::columnWidth() - 16,
                  PillLibraryPanel::columnWidth());
    EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << lines[0];
    // The estimate for eleven categories is taller than the screen: the visible height less 40.
    EXPECT_NE(lines[0].find(std::to_string(static_cast<int>(v.height() - 40)) + " screens=1"), std::string::npos)
        << lines[0];
    panel().lastContentHeight = 20;
    panel().show(model, std::nullopt);
    EXPECT_NE(messagesStartingWith("[LIBFRAME]").back().find("content\u224880 "), std::string::npos);

    panel().hide();
    advance(0.3);
    EXPECT_FALSE(panel().isShowing);
    EXPECT_TRUE(column.isVisible());
    EXPECT_LT(column.alphaValue(), 0.01);
    EXPECT_TRUE(column.ignoresMouseEvents());
}

// This test verifies typing into the column's search field as the user does: a click on the
// capsule opens the list with the field focused, a click in the field makes the column key (the
// field needs the keys, though the column takes them only then) and the keys typed next reach the
// query; a click elsewhere in the column leaves it as it was.
TEST_F(LibraryPanel, AClickInTheSearchFieldTakesTheKeysTypedNext) {
    input().setDeliverToThisApplication(true);
    panel().show(model, std::nullopt);
    advance(0.3);
    ZonePanel& column = *panel().panel;
    ASSERT_TRUE(column.contentView() && !column.contentView()->subviews().empty());
    auto* host = dynamic_cast<platform::ui::HostingView*>(column.contentView()->subviews().back().get());
    ASSERT_TRUE(host);
    auto click = [&](const char* tagged) {
        host->updateNow();
        Probe probe(*host);
        ASSERT_TRUE(probe.exists(platform::testing::tag(tagged))) << tagged;
        const Rect at = host->convertToWindow(probe.find(platform::testing::tag(tagged)).frame());
        desktop().setPointer({column.frame().minX() + at.midX(), column.frame().minY() + at.midY()});
        input().mouseDown();
        input().mouseUp();
    };
    click("librarySearchCapsule");
    advance(0.35);
    EXPECT_TRUE(panel().viewState->searching);
    EXPECT_FALSE(column.isKeyWindow()) << "the capsule is no text field";
    click("librarySearch");
    EXPECT_TRUE(column.isKeyWindow()) << "a click in the field makes the column key";
    input().keyDown(46, std::nullopt, false, u"m");
    input().keyDown(32, std::nullopt, false, u"u");
    settle();
    EXPECT_EQ(panel().viewState->query, "mu");
    panel().hide();
    advance(0.3);
}

// ---- Faces ----

class LibraryFaces : public ColumnFixture {};

// This test verifies the pull mapping and its release: nothing for the first 14 points, half way
// at 14 + 70 ln 2; a release at 0.55 opens the list (after the reveal the list owns the slot),
// one at 0.549 springs back; either way the pull is 0.
TEST_F(LibraryFaces, APullRevealsAndAFarEnoughReleaseOpensTheList) {
    const PillLibraryView v = view();
    v.pullChanged(10);
    EXPECT_EQ(state->revealT, 0);
    v.pullChanged(14 + 70 * std::log(2.0));
    EXPECT_NEAR(state->revealT, 0.5, 1e-9);
    v.pullChanged(-3);
    EXPECT_NEAR(state->revealT, 0.5, 1e-9) << "a pull of 0 or less changes nothing";

    v.pullReleased(0.549);
    EXPECT_EQ(state->pull, 0);
    EXPECT_EQ(state->revealT, 0);
    EXPECT_FALSE(state->searching);
    EXPECT_TRUE(messagesStartingWith("[LIBFACE] commit by pull").empty());

    state->expanded = LibraryCategory::saved;
    v.pullReleased(0.55);
    EXPECT_EQ(messagesStartingWith("[LIBFACE] commit by pull t=0.55").size(), 1u);
    EXPECT_FALSE(state->expanded);
    EXPECT_FALSE(state->listOwnsSlot) << "the categories keep the slot until the reveal ends";
    advance(0.2);
    EXPECT_TRUE(state->listOwnsSlot);
    EXPECT_TRUE(state->searching);
    EXPECT_FALSE(state->searchFocused);
    EXPECT_EQ(messagesStartingWith("[LIBFACE] list open done revealT=1.000").size(), 1u);
    v.pullChanged(100);
    EXPECT_EQ(state->revealT, 1) << "the list owns the slot: the pull is off";
}

// This test verifies the search capsule and Cancel: a tap opens the list with focus (once), a tap
// while searching does nothing; closing empties the query and gives the slot back at the end.
TEST_F(LibraryFaces, TheSearchCapsuleOpensAndCancelCloses) {
    const PillLibraryView v = view();
    v.searchTapped();
    advance(0.35);
    EXPECT_TRUE(state->searching);
    EXPECT_TRUE(state->searchFocused);
    v.searchTapped();
    EXPECT_EQ(messagesStartingWith("[LIBFACE] commit by click").size(), 1u);
    state->query = "ma";
    v.closeList();
    EXPECT_EQ(state->query, "");
    EXPECT_FALSE(state->searching);
    EXPECT_TRUE(state->listOwnsSlot);
    advance(0.35);
    EXPECT_FALSE(state->listOwnsSlot);
    EXPECT_EQ(state->revealT, 0);
}

// This test verifies the reset at each opening and the performance counters: open only while
// not searching, close only while searching, neither while a category is expanded.
TEST_F(LibraryFaces, EachOpeningResetsAndTheTimingRunsDriveTheList) {
    PillLibraryPanel& panel = PillLibraryPanel::shared();
    Probe& p = mount(platform::ui::View(PillLibraryView(&model, state)), 300, 900);
    state->query = "x";
    state->expanded = LibraryCategory::history;
    state->revealT = 0.4;
    panel.openCount = panel.openCount() + 1;
    p.refresh();
    EXPECT_FALSE(state->expanded);
    EXPECT_EQ(state->query, "");
    EXPECT_EQ(state->revealT, 0);
    EXPECT_EQ(messagesStartingWith("[LIBFACE] open 1 \u2014 reset to categories").size(), 1u);

    panel.perfListCloses = panel.perfListCloses() + 1;
    p.refresh();
    EXPECT_FALSE(state->searching);
    panel.perfListOpens = panel.perfListOpens() + 1;
    p.refresh();
    advance(0.2);
    EXPECT_TRUE(state->searching);
    panel.perfListCloses = panel.perfListCloses() + 1;
    p.refresh();
    advance(0.35);
    EXPECT_FALSE(state->searching);
    EXPECT_FALSE(state->listOwnsSlot);
}

// This test verifies the slot: the owner is the first child of the owning kind, else the first
// child; the height of several reports is the largest.
TEST_F(LibraryFaces, TheSlotGivesItsSizeToTheOwner) {
    namespace ui = platform::ui;
    auto slot = [](bool listOwns, std::vector<ui::View> children) {
        return ui::CustomLayout(SlotLayout{listOwns}, std::move(children)).fixedSize();
    };
    auto face = [](double height, std::optional<SlotFaceKind> kind) {
        ui::View v = ui::ColorView(ui::Color::accent).frame(100, height);
        return kind ? v.layoutValue(SlotFace::kKey, SlotFace::value(*kind)) : v;
    };
    Probe& p = mount(ui::VStack({slot(false, {face(50, SlotFaceKind::categories), face(300, SlotFaceKind::list)}).tag("a"),
                                 slot(true, {face(50, SlotFaceKind::categories), face(300, SlotFaceKind::list)}).tag("b"),
                                 slot(true, {face(70, std::nullopt)}).tag("c"), slot(true, {}).tag("d")},
                                0),
                     200, 600);
    EXPECT_EQ(p.find(platform::testing::tag("a")).frame().height(), 50);
    EXPECT_EQ(p.find(platform::testing::tag("b")).frame().height(), 300);
    EXPECT_EQ(p.find(platform::testing::tag("c")).frame().height(), 70);
    EXPECT_EQ(p.find(platform::testing::tag("d")).frame().height(), 0);
    double h = 0;
    LibraryHeightKey::reduce(h, 30);
    LibraryHeightKey::reduce(h, 12);
    EXPECT_EQ(h, 30);
}

// ---- The pull's events ----

class PullEvents : public ColumnFixture {
protected:
    static platform::Event scroll(platform::ScrollPhase phase, std::int64_t delta = 0) {
        platform::Event e;
        e.type = platform::EventType::scrollWheel;
        e.scrollPhase = phase;
        e.scrollPointDelta = delta;
        return e;
    }
};

// This test verifies the release strengths, that travel never goes below 0, that momentum and
// phase-less wheels never pull, and that leaving the top drops a pull without a report.
TEST_F(PullEvents, OnlyFingersAtTheTopPull) {
    for (const auto& [travel, strength] : std::vector<std::pair<double, double>>{
             {10, 0}, {14, 0}, {70, 0.551}, {84, 1 - std::exp(-1.0)}, {154, 0.865}})
        EXPECT_NEAR(PullReveal::strength(travel), strength, 0.001) << travel;

    PullReveal::Coordinator c;
    std::vector<double> pulls, releases;
    c.active = true;
    c.setPull = [&](double p) { pulls.push_back(p); };
    c.onRelease = [&](double s) { releases.push_back(s); };
    using P = platform::ScrollPhase;
    c.handle(scroll(P::began));
    c.handle(scroll(P::changed, 30));
    c.handle(scroll(P::changed, -50));
    EXPECT_TRUE(pulls.empty()) << "reported on a later turn";
    runUntilIdle();
    EXPECT_EQ(pulls, (std::vector<double>{30, 0}));
    c.handle(scroll(P::changed, 84));
    c.handle(scroll(P::ended));
    c.handle(scroll(P::none, 40));  // momentum after the lift
    runUntilIdle();
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NEAR(releases[0], 1 - std::exp(-1.0), 1e-9);
    EXPECT_EQ(pulls.back(), 84);

    c.handle(scroll(P::began));
    c.handle(scroll(P::changed, 50));
    c.atTop = false;
    c.handle(scroll(P::changed, 10));
    c.atTop = true;
    c.handle(scroll(P::ended));
    runUntilIdle();
    EXPECT_EQ(releases.size(), 1u) << "the dropped pull reports nothing";

    const std::size_t before = pulls.size();
    c.windowNumber = 7;  // another window's scrolls
    c.handle(scroll(P::began));
    c.handle(scroll(P::changed, 50));
    runUntilIdle();
    EXPECT_EQ(pulls.size(), before);
}

// ---- Drag and ghost ----

class LibraryGhost : public ColumnFixture {};

// This test verifies the ghost's geometry: with a partner at (60, 0) the box is (−20, −20, 100,
// 40); with a note, (−120, −58, 240, 78), the panel framed around the pointer; level 103 set only
// at creation.
TEST_F(LibraryGhost, TheGhostBoxHoldsThePillsAndTheNote) {
    GhostPills pair{libPill("Held"), GhostPartner{libPill("Alt"), {60, 0}}, 40, std::nullopt};
    EXPECT_EQ(pair.pillsBox(), (Rect{-20, -20, 100, 40}));
    GhostPills noted{libPill("Held"), std::nullopt, 40, std::string("No room")};
    EXPECT_EQ(noted.box(), (Rect{-120, -58, 240, 78}));

    setPillSize(20);
    PillLibraryPanel& panel = PillLibraryPanel::shared();
    panel.follow(libPill("Held"), {500, 400}, std::nullopt, std::string("No room"));
    ASSERT_TRUE(panel.ghostPanel);
    EXPECT_EQ(panel.ghostPanel->frame(), (Rect{380, 342, 240, 78}));
    EXPECT_EQ(panel.ghostPanel->level(), 103);
    EXPECT_TRUE(panel.ghostPanel->ignoresMouseEvents());
    EXPECT_TRUE(panel.ghostPanel->isVisible());
    panel.ghostPanel->setLevel(104);
    auto* host = panel.ghostPanel->contentView();
    panel.follow(libPill("Held"), {510, 400}, GhostPartner{libPill("Alt"), {60, 0}}, std::nullopt);
    EXPECT_EQ(panel.ghostPanel->level(), 104);
    EXPECT_EQ(panel.ghostPanel->contentView(), host) << "one hosting view, reused";
    EXPECT_EQ(panel.ghostPanel->frame(), (Rect{490, 380, 100, 40}));

    platform::testing::snapshotPng(*dynamic_cast<platform::ui::HostingView*>(host), "ghost-partner", 2, "library");
    panel.follow(libPill("Held"), {510, 400}, GhostPartner{libPill("Alt"), {60, 0}}, std::string("Not here"));
    platform::testing::snapshotPng(*dynamic_cast<platform::ui::HostingView*>(host), "ghost-note", 2, "library");
}

// This test verifies the flight home: without a target it lands at once; a follow during a
// flight keeps the ghost up, and the flight still calls its landing.
TEST_F(LibraryGhost, AFollowOvertakesAFlightHome) {
    PillLibraryPanel& panel = PillLibraryPanel::shared();
    int landed = 0;
    panel.flyHome(std::nullopt, [&] { ++landed; });
    EXPECT_EQ(landed, 1);

    panel.follow(libPill("Held"), {500, 400}, std::nullopt, std::nullopt);
    panel.flyHome(platform::Point{100, 100}, [&] { ++landed; });
    advance(0.1);
    panel.follow(libPill("Held"), {520, 400}, std::nullopt, std::nullopt);
    advance(0.3);
    EXPECT_EQ(landed, 2);
    EXPECT_TRUE(panel.ghostPanel->isVisible());

    panel.flyHome(platform::Point{100, 100}, [&] { ++landed; });
    advance(0.3);
    EXPECT_EQ(landed, 3);
    EXPECT_FALSE(panel.ghostPanel->isVisible());
}

// This test verifies the drag source without a ring: a tap and a drag do nothing and no ghost
// shows; a command row's tap runs its action.
TEST_F(LibraryGhost, WithoutARingNothingIsDragged) {
    LibraryRow row = LibraryRow::copy("r", libPill("Mail"));
    LibraryDragModifier::tapped(row);
    EXPECT_FALSE(LibraryDragModifier::moved(row, false));
    EXPECT_FALSE(PillLibraryPanel::shared().ghostPanel);
    LibraryDragModifier::ended(false);

    int ran = 0;
    row.tapAction = [&] { ++ran; };
    Probe& p = mount(platform::ui::ColorView(platform::ui::Color::accent).frame(80, 40).modifier(LibraryDragModifier{row}).tag("cmd"),
                     200, 100);
    p.find(platform::testing::tag("cmd")).press();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace kestramond::testing
