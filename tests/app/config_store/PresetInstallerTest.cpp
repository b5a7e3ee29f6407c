/*
 * Checks how PresetInstaller puts a community preset's pills into the stored menus. A test loads a
 * configuration through loadWith, installs a preset, then compares the returned count with the
 * layer, the saved file and the log. Context presets and unknown menu words add to an app's ring
 * through the shared RadialMenuController, skipping labels the layer has; "universal" presets
 * become a new named layer each time. Pills of a disallowed kind cause the whole preset to be
 * refused, and added pills get ids that clash with no others.
 */
#include <gtest/gtest.h>

#include "Kestramond/library/PresetInstaller.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "tests/app/config_store/StoreFixture.h"

namespace kestramond {
namespace {

using namespace kestramond::testing;

const std::string kMail = "ctx:com.apple.mail";

// Defaults describe a Mail preset, so a test spells out only what it varies. An absent menu is
// kept as nullopt, which differs in the data from "context" but is treated the same way.
CommunityPreset preset(std::optional<std::string> menu, std::string name,
                       std::vector<SliceConfig> pills, std::string bundleId = "com.apple.mail",
                       std::string appName = "Mail") {
    CommunityPreset p;
    p.schema = 1;
    p.menu = std::move(menu);
    p.bundleId = std::move(bundleId);
    p.appName = std::move(appName);
    p.name = std::move(name);
    p.author = "someone";
    p.version = 1;
    p.pills = std::move(pills);
    return p;
}

class PresetInstallerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Installing into an app's ring needs a shared controller; without one the install returns
        // 0, as a test below shows. It points at this fixture's member, so the member must live
        // through the whole test body.
        RadialMenuController::setShared(&controller_);
    }

    // Loads a configuration whose menus hold these pills.
    void loadWith(const std::map<std::string, std::vector<SliceConfig>>& menus) {
        RadialConfig config;
        config.launcherSeeded = true;
        for (const auto& [key, pills] : menus) {
            auto ref = config.editableStartRef(key);
            // ASSERT_ macros return from the enclosing function, which is why this helper returns
            // void and the lookup is checked before it is dereferenced.
            ASSERT_TRUE(ref) << key;
            config.setSlices(pills, *ref);
        }
        writeConfig(config);
        store().load();
        ASSERT_TRUE(store().hasLoadedConfig());
    }

    std::vector<SliceConfig> start(const std::string& key) {
        return store().config().startSlices(key);
    }

    RadialMenuController controller_;
};

