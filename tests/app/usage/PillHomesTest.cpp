// Where pills live and what they do: homes and their names, the walk of every menu pill, layer
// display names, library identities, one-line descriptions, and the pills already in use.

#include <gtest/gtest.h>

#include "Kestramond/arrange/LayerDisplayName.h"
#include "Kestramond/config/HotkeyDisplay.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/library/PillFacts.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "LibraryFixture.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/AppleScript.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

using Kind = PillHome::Menu::Kind;


// Context homes in these tests resolve to the name "Editor", which is the name the app launched in
// SetUp carries. The base SetUp runs first because the simulated desktop belongs to the library
// fixture.
class PillHomes : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        desktop().launch({0, kLibraryEditor, "Editor", "", ""});
    }
    // A context menu is identified by kind plus bundle identifier, so that kind gets the editor's
    // identifier and the other kinds get an empty one.
    static PillHome::Menu menu(Kind kind) { return {kind, kind == Kind::context ? kLibraryEditor : ""}; }
};

TEST_F(PillHomes, MenuAndLayerNames) {
    // Layer numbers start at 1, and 0 reads the same as 1. A title replaces the whole name on the
    // universal menu, so layer 3 titled "Work" is just "Work". On the other kinds the title
    // follows the menu name after a dot and is ignored on layer 1, as with "Tiles" and "Edit". An
    // untitled later layer shows its number instead.
    struct Case {
        Kind kind;
        int layer;
        const char* title;
        const char* name;
    } cases[] = {
        {Kind::universal, 1, "", "Main"},
        {Kind::universal, 0, "", "Main"},
        {Kind::universal, 3, "", "Main · 3"},
        {Kind::universal, 3, "Work", "Work"},
        {Kind::universal, 1, "Work", "Work"},
        {Kind::context, 1, "Edit", "Editor"},
        {Kind::context, 2, "Edit", "Editor · Edit"},
        {Kind::context, 2, "", "Editor · 2"},
        {Kind::window, 1, "Tiles", "Window"},
        {Kind::window, 2, "", "Window · 2"},
        {Kind::apps, 1, "", "Apps"},
        {Kind::deck, 4, "Dials", "Control Deck · Dials"},
    };
    // The kind, layer and title are streamed into the message so that a failing row can be told
    // from its neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(PillHome::name(menu(c.kind), c.layer, c.title), c.name)
            << static_cast<int>(c.kind) << " " << c.layer << " " << c.title;

    // The slot held by a home is already the number shown: 3 gives "slot 3". It differs from a
    // pill's stored slot, which counts from 0.
    EXPECT_EQ((PillHome{menu(Kind::universal), 1, "", 3, std::nullopt}).title(), "Main · slot 3");
    // The title of a context home adds "Context menu" after the app's name, which the plain name
    // leaves out. "Named" does not appear because this is layer 1, and a pill in a folder shows
    // the folder in place of a slot.
    EXPECT_EQ((PillHome{menu(Kind::context), 1, "Named", std::nullopt, "Tools"}).title(),
              "Editor · Context menu · inside Tools");
    EXPECT_EQ((PillHome{menu(Kind::window), 2, "", 1, std::nullopt}).title(), "Window · 2 · slot 1");
    // With neither a slot nor a folder, the title is the menu name alone.
    EXPECT_EQ((PillHome{menu(Kind::deck), 1, "", std::nullopt, std::nullopt}).title(), "Control Deck");
}

