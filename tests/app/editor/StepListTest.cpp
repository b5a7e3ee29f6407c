// The step list: drop slots and row offsets while a row is dragged, the drop's two writes, adding
// and removing steps, the condition button with its popover and help, and pictures of the list
// mid-drag and of its row kinds.

#include <gtest/gtest.h>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/editor/StepList.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Rect;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;
using Drag = StepList::Drag;

SliceConfig listStep(const std::string& kind, const std::string& value = "") {
    SliceConfig s = SliceConfig::blank(Uuid::random());
    s.actionType = kind;
    if (kind == "hotkey")
        s.hotkey = value;
    else if (kind == "launch")
        s.bundleId = value;
    else if (!value.empty())
        s.script = value;
    return s;
}

// Four rows 40 points high, 6 apart.
struct FourRows {
    std::vector<SliceConfig> steps{listStep("paste", "a"), listStep("paste", "b"),
                                   listStep("paste", "c"), listStep("paste", "d")};
    StepList::Frames frames;
    FourRows() {
        for (std::size_t i = 0; i < steps.size(); ++i)
            frames[steps[i].id] = Rect{0, 46.0 * static_cast<double>(i), 300, 40};
    }
    Drag drag(int from, double dy) const {
        Drag d{steps[static_cast<std::size_t>(from)].id, from, dy, from};
        d.to = StepList::dropSlot(d, steps, frames);
        return d;
    }
};

// This test verifies the drop slot: rows count only when their middle lies strictly above the
// moved middle, so going down a neighbour's middle is not yet passed and going up it already is;
// a row without a frame never counts; a dragged row without a frame stays where it began.
TEST(StepListRules, DropSlots) {
    const FourRows rows;
    struct Case {
        const char* what;
        int from;
        double dy;
        int slot;
    };
    const Case cases[] = {
        {"second, not moved", 1, 0, 1},
        {"second, at the third's middle", 1, 46, 1},
        {"second, past the third's middle", 1, 47, 2},
        {"second, past the last's middle", 1, 93, 3},
        {"last, at the first's middle", 3, -138, 0},
        {"last, short of the first's middle", 3, -137, 1},
        {"first, up beyond the list", 0, -200, 0},
        {"single row's own slot", 0, 10, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(rows.drag(c.from, c.dy).to, c.slot) << c.what;

    StepList::Frames partial = rows.frames;
    partial.erase(rows.steps[0].id);
    Drag d{rows.steps[3].id, 3, -138, 3};
    EXPECT_EQ(StepList::dropSlot(d, rows.steps, partial), 0) << "the unframed first row";
    d.dy = -91;
    EXPECT_EQ(StepList::dropSlot(d, rows.steps, partial), 1);
    partial.erase(rows.steps[3].id);
    EXPECT_EQ(StepList::dropSlot(d, rows.steps, partial), 3) << "no frame: stays";
}

// This test verifies the offsets: the dragged row follows the pointer, rows passed going down
// move up by a row and the spacing, rows passed going up move down by as much, others stay.
TEST(StepListRules, OffsetsMakeRoom) {
    const FourRows rows;
    const auto offsets = [&](const std::optional<Drag>& d) {
        std::vector<double> out;
        for (const SliceConfig& s : rows.steps)
            out.push_back(StepList::offset(s.id, d, rows.steps, rows.frames));
        return out;
    };
    EXPECT_EQ(offsets(std::nullopt), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(offsets(rows.drag(1, 50)), (std::vector<double>{0, 50, -46, 0}));
    EXPECT_EQ(offsets(rows.drag(3, -140)), (std::vector<double>{46, 46, 46, -140}));
    EXPECT_EQ(offsets(rows.drag(2, -10)), (std::vector<double>{0, 0, -10, 0}));
}

// This test verifies the drop: two writes (remove, then insert) when the slot moved, none
// otherwise; in the sheet's "Actions" rows, a step dropped on top becomes the pill's own action.
TEST(StepListRules, DropWritesTwice) {
    FourRows rows;
    std::vector<std::vector<SliceConfig>> writes;
    std::vector<SliceConfig> list = rows.steps;
    const ui::Binding<std::vector<SliceConfig>> bound(
        [&] { return list; },
        [&](std::vector<SliceConfig> v) {
            writes.push_back(v);
            list = std::move(v);
        });
    StepList::drop(rows.drag(1, 47), bound);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].size(), 3u);
    const auto labels = [](const std::vector<SliceConfig>& v) {
        std::string out;
        for (const auto& s : v) out += s.script.value_or("?");
        return out;
    };
    EXPECT_EQ(labels(list), "acbd");
    writes.clear();
    StepList::drop(rows.drag(2, 10), bound);
    EXPECT_TRUE(writes.empty());

    AddShortcutSheet sheet;
    AddShortcutSheet::EditState st = sheet.initialState();
    st.started = true;
    st.actionType = "paste";
    st.script = "first";
    st.thenSteps = {listStep("typeText", "second")};
    const ui::Binding<std::vector<SliceConfig>> actions(
        [&] { return sheet.actionRows(st); },
        [&](std::vector<SliceConfig> v) { sheet.setActionRows(std::move(v), st); });
    const auto rowsNow = sheet.actionRows(st);
    ASSERT_EQ(rowsNow.size(), 2u);
    StepList::drop(Drag{rowsNow[1].id, 1, -50, 0}, actions);
    EXPECT_EQ(st.actionType, "typeText");
    EXPECT_EQ(st.script, "second");
    ASSERT_EQ(st.thenSteps.size(), 1u);
    EXPECT_EQ(st.thenSteps[0].actionType, "paste");
    EXPECT_EQ(st.thenSteps[0].script, "first");
}

TEST(StepListRules, ConditionHelp) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, "Runs always — click to add a condition"},
        {"", "Runs always — click to add a condition"},
        {"sometimes", "Runs always — click to add a condition"},
        {"front:com.example.nothere",
         "Runs only while " + AppName::display("com.example.nothere") + " is in front"},
        {"notfront:com.example.nothere",
         "Runs only while " + AppName::display("com.example.nothere") + " is NOT in front"},
    };
    for (const auto& [condition, help] : cases)
        EXPECT_EQ(StepList::conditionHelp(condition), help) << condition.value_or("(none)");
}

class StepListTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        desktop().installedApps["com.example.notes"] = {0, "com.example.notes", "Notes",
                                                        "/Applications/Notes.app", ""};
    }
    void host(std::vector<SliceConfig> initial, double width = 520, double height = 420) {
        steps = std::move(initial);
        writes = 0;
        StepList list;
        list.steps = ui::Binding<std::vector<SliceConfig>>(
            [this] { return steps; },
            [this](std::vector<SliceConfig> v) {
                ++writes;
                steps = std::move(v);
            });
        list.editingID = std::nullopt;
        list.openEditor = [this](std::optional<SliceConfig> s) { opened.push_back(s); };
        host_ = std::make_unique<ui::HostingView>(
            ui::View(list)
                .padding(12)
                .frame(width, height, ui::Alignment::topLeading())
                .background(ui::ColorView(ui::Color::windowBackground)));
        host_->setFrame({0, 0, width, height});
        host_->updateNow();
        host_->updateNow();  // the rows' frames arrive after the first layout
        probe_.emplace(*host_);
    }
    Probe& probe() {
        host_->updateNow();
        return *probe_;
    }
    std::vector<platform::testing::Found> grips() { return probe().findAll(tag("grip")); }
    std::string order() const {
        std::string out;
        for (const auto& s : steps) out += s.script.value_or(s.hotkey.empty() ? "?" : s.hotkey);
        return out;
    }

    std::vector<SliceConfig> steps;
    int writes = 0;
    std::vector<std::optional<SliceConfig>> opened;
    std::unique_ptr<ui::HostingView> host_;
    std::optional<Probe> probe_;
};

// This test verifies dragging through the grips: the second of four rows dragged past the third's
// middle lands after it; the last dragged above the first's middle becomes first; a single row
// always falls back in place without a write.
TEST_F(StepListTest, DraggingTheGripReorders) {
    host({listStep("paste", "a"), listStep("paste", "b"), listStep("paste", "c"),
          listStep("paste", "d")});
    auto all = grips();
    ASSERT_EQ(all.size(), 4u);
    const double pitch = all[1].center().y - all[0].center().y;
    all[1].drag(0, pitch + 2);
    EXPECT_EQ(order(), "acbd");
    EXPECT_EQ(writes, 2);

    all = grips();
    all[3].drag(0, -3 * pitch);
    EXPECT_EQ(order(), "dacb");

    all = grips();
    all[2].drag(0, 4);  // not past any middle
    EXPECT_EQ(order(), "dacb");
    EXPECT_EQ(writes, 4);

    host({listStep("paste", "only")});
    grips()[0].drag(0, 80);
    EXPECT_EQ(writes, 0);
}