TEST_F(PresetInstallerTest, DestinationNamesWhereThePillsLand) {
    struct Case {
        std::optional<std::string> menu;
        const char* phrase;
    };
    // Menu words are matched exactly: "window" gets a phrase, while "Window" is unknown and comes
    // back as written, just like "banana".
    const Case cases[] = {
        {std::nullopt, "Mail's Context menu"},
        {"context", "Mail's Context menu"},
        {"universal", "the new menu “Focus”"},
        {"window", "the Window menu"},
        {"apps", "the Apps menu"},
        {"deck", "the Control Deck"},
        {"Window", "Window"},
        {"banana", "banana"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresetInstaller::destination(preset(c.menu, "Focus", {})), c.phrase)
            << c.menu.value_or("(absent)");
}

TEST_F(PresetInstallerTest, AContextPresetAddsOnlyLabelsTheLayerLacks) {
    // Differs from the preset's "Copy" in case only. Labels are compared without regard to case,
    // so "Copy" is skipped and just "Paste" is added.
    SliceConfig copy = pill("COPY");
    SliceConfig other = pill("Other");
    loadWith({{kMail, {copy, other}}});
    SliceConfig paste = pill("Paste");
    // A seat set by the preset must not carry over into the user's layer, where that seat may be
    // in use.
    paste.slot = 5;
    const CommunityPreset mailKit = preset(std::nullopt, "Mail kit", {pill("Copy"), paste});

    EXPECT_EQ(PresetInstaller::install(mailKit), 1);

    const auto layer = start(kMail);
    ASSERT_EQ(labels(layer), (std::vector<std::string>{"COPY", "Other", "Paste"}));
    EXPECT_EQ(layer[0].id, copy.id);
    EXPECT_EQ(layer[1].id, other.id);
    EXPECT_NE(layer[2].id, paste.id) << "a fresh id";
    EXPECT_FALSE(layer[2].slot.has_value()) << "no seat is chosen";
    // Decodes the file itself, to show that the pills were saved and not only changed in memory.
    EXPECT_EQ(RadialConfig::decode(configText(), nullptr).startSlices(kMail).size(), 3u);
    runUntilIdle();
    EXPECT_TRUE(log().contains("[COMMUNITY] installed 'Mail kit' → Mail's Context menu: +1"));
    EXPECT_EQ(log().startingWith("[LIVEEDIT] menu editor saved 3 pills → " + std::string(kMail))
                  .size(),
              1u);

    // The same preset again finds nothing new and writes nothing.
    const std::string written = configText();
    EXPECT_EQ(PresetInstaller::install(mailKit), 0);
    EXPECT_EQ(configText(), written);
    runUntilIdle();
    EXPECT_TRUE(log().contains("[COMMUNITY] installed 'Mail kit' → Mail's Context menu: +0"));
}

TEST_F(PresetInstallerTest, LabelsAreComparedWithTheLayerAsItWasBefore) {
    loadWith({{kMail, {pill("Compose"), SliceConfig::blank(platform::Uuid::random())}}});
    const int added = PresetInstaller::install(
        preset("context", "Twins", {pill("Archive"), pill("archive"), pill("")}));
    // The comparison uses the labels from before the install, "compose" and the empty one.
    // "Archive" and "archive" are both new to that set, so neither blocks the other; the pill with
    // the empty label is skipped, which leaves 2 of 3.
    EXPECT_EQ(added, 2) << "both twins land; the unnamed pill meets the blank seat's empty label";
    EXPECT_EQ(labels(start(kMail)),
              (std::vector<std::string>{"Compose", "", "Archive", "archive"}));
}

TEST_F(PresetInstallerTest, AMenuNotStoredYetIsCreatedWithThePills) {
    loadWith({});
    // The ring for this app is not in the configuration yet, so the install has to create it under
    // "ctx:" plus the bundle id.
    EXPECT_EQ(PresetInstaller::install(
                  preset(std::nullopt, "Notes kit", {pill("Bold")}, "com.apple.Notes", "Notes")),
              1);
    EXPECT_EQ(labels(start("ctx:com.apple.Notes")), std::vector<std::string>{"Bold"});
}

TEST_F(PresetInstallerTest, AUniversalPresetAddsANamedLayerEachTime) {
    loadWith({{"universal", {pill("Copy")}}});
    // Taken after loading, so the checks below do not depend on how many layers the menu starts
    // with.
    const std::size_t layersBefore = store().config().menus.at("universal").layers.size();
    const CommunityPreset focus = preset("universal", "Focus", {pill("Copy"), pill("Paste")});

    EXPECT_EQ(PresetInstaller::install(focus), 2);
    // Labels are not compared on this path: "Copy" is added although the first layer has it, and a
    // second install adds another layer instead of finding nothing new.
    EXPECT_EQ(PresetInstaller::install(focus), 2);

    const auto& layers = store().config().menus.at("universal").layers;
    ASSERT_EQ(layers.size(), layersBefore + 2);
    EXPECT_EQ(layers[layersBefore].name, "Focus");
    EXPECT_EQ(labels(layers[layersBefore].slices), (std::vector<std::string>{"Copy", "Paste"}));
    // Both layers come from the same preset, so its pills need new ids on each install to stay
    // unique.
    EXPECT_NE(layers[layersBefore].slices[0].id, layers[layersBefore + 1].slices[0].id);
    runUntilIdle();
    EXPECT_FALSE(log().contains("[ARRANGE] reopen")) << "the universal path needs no controller";
    EXPECT_TRUE(log().contains("[COMMUNITY] installed 'Focus' → the new menu “Focus”: +2"));
}

TEST_F(PresetInstallerTest, AnUnknownMenuWordLandsInTheAppsContextRingWithoutRefresh) {
    loadWith({});
    // "Window" with a capital is not the Window menu. The pills land in the ring of the preset's
    // bundle id, while the log still shows the word as it was written.
    EXPECT_EQ(PresetInstaller::install(preset("Window", "Caps", {pill("Left")})), 1);
    EXPECT_EQ(labels(start(kMail)), std::vector<std::string>{"Left"});
    runUntilIdle();
    EXPECT_FALSE(log().contains("[ARRANGE] reopen"));
    EXPECT_TRUE(log().contains("[COMMUNITY] installed 'Caps' → Window: +1"));
}

TEST_F(PresetInstallerTest, WithoutARingControllerNothingHappens) {
    loadWith({});
    RadialMenuController::setShared(nullptr);
    // The missing controller stops the install before anything is stored or logged, and the count
    // of 0 is the only sign.
    EXPECT_EQ(PresetInstaller::install(preset(std::nullopt, "Mail kit", {pill("Send")})), 0);
    EXPECT_TRUE(start(kMail).empty());
    runUntilIdle();
    EXPECT_TRUE(log().startingWith("[COMMUNITY]").empty());
}

TEST_F(PresetInstallerTest, APresetWithAnyDisallowedPillIsRefusedWhole) {
    loadWith({});
    const std::string before = configText();
    struct Case {
        const char* name;
        CommunityPreset preset;
        const char* line;
    };
    // Each case hides the disallowed pill in a different place: under a child's alternate, in a
    // follow-up step, and beside an allowed pill. The last also shows what gets listed: "A" is
    // allowed and left out, and a pill with an empty label appears as "(unnamed pill)".
    const std::vector<Case> cases = {
        {"hidden in a child's alternate",
         CommunityPreset::decode(fixture("preset-hidden-shell.json")),
         "[COMMUNITY] refused 'Handy folders': [\"Clean up\"]"},
        {"a follow-up step",
         preset(std::nullopt, "Steps", {withThen(pill("Go"), {pill("Type", "typeText")})}),
         "[COMMUNITY] refused 'Steps': [\"Type\"]"},
        {"one among allowed ones",
         preset("universal", "Mixed", {pill("A"), pill("", "shell"), pill("B", "file")}),
         "[COMMUNITY] refused 'Mixed': [\"(unnamed pill)\", \"B\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PresetInstaller::install(c.preset), 0);
        runUntilIdle();
        EXPECT_TRUE(log().contains(c.line));
    }
    // Compared once after all three installs, so not even the allowed pill "A" was written.
    EXPECT_EQ(configText(), before);
    EXPECT_FALSE(log().contains("[ARRANGE] reopen"));
    const auto toasts = FiredToast::shownInfos();
    // One toast for each refused preset.
    ASSERT_EQ(toasts.size(), 3u);
    EXPECT_EQ(toasts[0], (FiredToast::Info{PresetInstaller::kRefusedToast, 2.4, false}));
}

TEST_F(PresetInstallerTest, IdsTakenElsewhereAreReplacedInTheAppendedPills) {
    SliceConfig windowPill = pill("Left half");
    SliceConfig kept = withChildren(pill("Kept folder", "submenu"), {pill("Kept child")});
    loadWith({{"window", {windowPill}}, {kMail, {kept}}});

    SliceConfig clashWithOtherMenu = pill("Clash A");
    // Three clashes are set up inside one folder: an id used in another menu, an id used by a
    // child in the same layer, and below, an id repeated within the preset itself.
    clashWithOtherMenu.id = windowPill.id;
    SliceConfig clashWithKeptPill = pill("Clash B");
    clashWithKeptPill.id = (*kept.children)[0].id;
    SliceConfig repeated = pill("Clash C");
    repeated.id = clashWithOtherMenu.id;
    const CommunityPreset folder =
        preset(std::nullopt, "Folder",
               {withChildren(pill("New folder", "submenu"),
                             {clashWithOtherMenu, clashWithKeptPill, repeated})});

    // The count covers top-level pills only: the folder is 1, and its three children are not added
    // to it.
    EXPECT_EQ(PresetInstaller::install(folder), 1);

    const auto layer = start(kMail);
    ASSERT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer[0], kept) << "the pills the layer had stay as they were";
    const auto& children = *layer[1].children;
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(children[0].id, windowPill.id);
    EXPECT_NE(children[1].id, (*kept.children)[0].id);
    // Both started with the same id, so replacing each clash with one shared new id would not do;
    // every pill needs its own.
    EXPECT_NE(children[2].id, children[0].id);
    EXPECT_EQ(start("window")[0].id, windowPill.id) << "the other menu's pill keeps its id";
}

}  // namespace
}  // namespace kestramond
