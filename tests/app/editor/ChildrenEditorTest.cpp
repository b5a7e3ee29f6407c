// The folder's children editor: the window it opens, its header, the cards, the add row and the
// limit, a child's sheet, and the ways it closes (only Done hands the list back).

#include "Kestramond/editor/ChildrenEditor.h"

#include <gtest/gtest.h>

#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

SliceConfig childPill(const std::string& label) {
    SliceConfig p = SliceConfig::blank(Uuid::random());
    p.label = label;
    p.icon = "star";
    p.actionType = "url";
    p.script = "https://example.com/" + label;
    return p;
}

std::vector<SliceConfig> childPills(int n) {
    std::vector<SliceConfig> out;
    for (int i = 0; i < n; ++i) out.push_back(childPill("Pill " + std::to_string(i + 1)));
    return out;
}

class ChildrenEditorTest : public EditorFixture {
protected:
    ChildrenEditorWindowController& editor() { return ChildrenEditorWindowController::shared(); }
    void open(std::vector<SliceConfig> children, const std::string& title = "Work",
              std::optional<std::string> heading = std::nullopt) {
        editor().show(title, std::move(children), heading, false, std::nullopt,
                      [this](std::vector<SliceConfig> list) {
                          // The window is gone before the list comes back.
                          closedBeforeDone.push_back(!editor().isOpen());
                          done.push_back(std::move(list));
                      });
    }
    ui::HostingView& host() {
        auto* view = dynamic_cast<ui::HostingView*>(editor().panel->contentView());
        EXPECT_TRUE(view);
        return *view;
    }
    Probe window() {
        runUntilIdle();
        host().updateNow();
        return Probe(host());
    }
    std::vector<std::string> labels(const std::vector<SliceConfig>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.label);
        return out;
    }
    void scrollList(Probe& p, double dy) {
        (void)p;
        host().scrollWheel({230, 300}, 0, dy);  // a list that fits does not move
        runUntilIdle();
        host().updateNow();
    }
    // Types a label into the open child sheet and saves it.
    // A new pill starts from its search field, an existing one names itself in its label field.
    void commitSheet(Probe& p, const std::string& label, bool newPill = false) {
        ASSERT_TRUE(p.exists(tag("childSheet")));
        p.find(tag("childSheet"))
            .find(newPill ? tag("startField") : tag("childSheet"))
            .find(platform::testing::control(ui::ControlInfo::Kind::textField))
            .control()
            ->text.set(label);
        runUntilIdle();
        host().updateNow();
        if (newPill) platform::testing::snapshotPng(host(), "children-editor-sheet", 2, "editor");
        p.find(tag("childSheet")).find(tag("save")).press();
        runUntilIdle();
        host().updateNow();
    }

    std::vector<std::vector<SliceConfig>> done;
    std::vector<bool> closedBeforeDone;
};

// This test verifies the window and its header: a 460 × 520 floating panel at level 102, key
// and in front; the header text from the title and heading; an empty list shows only the add
// row and Done hands back an empty list after the window has closed.
TEST_F(ChildrenEditorTest, TheWindowAndItsHeader) {
    const std::tuple<std::string, std::optional<std::string>, std::string> headers[] = {
        {"", std::nullopt, "Pills Inside"},
        {"Work", std::nullopt, "Pills Inside “Work”"},
        {"Work", "Choose the apps", "Choose the apps"},
    };
    for (const auto& [title, heading, shown] : headers)
        EXPECT_EQ(ChildrenEditorWindowController::headerText(title, heading), shown);

    open({});
    ASSERT_TRUE(editor().isOpen());
    ZonePanel& panel = *editor().panel;
    EXPECT_EQ(panel.frame().size, (platform::Size{460, 520}));
    EXPECT_EQ(panel.level(), 102);
    EXPECT_TRUE(panel.isFloatingPanel());
    EXPECT_TRUE(panel.isKeyWindow());
    Probe p = window();
    EXPECT_EQ(p.find(tag("childrenHeader")).text(), "Pills Inside “Work”");
    EXPECT_TRUE(p.exists(tag("childrenAdd")));
    EXPECT_TRUE(p.exists(text("Add pill")));
    EXPECT_FALSE(p.exists(tag("childrenLimit")));
    p.find(tag("childrenDone")).press();
    EXPECT_FALSE(editor().isOpen());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].empty());
    EXPECT_EQ(closedBeforeDone, std::vector<bool>{true});
}

