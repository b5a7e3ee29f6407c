#include <gtest/gtest.h>

#include "../arrange/ArrangeFixture.h"
#include "Kestramond/panel/DraftShelf.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::Rect;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

class DraftShelfTest : public ArrangeFixture {
protected:
    void SetUp() override {
        ArrangeFixture::SetUp();
        RadialMenuController::setShared(ring.get());
    }
    void TearDown() override {
        probe_.reset();
        host_.reset();
        HotkeyManager::liveModifierRaws = 0;
        RadialMenuController::setShared(nullptr);
        ArrangeFixture::TearDown();
    }
    static PillLibrary& library() { return PillLibrary::shared(); }
    Probe& mount() {
        host_ = std::make_unique<platform::ui::HostingView>(
            platform::ui::View(DraftShelfView{&library()})
                .environment(&platform::ui::EnvironmentValues::colorScheme,
                             platform::ui::ColorScheme::dark));
        host_->setFrame({0, 0, DraftShelf::kWidth, DraftShelf::kHeight});
        host_->updateNow();
        probe_ = std::make_unique<Probe>(*host_);
        refresh();
        return *probe_;
    }
    void refresh() {
        runUntilIdle();
        if (host_ && host_->isStale()) host_->updateNow();
        runUntilIdle();
    }
    static SliceConfig withHotkey(std::string label, std::string hotkey) {
        SliceConfig p = pill(std::move(label));
        p.hotkey = std::move(hotkey);
        return p;
    }
    std::unique_ptr<platform::ui::HostingView> host_;
    std::unique_ptr<Probe> probe_;
};

// This test verifies the empty shelf: the count reads 0, the empty-state text stands above the
// (empty) list and the hint stays at the bottom.
TEST_F(DraftShelfTest, AnEmptyShelfSaysHowToRecord) {
    Probe& p = mount();
    EXPECT_EQ(p.find(tag("shelf count")).text(), "0");
    const double empty = p.find(tag("shelf empty")).frame().minY();
    const double hint = p.find(tag("shelf hint")).frame().minY();
    EXPECT_GT(empty, p.find(tag("shelf count")).frame().minY());
    EXPECT_GT(hint, empty);
    EXPECT_GT(hint, DraftShelf::kHeight / 2) << "the hint sits at the bottom";
}

