#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Path.h"
#include "Platform/foundation/Base64.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "tests/app/phone/PhoneFixture.h"

namespace {

using kestramond::ConfigManager;
using kestramond::MenuStoreKey;
using kestramond::PhoneRemote;
using kestramond::RadialConfig;
using kestramond::SliceConfig;
using nlohmann::json;

constexpr const char* kNotes = "com.example.notes";

SliceConfig menuPill(std::string label, std::optional<int> slot = std::nullopt) {
    SliceConfig pill;
    pill.label = std::move(label);
    pill.icon = "star";
    pill.actionType = "hotkey";
    pill.hotkey = "cmd+c";
    pill.slot = slot;
    return pill;
}

SliceConfig menuFolder(std::string label, std::vector<SliceConfig> children,
                       std::optional<int> slot = std::nullopt) {
    SliceConfig folder = menuPill(std::move(label), slot);
    folder.actionType = "submenu";
    folder.children = std::move(children);
    return folder;
}

SliceConfig dialPill(std::string label, std::string hotkey, std::optional<std::string> script) {
    SliceConfig dial = menuPill(std::move(label));
    dial.actionType = "dial";
    dial.hotkey = std::move(hotkey);
    dial.script = std::move(script);
    return dial;
}

class PhoneMenuTest : public kestramond::testing::PhoneRemoteTest {
protected:
    // The start layer of `key` holds `pills`.
    static void setMenu(const std::string& key, std::vector<SliceConfig> pills) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.ensureMenu(key);
        const auto ref = copy.startRef(key);
        ASSERT_TRUE(ref);
        ASSERT_TRUE(copy.setSlices(std::move(pills), *ref));
        ConfigManager::shared().save(std::move(copy));
    }
    void SetUp() override {
        PhoneRemoteTest::SetUp();
        ConfigManager::shared().load();
    }
    // A Notes window at (100, 100, 500, 500) in the window server's coordinates.
    void openNotes() {
        const pid_t pid = desktop().launch({0, kNotes, "Notes", "", ""}).pid;
        desktop().foreignWindows.push_back({4242, pid, "Notes", 0, {100, 100, 500, 500}, 1});
    }
    // The pointer at a point of the window server's coordinates (y down).
    void pointAt(double x, double y) { desktop().setPointer({x, 982 - y}); }
    json entryAt(const json& layout, int slot) {
        for (const json& entry : layout)
            if (entry["slot"] == slot) return entry;
        return nullptr;
    }
    std::unique_ptr<kestramond::testing::PhoneClient> pairedOnCompass() {
        turnOn();
        return pairedPhone();
    }
};

// This test verifies the compass the phone is shown: four lanes on the even seats and the dials
// at seat 3, the app-mark icon swapped, and the window and context lanes faded by what lies under
// the pointer.
TEST_F(PhoneMenuTest, TheCompassFadesTheLanesThatNeedAnAppUnderThePointer) {
    setMenu(MenuStoreKey::context(kNotes), {menuPill("Bold")});
    openNotes();
    struct Case {
        const char* name;
        double x, y;
        bool contextPills;
        bool windowFaded, contextFaded;
    } cases[] = {
        {"over the desktop", 900, 800, true, true, true},
        {"over Notes without context pills", 300, 300, false, false, true},
        {"over Notes with context pills", 300, 300, true, false, false},
    };
    turnOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.contextPills)
            setMenu(MenuStoreKey::context(kNotes), {});
        else
            setMenu(MenuStoreKey::context(kNotes), {menuPill("Bold")});
        pointAt(c.x, c.y);
        auto p = pairedPhone();
        const json welcome = messageOf(*p, 1);
        EXPECT_EQ(welcome["menu"], "Compass");
        EXPECT_EQ(welcome["depth"], 0);
        EXPECT_EQ(welcome["hub"], json({{"icon", "safari"}}));
        EXPECT_EQ(welcome["appearance"], json({{"pill", 62},
                                               {"orbit", 108},
                                               {"corner", 16},
                                               {"hub", 64},
                                               {"icon", 22},
                                               {"label", 10}}));
        const json& layout = welcome["layout"];
        ASSERT_EQ(layout.size(), 5u);
        EXPECT_EQ(entryAt(layout, 0), json({{"slot", 0}, {"label", "Menu"}, {"icon", "globe"}}));
        EXPECT_EQ(entryAt(layout, 6)["icon"], "square.grid.2x2");
        EXPECT_EQ(entryAt(layout, 4).contains("faded"), c.windowFaded);
        EXPECT_EQ(entryAt(layout, 2).contains("faded"), c.contextFaded);
        EXPECT_EQ(entryAt(layout, 3), json({{"slot", 3},
                                            {"label", "Dials"},
                                            {"icon", "dial.medium"},
                                            {"circle", true},
                                            {"faded", true}}));
    }
}