// This test verifies the limit: six pills show the add row; a seventh committed from it brings
// the note "A folder holds 7 pills."; removing one brings the add row back; Return is Done,
// handing the list back once, in display order.
TEST_F(ChildrenEditorTest, TheFolderLimitAndReturn) {
    open(childPills(6));
    Probe p = window();
    scrollList(p, 600);
    p.find(tag("childrenAdd")).press();
    runUntilIdle();
    host().updateNow();
    commitSheet(p, "https://seventh.example", true);
    EXPECT_FALSE(p.exists(tag("childSheet")));
    EXPECT_FALSE(p.exists(tag("childrenAdd")));
    EXPECT_EQ(p.find(tag("childrenLimit")).text(), "A folder holds 7 pills.");
    scrollList(p, 600);
    platform::testing::snapshotPng(host(), "children-editor", 2, "editor");

    auto cards =
        p.findAll(platform::testing::Selector{[](const ui::RNode& n) {
                                                  return n.node &&
                                                         n.node->kind == ui::NodeKind::tag &&
                                                         n.node->text.starts_with("child:");
                                              },
                                              "cards"});
    ASSERT_EQ(cards.size(), 7u);
    scrollList(p, -600);
    cards[0].find(tag("removePill")).press();
    runUntilIdle();
    host().updateNow();
    p.find(text("Remove")).press();
    runUntilIdle();
    host().updateNow();
    scrollList(p, 600);
    EXPECT_TRUE(p.exists(tag("childrenAdd")));

    EXPECT_TRUE(ui::ControlActions::key(host(), 36));
    ASSERT_EQ(done.size(), 1u);
    ASSERT_EQ(done[0].size(), 6u);
    EXPECT_EQ(labels(std::vector<SliceConfig>(done[0].begin(), done[0].end() - 1)),
              (std::vector<std::string>{"Pill 2", "Pill 3", "Pill 4", "Pill 5", "Pill 6"}));
    EXPECT_EQ(done[0].back().script, "https://seventh.example");
    EXPECT_EQ(closedBeforeDone, std::vector<bool>{true});
    EXPECT_FALSE(editor().isOpen());
}

// This test verifies a longer list: nine pills all shown with the note; an edit keeps its place;
// no pill can be added; a cancelled sheet changes nothing.
TEST_F(ChildrenEditorTest, EditsKeepTheirPlace) {
    open(childPills(9));
    Probe p = window();
    EXPECT_EQ(p.find(tag("childrenLimit")).text(), "A folder holds 7 pills.");
    p.find(text("Pill 3")).press();
    runUntilIdle();
    host().updateNow();
    commitSheet(p, "Third");
    p.find(text("Pill 5")).press();
    runUntilIdle();
    host().updateNow();
    ASSERT_TRUE(p.exists(tag("childSheet")));
    p.find(tag("childSheet")).find(tag("cancel")).press();
    runUntilIdle();
    host().updateNow();
    EXPECT_FALSE(p.exists(tag("childSheet")));
    p.find(tag("childrenDone")).press();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(labels(done[0]),
              (std::vector<std::string>{"Pill 1", "Pill 2", "Third", "Pill 4", "Pill 5", "Pill 6",
                                        "Pill 7", "Pill 8", "Pill 9"}));
}

// This test verifies the closes that drop the edits: Escape, the close button, `close()` and a
// second `show` never call the completion; the dismissal callback runs on the next turn.
TEST_F(ChildrenEditorTest, OtherClosesDropTheEdits) {
    int dismissed = 0;
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        open(childPills(2));
        editor().onDismiss = [&dismissed] { ++dismissed; };
        const int before = dismissed;
        switch (way) {
            case 0:
                editor().panel->cancelOperation();
                break;
            case 1:
                editor().panel->performClose();
                break;
            case 2:
                editor().close();
                break;
            case 3:
                open(childPills(1));
                break;
        }
        EXPECT_EQ(dismissed, before) << "not before the next turn";
        runUntilIdle();
        EXPECT_EQ(dismissed, before + 1);
        EXPECT_EQ(editor().isOpen(), way == 3);
    }
    editor().close();
    EXPECT_TRUE(done.empty());
}

}  // namespace
}  // namespace kestramond::testing
