// Recording actions into pill drafts: ⌥⌘R, chords with their menu titles, app switches, ⌥⌘S,
// the recording HUD and the draft shelf.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/usage/ActionRecorder.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/usage/RecordingHUD.h"
#include "KestramondCore/input/ModifierFlags.h"
#include "Platform/appkit/Screen.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/Probe.h"
#include "Platform/ui/HostingView.h"
#include "tests/app/shell/TriggerFixture.h"

namespace kestramond::testing {
namespace {

using platform::testing::Probe;
using platform::testing::text;

constexpr std::uint64_t kRecCmd = ModifierFlags::command;
constexpr std::uint64_t kRecOpt = ModifierFlags::option;
constexpr std::uint16_t kRecR = 15, kRecS = 1, kRecT = 17, kRecL = 37, kRecK = 40;

class ActionRecorderTest : public TriggerFixture {
protected:
    void SetUp() override {
        TriggerFixture::SetUp();
        delegate().installTriggerCallbacks();
        engine().start("ctrl+alt+shift+cmd+tab", "");
        settle();
    }
    void key(std::uint16_t code, std::uint64_t flags) {
        input().keyDown(code, flags);
        input().keyUp(code, flags);
        settle();
    }
    pid_t browser() {
        platform::sim::RunningApp app;
        app.bundleIdentifier = "com.example.browser";
        app.localizedName = "Browser";
        const pid_t pid = desktop().launch(app).pid;
        const platform::AxElement file = ax().addMenu(ax().menuBar(pid), "File");
        ax().addMenuItem(file, "New Tab", "T", 17.0, 0.0);
        desktop().activate(pid);
        return pid;
    }
    RecordingHUD& hud() { return RecordingHUD::shared(); }
    std::vector<std::string> hudRows() {
        std::vector<std::string> out;
        for (const RecordedRow& row : hud().model().rows()) out.push_back(row.kind + "|" + row.title + "|" + row.detail);
        return out;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& shown : FiredToast::presented()) out.push_back(shown.view.text);
        return out;
    }
    void snapshotHud(const std::string& name) {
        advance(0.2);  // the rows' fade-in
        auto* host = dynamic_cast<platform::ui::HostingView*>(hud().panel()->contentView());
        ASSERT_TRUE(host);
        host->updateNow();
        platform::testing::snapshotPng(*host, name, 2, "insights");
    }
};

// This test verifies a whole recording: the refusal of a second start, a chord named by its menu
// item, a switch (our own app's is skipped), the HUD's rows and size, and the draft on the shelf.
TEST_F(ActionRecorderTest, ARecordedChordBecomesAHotkeyDraftOnTheShelf) {
    browser();
    key(kRecR, kRecCmd | kRecOpt);
    ASSERT_TRUE(ActionRecorder::shared().isRecording());
    ASSERT_TRUE(hud().panel());
    EXPECT_TRUE(hud().panel()->isVisible());
    EXPECT_EQ(hud().panel()->frame().height(), 44);
    EXPECT_EQ(hud().panel()->identifier(), "RecordingHUD");
    EXPECT_EQ(hud().panel()->level(), 25);
    EXPECT_TRUE(hud().panel()->ignoresMouseEvents());
    const platform::Rect visible = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(hud().panel()->frame().maxX(), visible.maxX() - 18);
    EXPECT_EQ(hud().panel()->frame().maxY(), visible.maxY() - 18);
    EXPECT_TRUE(logged("[RECORD] started in com.example.browser"));

    key(kRecR, kRecCmd | kRecOpt);
    key(kRecT, kRecCmd);
    key(kRecK, ModifierFlags::shift);  // typing, not recorded
    desktop().activate(desktop().launch({0, "com.kestramond.app", "Kestramond", "", ""}).pid);
    platform::sim::RunningApp notes;
    notes.bundleIdentifier = "com.example.notes";
    notes.localizedName = "Notes";
    desktop().activate(desktop().launch(notes).pid);
    settle();
    EXPECT_EQ(hudRows(), (std::vector<std::string>{"hotkey|New Tab|⌘T", "launch|Notes|launch"}));
    EXPECT_EQ(hud().panel()->frame().height(), 34 * 2 + 44);
    EXPECT_TRUE(logged("[RECORD] cmd+t in com.example.browser → New Tab"));
    snapshotHud("recording_hud_running");

    key(kRecS, kRecCmd | kRecOpt);
    EXPECT_FALSE(ActionRecorder::shared().isRecording());
    EXPECT_TRUE(logged("[RECORD] stopped — 2 observations → hotkey: New Tab"));
    EXPECT_TRUE(logged("[RECORD] → shelf: hotkey New Tab hotkey=cmd+t bid=com.example.browser"));
    ASSERT_EQ(PillLibrary::shared().drafts().size(), 1u);
    const SliceConfig& draft = PillLibrary::shared().drafts()[0].slice;
    EXPECT_EQ(draft.hotkey, "cmd+t");
    EXPECT_EQ(draft.icon, "keyboard");
    EXPECT_FALSE(draft.actionType);
    EXPECT_EQ(draft.bundleId, "com.example.browser");
    EXPECT_EQ(toasts(), (std::vector<std::string>{"● Recording — ⌥⌘S to stop",
                                                  "Already recording — ⌥⌘S to stop",
                                                  "hotkey saved: New Tab"}));
    EXPECT_FALSE(hud().model().running());
    snapshotHud("recording_hud_stopped");
    advance(1.19);
    EXPECT_TRUE(hud().panel()->isVisible());
    advance(0.02);
    EXPECT_FALSE(hud().panel()->isVisible());
}

// This test verifies the other endings: nothing recorded, two chords make a draft, and a new
// recording within the HUD's linger keeps it on screen with its rows emptied.
TEST_F(ActionRecorderTest, NothingOrSeveralStepsAndAQuickRestart) {
    key(kRecR, kRecCmd | kRecOpt);
    key(kRecS, kRecCmd | kRecOpt);
    EXPECT_TRUE(logged("[RECORD] stopped — 0 observations → nothing"));
    EXPECT_EQ(toasts().back(), "Nothing recorded");
    EXPECT_TRUE(PillLibrary::shared().drafts().empty());
    key(kRecS, kRecCmd | kRecOpt);  // not recording: nothing
    EXPECT_EQ(toasts().size(), 2u);

    advance(1);
    key(kRecR, kRecCmd | kRecOpt);
    EXPECT_TRUE(hudRows().empty());
    key(kRecT, kRecCmd);
    key(kRecL, kRecCmd);
    advance(1);  // the first stop's linger ends during this recording
    EXPECT_TRUE(hud().panel()->isVisible());
    key(kRecS, kRecCmd | kRecOpt);
    const std::string app = desktop().frontApp()->bundleIdentifier;
    const SliceConfig& draft = PillLibrary::shared().drafts()[0].slice;
    EXPECT_EQ(PillLibrary::shared().drafts()[0].title,
              "2 steps in " + ActionRecognition::appName(app));
    EXPECT_EQ(draft.icon, "questionmark.circle");
    EXPECT_FALSE(draft.actionType);
    EXPECT_TRUE(draft.hotkey.empty());
    EXPECT_EQ(toasts().back(), "Draft saved: 2 steps in " + ActionRecognition::appName(app));
}

TEST_F(ActionRecorderTest, TheHudGrowsWithItsRowsUpToItsCap) {
    EXPECT_EQ(RecordingHUD::height(0), 44);
    EXPECT_EQ(RecordingHUD::height(5), 214);
    EXPECT_EQ(RecordingHUD::height(6), 220);
    EXPECT_EQ(RecordingHUD::height(40), 220);
    const SliceConfig launch = ActionRecorder::slice({"launch", "Safari", "", "com.apple.Safari"});
    EXPECT_EQ(launch.actionType, "launch");
    EXPECT_EQ(launch.icon, "arrow.up.forward.app");
    EXPECT_EQ(launch.bundleId, "com.apple.Safari");
    EXPECT_TRUE(launch.hotkey.empty());
}

}  // namespace
}  // namespace kestramond::testing