// This test verifies the rows' second lines, newest first: a pill with nothing to do needs a
// type (in orange), a hotkey reads as a chord, an action type alone reads as its name; an empty
// title shows the pill's label.
TEST_F(DraftShelfTest, RowsSayWhatEachDraftDoes) {
    SliceConfig typed = pill("Open page");
    typed.actionType = "url";
    library().addDraft(pill("Nothing yet"), "Nothing yet");
    library().addDraft(withHotkey("tab", "shift+cmd+t"), "Reopen tab");
    library().addDraft(typed, "");
    Probe& p = mount();
    EXPECT_EQ(p.find(tag("shelf count")).text(), "3");
    EXPECT_FALSE(p.exists(tag("shelf empty")));
    struct Case {
        const char* row;
        const char* detail;
    } cases[] = {{"Nothing yet", "needs a type"}, {"Reopen tab", "⇧⌘T"}, {"Open page", "url"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const auto detail = p.find(tag(std::string("draft ") + c.row)).find(tag("draft detail"));
        EXPECT_EQ(detail.text(), c.detail);
        EXPECT_EQ(detail.foreground() == platform::ui::Color::orange,
                  std::string(c.detail) == "needs a type");
    }
    EXPECT_LT(p.find(tag("draft Open page")).frame().minY(),
              p.find(tag("draft Nothing yet")).frame().minY())
        << "the newest first";
}

// This test verifies the chord text of a row's summary: the modifiers' glyphs in the order
// written, the key upper-cased or capitalised, a later key replacing an earlier one.
TEST_F(DraftShelfTest, SummariesReadHotkeysAsChords) {
    struct Case {
        const char* hotkey;
        const char* shown;
    } cases[] = {{"ctrl+alt+shift+cmd+k", "⌃⌥⇧⌘K"}, {"Command+Option+space", "⌘⌥Space"},
                 {"caps+page down", "⇪Page Down"}, {"cmd++x+y", "⌘Y"}, {"ctrl", "⌃"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotkey);
        const PillLibrary::Entry entry{platform::Uuid{}, platform::Date{}, withHotkey("p", c.hotkey),
                                       ""};
        EXPECT_EQ(DraftRow{entry}.summary(), c.shown);
    }
}

// This test verifies the remove button: it shows only while the pointer is over its row, and
// takes the draft out of the library.
TEST_F(DraftShelfTest, TheRemoveButtonShowsOnHover) {
    library().addDraft(pill("a"), "First");
    library().addDraft(pill("b"), "Second");
    Probe& p = mount();
    EXPECT_FALSE(p.exists(tag("draft remove")));
    p.find(tag("draft First")).hover();
    refresh();
    EXPECT_EQ(p.findAll(tag("draft remove")).size(), 1u);
    p.find(tag("draft First")).find(tag("draft remove")).press();
    refresh();
    ASSERT_EQ(library().drafts().size(), 1u);
    EXPECT_EQ(library().drafts()[0].title, "Second");
    EXPECT_FALSE(p.exists(tag("draft First")));
}

// This test verifies the drags: a move under 5 points neither begins nor drops; a longer one
// begins once, follows the pointer (not the gesture) onto a seat and drops there, the ring
// taking the draft off the shelf; with ⌥ held at the release the draft lands as the alternative
// of the pill under the pointer.
TEST_F(DraftShelfTest, DragsHandTheDraftToTheRing) {
    arrangeRoot(pills(4));
    library().addDraft(pill("N"), "New");
    Probe& p = mount();
    p.find(tag("draft New")).drag(3, 0);
    refresh();
    EXPECT_TRUE(logged("[DRAFTDRAG] begin").empty());
    EXPECT_EQ(library().drafts().size(), 1u);

    desktop().setPointer(seat(5));
    p.find(tag("draft New")).drag(40, 0, 3);
    refresh();
    EXPECT_EQ(logged("[DRAFTDRAG] begin").size(), 1u);
    EXPECT_TRUE(library().drafts().empty());
    EXPECT_EQ(stored()[4].label, "N") << "placed on the seat under the pointer";

    library().addDraft(pill("M"), "Alt");
    refresh();
    desktop().setPointer(*ring->ringGeometry().pillScreenPoint(1));
    HotkeyManager::liveModifierRaws = 0x80000;
    p.find(tag("draft Alt")).drag(40, 0, 3);
    refresh();
    EXPECT_TRUE(library().drafts().empty());
    ASSERT_TRUE(stored()[1].altAction());
    EXPECT_EQ(stored()[1].altAction()->label, "M");
}

// This test verifies the shelf's window: built on the first show as a floating, never-key panel
// on every space, 20 pt inside the left edge of the pointer's screen and centred on it; hidden by
// its button, it comes back on the screen under the pointer at the next show; with no screen at
// all it stands at (20, -160). The shelf's picture is kept for a person to look at.
TEST_F(DraftShelfTest, TheShelfStandsAtTheLeftOfThePointersScreen) {
    DraftShelf& shelf = DraftShelf::shared();
    EXPECT_FALSE(shelf.panel);
    shelf.show();
    ASSERT_TRUE(shelf.panel);
    ZonePanel* panel = shelf.panel.get();
    const Rect v = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(panel->frame(), (Rect{v.minX() + 20, v.midY() - 160, 280, 320}));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(StationarySpace::isPinned(*panel));

    shelf.hide();
    EXPECT_FALSE(panel->isVisible());
    platform::sim::SimScreen second{{1512, 0, 1000, 800}, {1512, 0, 1000, 760}, 2};
    desktop().addScreen(second);
    desktop().setPointer({2000, 400});
    shelf.show();
    EXPECT_EQ(shelf.panel.get(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->frame(), (Rect{1512 + 20, 380 - 160, 280, 320}));

    desktop().setScreens({});
    shelf.place();
    EXPECT_EQ(panel->frame().origin, (Point{20, -160}));

    library().addDraft(withHotkey("Copy link", "cmd+l"), "Copy link");
    library().addDraft(pill("Three steps"), "3 steps in Mail");
    SliceConfig typed = pill("Docs");
    typed.actionType = "url";
    library().addDraft(typed, "");
    mount();
    platform::testing::snapshotPng(*host_, "draft-shelf", 2, "panel");
}

}  // namespace
}  // namespace kestramond::testing
