// The pill editor's layout section through the probe: presets, rows, their menus and dialogs;
// and the pictures of the glyphs and the section.

#include "Kestramond/editor/LayoutEditorSection.h"

#include <gtest/gtest.h>

#include <memory>

#include "Kestramond/windows/LayoutGlyph.h"
#include "Kestramond/windows/WindowGlyph.h"
#include "LayoutFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Containers.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using Placements = std::vector<LayoutPlacement>;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

// The host's side: the pill's placements as view state, copied out for the test at each
// evaluation.
struct LayoutEditorHost {
    Placements initial;
    std::shared_ptr<Placements> seen;
    LayoutEditorSection::AppPicker picker;
    ui::View body(ui::Context& ctx) const {
        auto list = ctx.state<Placements>("placements", initial);
        *seen = list.get();
        return ui::View(LayoutEditorSection{list.binding(), picker}).padding(16).frame(460,
                                                                                      std::nullopt,
                                                                                      ui::Alignment::top());
    }
};

class LayoutEditorSectionTest : public platform::testing::PlatformFixture {
protected:
    std::unique_ptr<ui::HostingView> host(Placements initial,
                                          LayoutEditorSection::AppPicker picker = nullptr) {
        auto made = std::make_unique<ui::HostingView>(
            ui::View(LayoutEditorHost{std::move(initial), seen_, std::move(picker)}));
        made->setFrame({0, 0, 492, 640});
        made->updateNow();
        return made;
    }
    static LayoutPlacement placement(std::string region, std::string kind, std::string value = {}) {
        return layoutPlacement(std::move(region), std::move(kind), std::move(value));
    }
    // "region kind value" of each placement now.
    std::vector<std::string> list() {
        std::vector<std::string> out;
        for (const auto& p : *seen_)
            out.push_back(p.region + " " + p.kind + (p.value.empty() ? "" : " " + p.value));
        return out;
    }
    // Chooses a row's menu item: the row's button by its label, then the item.
    static void choose(Probe& p, const std::string& button, const std::string& item, int row = 0) {
        p.findAll(text(button)).at(static_cast<std::size_t>(row)).press();
        p.find(tag("menu " + item)).press();
    }
    static bool lit(Probe& p, LayoutPreset preset) {
        const ui::RNode* n = &p.find(tag("preset " + LayoutPresets::rawValue(preset))).node();
        // The button's face: the fill behind its label.
        std::vector<const ui::RNode*> stack{n};
        while (!stack.empty()) {
            const ui::RNode* at = stack.back();
            stack.pop_back();
            if (at->kind == ui::NodeKind::shape && at->node->shapeStyle().color)
                return *at->node->shapeStyle().color == ui::Color::accent.opacity(0.22);
            for (const auto& c : at->children)
                if (c) stack.push_back(c.get());
        }
        return false;
    }

    std::shared_ptr<Placements> seen_ = std::make_shared<Placements>();
};

// This test verifies the empty list: the header and the six presets, none lit, no big glyph and
// no rows; choosing "Halves" gives its two empty regions.
TEST_F(LayoutEditorSectionTest, AnEmptyList) {
    auto h = host({});
    Probe p(*h);
    EXPECT_TRUE(p.exists(text("Layout")));
    for (LayoutPreset preset : LayoutPresets::allCases()) {
        EXPECT_TRUE(p.exists(text(LayoutPresets::title(preset))));
        EXPECT_FALSE(lit(p, preset));
    }
    EXPECT_EQ(p.findAll(platform::testing::type<LayoutGlyph>()).size(), 6u);
    EXPECT_FALSE(p.exists(text("Choose…")));
    p.find(tag("preset halves")).press();
    EXPECT_EQ(list(), (std::vector<std::string>{"left-half empty", "right-half empty"}));
    EXPECT_TRUE(lit(p, LayoutPreset::halves));
    EXPECT_EQ(p.findAll(text("Choose…")).size(), 2u);
}