// This test verifies the walk: menus in walk order (the compass and site lists left out), seats
// from the stored slot or the position, one level of folder children, and seats holding only an
// alternative passed over.
TEST_F(PillHomes, EveryMenuPillWithItsHome) {
    // This pill is second in its layer but stores slot 4. The stored slot wins over the position
    // and is shown counting from 1, hence "slot 5" in the expected rows.
    SliceConfig slotted = libPill("slotted", "url");
    slotted.slot = 4;
    SliceConfig folder = libPill("Tools", "submenu");
    // The grandchild proves the depth limit: the walk lists the folder's child but does not go
    // down into the child's own children.
    SliceConfig child = libPill("child", "url");
    child.children = std::vector<SliceConfig>{libPill("grandchild", "url")};
    folder.children = std::vector<SliceConfig>{child};
    // A slice with no action of its own, just an alternative. The walk skips it, but it still
    // takes up a position: the blank slice after it stays at slot 3. The blank slice itself is
    // listed.
    SliceConfig altOnly;
    altOnly.setAltAction(libPill("alt", "url"));
    SliceConfig withAlt = libPill("with alt", "url");
    withAlt.setAltAction(libPill("its alt", "url"));
    // The context menu is given first and comes out last, so the expected order is the walk's own
    // and not the order of this list.
    useMenus({
        {"ctx:" + std::string(kLibraryEditor), libMenu({{"", {libPill("ctx", "url")}}})},
        {"universal", libMenu({{"", {libPill("first", "url"), slotted}}, {"Work", {folder, altOnly, SliceConfig{}, withAlt}}})},
        {"compass", libMenu({{"", {libPill("compass", "url")}}})},
        {"window", libMenu({{"", {libPill("win", "window", "left-half")}}})},
    });
    // This is a copy, so the site list added below stays out of the shared configuration and is
    // seen by this walk alone.
    RadialConfig config = ConfigManager::shared().config();
    config.siteSlices["example.com@site"] = {libPill("site", "url")};
    std::vector<std::string> rows;
    for (const PillWithHome& entry : pillsWithHomes(config))
        rows.push_back((entry.slice.label.empty() ? std::string("(empty)") : entry.slice.label) + " @ " +
                       entry.home.title());
    // A folder's child has no slot number. "its alt" has no row either, since the walk gives the
    // pill that carries an alternative and not the alternative.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "first @ Main · slot 1",
                        "slotted @ Main · slot 5",
                        "Tools @ Work · slot 1",
                        "child @ Work · inside Tools",
                        "(empty) @ Work · slot 3",
                        "with alt @ Work · slot 4",
                        "win @ Window · slot 1",
                        "ctx @ Editor · Context menu · slot 1",
                    }));
}

TEST_F(PillHomes, LayerDisplayNamesFollowTheHomeNames) {
    // The layers hold no pills, as the names depend on titles and order alone.
    useMenus({
        {"universal", libMenu({{"Home", {}}, {"", {}}})},
        {"ctx:" + std::string(kLibraryEditor), libMenu({{"Base", {}}, {"Edit", {}}})},
    });
    // Layers are looked up by id, so the ids are read back from the installed configuration.
    const RadialConfig& config = ConfigManager::shared().config();
    const auto& universal = config.menus.at("universal").layers;
    const auto& context = config.menus.at("ctx:" + std::string(kLibraryEditor)).layers;
    EXPECT_EQ(layerDisplayName(config, {"universal", universal[0].id}), "Home");
    EXPECT_EQ(layerDisplayName(config, {"universal", universal[1].id}), "Main · 2");
    // An id that matches no layer falls back to the menu's first layer, titled "Home" here. The
    // same fallback gives plain "Editor" below, because a context menu's first layer ignores its
    // title "Base".
    EXPECT_EQ(layerDisplayName(config, {"universal", platform::Uuid::random()}), "Home");
    EXPECT_EQ(layerDisplayName(config, {"ctx:" + std::string(kLibraryEditor), context[1].id}), "Editor · Edit");
    EXPECT_EQ(layerDisplayName(config, {"ctx:" + std::string(kLibraryEditor), platform::Uuid::random()}), "Editor");
    EXPECT_EQ(layerDisplayName(config, {"window", platform::Uuid::random()}), "Window")
        << "a menu that is gone names its layer 1";
    // A context key with no app after the prefix and a site key both give an empty name, even
    // though the layer id passed is a real one from another menu.
    EXPECT_EQ(layerDisplayName(config, {"ctx:", universal[0].id}), "");
    EXPECT_EQ(layerDisplayName(config, {"example.com@site", universal[0].id}), "");
}

