// The emoji picker: its sections, the pasted emoji and the button that uses it, choosing from the
// grid inside a popover (which closes), the highlighted choice, and the Character Viewer.

#include <gtest/gtest.h>

#include "Kestramond/editor/EmojiPicker.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

// This test verifies the sections: eight of them, 213 entries, 30 with the emoji presentation
// selector; plain text does not filter; a field starting with an emoji (after blanks) shows one
// "Pasted" section holding its first character, a skin-tone or flag sequence whole; an ASCII
// digit is no emoji start, a non-ASCII symbol with the property is.
TEST(EmojiPickerRules, SectionsAndPastedText) {
    const auto& sections = EmojiPicker::sections();
    ASSERT_EQ(sections.size(), 8u);
    std::size_t entries = 0, selectors = 0;
    for (const auto& s : sections)
        for (const auto& e : s.emoji) {
            ++entries;
            selectors += e.ends_with("\uFE0F");
        }
    EXPECT_EQ(entries, 213u);
    EXPECT_EQ(selectors, 30u);
    EXPECT_EQ(sections.front().title, "Work");
    EXPECT_EQ(sections.back().title, "Faces");

    EXPECT_EQ(EmojiPicker::filtered("hello").size(), 8u);
    EXPECT_EQ(EmojiPicker::filtered("").size(), 8u);
    const std::pair<const char*, const char*> pasted[] = {
        {"🚀 rocket", "🚀"}, {" \t👍🏽👍", "👍🏽"}, {"🇫🇷!", "🇫🇷"}, {"©", "©"}};
    for (const auto& [typed, first] : pasted) {
        const auto shown = EmojiPicker::filtered(typed);
        ASSERT_EQ(shown.size(), 1u) << typed;
        EXPECT_EQ(shown[0].title, "Pasted");
        EXPECT_EQ(shown[0].emoji, std::vector<std::string>{first});
    }
    EXPECT_FALSE(EmojiPicker::startsWithEmoji("1"));
    EXPECT_FALSE(EmojiPicker::startsWithEmoji("#"));
    EXPECT_FALSE(EmojiPicker::startsWithEmoji("é"));
    EXPECT_TRUE(EmojiPicker::startsWithEmoji("⭐"));
}

class EmojiPickerTest : public platform::testing::PlatformFixture {
protected:
    // The picker in a popover over a button, as a host would present it.
    void host() {
        const ui::Binding<std::string> chosen([this] { return selection; },
                                              [this](std::string v) { selection = std::move(v); });
        const ui::Binding<bool> shown([this] { return open; }, [this](bool v) { open = v; });
        host_ = std::make_unique<ui::HostingView>(
            ui::Button("Emoji", [this] { open = true; })
                .popover(
                    shown, [chosen] { return ui::View(EmojiPicker{chosen}); }, ui::Edge::bottom)
                .padding(platform::EdgeInsets{8, 8, 420, 340})
                .background(ui::ColorView(ui::Color::windowBackground)));
        host_->setFrame({0, 0, 420, 460});
        host_->updateNow();
    }
    Probe probe() {
        host_->setNeedsUpdate();
        host_->updateNow();
        return Probe(*host_);
    }
    std::string selection;
    bool open = true;
    std::unique_ptr<ui::HostingView> host_;
};

// This test verifies choosing: a cell sets the selection and closes the popover; the selection
// is highlighted in every section that holds it; Return in the field picks a pasted emoji, and
// the "Use this emoji" button shows only while the untrimmed text starts with one.
TEST_F(EmojiPickerTest, ChoosingClosesThePopover) {
    selection = "📍";
    host();
    const platform::testing::Selector highlight{
        [](const ui::RNode& n) {
            return n.node && n.node->kind == ui::NodeKind::shape &&
                   n.node->shapeStyle().color == ui::Color::accent.opacity(0.25);
        },
        "highlight"};
    EXPECT_EQ(probe().findAll(highlight).size(), 1u) << "in Work";
    platform::testing::snapshotPng(*host_, "emoji", 2, "editor");
    const platform::Point inList = probe().find(tag("emoji:📁")).center();
    host_->scrollWheel(inList, 0, -420);
    EXPECT_TRUE(probe().exists(text("Navigation")));
    EXPECT_EQ(probe().findAll(highlight).size(), 1u) << "and in Navigation";

    probe().find(tag("emoji:📁")).press();
    EXPECT_EQ(selection, "📁");
    EXPECT_FALSE(open);

    open = true;
    host();
    probe().find(tag("emojiField")).type(" 🚀");
    EXPECT_FALSE(probe().exists(tag("useEmoji"))) << "the untrimmed text starts with a blank";
    EXPECT_TRUE(probe().exists(text("Pasted")));
    host_->keyDown({ui::keys::returnKey, {}, 0});
    EXPECT_EQ(selection, "🚀");
    EXPECT_FALSE(open);

    open = true;
    host();
    probe().find(tag("emojiField")).type("🎉 party");
    probe().find(tag("useEmoji")).press();
    EXPECT_EQ(selection, "🎉");
}

// This test verifies the Character Viewer button: it opens the system's character palette.
TEST_F(EmojiPickerTest, TheCharacterViewer) {
    host();
    probe().find(tag("characterViewer")).press();
    EXPECT_EQ(journal().effects<platform::sim::CharacterViewerOpened>().size(), 1u);
    EXPECT_TRUE(open) << "the picker stays";
}

}  // namespace
}  // namespace kestramond::testing
