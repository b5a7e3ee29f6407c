// The step value editor: the control per kind, the script binding that never stores empty text,
// the app button, the pill button and its picker over the live configuration, and pictures of the
// row kinds and the picker.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/StepList.h"
#include "Kestramond/editor/StepValueEditor.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/editor/EditorFixture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

class StepValueEditorTest : public EditorFixture {
protected:
    void setUniversal(std::vector<SliceConfig> pills) {
        RadialConfig copy = ConfigManager::shared().config();
        copy.menus["universal"].layers.at(0).slices = std::move(pills);
        ConfigManager::shared().save(copy);
        runUntilIdle();
    }
    void host(SliceConfig s, std::optional<Uuid> editing = std::nullopt) {
        step = std::move(s);
        StepValueEditor editor;
        editor.step = ui::Binding<SliceConfig>([this] { return step; },
                                               [this](SliceConfig v) { step = std::move(v); });
        editor.editingID = editing;
        editor.openEditor = [this](std::optional<SliceConfig> s) { opened.push_back(s); };
        host_ = std::make_unique<ui::HostingView>(
            ui::View(editor)
                .padding(platform::EdgeInsets{12, 12, 340, 12})
                .frame(420, 420, ui::Alignment::topLeading())
                .background(ui::ColorView(ui::Color::windowBackground)));
        host_->setFrame({0, 0, 420, 420});
        host_->updateNow();
        probe_.emplace(*host_);
    }
    Probe& probe() {
        host_->updateNow();
        return *probe_;
    }
    std::vector<std::string> pickable() {
        std::vector<std::string> labels;
        for (auto& found : probe().findAll(platform::testing::Selector{
                 [](const ui::RNode& n) {
                     return n.node && n.node->kind == ui::NodeKind::tag &&
                            n.node->text.starts_with("pick:");
                 },
                 "picker rows"}))
            labels.push_back(found.find(platform::testing::control(ui::ControlInfo::Kind::button))
                                 .text());
        return labels;
    }

    SliceConfig step;
    std::vector<std::optional<SliceConfig>> opened;
    std::unique_ptr<ui::HostingView> host_;
    std::optional<Probe> probe_;
};

// This test verifies the control per kind: the key recorder for a key press and for a missing,
// empty or unknown kind; text fields for paste and type; the app, wait and pill controls; a
// summary that opens the full editor on the step itself for every other kind.
TEST_F(StepValueEditorTest, ControlPerKind) {
    struct Case {
        std::optional<std::string> kind;
        const char* control;
    };
    const Case cases[] = {
        {"hotkey", "stepRecorder"},   {std::nullopt, "stepRecorder"}, {"", "stepRecorder"},
        {"jump", "stepRecorder"},     {"paste", "stepText"},          {"typeText", "stepText"},
        {"launch", "appButton"},      {"wait", "waitField"},          {"runPill", "pillButton"},
        {"url", "summaryButton"},     {"shell", "summaryButton"},
    };
    for (const Case& c : cases) {
        SliceConfig s = SliceConfig::blank(Uuid::random());
        s.actionType = c.kind;
        host(s);
        EXPECT_TRUE(probe().exists(tag(c.control))) << c.kind.value_or("(none)");
    }
    host(formPill("url", "https://a.example", ""));
    probe().find(tag("summaryButton")).press();
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0]);
    EXPECT_EQ(opened[0]->id, step.id);
}

// This test verifies the script binding: empty text stores no script, spaces are kept as typed.
TEST_F(StepValueEditorTest, ScriptBindingNeverStoresEmptyText) {
    SliceConfig s = formPill("wait", "500", "");
    const ui::Binding<SliceConfig> bound([&] { return s; }, [&](SliceConfig v) { s = v; });
    const auto text = StepValueEditor::script(bound);
    EXPECT_EQ(text.get(), "500");
    text.set("");
    EXPECT_FALSE(s.script);
    EXPECT_EQ(text.get(), "");
    text.set("  ");
    EXPECT_EQ(s.script, "  ");
}