// This test verifies presets applied over choices: they keep their position, not their region;
// every placement gets a fresh id; the lit preset follows the set of regions, order aside, and
// no preset is lit for a region too many.
TEST_F(LayoutEditorSectionTest, PresetsKeepChoicesByPosition) {
    const Placements start{placement("left-half", "app", "com.apple.TextEdit"),
                           placement("right-half", "empty"),
                           placement("top-half", "url", "example.com")};
    auto h = host(start);
    Probe p(*h);
    for (LayoutPreset preset : LayoutPresets::allCases()) EXPECT_FALSE(lit(p, preset));
    p.find(tag("preset quarters")).press();
    EXPECT_EQ(list(), (std::vector<std::string>{"top-left app com.apple.TextEdit",
                                                "top-right empty", "bottom-left url example.com",
                                                "bottom-right empty"}));
    for (const auto& made : *seen_)
        for (const auto& old : start) EXPECT_NE(made.id, old.id);
    EXPECT_TRUE(lit(p, LayoutPreset::quarters));
    EXPECT_EQ(LayoutEditorSection::currentPreset(
                  {placement("last-third", "empty"), placement("first-two-thirds", "app", "x")}),
              LayoutPreset::twoThirdsLeft);
    EXPECT_EQ(LayoutEditorSection::currentPreset({placement("left-half", "empty"),
                                                  placement("right-half", "empty"),
                                                  placement("top-half", "empty")}),
              std::nullopt);
    EXPECT_EQ(LayoutEditorSection::currentPreset({}), std::nullopt);
    // Thirds over halves: the right half's app goes to the centre third; the last is empty.
    EXPECT_EQ(LayoutEditorSection::applied(LayoutPreset::thirds,
                                           {placement("left-half", "app", "a"),
                                            placement("right-half", "app", "b")})[1]
                  .value,
              "b");
}

// This test verifies the rows' menus: "This window", "App…" through the host's picker (nothing
// without one), "Website…" trimmed of spaces (a blank or cancelled answer changes nothing),
// "Folder…" from the open panel, and "Leave empty"; each choice replaces the region's first
// placement under a fresh id.
TEST_F(LayoutEditorSectionTest, TheRowsMenus) {
    std::function<void(const std::string&, const std::string&)> pickerDone;
    auto h = host({placement("left-half", "empty"), placement("right-half", "empty")},
                  [&](auto done) { pickerDone = done; });
    Probe p(*h);
    const auto before = seen_->at(0).id;
    choose(p, "Choose…", "This window");
    EXPECT_EQ(list()[0], "left-half hovered");
    EXPECT_NE(seen_->at(0).id, before);
    EXPECT_TRUE(p.exists(text("This window")));

    choose(p, "Choose…", "App…");
    ASSERT_TRUE(pickerDone);
    pickerDone("com.apple.TextEdit", "TextEdit");
    h->updateNow();
    EXPECT_EQ(list()[1], "right-half app com.apple.TextEdit");

    desktop().queueAlertText("  example.com\t");
    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    choose(p, "Change", "Website…");
    EXPECT_EQ(list()[0], "left-half url example.com");
    const auto alert = journal().effects<platform::sim::AlertShown>().back();
    EXPECT_EQ(alert.messageText, "Website");
    EXPECT_EQ(alert.informativeText, "Which page opens in this region?");
    EXPECT_EQ(alert.buttons, (std::vector<std::string>{"Set", "Cancel"}));
    desktop().queueAlertText("   ");
    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    choose(p, "Change", "Website…");
    desktop().queueAlertText("other.org");
    choose(p, "Change", "Website…");  // cancelled: the last button
    EXPECT_EQ(list()[0], "left-half url example.com");

    const auto folder = home() / "Projects";
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{folder});
    choose(p, "Change", "Folder…");
    EXPECT_EQ(list()[0], "left-half file " + folder.string());
    EXPECT_TRUE(p.exists(text("Projects")));
    choose(p, "Change", "Folder…");  // cancelled
    EXPECT_EQ(list()[0], "left-half file " + folder.string());

    choose(p, "Change", "Leave empty", 1);
    EXPECT_EQ(list()[1], "right-half empty");

    // Without a picker, "App…" does nothing.
    auto plain = host({placement("left-half", "empty")});
    Probe q(*plain);
    choose(q, "Choose…", "App…");
    EXPECT_EQ(list(), std::vector<std::string>{"left-half empty"});
}