TEST_F(PillHomes, LibraryIdentityIgnoresLooksAndIds) {
    SliceConfig a = libPill("Shot", "hotkey");
    a.hotkey = "cmd+shift+4";
    SliceConfig b = a;
    // The copy differs in id, icon, tint and the order of its modifiers, and none of these may
    // change the identity. The hotkey is compared in normalized form, so "cmd+shift+4" equals
    // "shift+cmd+4".
    b.id = platform::Uuid::random();
    b.icon = "camera";
    b.tint = "red";
    b.hotkey = "shift+cmd+4";
    EXPECT_EQ(libraryIdentity(a), libraryIdentity(b));
    SliceConfig relabelled = a;
    // The label counts exactly as written: "Shot" and "shot" are different pills.
    relabelled.label = "shot";
    EXPECT_NE(libraryIdentity(a), libraryIdentity(relabelled));
    SliceConfig untyped = a;
    untyped.actionType.reset();
    EXPECT_EQ(libraryIdentity(a), libraryIdentity(untyped)) << "no type reads as hotkey";
    // The identity is spelled out field by field, joined by the 0x1F separator, so this line must
    // change with the format. A hex escape in C++ runs on through any following hex digits. It
    // ends correctly here because "u" and "s" are not hex digits; a script starting with "a" to
    // "f" would need a split literal.
    EXPECT_EQ(libraryIdentity(libPill("L", "url", "s")),
              "L\x1Furl\x1F" + RecommendationEngine::normalized("") + "\x1Fs\x1F\x1F" +
                  libPill("L").stepsIdentity());
}

