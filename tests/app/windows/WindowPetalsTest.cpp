#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/WindowPicker.h"
#include "Kestramond/strips/AppWindowStrips.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "PickerFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimWindowServer.h"

namespace kestramond {
namespace {

using picker_test::launchPill;

using picker_test::kMail;
using picker_test::kNotes;

class WindowPetalsTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(kNotes, "Notes");
        launch(kMail, "Mail");
        notesPill = launchPill(kNotes);
    }
    void TearDown() override {
        HotkeyManager::exposeActive = false;
        PickerFixture::TearDown();
    }
    // Notes with `n` windows ("Note 1" in front), asked and answered.
    void notesWindows(int n) {
        for (int i = n; i >= 1; --i)
            number[i] =
                axWindow(kNotes, "Note " + std::to_string(i), {50.0 + 10 * i, 80, 700, 450});
        WindowPicker::beginSession({{notesPill, launchPill(kMail)}}, 0);
        WindowPicker::askNow({kNotes, kMail}, "a fire waits");
        runUntilIdle();
        forgetLog();
    }
    static void setStyle(const std::string& style) {
        ConfigManager::shared().load();
        RadialConfig copy = ConfigManager::shared().config();
        copy.submenuStyle = style;
        ConfigManager::shared().save(std::move(copy));
    }
    std::vector<std::string> labels(const std::vector<SliceConfig>& petals) {
        std::vector<std::string> out;
        for (const SliceConfig& p : petals) out.push_back(p.label);
        return out;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& info : FiredToast::shownInfos()) out.push_back(info.text);
        return out;
    }

    SliceConfig notesPill;
    std::map<int, int> number;
};

struct PetalCountCase {
    int windows;
    std::vector<std::string> labels;
};

class WindowPetalsByCount : public WindowPetalsTest,
                            public ::testing::WithParamInterface<PetalCountCase> {};

// This test verifies the petals of window pills by number of windows: two give two petals, seven
// give seven, nine give six and "More…"; and the fields a petal carries.
TEST_P(WindowPetalsByCount, PetalsByWindowCount) {
    const PetalCountCase& c = GetParam();
    notesPill.hardPress = true;
    notesPill.undoSeconds = 2.5;
    notesWindows(c.windows);
    auto petals = WindowPicker::petals(notesPill);
    ASSERT_TRUE(petals) << c.windows;
    EXPECT_EQ(labels(*petals), c.labels);
    for (const SliceConfig& p : *petals) {
        const bool more = p.label == "More…";
        EXPECT_EQ(p.actionType, "focusWindow");
        EXPECT_EQ(p.bundleId, kNotes);
        EXPECT_TRUE(p.isFabricated);
        EXPECT_EQ(p.requireConfirm, !more);
        EXPECT_TRUE(p.hardPress);
        EXPECT_EQ(p.undoSeconds, 2.5);
        EXPECT_FALSE(p.slot);
        EXPECT_EQ(WindowPicker::window(p.id).has_value(), !more);
    }
    EXPECT_FALSE(WindowPicker::petals(launchPill(kMail)));  // no windows: none
}