// This test verifies rows of regions without a place: the command's label, or the raw region
// when it names no command; neither draws a tile in the big glyph.
TEST_F(LayoutEditorSectionTest, RegionsWithoutAPlace) {
    auto h = host({placement("maximize-height", "hovered"), placement("somewhere", "empty"),
                   placement("left-half", "url", "https://example.com")});
    Probe p(*h);
    EXPECT_TRUE(p.exists(text("Maximize Height")));
    EXPECT_TRUE(p.exists(text("somewhere")));
    EXPECT_TRUE(p.exists(text("https://example.com")));  // the row shows the address as written
    EXPECT_TRUE(p.exists(text("example.com")));          // the tile without its scheme
    // The big glyph comes after the six of the presets.
    const auto glyphs = p.findAll(platform::testing::type<LayoutGlyph>());
    ASSERT_EQ(glyphs.size(), 7u);
    EXPECT_FALSE(glyphs[6].contains(tag("tile 0")));
    EXPECT_FALSE(glyphs[6].contains(tag("tile 1")));
    EXPECT_TRUE(glyphs[6].contains(tag("tile 2")));
}

// This test writes the pictures: every window command's glyph, the six presets and a labelled
// layout; and the section with a layout of four regions.
TEST_F(LayoutEditorSectionTest, Pictures) {
    std::vector<ui::View> commands;
    for (WindowCommand command : WindowCommands::allCases())
        commands.push_back(ui::VStack({ui::View(WindowGlyph{command}).frame(40, 30),
                                       ui::Text(WindowCommands::rawValue(command))
                                           .font(platform::drawing::Font::system(8))
                                           .lineLimit(1)},
                                      3)
                               .frame(84, 48));
    std::vector<ui::View> presets;
    for (LayoutPreset preset : LayoutPresets::allCases())
        presets.push_back(ui::View(LayoutGlyph{LayoutPresets::emptyPlacements(preset), false})
                              .frame(60, 40));
    const Placements layout{placement("first-third", "app", "com.apple.TextEdit"),
                            placement("center-third", "url", "https://example.com/docs"),
                            placement("top-right-sixth", "hovered"),
                            placement("bottom-right-sixth", "empty")};
    std::vector<ui::GridItem> columns(8, ui::GridItem::fixed(84, 4));
    ui::HostingView glyphs(
        ui::VStack({ui::LazyVGrid(columns, static_cast<int>(commands.size()),
                                  [&](int i) { return commands[static_cast<std::size_t>(i)]; }, 4),
                    ui::HStack(presets, 12),
                    ui::View(LayoutGlyph{layout, true}).frame(240, 160)},
                   16)
            .padding(16)
            .foreground(ui::Color::primary)
            .background(ui::ColorView(ui::Color::windowBackground)));
    glyphs.setFrame({0, 0, 740, 560});
    EXPECT_TRUE(std::filesystem::exists(
        platform::testing::snapshotPng(glyphs, "glyphs", 2, "windows")));

    auto section = host({placement("top-left", "app", "com.apple.TextEdit"),
                         placement("top-right", "url", "example.com"),
                         placement("bottom-left", "file", "/Users/robin/Projects"),
                         placement("bottom-right", "empty")});
    section->setFrame({0, 0, 492, section->fittingSize().height});
    EXPECT_TRUE(std::filesystem::exists(
        platform::testing::snapshotPng(*section, "layout_section", 2, "windows")));
}

}  // namespace
}  // namespace kestramond
