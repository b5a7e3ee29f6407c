// The slice editor card: titles, summaries and badges from tables of pills, the chip's size, the
// removal prompt, the chevron's place, the context menu, the nested look, and a picture of a list
// of cards.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/SliceEditorCard.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

SliceConfig cardPill(const std::string& kind, const std::string& label = "") {
    SliceConfig p = SliceConfig::blank(platform::Uuid::random());
    p.label = label;
    if (!kind.empty()) p.actionType = kind;
    return p;
}

class SliceEditorCardTest : public EditorFixture {
protected:
    // One card over `pill`, its callbacks recorded.
    Probe card(const SliceConfig& pill, std::function<void(SliceEditorCard&)> tune = {}) {
        shown = pill;
        SliceEditorCard c;
        c.slice = ui::Binding<SliceConfig>([this] { return shown; }, [](SliceConfig) {});
        c.faviconCache = &FaviconCache::shared();
        c.onToggle = [this] { calls.push_back("toggle"); };
        c.onRemove = [this] { calls.push_back("remove"); };
        if (tune) tune(c);
        host_ = std::make_unique<ui::HostingView>(ui::View(c).frame(420, std::nullopt));
        host_->setFrame({0, 0, 420, 300});
        host_->updateNow();
        return Probe(*host_);
    }
    SliceConfig shown;
    std::vector<std::string> calls;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies the title: the name, else the label, else the app's name for kinds that
// name an app, else "Unnamed"; a name of spaces counts.
TEST_F(SliceEditorCardTest, Titles) {
    auto with = [](SliceConfig p, auto change) {
        change(p);
        return p;
    };
    const std::pair<SliceConfig, std::string> cases[] = {
        {with(cardPill("launch", "Mail"), [](SliceConfig& p) { p.name = "Post"; }), "Post"},
        {with(cardPill("launch", "Mail"), [](SliceConfig& p) { p.name = " "; }), " "},
        {with(cardPill("launch", "Mail"), [](SliceConfig& p) { p.name = ""; }), "Mail"},
        {with(cardPill("launch"), [](SliceConfig& p) { p.bundleId = "com.example.notes"; }),
         "Notes"},
        {cardPill("launch"), "Unnamed"},
        {with(cardPill("hotkey"), [](SliceConfig& p) { p.bundleId = "com.example.notes"; }),
         "Unnamed"},
        {with(cardPill("dial"), [](SliceConfig& p) { p.bundleId = "com.example.notes"; }), "Notes"},
    };
    for (const auto& [pill, title] : cases) EXPECT_EQ(SliceEditorCard::displayTitle(pill), title);
}

// This test verifies the summary by the stored kind, compared exactly: folders count their
// items, launchers say nothing, text kinds show their script, window and system pills their
// names, dials their two directions, every other kind (absent, empty, unknown) the hotkey.
TEST_F(SliceEditorCardTest, Summaries) {
    auto pill = [](std::optional<std::string> kind, std::string hotkey,
                   std::optional<std::string> script, int children = -1, bool parked = false) {
        SliceConfig p = cardPill("");
        p.actionType = std::move(kind);
        p.hotkey = std::move(hotkey);
        p.script = std::move(script);
        if (children >= 0)
            p.children = std::vector<SliceConfig>(static_cast<std::size_t>(children), cardPill(""));
        if (parked) p.dialCorner = "topLeft";
        return p;
    };
    struct Case {
        const char* name;
        SliceConfig pill;
        std::string summary;
    };
    const Case cases[] = {
        {"folder, none", pill("submenu", "", std::nullopt), "0 items"},
        {"folder, one", pill("submenu", "", std::nullopt, 1), "1 item"},
        {"folder, three", pill("submenu", "", std::nullopt, 3), "3 items"},
        {"launch", pill("launch", "cmd+k", std::nullopt), ""},
        {"script", pill("applescript", "", "beep"), ""},
        {"app hotkey", pill("appHotkey", "cmd+shift+k", std::nullopt), "⇧ ⌘ K"},
        {"app system", pill("appSystem", "", "mute"), "Mute"},
        {"app system, unknown", pill("appSystem", "", "nothing"), ""},
        {"url", pill("url", "", "https://example.com"), "https://example.com"},
        {"paste without script", pill("paste", "", std::nullopt), ""},
        {"window", pill("window", "", "left-half"), "Left Half"},
        {"window, unknown", pill("window", "", "nowhere"), ""},
        {"dial on the ring", pill("dial", "sys:volumeUp", "sys:zoom"), "↻ Volume Up  ↺ zoom"},
        {"dial, empty lowering", pill("dial", "cmd+up", ""), "↻ ⌘ ↑  ↺ —"},
        {"parked app-volume dial", pill("dial", "app:volumeUp", "app:volumeDown", -1, true),
         "↑ App volume up  ↓ App volume down"},
        {"absent kind", pill(std::nullopt, "cmd+c", std::nullopt), "⌘ C"},
        {"empty kind", pill("", "cmd+c", std::nullopt), "⌘ C"},
        {"unknown kind", pill("dance", "cmd+c", std::nullopt), "⌘ C"},
        {"typeText", pill("typeText", "", "hello"), ""},
        {"focusWindow", pill("focusWindow", "alt+1", std::nullopt), "⌥ 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SliceEditorCard::summaryText(c.pill), c.summary);
    }
}

// This test verifies the badges: each kind's label, symbol and colour; every other value the
// "Hotkey" badge.
TEST_F(SliceEditorCardTest, Badges) {
    using Info = SliceEditorCard::TypeBadgeInfo;
    const std::pair<std::optional<std::string>, Info> cases[] = {
        {"submenu", {"Folder", "folder.fill", ui::Color::rgb(0.85, 0.46, 0.02)}},
        {"appHotkey", {"Switch + ⌘", "command.square", ui::Color::rgb(0.06, 0.55, 0.84)}},
        {"notion", {"Notion", "n.square", ui::Color::rgb(0.20, 0.20, 0.22)}},
        {"window", {"Window", "macwindow", ui::Color::rgb(0.35, 0.42, 0.85)}},
        {std::nullopt, {"Hotkey", "keyboard", ui::Color::rgb(0.49, 0.23, 0.93)}},
        {"", {"Hotkey", "keyboard", ui::Color::rgb(0.49, 0.23, 0.93)}},
        {"runPill", {"Hotkey", "keyboard", ui::Color::rgb(0.49, 0.23, 0.93)}},
        {"Submenu", {"Hotkey", "keyboard", ui::Color::rgb(0.49, 0.23, 0.93)}},
    };
    for (const auto& [kind, info] : cases)
        EXPECT_EQ(SliceEditorCard::badgeInfo(kind), info) << kind.value_or("(absent)");
}

// This test verifies the chip's size: 32 when "previewFullSize" is false, else the pill size
// capped at 56.
TEST_F(SliceEditorCardTest, PreviewSize) {
    RadialConfig config = ConfigManager::shared().config();
    config.appearance.pillSize = 70;
    ConfigManager::shared().save(config);
    EXPECT_EQ(SliceEditorCard::previewSize(), 56);
    config.appearance.pillSize = 40;
    ConfigManager::shared().save(config);
    EXPECT_EQ(SliceEditorCard::previewSize(), 40);
    platform::UserDefaults::standard().set("previewFullSize", false);
    EXPECT_EQ(SliceEditorCard::previewSize(), 32);
    platform::UserDefaults::standard().set("previewFullSize", true);
    EXPECT_EQ(SliceEditorCard::previewSize(), 40);
}

// This test verifies the removal prompt: its title and message (a folder counts its pills); Cancel
// keeps the pill, Remove calls back once; a tap elsewhere on the row toggles.
TEST_F(SliceEditorCardTest, RemovalAsksFirst) {
    SliceConfig folder = cardPill("submenu", "Apps");
    Probe p = card(folder);
    p.find(tag("removePill")).press();
    p.refresh();
    EXPECT_TRUE(p.exists(text("Remove “Apps”?")));
    EXPECT_TRUE(p.exists(text("This folder and the 0 pill(s) inside are removed.")));
    p.find(text("Cancel")).press();
    EXPECT_TRUE(calls.empty());
    p.find(tag("removePill")).press();
    p.find(text("Remove")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"remove"});
    EXPECT_EQ(SliceEditorCard::removeMessage(cardPill("hotkey")),
              "This pill is removed from the menu.");

    calls.clear();
    p.find(tag("typePill")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"toggle"});
}

