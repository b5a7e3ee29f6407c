// The small rules of arrange mode: drop intent and drop mode, clicks outside the ring, clicks
// and right-clicks over hubs and folder pills, folder-mode wraps, arrange keys and the badges
// on an open folder's hub.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/ArrangeDropIntent.h"
#include "KestramondCore/arrange/ArrangeDropMode.h"
#include "KestramondCore/arrange/ArrangeExit.h"
#include "KestramondCore/arrange/ArrangeFolderDoor.h"
#include "KestramondCore/arrange/ArrangeFolderWrap.h"
#include "KestramondCore/arrange/ArrangeKeys.h"
#include "KestramondCore/arrange/FolderHubBadges.h"

namespace kestramond::testing {
namespace {

using Door = ArrangeFolderDoor;
using DropMode = ArrangeDropMode;

TEST(ArrangeDropRules, IntentAndMode) {
    EXPECT_EQ(ArrangeDropIntent::of(false, false), ArrangeDropIntent::move);
    EXPECT_EQ(ArrangeDropIntent::of(true, false), ArrangeDropIntent::copy);
    EXPECT_EQ(ArrangeDropIntent::of(false, true), ArrangeDropIntent::trayCopy);
    // The second flag decides by itself: with it set the result is a tray copy whether or not the
    // first one is.
    EXPECT_EQ(ArrangeDropIntent::of(true, true), ArrangeDropIntent::trayCopy);

    EXPECT_EQ(DropMode::from(false, false), DropMode::swap);
    EXPECT_EQ(DropMode::from(true, false), DropMode::insert);
    // The folder flag outranks the insert flag, so holding both gives folder.
    EXPECT_EQ(DropMode::from(true, true), DropMode::folder);
    EXPECT_EQ(DropMode::from(false, true), DropMode::folder);
    // The mode is a small class around its enum value, so a bare enumerator has to be wrapped
    // before a member function can be called on it.
    EXPECT_TRUE(DropMode(DropMode::insert).inserts());
    EXPECT_FALSE(DropMode(DropMode::folder).inserts());
    EXPECT_TRUE(DropMode(DropMode::folder).folders());
    EXPECT_FALSE(DropMode(DropMode::swap).folders());

    struct Press {
        DropMode pressed;
        DropMode current;
        DropMode result;
    };
    // Pressing the mode that is already on goes back to swap, and pressing another one switches
    // straight to it. Swap is the resting state: pressing it gives swap from folder as well as
    // from swap.
    const Press presses[] = {
        {DropMode::insert, DropMode::insert, DropMode::swap},  {DropMode::folder, DropMode::insert, DropMode::folder},
        {DropMode::insert, DropMode::swap, DropMode::insert},  {DropMode::folder, DropMode::folder, DropMode::swap},
        {DropMode::swap, DropMode::folder, DropMode::swap},    {DropMode::swap, DropMode::swap, DropMode::swap},
    };
    for (const Press& p : presses)
        EXPECT_EQ(DropMode::press(p.pressed, p.current), p.result)
            << int(p.pressed) << " over " << int(p.current);

    // The flag changes the answer only for swap, which then shows as insert. Insert stays lit
    // without it, and folder stays lit in spite of it.
    EXPECT_EQ(DropMode::lit(DropMode::swap, true), DropMode::insert);
    EXPECT_EQ(DropMode::lit(DropMode::swap, false), DropMode::swap);
    EXPECT_EQ(DropMode::lit(DropMode::insert, false), DropMode::insert);
    EXPECT_EQ(DropMode::lit(DropMode::folder, true), DropMode::folder);
}

TEST(ArrangeExit, AClickOutsideTheFarthestPillAndItsReach) {
    using platform::Point;
    // The reach is added to the distance of the farthest pill to get the limit. For size 40 it is
    // the 60 + 30 named in the first case below.
    EXPECT_EQ(ArrangeExit::reach(40), 90);
    struct Case {
        const char* name;
        Point click;
        std::vector<Point> pills;
        bool outside;
    };
    // The limit itself still counts as inside. With pills at 50 and 100 from the centre the
    // farthest one decides, so the limit is 100 + 90 = 190 and 190.5 is outside; from the nearer
    // pill it would be 140. Without pills 120 takes the place of the farthest distance, giving
    // 210.
    const Case cases[] = {
        {"no pills: 120 + 60 + 30 = 210, on the limit", {210, 0}, {}, false},
        {"no pills: just past the limit", {211, 0}, {}, true},
        {"pills at the centre count as none", {211, 0}, {{0, 0}}, true},
        {"farthest pill 100 away: the limit is 190", {0, 190}, {{50, 0}, {0, -100}}, false},
        {"farthest pill 100 away: past it", {0, -190.5}, {{50, 0}, {0, -100}}, true},
        {"well inside", {10, 10}, {{0, -100}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeExit::isOutside(c.click, {0, 0}, c.pills, 40), c.outside) << c.name;
    // Around another centre.
    EXPECT_FALSE(ArrangeExit::isOutside({400, 300}, {400, 90}, {}, 40));
    // Distance is measured from the centre passed in: 301 - 90 is 211, one past the limit of 210,
    // while the line above sits exactly on it.
    EXPECT_TRUE(ArrangeExit::isOutside({400, 301}, {400, 90}, {}, 40));
}

TEST(ArrangeFolderDoor, Clicks) {
    struct Case {
        const char* name;
        // The flags are not exclusive. One click can set several of them, and the order in which
        // they are tested decides the result.
        bool folderOpen, onRootHub, onOpenFolderPill, onClosedFolderPill, fromRoot;
        Door result;
    };
    // While a folder is open, the root hub and the folder's own pill do the same thing, and
    // fromRoot picks between going back and leaving. Closed folders do not react then. With no
    // folder open the root hub is tested before the closed folder, as the case that sets both
    // shows, and fromRoot no longer matters.
    const Case cases[] = {
        {"open, root hub, opened from the root", true, true, false, false, true, Door::backToRoot},
        {"open, its own pill, opened from the root", true, false, true, false, true,
         Door::backToRoot},
        {"open, root hub, opened elsewhere", true, true, false, false, false, Door::leaveArrange},
        {"open, its own pill, opened elsewhere", true, false, true, false, false,
         Door::leaveArrange},
        {"open, a closed folder", true, false, false, true, true, Door::none},
        {"open, elsewhere", true, false, false, false, false, Door::none},
        {"closed, root hub", false, true, false, true, true, Door::leaveArrange},
        {"closed, a closed folder", false, false, false, true, false, Door::openFolder},
        {"closed, elsewhere", false, false, false, false, true, Door::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Door::click(c.folderOpen, c.onRootHub, c.onOpenFolderPill, c.onClosedFolderPill,
                              c.fromRoot),
                  c.result)
            << c.name;
}

TEST(ArrangeFolderDoor, RightClicks) {
    struct Case {
        const char* name;
        bool arranging, folderOpen, onRootHub, onOpenFolderPill, onClosedFolderPill,
            onClosedAltFolder, fromRoot, onPill, folderMode;
        Door result;
    };
    // Not arranging beats every other flag, which the first case shows by setting all the rest.
    // Unlike a plain click, a right-click on the root hub of an open folder goes back even if the
    // folder was opened elsewhere; only the folder's own pill still depends on fromRoot. Folder
    // mode comes last: the hub, the open folder's pill and, with nothing open, a closed folder
    // each win over the editor.
    const Case cases[] = {
        {"not arranging", false, true, true, true, true, true, true, true, true, Door::none},
        {"open, root hub, opened elsewhere: still back", true, true, true, false, false, false,
         false, false, false, Door::backToRoot},
        {"open, its own pill, from the root", true, true, false, true, false, false, true, true,
         true, Door::backToRoot},
        {"open, its own pill, opened elsewhere", true, true, false, true, false, false, false,
         true, true, Door::leaveArrange},
        {"open, a pill in folder mode", true, true, false, false, true, false, false, true, true,
         Door::openEditor},
        {"open, a pill outside folder mode", true, true, false, false, false, false, false, true,
         false, Door::none},
        {"open, elsewhere", true, true, false, false, false, false, false, false, true,
         Door::none},
        {"closed, root hub", true, false, true, false, false, false, false, true, true,
         Door::leaveArrange},
        {"closed, a closed folder", true, false, false, false, true, false, false, true, true,
         Door::openFolder},
        {"closed, a closed alternative folder", true, false, false, false, false, true, false,
         true, false, Door::openFolder},
        {"closed, a pill in folder mode", true, false, false, false, false, false, false, true,
         true, Door::openEditor},
        {"closed, elsewhere", true, false, false, false, false, false, false, false, true,
         Door::none},
    };
    // The call passes eight neighbouring bools and a ninth, so swapping two of them would still
    // compile. Keep the order of the struct's fields in step with it.
    for (const Case& c : cases)
        EXPECT_EQ(Door::rightClick(c.arranging, c.folderOpen, c.onRootHub, c.onOpenFolderPill,
                                   c.onClosedFolderPill, c.onClosedAltFolder, c.fromRoot,
                                   c.onPill, c.folderMode),
                  c.result)
            << c.name;
}

TEST(ArrangeFolderWrap, WhatAnOptionClickWraps) {
    using Face = ArrangeFolderWrap::Face;
    using Verdict = ArrangeFolderWrap::Verdict;
    // For the main face the first two flags each block the wrap, and the last two do not: both are
    // set here and the row is wrapped all the same.
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::main, false, false, true, true), Verdict::wrapRow);
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::main, true, false, false, false), Verdict::none);
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::main, false, true, false, false), Verdict::none);
    // For the alternative face the first two flags do not block: both are set and the wrap still
    // happens.
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::alt, true, true, true, false), Verdict::wrapAlt);
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::alt, false, false, true, true), Verdict::none);
    EXPECT_EQ(ArrangeFolderWrap::verdict(Face::alt, false, false, false, false), Verdict::none);
    // Any position at all, here 3, keeps the open alternative outside; only the lack of one gives
    // false.
    EXPECT_TRUE(ArrangeFolderWrap::openAltStaysOutside(3));
    EXPECT_FALSE(ArrangeFolderWrap::openAltStaysOutside(std::nullopt));
}

