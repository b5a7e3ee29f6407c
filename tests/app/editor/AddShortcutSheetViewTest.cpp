// The pill editor on screen: the start screen, a pasted link making a named url pill, one
// commit with one history entry, the "Unsaved" mark, the step sheet and the promotion of an
// arriving step, and pictures of the start screen, a url pill with Then steps and a step sheet.

#include <gtest/gtest.h>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/editor/AddShortcutSheet.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/Controls.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {
namespace {

namespace ui = platform::ui;
using platform::Uuid;
using platform::testing::Probe;
using platform::testing::tag;
using platform::testing::text;

class AddShortcutSheetViewTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        log.emplace();
    }
    void TearDown() override {
        host_.reset();
        log.reset();
        PlatformFixture::TearDown();
    }
    Probe show(AddShortcutSheet sheet, double width = 900, double height = 700) {
        sheet.onCommit = [this](const SliceConfig& p) { commits.push_back(p); };
        sheet.onCancel = [this] { ++cancels; };
        sheet.onLiveChange = [this](const SliceConfig& p) { live.push_back(p); };
        host_ = std::make_unique<ui::HostingView>(ui::View(sheet));
        host_->setFrame({0, 0, width, height});
        host_->updateNow();
        return Probe(*host_);
    }
    void settle() {
        runUntilIdle();
        host_->updateNow();
    }
    std::vector<SliceConfig> commits, live;
    int cancels = 0;
    std::unique_ptr<ui::HostingView> host_;
    std::optional<LogCapture> log;
};

// This test verifies a new pill from a pasted link: the start screen gives way to a url pill
// named after the link; "Add Pill" commits once and the library history gains one entry.
TEST_F(AddShortcutSheetViewTest, APastedLinkMakesANamedUrlPill) {
    Probe p = show(AddShortcutSheet{});
    EXPECT_TRUE(p.exists(text("What should it do?")));
    platform::testing::snapshotPng(*host_, "start-screen", 2, "editor");
    auto field = p.find(tag("startField"))
                     .find(platform::testing::control(ui::ControlInfo::Kind::textField));
    field.control()->text.set("https://github.com/kestramond/presets");
    settle();
    EXPECT_FALSE(p.exists(text("What should it do?")));
    EXPECT_EQ(p.find(tag("valueCaption")).text(), "URL");
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().actionType, "url");
    EXPECT_FALSE(live.back().label.empty()) << "the pill names itself";

    const std::size_t before = PillLibrary::shared().history().size();
    p.find(tag("save")).press();
    settle();
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].script, "https://github.com/kestramond/presets");
    EXPECT_EQ(commits[0].label, live.back().label);
    EXPECT_EQ(PillLibrary::shared().history().size(), before + 1);
}

// This test verifies the "Unsaved" mark of an edited pill: none while unchanged, shown after a
// tint change, gone when the change is undone; the save button follows.
TEST_F(AddShortcutSheetViewTest, ATintChangeShowsUnsaved) {
    SliceConfig url = SliceConfig::blank(Uuid::random());
    url.label = "Docs";
    url.icon = "book";
    url.actionType = "url";
    url.script = "https://docs.example";
    url.thenSteps = std::vector<SliceConfig>{};
    SliceConfig step = SliceConfig::blank(Uuid::random());
    step.actionType = "shell";
    step.script = "open ~/Downloads";
    url.thenSteps->push_back(step);
    AddShortcutSheet sheet;
    sheet.original = url;
    Probe p = show(sheet);
    EXPECT_FALSE(p.exists(tag("unsaved")));
    EXPECT_TRUE(p.find(tag("save")).isDisabled());
    platform::testing::snapshotPng(*host_, "url-pill-with-then-steps", 2, "editor");

    p.find(tag("tintRow")).press();
    settle();
    p.find(tag("swatch:#FF453A")).press();
    settle();
    EXPECT_TRUE(p.exists(tag("unsaved")));
    EXPECT_FALSE(p.find(tag("save")).isDisabled());
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().tint, "#FF453A");
    p.find(tag("swatch:none")).press();
    settle();
    EXPECT_FALSE(p.exists(tag("unsaved"))) << "the change undone";
}

// This test verifies the step sheet: a step added there joins the Then steps and, since the
// pill's own link is still empty, moves up to be its main action, once.
TEST_F(AddShortcutSheetViewTest, AStepAddedInTheStepSheetIsPromoted) {
    SliceConfig url = SliceConfig::blank(Uuid::random());
    url.label = "Later";
    url.icon = "link";
    url.actionType = "url";
    AddShortcutSheet sheet;
    sheet.original = url;
    Probe p = show(sheet, 900, 760);
    p.find(tag("thenSection")).find(tag("moreActions")).press();
    settle();
    ASSERT_TRUE(p.exists(text("What should it do next?")));
    EXPECT_TRUE(p.exists(text("Hide types"))) << "a new step opens on the type list";
    platform::testing::snapshotPng(*host_, "step-sheet", 2, "editor");
    p.find(tag("type:shell")).press();
    settle();
    auto field = p.find(tag("scriptEditor"))
                     .find(platform::testing::control(ui::ControlInfo::Kind::textEditor));
    field.control()->text.set("open ~/Downloads");
    settle();
    auto saves = p.findAll(tag("save"));
    ASSERT_EQ(saves.size(), 2u);
    saves.back().press();
    settle();
    EXPECT_FALSE(p.exists(text("What should it do next?")));
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back().actionType, "shell");
    EXPECT_EQ(live.back().script, "open ~/Downloads");
    EXPECT_FALSE(live.back().thenSteps);
    runUntilIdle();
    EXPECT_EQ(log->startingWith("[STEP-UP]"),
              std::vector<std::string>{
                  "[STEP-UP] a step arrived at an empty pill — shell moves up, 0 left under Then"});
}

}  // namespace
}  // namespace kestramond::testing