// This test verifies the compass swipes: a lane opens its menu, an unusable seat answers "empty"
// (logging only for lanes and the dials), and a hub tap on the compass answers nothing.
TEST_F(PhoneMenuTest, CompassSwipesOpenLanesOrAnswerEmpty) {
    setMenu(std::string(MenuStoreKey::apps), {});
    auto p = pairedOnCompass();
    pointAt(900, 800);
    struct Case {
        double deg;
        int seat;
        const char* logLine;  // null: nothing is logged
    } cases[] = {
        {45, 1, nullptr},
        {-90, 4, "[PHONE] compass → 'window' unavailable — inert"},
        {0, 2, "[PHONE] compass → 'context' unavailable — inert"},
        {180, 6, "[PHONE] compass → 'switcher' unavailable — inert"},
        {-45, 3, "[PHONE] compass → dials — none configured, inert"},
        {112.5, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deg);
        capture->clear();
        EXPECT_EQ(swipe(*p, c.deg), json({{"t", "empty"}, {"slot", c.seat}}));
        if (c.logLine)
            EXPECT_TRUE(logged(c.logLine));
        else
            EXPECT_TRUE(capture->startingWith("[PHONE] compass").empty());
    }
    // A hub tap on the compass: the next line is the answer to the swipe after it.
    p->send({{"t", "swipe"}, {"deg", 90}, {"mag", 59.9}, {"phase", "end"}});
    EXPECT_EQ(swipe(*p, 45), json({{"t", "empty"}, {"slot", 1}}));

    // Up, exactly the shortest swipe: the main menu.
    const json main = swipe(*p, 90, 60);
    EXPECT_EQ(main["t"], "welcome");
    EXPECT_EQ(main["menu"], "Menu");
    EXPECT_EQ(main["depth"], 1);
    EXPECT_TRUE(logged("[PHONE] compass → Menu"));
    EXPECT_FALSE(remote().compassWatchRunning());
}

// This test verifies a menu's pills as the phone is shown them: seated as the ring seats them,
// folders as circles, glyph colours kept, and a ninth pill at seat 8.
TEST_F(PhoneMenuTest, AMenusPillsAreSeatedAsTheRingSeatsThem) {
    std::vector<SliceConfig> pills;
    pills.push_back(menuPill("A", 2));
    pills.push_back(menuPill("B", 2));  // taken: the next free seat
    pills.push_back(menuPill("C", 7));
    pills.push_back(menuFolder("F", {menuPill("kid")}, 7));  // wraps to 0
    pills.back().glyphColor = "#FF0000";
    setMenu(std::string(MenuStoreKey::universal), pills);
    auto p = pairedOnCompass();
    json layout = swipe(*p, 90)["layout"];
    ASSERT_EQ(layout.size(), 4u);
    EXPECT_EQ(layout[0], json({{"slot", 2}, {"label", "A"}, {"icon", "star"}}));
    EXPECT_EQ(layout[1]["slot"], 3);
    EXPECT_EQ(layout[2]["slot"], 7);
    EXPECT_EQ(layout[3], json({{"slot", 0},
                               {"label", "F"},
                               {"icon", "star"},
                               {"circle", true},
                               {"glyph", "#FF0000"}}));

    std::vector<SliceConfig> nine;
    for (int i = 0; i < 9; ++i) nine.push_back(menuPill("P" + std::to_string(i), 0));
    setMenu(std::string(MenuStoreKey::universal), nine);
    // The configuration change re-pushes what the phone shows.
    EXPECT_TRUE(logged("[PHONE] layout re-pushed (config change)"));
    layout = messageOf(*p, 3)["layout"];
    ASSERT_EQ(layout.size(), 9u);
    EXPECT_EQ(layout[8]["slot"], 8);
}