INSTANTIATE_TEST_SUITE_P(
    Counts, WindowPetalsByCount,
    ::testing::Values(
        PetalCountCase{2, {"Note 1", "Note 2"}},
        PetalCountCase{7, {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5", "Note 6", "Note 7"}},
        PetalCountCase{9, {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5", "Note 6", "More…"}}));

// This test verifies that "centered" seats two petals on 2 and 4 of a seven-seat fan.
TEST_F(WindowPetalsTest, CenteredStyleSeatsThePetals) {
    setStyle("centered");
    notesWindows(2);
    auto petals = WindowPicker::petals(notesPill);
    ASSERT_TRUE(petals);
    EXPECT_EQ((*petals)[0].slot, 2);
    EXPECT_EQ((*petals)[1].slot, 4);
}

// This test verifies that petal ids stay the same within a session, that a change of the pill's
// firing settings or of the folder style builds fresh petals carrying the new values, and that
// after the session ends there are none until the next census answers.
TEST_F(WindowPetalsTest, PetalsAreMemoisedPerSession) {
    notesWindows(3);
    auto first = WindowPicker::petals(notesPill);
    auto again = WindowPicker::petals(notesPill);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(*first, *again);
    SliceConfig changed = notesPill;
    changed.clickOnly = true;
    auto fresh = WindowPicker::petals(changed);
    ASSERT_TRUE(fresh);
    EXPECT_NE((*fresh)[0].id, (*first)[0].id);
    EXPECT_TRUE((*fresh)[0].clickOnly);
    setStyle("centered");
    auto centred = WindowPicker::petals(notesPill);
    EXPECT_NE((*centred)[0].id, (*first)[0].id);
    EXPECT_EQ((*centred)[1].slot, 3);
    // The window list is no part of the key.
    axWindow(kNotes, "Note 9");
    EXPECT_EQ(WindowPicker::petals(notesPill)->size(), 3u);

    WindowPicker::endSession();
    EXPECT_FALSE(WindowPicker::petals(notesPill));
    EXPECT_FALSE(WindowPicker::window((*first)[0].id));
    WindowPicker::beginSession({{notesPill}}, 0);
    WindowPicker::askNow({kNotes}, "a fire waits");
    runUntilIdle();
    auto next = WindowPicker::petals(notesPill);
    ASSERT_TRUE(next);
    EXPECT_NE((*next)[0].id, (*first)[0].id);
}

// This test verifies a fired petal: the raise by id, the activation and the element found at
// the first look, which is then focused.
TEST_F(WindowPetalsTest, FireRaisesTheWindow) {
    notesWindows(2);
    auto petals = WindowPicker::petals(notesPill);
    ASSERT_TRUE(petals);
    desktop().activate(pids[kMail]);
    WindowPicker::fire((*petals)[1]);
    advance(0.1);
    const std::string id = std::to_string(number[2]);
    auto lines = logged("[WINPICK] ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "[WINPICK] front window " + id + " by id → ok");
    EXPECT_EQ(lines[1], "[WINPICK] raise window " + id + " — found after 0 ms, 1 look(s), by id");
    EXPECT_NE(lines[2].find("[WINPICK] raise (window picker)"), std::string::npos);
    EXPECT_EQ(windowServer().frontRequests().back().windowNumber,
              static_cast<std::uint32_t>(number[2]));
    EXPECT_EQ(desktop().frontApp()->pid, pids[kNotes]);
}

// This test verifies the looks for a window Accessibility does not know yet: found by its frame
// on the third look; given up when the user switched to another app ("he moved on"), or when
// the app stayed in front for the whole cap.
TEST_F(WindowPetalsTest, LooksForTheWindow) {
    // Windows only the window server knows: Accessibility has no element for them yet.
    addWindow(kNotes, "Note 1", {60, 80, 700, 450});
    addWindow(kNotes, "Note 2", {70, 80, 700, 450});
    WindowPicker::beginSession({{notesPill}}, 0);
    WindowPicker::askNow({kNotes}, "a fire waits");
    runUntilIdle();
    auto petals = WindowPicker::petals(notesPill);
    ASSERT_TRUE(petals);
    forgetLog();

    WindowPicker::fire((*petals)[0]);
    runUntilIdle();
    advance(0.05);
    platform::AxElement late = ax().add(platform::AxElement::application(pids[kNotes]), "AXWindow",
                                        "Note 1", platform::Rect{60, 80, 700, 450});
    ax().put(late, "AXSubrole", "AXStandardWindow");
    ax().put(late, "AXPosition", platform::Point{60, 80});
    ax().put(late, "AXSize", platform::Size{700, 450});
    ax().put(platform::AxElement::application(pids[kNotes]), "AXWindows",
             std::vector<platform::AxElement>{late});
    advance(0.05);
    EXPECT_EQ(logged("[WINPICK] raise window"),
              (std::vector<std::string>{
                  "[WINPICK] raise window 501 — found after 100 ms, 3 look(s), by frame"}));
    ax().closeWindow(late);

    desktop().activate(pids[kMail]);
    WindowPicker::fire((*petals)[1]);
    runUntilIdle();
    desktop().activate(pids[kMail]);
    advance(0.05);
    EXPECT_EQ(logged("[WINPICK] no window matched"),
              (std::vector<std::string>{
                  "[WINPICK] no window matched window 502 after 50 ms, 2 look(s) — he moved on"}));

    WindowPicker::fire((*petals)[1]);
    advance(2);
    auto gaveUp = logged("[WINPICK] no window matched");
    ASSERT_EQ(gaveUp.size(), 1u);
    EXPECT_EQ(gaveUp[0].rfind("[WINPICK] no window matched window 502 after 15", 0), 0u)
        << gaveUp[0];
    EXPECT_NE(gaveUp[0].find(" look(s) — com.example.Notes is in front"), std::string::npos);
    EXPECT_EQ(desktop().frontApp()->pid, pids[kNotes]);
}

// This test verifies "More…": App Exposé for its process, the next trigger then confirming it;
// and the toasts of petals whose app quit, with no relaunch.
TEST_F(WindowPetalsTest, MoreAndQuitApps) {
    notesWindows(9);
    auto petals = WindowPicker::petals(notesPill);
    ASSERT_TRUE(petals);
    const SliceConfig more = petals->back();
    WindowPicker::fire(more);
    EXPECT_EQ(logged("[WINPICK] More…"),
              (std::vector<std::string>{"[WINPICK] More… → App Exposé for com.example.Notes pid " +
                                        std::to_string(pids[kNotes])}));
    EXPECT_TRUE(HotkeyManager::exposeActive);
    HotkeyManager::exposeActive = false;

    desktop().terminate(pids[kNotes]);
    runUntilIdle();
    const int launches = static_cast<int>(desktop().runningApps().size());
    WindowPicker::fire(more);
    WindowPicker::fire((*petals)[0]);
    runUntilIdle();
    EXPECT_FALSE(HotkeyManager::exposeActive);
    auto lines = logged("fired but the app quit");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[WINPICK] petal of com.example.Notes fired but the app quit → \"" +
                            AppName::display(kNotes) + " is not running\", no relaunch");
    EXPECT_EQ(toasts(), (std::vector<std::string>{AppName::display(kNotes) + " is not running",
                                                  AppName::display(kNotes) + " is not running"}));
    EXPECT_EQ(static_cast<int>(desktop().runningApps().size()), launches);
}

// This test verifies petals no table knows: a stale petal of a running app brings the app
// forward, one of an app that quit tells so, one without an app only logs; a strip's window
// pill is found through the strips, "The app" standing for a missing bundle id.
TEST_F(WindowPetalsTest, PetalsWithoutTarget) {
    SliceConfig stale;
    stale.label = "Old";
    stale.actionType = "focusWindow";
    stale.bundleId = kMail;
    WindowPicker::fire(stale);
    runUntilIdle();
    EXPECT_EQ(logged("[WINPICK] no target"),
              (std::vector<std::string>{
                  "[WINPICK] no target for petal 'Old' → switch to com.example.Mail if it runs"}));
    EXPECT_EQ(desktop().frontApp()->pid, pids[kMail]);

    stale.bundleId = "com.example.Gone";
    WindowPicker::fire(stale);
    stale.bundleId.reset();
    WindowPicker::fire(stale);
    runUntilIdle();
    EXPECT_EQ(logged("[WINPICK] no target").size(), 2u);
    EXPECT_EQ(toasts().size(), 1u);

    SliceConfig strip;
    strip.label = "Strip window";
    strip.actionType = "focusWindow";
    AppWindowStrips::state().targets[strip.id] =
        WindowPicker::Target::forWindow(CensusWindow{99999, 1, {}, {}}, "");
    WindowPicker::fire(strip);
    runUntilIdle();
    EXPECT_EQ(toasts().back(), "The app is not running");
}

}  // namespace
}  // namespace kestramond