TEST_F(PillHomes, WhatAPillDoes) {
    // A null type leaves the action type unset, which differs from an unknown type string. Both
    // are described as a shortcut in the cases below.
    const auto with = [](const char* type, std::optional<std::string> script,
                         std::optional<std::string> bundleId = std::nullopt) {
        SliceConfig p = libPill("x", type ? std::optional<std::string>(type) : std::nullopt, script);
        p.bundleId = std::move(bundleId);
        return p;
    };
    SliceConfig hotkey = with(nullptr, std::nullopt);
    hotkey.hotkey = "cmd+k";
    // Regions are counted by whether they are filled. Two empty placements read "2 regions to
    // fill"; once one of them becomes an app, the text counts just the filled one, "1 regions".
    SliceConfig layout = with("layout", std::nullopt);
    layout.placements = std::vector<LayoutPlacement>(2);
    for (LayoutPlacement& p : *layout.placements) p.kind = "empty";
    SliceConfig layoutHalf = layout;
    (*layoutHalf.placements)[0].kind = "app";
    SliceConfig folder1 = with("submenu", std::nullopt);
    folder1.children = std::vector<SliceConfig>{libPill("c")};
    SliceConfig sequence = with("sequence", std::nullopt);
    sequence.steps = std::vector<SequenceStep>(3);
    // Thirty characters, longer than the preview shows: the expected text stops after "x", the
    // 24th character, with no ellipsis.
    const std::string long30 = "abcdefghijklmnopqrstuvwxyz1234";
    // The text is a std::string because the first row computes it at run time. Waits below 1000
    // are shown in milliseconds with the fraction cut toward zero, so 999.9 gives 999 and -3.7
    // gives -3. From 1000 on they are divided by 1000 and shown in seconds, so 1500 gives 1.5 s.
    // Text that is no number counts as 0. The 1e300 rows check values far too large for an
    // integer.
    struct Case {
        SliceConfig pill;
        std::string text;
    } cases[] = {
        {hotkey, "Shortcut · " + HotkeyDisplay::format("cmd+k")},
        {with("hotkey", std::nullopt), "Shortcut"},
        {with("something new", std::nullopt), "Shortcut"},
        {with("paste", long30), "Text · “abcdefghijklmnopqrstuvwx”"},
        {with("paste", "é👍🏽ok"), "Text · “é👍🏽ok”"},
        {with("paste", std::nullopt), "Text"},
        {with("launch", std::nullopt, kLibraryEditor), "App · Editor"},
        {with("launch", std::nullopt, ""), "App"},
        {with("url", "https://www.example.com/a"), "Link · example.com"},
        {with("url", "https://shop.www.example.com"), "Link · shop.example.com"},
        {with("url", "not a url"), "Link"},
        {with("url", std::nullopt), "Link"},
        {with("shell", "ls"), "Shell"},
        {with("shortcut", "Morning"), "Apple Shortcut · Morning"},
        {with("shortcut", std::nullopt), "Apple Shortcut"},
        {with("applescript", "beep"), "AppleScript"},
        {sequence, "Macro · 3 steps"},
        {with("sequence", std::nullopt), "Macro · 0 steps"},
        {with("notion", "https://notion.so/x"), "Notion"},
        {with("file", "/Users/me/Report.pdf"), "File · Report.pdf"},
        {with("file", "/Users/me/Folder/"), "File · Folder"},
        {with("file", ""), "File"},
        {with("window", "first-two-thirds"), "Window · First Two Thirds"},
        {with("window", "sideways"), "Window · action"},
        {with("window", std::nullopt), "Window · action"},
        {layout, "Layout · 2 regions to fill"},
        {layoutHalf, "Layout · 1 regions"},
        {with("layout", std::nullopt), "Layout · 0 regions"},
        {folder1, "Folder · 1 pill"},
        {with("submenu", std::nullopt), "Folder · 0 pills"},
        {with("appContext", std::nullopt, kLibraryEditor), "Switch + Context · Editor"},
        {with("appHotkey", std::nullopt), "Switch + Shortcut"},
        {with("appSystem", "mute", kLibraryEditor), "Switch + System · Editor · Mute"},
        {with("appSystem", "nothing", kLibraryEditor), "Switch + System · Editor"},
        {with("settings", std::nullopt), "Settings"},
        {with("cancelConfirm", std::nullopt), "Cancel"},
        {with("addPill", std::nullopt), "Add a pill here"},
        {with("focusWindow", std::nullopt, kLibraryEditor), "Window · Editor"},
        {with("system", "darkmode"), "System · Dark Mode"},
        {with("system", "nothing"), "System · toggle"},
        {with("dial", "app:volumeDown"), "Dial"},
        {with("wait", "250"), "Wait · 250 ms"},
        {with("wait", "999.9"), "Wait · 999 ms"},
        {with("wait", "-3.7"), "Wait · -3 ms"},
        {with("wait", "1500"), "Wait · 1.5 s"},
        {with("wait", "1000"), "Wait · 1 s"},
        {with("wait", "soon"), "Wait · 0 ms"},
        {with("wait", std::nullopt), "Wait · 0 ms"},
        {with("wait", "1e300"), "Wait · 1e+297 s"},
        {with("wait", "-1e300"), "Wait · -1e+300 ms"},
        {with("typeText", "hello"), "Type text · “hello”"},
        {with("typeText", std::nullopt), "Type text"},
        {with("runPill", "not an id"), "Run pill"},
        {with("runPill", platform::Uuid::random().toString()), "Run pill"},
    };
    // An unknown window or system action falls back to a general word, while an unknown run-pill
    // id, missing script or empty bundle identifier leaves just the type's own words.
    for (const Case& c : cases)
        EXPECT_EQ(PillFacts::whatItDoes(c.pill), c.text)
            << c.pill.actionType.value_or("-") << " " << c.pill.script.value_or("-");
}

// This test verifies that a run-pill pill names its target, or describes an unlabelled one, and
// that a loop of unlabelled run-pill pills ends.
TEST_F(PillHomes, RunPillDescribesItsTarget) {
    // Targets are found by id among the configured pills, so all four are installed in a menu
    // before being described. The "go" pills are passed in directly and need no home.
    SliceConfig target = libPill("Mail", "launch");
    SliceConfig unlabelled = libPill("", "url", "https://www.a.org");
    SliceConfig loopA = libPill("", "runPill");
    SliceConfig loopB = libPill("", "runPill");
    // Each of the two names the other as its target, and neither has a label that would end the
    // description early.
    loopA.script = loopB.id.toString();
    loopB.script = loopA.id.toString();
    useMenus({{"universal", libMenu({{"", {target, unlabelled, loopA, loopB}}})}});
    EXPECT_EQ(PillFacts::whatItDoes(libPill("go", "runPill", target.id.toString())), "Run pill · Mail");
    EXPECT_EQ(PillFacts::whatItDoes(libPill("go", "runPill", unlabelled.id.toString())),
              "Run pill · Link · a.org");
    // The text goes from A to B and back to A, then stops. Without such an end the description
    // would recurse forever.
    EXPECT_EQ(PillFacts::whatItDoes(loopA), "Run pill · Run pill · Run pill");
}