// This test verifies the app button: it shows "Choose app…" until an installed app is set, and a
// pick in the open panel replaces only the bundle id.
TEST_F(StepValueEditorTest, AppButtonPicksAnApp) {
    SliceConfig s = formPill("launch", "", "Mine");
    s.bundleId = "com.example.gone";
    host(s);
    EXPECT_TRUE(probe().exists(text("Choose app…")));
    desktop().queueFilePanelAnswer(std::vector<std::filesystem::path>{"/Applications/Notes.app"});
    probe().find(tag("appButton")).press();
    EXPECT_EQ(step.bundleId, "com.example.notes");
    EXPECT_EQ(step.label, "Mine");
    host(step);  // the owner rebuilds the editor around the written step
    EXPECT_TRUE(probe().exists(text("Notes")));
    probe().find(tag("appButton")).press();  // cancelled
    EXPECT_EQ(step.bundleId, "com.example.notes");
}

// This test verifies the pill picker: folders are never offered but their children and first
// alternatives are; the chosen pill (compared as upper-case text) and the pill under edit are left
// out; a pick stores the id in upper case and closes the picker.
TEST_F(StepValueEditorTest, PillPickerOffersLivePills) {
    SliceConfig a = formPill("url", "https://a.example", "Alpha");
    SliceConfig b = formPill("shell", "ls", "");
    SliceConfig inner = formPill("paste", "hi", "Inner");
    SliceConfig folder = formPill("submenu", "", "Folder");
    folder.children = std::vector<SliceConfig>{inner};
    SliceConfig alt = formPill("system", "mute", "Alt");
    a.setAltAction(alt);
    SliceConfig self = formPill("hotkey", "", "Self");
    setUniversal({a, b, folder, self});

    host(formPill("runPill", a.id.toString(), ""), self.id);
    EXPECT_TRUE(probe().exists(text("Alpha")));
    probe().find(tag("pillButton")).press();
    ASSERT_TRUE(probe().exists(tag("pillPicker")));
    EXPECT_EQ(pickable(), (std::vector<std::string>{"Alt", "(unnamed)", "Inner"}));
    platform::testing::snapshotPng(*host_, "pill-picker", 2, "editor");
    probe().find(tag("pick:" + inner.id.toString())).press();
    EXPECT_EQ(step.script, inner.id.toString());
    EXPECT_FALSE(probe().exists(tag("pillPicker")));
    EXPECT_TRUE(probe().exists(text("Inner")));

    std::string lower = a.id.toString();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto names = [](const std::vector<PillDispatch::ConfigPill>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.label);
        return out;
    };
    EXPECT_EQ(names(StepValueEditor::pickerCandidates(lower, std::nullopt)),
              (std::vector<std::string>{"Alpha", "Alt", "", "Inner", "Self"}));

    host(formPill("runPill", folder.id.toString(), ""));
    EXPECT_TRUE(probe().exists(text("Choose pill…"))) << "a folder is not a pill to run";
    host(formPill("runPill", b.id.toString(), ""));
    EXPECT_TRUE(probe().exists(text("(unnamed pill)")));
}

// The list's six row kinds, for people to look at.
TEST_F(StepValueEditorTest, RowKindsPicture) {
    SliceConfig target = formPill("url", "https://coffee.example", "Coffee");
    setUniversal({target});
    std::vector<SliceConfig> steps;
    const auto add = [&](SliceConfig s) { steps.push_back(std::move(s)); };
    SliceConfig key = formPill("hotkey", "", "");
    key.hotkey = "cmd+shift+k";
    add(key);
    add(formPill("paste", "Thanks — talk soon!", ""));
    add(formPill("typeText", "hello@example.com", ""));
    add(formPill("wait", "500", ""));
    SliceConfig app = formPill("launch", "", "");
    app.bundleId = "com.example.notes";
    app.stepCondition = "front:com.example.notes";
    add(app);
    add(formPill("runPill", target.id.toString(), ""));
    add(formPill("shell", "open ~/Downloads", ""));
    StepList list;
    list.steps = ui::Binding<std::vector<SliceConfig>>([&] { return steps; },
                                                       [&](std::vector<SliceConfig> v) { steps = v; });
    ui::HostingView view(ui::View(list).padding(12).frame(560, 640, ui::Alignment::topLeading())
                             .background(ui::ColorView(ui::Color::windowBackground)));
    view.setFrame({0, 0, 560, 640});
    view.updateNow();
    view.updateNow();
    Probe p(view);
    EXPECT_EQ(p.findAll(tag("kindBadge")).size(), 7u);
    platform::testing::snapshotPng(view, "step-row-kinds", 2, "editor");
}

}  // namespace
}  // namespace kestramond::testing