// This test verifies the rows while a drag is held: the dragged row is raised and follows the
// pointer, the row it passed springs up by a row and the spacing; and writes the picture.
TEST_F(StepListTest, MidDragPicture) {
    host({listStep("paste", "Hello"), listStep("hotkey", "cmd+c"), listStep("wait", "500"),
          listStep("launch", "com.example.notes")});
    platform::testing::snapshotPng(*host_, "step-list-rows", 2, "editor");
    auto all = grips();
    const double pitch = all[1].center().y - all[0].center().y;
    const platform::Point from = all[1].center();
    host_->pointerDown(from);
    for (int i = 1; i <= 4; ++i) host_->pointerDragged({from.x, from.y + (pitch + 10) * i / 4});
    advance(1.0);
    auto& p = probe();
    const auto rows = p.findAll(platform::testing::Selector{
        [](const ui::RNode& n) { return n.node && n.node->kind == ui::NodeKind::tag &&
                                        n.node->text.starts_with("step:"); },
        "step rows"});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NEAR(rows[1].presented().offset.y, pitch + 10, 1e-6);
    EXPECT_DOUBLE_EQ(rows[1].presented().scaleX, 1.02);
    EXPECT_NEAR(rows[2].presented().offset.y, -pitch, 1e-6);
    EXPECT_DOUBLE_EQ(rows[0].presented().offset.y, 0);
    platform::testing::snapshotPng(*host_, "step-list-mid-drag", 2, "editor");
    host_->pointerUp({from.x, from.y + pitch + 10});
    advance(1.0);
    EXPECT_EQ(order(), "Hello500cmd+c?") << "the key press moved below the wait";
    EXPECT_EQ(steps[1].actionType, "wait");
    EXPECT_EQ(steps[2].actionType, "hotkey");
}

// This test verifies the add row and the remove button: new steps go to the end, a wait starts
// at "500" and the others empty; "More actions…" asks for a new step's editor; a remove takes
// every step with that id.
TEST_F(StepListTest, AddAndRemove) {
    host({});
    auto& p = probe();
    EXPECT_FALSE(p.exists(tag("stepRows")));
    EXPECT_EQ(p.findAll(tag("grip")).size(), 0u);
    p.find(tag("add:wait")).press();
    probe().find(tag("add:paste")).press();
    probe().find(tag("add:hotkey")).press();
    probe().find(tag("add:launch")).press();
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].actionType, "wait");
    EXPECT_EQ(steps[0].script, "500");
    EXPECT_EQ(steps[1].actionType, "paste");
    EXPECT_EQ(steps[1].script.value_or(""), "");
    EXPECT_EQ(steps[2].hotkey, "");
    EXPECT_EQ(steps[3].bundleId.value_or(""), "");
    for (const auto& s : steps) EXPECT_EQ(s.label, "");
    probe().find(tag("moreActions")).press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0]);

    SliceConfig twice = listStep("paste", "x");
    host({twice, listStep("paste", "y"), twice});
    probe().findAll(tag("removeStep"))[0].press();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].script, "y");
}

// This test verifies the condition popover: "NOT in front" with an app chosen in the open panel
// stores "notfront:" and its id, fills the symbol and names the app in the help; a cancelled
// panel keeps the condition but closes; "Always" clears it.
TEST_F(StepListTest, ConditionPopoverRoundTrip) {
    host({listStep("paste", "a")});
    Probe* p = &probe();
    EXPECT_TRUE(p->exists(platform::testing::symbol("questionmark.diamond")));
    p->find(tag("condition")).press();
    ASSERT_TRUE(probe().exists(text("Run this step…")));
    desktop().queueFilePanelAnswer(
        std::vector<std::filesystem::path>{"/Applications/Notes.app"});
    probe().find(tag("conditionNotFront")).press();
    EXPECT_EQ(steps[0].stepCondition, "notfront:com.example.notes");
    p = &probe();
    EXPECT_FALSE(p->exists(text("Run this step…")));
    EXPECT_TRUE(p->exists(platform::testing::symbol("questionmark.diamond.fill")));
    EXPECT_EQ(StepList::conditionHelp(steps[0].stepCondition),
              "Runs only while Notes is NOT in front");

    p->find(tag("condition")).press();
    probe().find(tag("conditionFront")).press();  // no answer queued: the panel is cancelled
    EXPECT_EQ(steps[0].stepCondition, "notfront:com.example.notes");
    EXPECT_FALSE(probe().exists(text("Run this step…")));

    probe().find(tag("condition")).press();
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/tmp/readme.txt"});
    probe().find(tag("conditionFront")).press();
    EXPECT_EQ(steps[0].stepCondition, "notfront:com.example.notes") << "not an app";

    probe().find(tag("condition")).press();
    probe().find(tag("conditionAlways")).press();
    EXPECT_FALSE(steps[0].stepCondition);
    EXPECT_TRUE(probe().exists(platform::testing::symbol("questionmark.diamond")));
}

}  // namespace
}  // namespace kestramond::testing