// This test verifies the pills already in use: one group per layer with something substantive,
// each pill followed by a substantive alternative; then the known pills without content repeats,
// the first home winning.
TEST_F(PillHomes, InUseGroupsAndKnownPills) {
    // The alternative has a label and a type, so it counts as substantive and follows Mail in its
    // group. The blank alternative on Notes below does not.
    SliceConfig mail = libPill("Mail", "launch");
    mail.bundleId = "com.apple.mail";
    mail.setAltAction(libPill("Compose", "hotkey"));
    SliceConfig facelessAlt = libPill("Notes", "launch");
    facelessAlt.setAltAction(SliceConfig{});
    // The copy loses its alternative, so the Window group lists Mail without Compose. It has the
    // same content as the first Mail and must therefore be missing from the known pills.
    SliceConfig mailCopy = mail;  // the same content on another ring, another id and tint
    mailCopy.id = platform::Uuid::random();
    mailCopy.tint = "blue";
    mailCopy.altActionBox.reset();
    // The third universal layer holds just a blank slice and gives no group. The compass, the
    // context key without an app and the site menu give none either, although they hold real
    // pills.
    useMenus({
        {"universal", libMenu({{"", {mail}}, {"Work", {facelessAlt, SliceConfig{}}}, {"", {SliceConfig{}}}})},
        {"window", libMenu({{"", {mailCopy}}})},
        {"compass", libMenu({{"", {libPill("compass", "url")}}})},
        {"ctx:", libMenu({{"", {libPill("nobody", "url")}}})},
        {"example.com@site", libMenu({{"", {libPill("site", "url")}}})},
    });
    std::vector<std::string> groups;
    for (const PillLibrary::InUseGroup& g : PillLibrary::inUseGroups()) {
        std::string row = g.title + ":";
        for (const SliceConfig& p : g.slices) row += " " + p.label;
        groups.push_back(row);
    }
    // Groups may repeat content: Mail is listed under both Main and Window. Repeats are removed
    // from the known pills, not here.
    EXPECT_EQ(groups, (std::vector<std::string>{"Main: Mail Compose", "Work: Notes", "Window: Mail"}));

    put("history.json", "[]");
    PillLibrary& store = library();
    // "Saved too" is recorded first and saved afterwards, yet its home reads "Saved", so saved
    // pills win over recorded ones. The recorded Mail adds nothing because Main already has it,
    // and the blank slice added last is left out.
    store.record(libPill("Saved too", "url"));
    store.record(mail);
    store.add(libPill("Saved too", "url"));
    store.add(SliceConfig{});
    std::vector<std::string> known;
    for (const PillLibrary::KnownPill& k : store.knownPills()) known.push_back(k.slice.label + " — " + k.home);
    EXPECT_EQ(known, (std::vector<std::string>{"Mail — On Main", "Compose — On Main",
                                               "Notes — On Work", "Saved too — Saved"}));
}

TEST_F(PillHomes, NothingInUseGivesNothing) {
    // One layer with no pills, so an existing but empty menu is tested and not a missing one. With
    // an empty history as well, the known pills have no source left.
    useMenus({{"universal", libMenu({{"", {}}})}});
    put("history.json", "[]");
    EXPECT_TRUE(PillLibrary::inUseGroups().empty());
    EXPECT_TRUE(library().knownPills().empty());
}

}  // namespace
}  // namespace kestramond::testing