TEST(ArrangeKeys, UndoRedoAndFolderMode) {
    using Step = ArrangeKeys::Step;
    struct Case {
        const char* name;
        // This is the character as typed, so shift can make it upper case, and it may be missing
        // for keys that produce none.
        std::optional<std::string> character;
        bool command, shift, control, option, arranging, field, editor;
        std::optional<Step> step;
    };
    // Letters are compared without case, so F with shift still toggles folder mode, and what
    // separates redo from undo is the shift flag. Z needs command and F refuses it. Control or
    // option turns the undo keys off, leaving those combinations to others. The three states at
    // the end gate everything: arranging must be on, and neither a text field nor the editor may
    // hold the keys.
    const Case cases[] = {
        {"⌘Z", "z", true, false, false, false, true, false, false, Step::undo},
        {"⇧⌘Z, upper case", "Z", true, true, false, false, true, false, false, Step::redo},
        {"F with shift", "F", false, true, false, false, true, false, false, Step::folderMode},
        {"f", "f", false, false, false, false, true, false, false, Step::folderMode},
        {"⌥⌘Z", "z", true, false, false, true, true, false, false, std::nullopt},
        {"⌃⌘Z", "z", true, false, true, false, true, false, false, std::nullopt},
        {"z without command", "z", false, false, false, false, true, false, false, std::nullopt},
        {"⌘F", "f", true, false, false, false, true, false, false, std::nullopt},
        {"not arranging", "z", true, false, false, false, false, false, false, std::nullopt},
        {"a field has the keys", "z", true, false, false, false, true, true, false, std::nullopt},
        {"the editor is over the ring", "f", false, false, false, false, true, false, true,
         std::nullopt},
        {"no character", std::nullopt, true, false, false, false, true, false, false,
         std::nullopt},
        {"another key", "x", true, false, false, false, true, false, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArrangeKeys::step(c.character, c.command, c.shift, c.control, c.option,
                                    c.arranging, c.field, c.editor),
                  c.step)
            << c.name;
}

TEST(FolderHubBadges, OffsetsFromTheHubCentre) {
    // The two badges mirror each other: the same height, and x with opposite signs, so they sit
    // evenly on both sides of the hub's centre.
    EXPECT_EQ(FolderHubBadges::pencil(50), platform::Size(21, -21));
    EXPECT_EQ(FolderHubBadges::back(50), platform::Size(-21, -21));
}

}  // namespace
}  // namespace kestramond::testing