// This test verifies firing and folders: a folder drills in (its label as title and hub, the
// depth one more), an empty folder answers "empty", a hub tap goes up a level, and a pill run two
// folders deep answers "fired" before the compass's welcome.
TEST_F(PhoneMenuTest, FoldersDrillAndAPillFiresThenTheCompassReturns) {
    setMenu(std::string(MenuStoreKey::universal),
            {menuFolder("Outer", {menuFolder("", {menuPill("Copy", 2)}, 0)}, 0),
             menuFolder("Hollow", {}, 2)});
    auto p = pairedOnCompass();
    ASSERT_EQ(swipe(*p, 90)["depth"], 1);

    EXPECT_EQ(swipe(*p, 0), json({{"t", "empty"}, {"slot", 2}}));
    EXPECT_TRUE(logged("[PHONE] folder 'Hollow' empty — inert"));
    EXPECT_EQ(swipe(*p, 270), json({{"t", "empty"}, {"slot", 4}}));
    EXPECT_TRUE(logged("[PHONE] slot 4 empty — inert"));

    json outer = swipe(*p, 90);
    EXPECT_EQ(outer["menu"], "Outer");
    EXPECT_EQ(outer["hub"], json({{"text", "Outer"}}));
    EXPECT_EQ(outer["depth"], 2);
    EXPECT_TRUE(logged("[PHONE] drill → 'Outer'"));
    json inner = swipe(*p, 90);
    EXPECT_EQ(inner["menu"], "•");
    EXPECT_EQ(inner["hub"], json({{"text", "•"}}));
    EXPECT_EQ(inner["depth"], 3);

    // Hub tap: up one level, and down again.
    EXPECT_EQ(swipe(*p, 0, 10)["menu"], "Outer");
    EXPECT_TRUE(logged("[PHONE] hub tap — up one folder level"));
    ASSERT_EQ(swipe(*p, 90)["depth"], 3);

    const std::size_t before = p->lines.size();
    p->send({{"t", "swipe"}, {"deg", 0}, {"mag", 100}, {"phase", "end"}});
    EXPECT_EQ(messageOf(*p, before + 1), json({{"t", "fired"}, {"slot", 2}, {"label", "Copy"}}));
    const json compass = messageOf(*p, before + 2);
    EXPECT_EQ(compass["menu"], "Compass");
    EXPECT_EQ(compass["depth"], 0);
    EXPECT_TRUE(logged("[PHONE] [•] slot 2 → 'Copy' — firing"));
    EXPECT_TRUE(logged("[EXECUTE] type=hotkey label='Copy' hotkey='cmd+c' target=-"));
    EXPECT_TRUE(remote().menu().isCompass());
    EXPECT_TRUE(remote().folderPath().empty());

    // At the top of a menu a hub tap goes back to the compass.
    ASSERT_EQ(swipe(*p, 90)["depth"], 1);
    EXPECT_EQ(swipe(*p, 0, 0)["menu"], "Compass");
    EXPECT_TRUE(logged("[PHONE] hub tap — back to Compass"));
}

// This test verifies the dials: every dial pill of the main and window menus once per label,
// hotkey and script (a missing script reading as empty), folders searched, context menus not.
TEST_F(PhoneMenuTest, DialsAreCollectedOncePerIdentityFromTheMainAndWindowMenus) {
    SliceConfig volume = dialPill("Volume", "v", std::nullopt);
    volume.slot = 5;
    setMenu(
        std::string(MenuStoreKey::universal),
        {volume, menuFolder("F", {dialPill("Zoom", "z", "zoom.sh")}), dialPill("Volume", "v", "")});
    setMenu(std::string(MenuStoreKey::window),
            {dialPill("Volume", "v", std::nullopt), dialPill("Volume", "w", std::nullopt)});
    setMenu(MenuStoreKey::context(kNotes), {dialPill("Ink", "i", std::nullopt)});
    const auto dials = PhoneRemote::dialSlices(ConfigManager::shared().config());
    std::vector<std::string> seen;
    for (const SliceConfig& dial : dials) seen.push_back(dial.label + "/" + dial.hotkey);
    EXPECT_EQ(seen, (std::vector<std::string>{"Volume/v", "Zoom/z", "Volume/w"}));
    EXPECT_FALSE(dials[0].slot);

    auto p = pairedOnCompass();
    EXPECT_FALSE(entryAt(messageOf(*p, 1)["layout"], 3).contains("faded"));
    const json shown = swipe(*p, -45);
    EXPECT_EQ(shown["menu"], "Dials");
    EXPECT_EQ(shown["hub"], json({{"icon", "dial.medium"}}));
    EXPECT_EQ(shown["layout"].size(), 3u);
    EXPECT_TRUE(logged("[PHONE] compass → Dials"));
    // Seated by list order once their seats are cleared: Volume/w at seat 2.
    EXPECT_EQ(swipe(*p, 0)["t"], "fired");
    EXPECT_TRUE(logged("[EXECUTE] type=dial label='Volume' hotkey='w' target=-"));
}