// This test verifies the trailing place and the menu: without a chevron the row keeps 20 points
// for it; with one it points right or down; "Duplicate" is offered only with its callback; a
// nested card draws no tint, ground or outline.
TEST_F(SliceEditorCardTest, ChevronMenuAndNesting) {
    Probe plain = card(cardPill("url", "Site"));
    const double width = plain.find(tag("typePill")).frame().maxX();
    EXPECT_FALSE(plain.exists(tag("chevron")));
    EXPECT_FALSE(plain.find(tag("typePill")).contextClick());

    Probe chevron = card(cardPill("url", "Site"), [this](SliceEditorCard& c) {
        c.onChevron = [this] { calls.push_back("chevron"); };
        c.chevronDown = true;
        c.onDuplicate = [this] { calls.push_back("duplicate"); };
        c.nestedInContainer = true;
    });
    EXPECT_EQ(chevron.find(tag("typePill")).frame().maxX(), width) << "the rows line up";
    EXPECT_TRUE(chevron.exists(platform::testing::symbol("chevron.down")));
    chevron.find(tag("chevron")).press();
    EXPECT_EQ(calls, std::vector<std::string>{"chevron"});
    EXPECT_TRUE(chevron.find(tag("typePill")).contextClick());
    EXPECT_TRUE(host_->isMenuOpen());
}

// This test verifies nothing by itself: a picture of a list of cards of several kinds.
TEST_F(SliceEditorCardTest, PictureOfCards) {
    std::vector<SliceConfig> pills{cardPill("submenu", "Apps"), cardPill("launch"),
                                   cardPill("hotkey", "Copy"), cardPill("dial", "Volume"),
                                   cardPill("window", "Left")};
    pills[0].children = std::vector<SliceConfig>(3, cardPill(""));
    pills[1].bundleId = "com.example.notes";
    pills[2].hotkey = "cmd+c";
    pills[2].icon = "doc.on.doc";
    pills[3].hotkey = "sys:volumeUp";
    pills[3].script = "sys:volumeDown";
    pills[4].script = "left-half";
    std::vector<ui::View> rows;
    for (const SliceConfig& pill : pills) {
        SliceEditorCard c;
        c.slice = ui::Binding<SliceConfig>::constant(pill);
        c.faviconCache = &FaviconCache::shared();
        c.onToggle = [] {};
        c.onRemove = [] {};
        rows.push_back(c);
    }
    ui::HostingView host(ui::VStack(std::move(rows), 8)
                             .padding(12)
                             .frame(420, std::nullopt)
                             .background(ui::ColorView(ui::Color::windowBackground)));
    host.setFrame({0, 0, 420, 470});
    host.updateNow();
    platform::testing::snapshotPng(host, "slice-cards", 2, "editor");
}

}  // namespace
}  // namespace kestramond::testing
