// Finding pills across the menus: by script, by chord, with their homes; and which kinds the
// editor may offer for a pill of the app launcher.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillTypePolicy.h"
#include "Kestramond/config/RadialConfig.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

// The script defaults to nullopt and not to an empty string, because the lookup tells the two
// apart: a pill without a script is not found under "", while a pill whose script is "" is.
SliceConfig pill(const std::string& label, std::optional<std::string> script = std::nullopt,
                 std::string hotkey = "") {
    SliceConfig p;
    p.label = label;
    p.actionType = "url";
    p.script = std::move(script);
    p.hotkey = std::move(hotkey);
    return p;
}

// Returns a reference into the config, so tests can replace or edit the list in place; it must not
// outlive the config. The menu is ensured first because at() throws on a missing key. The index
// counts from 0, while the home of a match counts layers from 1.
std::vector<SliceConfig>& layer(RadialConfig& config, const std::string& menu, int index) {
    config.ensureMenu(menu);
    return config.menus.at(menu).layers.at(static_cast<std::size_t>(index)).slices;
}

// The window menu is filled first and carries the same script, yet the universal pill must win:
// the order of the walk decides, not the order of filling.
TEST(PillLookup, FirstMatchInWalkOrderWithItsHome) {
    RadialConfig config;
    layer(config, "window", 0) = {pill("in window", "https://a.org")};
    config.menus.at("universal").layers[1].name = "Work";
    auto& work = layer(config, "universal", 1);
    work = {pill("first"), pill("in universal", "https://a.org")};
    // Stored slots count from 0 and reported ones from 1, so 4 is reported as 5.
    work[1].slot = 4;

    auto match = config.pillCarryingScript("https://a.org");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->slice.label, "in universal");
    EXPECT_EQ(match->home.menu.kind, PillHome::Menu::Kind::universal);
    EXPECT_EQ(match->home.layer, 2);
    EXPECT_EQ(match->home.layerTitle, "Work");
    EXPECT_EQ(match->home.slot, 5);
    EXPECT_FALSE(match->home.folder);

    // Without a stored slot the place in the list stands in: the pill is at index 1, so its home
    // says 2.
    work[1].slot.reset();
    EXPECT_EQ(config.pillCarryingScript("https://a.org")->home.slot, 2);
    // Adding one to the largest int would overflow, so the reported slot stays at that limit.
    work[1].slot = std::numeric_limits<int>::max();
    EXPECT_EQ(config.pillCarryingScript("https://a.org")->home.slot,
              std::numeric_limits<int>::max());

    // Scripts compare exactly, case included.
    EXPECT_FALSE(config.pillCarryingScript("https://A.org"));
    EXPECT_FALSE(config.pillCarryingScript(""));
    layer(config, "deck", 2) = {pill("empty script", "")};
    EXPECT_EQ(config.pillCarryingScript("")->slice.label, "empty script");
}

TEST(PillLookup, AlternativesFoldersAndWhatIsNotListed) {
    RadialConfig config;
    auto& ctx = layer(config, "ctx:com.app", 0);
    SliceConfig carrier = pill("carrier", "other");
    carrier.setAltAction(pill("alternative", "alt-script"));
    SliceConfig folder = pill("Folder", "folder-script");
    folder.actionType = "submenu";
    SliceConfig inner = pill("inner", "deep-script");
    SliceConfig child = pill("child", "child-script");
    child.children = std::vector<SliceConfig>{inner};
    // The twin shares the folder's script, which shows that a folder is compared before its
    // children.
    folder.children = std::vector<SliceConfig>{child, pill("twin", "folder-script")};
    // A blank slot is passed over along with the alternative attached to it.
    SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    blank.setAltAction(pill("hidden", "hidden-script"));
    ctx = {carrier, folder, blank};
    config.siteSlices["com.app@a.org"] = {pill("site", "site-script")};

    auto alt = config.pillCarryingScript("alt-script");
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->slice.label, "alternative");
    EXPECT_EQ(alt->home.slot, 1);
    // An alternative takes the home of its carrier, and the context menu is named without its
    // "ctx:" prefix.
    EXPECT_EQ(alt->home.menu, (PillHome::Menu{PillHome::Menu::Kind::context, "com.app"}));

    auto inFolder = config.pillCarryingScript("child-script");
    ASSERT_TRUE(inFolder);
    EXPECT_EQ(inFolder->home.folder, std::optional<std::string>("Folder"));
    // A child is placed by its folder's label and has no slot of its own.
    EXPECT_FALSE(inFolder->home.slot);
    EXPECT_EQ(config.pillCarryingScript("folder-script")->slice.label, "Folder");

    // The search goes one level into a folder; this pill sits two levels down.
    EXPECT_FALSE(config.pillCarryingScript("deep-script"));
    EXPECT_FALSE(config.pillCarryingScript("hidden-script"));
    EXPECT_FALSE(config.pillCarryingScript("site-script"));
}