// This test verifies the context lane: over an app with context pills it opens that app's menu,
// titled with the app's name, and its pills fire aimed at the app.
TEST_F(PhoneMenuTest, TheContextLaneOpensTheMenuOfTheAppUnderThePointer) {
    setMenu(MenuStoreKey::context(kNotes), {menuPill("Bold", 0)});
    openNotes();
    pointAt(300, 300);
    auto p = pairedOnCompass();
    const json context = swipe(*p, 0);
    EXPECT_EQ(context["menu"], "Notes");
    EXPECT_EQ(context["depth"], 1);
    EXPECT_TRUE(context["hub"].contains("img") || context["hub"] == json({{"icon", "scope"}}));
    EXPECT_TRUE(logged("[PHONE] compass → Notes"));
    EXPECT_EQ(swipe(*p, 90), json({{"t", "fired"}, {"slot", 0}, {"label", "Bold"}}));
    EXPECT_TRUE(
        logged(std::string("[EXECUTE] type=hotkey label='Bold' hotkey='cmd+c' target=") + kNotes));
}

// This test verifies the compass watch: on the compass, a new app under the pointer pushes one
// welcome within half a second and the same app none; leaving the compass stops the watch, and so
// does the phone going away.
TEST_F(PhoneMenuTest, TheCompassWatchPushesWhenTheAppUnderThePointerChanges) {
    openNotes();
    pointAt(900, 800);
    auto p = pairedOnCompass();
    EXPECT_TRUE(entryAt(messageOf(*p, 1)["layout"], 4).contains("faded"));
    EXPECT_TRUE(remote().compassWatchRunning());
    pointAt(300, 300);
    advance(0.5);
    EXPECT_FALSE(entryAt(messageOf(*p, 2)["layout"], 4).contains("faded"));
    advance(0.5);
    advance(0.5);
    // Nothing more came: the next line answers the next swipe.
    EXPECT_EQ(swipe(*p, 45), json({{"t", "empty"}, {"slot", 1}}));
    EXPECT_EQ(p->lines.size(), 3u);

    p->close();
    EXPECT_TRUE(logged("[PHONE] phone disconnected"));
    EXPECT_TRUE(waitUntil([&] { return !remote().compassWatchRunning(); }, 10));
}

// This test verifies another app becoming active re-pushes the compass (and the window menu) to
// the paired phone.
TEST_F(PhoneMenuTest, AppActivationRepushesTheCompass) {
    auto p = pairedOnCompass();
    const pid_t front = desktop().frontApp()->pid;
    for (const auto& app : desktop().runningApps())
        if (app.pid != front) {
            desktop().activate(app.pid);
            break;
        }
    EXPECT_EQ(messageOf(*p, 2)["menu"], "Compass");
}

// This test writes the hub's two marks as the phone receives them (64 points at scale 3), to be
// looked at.
TEST_F(PhoneMenuTest, TheHubMarksArePngsThePhoneCanDraw) {
    setMenu(std::string(MenuStoreKey::universal), {menuPill("A")});
    setMenu(std::string(MenuStoreKey::apps), {menuPill("B")});
    auto p = pairedOnCompass();
    struct Case {
        double deg;
        const char* menu;
        const char* snapshot;
    } cases[] = {{90, "Menu", "hub-rosette"}, {180, "Apps", "hub-appmark"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        const json shown = swipe(*p, c.deg);
        EXPECT_EQ(shown["menu"], c.menu);
        ASSERT_TRUE(shown["hub"].contains("img")) << shown.dump();
        const auto bytes = platform::base64Decoded(shown["hub"]["img"].get<std::string>());
        ASSERT_TRUE(bytes);
        auto image = platform::drawing::Image::fromPngData(*bytes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 192);
        // White on clear: drawn over the phone's dark hub to be seen, and some of it opaque.
        platform::drawing::RenderSurface surface({192, 192}, 1);
        surface.context().fill(platform::drawing::Path::rect({0, 0, 192, 192}),
                               platform::drawing::Color::rgb(0.1, 0.1, 0.12));
        surface.context().drawImage(*image, {0, 0, 192, 192});
        EXPECT_TRUE(surface.image().writePng(platform::testing::snapshotPath(c.snapshot, "phone")));
        int opaque = 0;
        for (std::uint32_t pixel : image->bitmap->pixels) opaque += (pixel >> 24) == 0xFF;
        EXPECT_GT(opaque, 192 * 192 / 20);
        swipe(*p, 0, 0);  // back to the compass
    }
}

}  // namespace