// Chords match whatever their case, modifier order or outer spaces. Text that is no readable chord
// still matches when it differs in case alone.
TEST(PillLookup, SameChordHoweverSpelled) {
    RadialConfig config;
    auto& pills = layer(config, "apps", 0);
    pills = {pill("empty hotkey"), pill("reordered", std::nullopt, " SHIFT+cmd+4"),
             pill("unparsed", std::nullopt, "Hyper-Thing")};
    EXPECT_EQ(config.pillCarryingHotkey("cmd+shift+4")->slice.label, "reordered");
    EXPECT_EQ(config.pillCarryingHotkey("hyper-thing")->slice.label, "unparsed");
    // Unlike an empty script, an empty hotkey is not a match, even though the first pill has one.
    EXPECT_FALSE(config.pillCarryingHotkey(""));
    EXPECT_FALSE(config.pillCarryingHotkey("cmd+shift+5"));

    pills = {pill("qmk", std::nullopt, "LSFT(LGUI(KC_4))")};
    EXPECT_EQ(config.pillCarryingHotkey("cmd+shift+4")->slice.label, "qmk");
}

class PillTypePolicyTest : public platform::testing::PlatformFixture {};

// The policy receives just an id, so the configuration has to reach it through the shared manager.
// The pill "direct" also sits in the universal menu, and its place in the launcher still restricts
// it.
TEST_F(PillTypePolicyTest, OnlyTheLauncherIsRestricted) {
    RadialConfig config;
    SliceConfig direct = pill("direct");
    SliceConfig deep = pill("deep");
    SliceConfig mid = pill("mid");
    mid.children = std::vector<SliceConfig>{deep};
    SliceConfig folder = pill("folder");
    folder.children = std::vector<SliceConfig>{mid};
    SliceConfig alt = pill("alt");
    SliceConfig step = pill("step");
    direct.setAltAction(alt);
    direct.thenSteps = std::vector<SliceConfig>{step};
    layer(config, "apps", 2) = {direct, folder};
    SliceConfig elsewhere = pill("elsewhere");
    layer(config, "universal", 0) = {elsewhere, direct};
    layer(config, "ctx:com.a", 0) = {pill("ctx")};
    ConfigManager::shared().load();
    ConfigManager::shared().save(config);

    const std::optional<std::vector<std::string>> restricted =
        std::vector<std::string>{"launch", "submenu"};
    EXPECT_EQ(PillTypePolicy::allowedTypes(direct.id), restricted);
    // The restriction reaches pills at depth two, further than the script lookup goes.
    EXPECT_EQ(PillTypePolicy::allowedTypes(deep.id), restricted);
    // Alternatives and follow-up steps of a launcher pill stay unrestricted.
    EXPECT_EQ(PillTypePolicy::allowedTypes(alt.id), std::nullopt);
    EXPECT_EQ(PillTypePolicy::allowedTypes(step.id), std::nullopt);
    EXPECT_EQ(PillTypePolicy::allowedTypes(elsewhere.id), std::nullopt);
    EXPECT_EQ(PillTypePolicy::allowedTypes(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kestramond
