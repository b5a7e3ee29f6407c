#include "Kestramond/strips/AppWindowStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/strips/AppWindowsStrip.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "KestramondCore/model/ActionType.h"
#include "PickerFixture.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using picker_test::kMail;
using picker_test::kNotes;
using picker_test::launchPill;

constexpr const char* kBrowser = "com.apple.Safari";

class AppWindowStripsTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(kNotes, "Notes");
    }
    // The app's window strip put up afresh and opened, its first content played in.
    void openStrip(const std::string& bundleId) {
        FolderStripController::shared().close(AppWindowsStrip::stripID(bundleId), false);
        FolderStripController::shared().show(AppWindowStrips::restoredFolder(bundleId), {700, 400},
                                             std::nullopt, "main", std::nullopt, false, false,
                                             bundleId);
        runUntilIdle();
        advance(0.6);
    }
    // What the strip shows once its change has played (0.16 + 0.24 + 0.16 s at most).
    std::vector<SliceConfig> shown(const std::string& bundleId) {
        advance(0.6);
        const auto strip = FolderStripController::shared().strip(AppWindowsStrip::stripID(bundleId));
        if (!strip || !strip->model->folder.peek().children) return {};
        return *strip->model->folder.peek().children;
    }
    std::vector<std::string> labels(const std::string& bundleId) {
        std::vector<std::string> out;
        for (const SliceConfig& pill : shown(bundleId)) out.push_back(pill.label);
        return out;
    }
    void close(int number) {
        std::erase_if(desktop().foreignWindows,
                      [number](const platform::WindowInfo& w) { return w.number == number; });
    }
    AppWindowStrips::State& state() { return AppWindowStrips::state(); }
};

// This test verifies the pills of a strip: one per offered window up to 12, else 11 and "More…"
// for App Exposé on the pid of the 12th window; each inherits the face's press settings, never
// asks to confirm and opens its own window; an app without offered windows shows its launch pill.
TEST_F(AppWindowStripsTest, PillsUpToTheCap) {
    for (int count : {12, 13}) {
        SCOPED_TRACE(count);
        desktop().foreignWindows.clear();
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(addWindow(kNotes, "Doc " + std::to_string(i)));
        SliceConfig face = launchPill(kNotes);
        face.hardPress = true;
        face.clickOnly = true;
        face.undoSeconds = 3;
        face.requireConfirm = true;
        state().faces[kNotes] = face;
        openStrip(kNotes);
        const std::vector<SliceConfig> pills = shown(kNotes);
        ASSERT_EQ(pills.size(), 12u);
        const std::size_t windows = count == 12 ? 12 : 11;
        for (std::size_t i = 0; i < windows; ++i) {
            const SliceConfig& pill = pills[i];
            const auto number = static_cast<std::uint32_t>(numbers[i]);
            EXPECT_EQ(pill.id, AppWindowsStrip::petalID(kNotes, number));
            EXPECT_EQ(pill.label, "Doc " + std::to_string(i));
            EXPECT_EQ(pill.actionType, "focusWindow");
            EXPECT_TRUE(pill.hideLabel && pill.isFabricated && pill.hardPress && pill.clickOnly);
            EXPECT_FALSE(pill.requireConfirm);
            EXPECT_EQ(pill.undoSeconds, 3);
            EXPECT_EQ(pill.faceSize, FaceSize::medium);
            const auto target = AppWindowStrips::target(pill.id);
            ASSERT_TRUE(target);
            EXPECT_EQ(target->window.windowID, number);
        }
        if (count == 13) {
            EXPECT_EQ(pills[11].label, "More…");
            EXPECT_FALSE(pills[11].hideLabel);
            EXPECT_EQ(pills[11].id, AppWindowsStrip::petalID(kNotes, 0));
            EXPECT_EQ(AppWindowStrips::target(pills[11].id),
                      WindowPicker::Target::expose(kNotes, pids[kNotes]));
        }
        EXPECT_EQ(logged("[WINSTRIP]"),
                  (std::vector<std::string>{"[WINSTRIP] com.example.Notes → 12 pill(s) (opened)"}));
        AppWindowStrips::closed(kNotes);
        EXPECT_FALSE(AppWindowStrips::target(pills[0].id));
    }

    launch(kMail, "Mail");
    openStrip(kMail);
    const std::vector<SliceConfig> pills = shown(kMail);
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_EQ(pills[0].id, AppWindowsStrip::launchID(kMail));
    EXPECT_EQ(ActionType::from(pills[0].actionType), ActionType::launch);
    EXPECT_EQ(pills[0].bundleId, kMail);
    EXPECT_EQ(pills[0].faceSize, FaceSize::medium);
}

// This test verifies that windows keep their places through the 2 s re-reads: A, B, C; C closes
// and D opens: A, B, D; A closes: B, D; a steady tick changes and logs nothing; the app quitting
// leaves its launch pill.
TEST_F(AppWindowStripsTest, WindowsKeepTheirPlaces) {
    const int a = addWindow(kNotes, "A");
    addWindow(kNotes, "B");
    const int c = addWindow(kNotes, "C");
    openStrip(kNotes);
    EXPECT_EQ(labels(kNotes), (std::vector<std::string>{"A", "B", "C"}));
    forgetLog();

    // D comes to the front: it still joins the end.
    close(c);
    addWindow(kNotes, "D");
    std::rotate(desktop().foreignWindows.begin(), desktop().foreignWindows.end() - 1,
                desktop().foreignWindows.end());
    advance(AppWindowsStrip::refreshEvery);
    EXPECT_EQ(labels(kNotes), (std::vector<std::string>{"A", "B", "D"}));
    close(a);
    advance(AppWindowsStrip::refreshEvery);
    EXPECT_EQ(labels(kNotes), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.example.Notes → 3 pill(s) (tick)",
                                        "[WINSTRIP] com.example.Notes → 2 pill(s) (tick)"}));
    advance(AppWindowsStrip::refreshEvery);
    EXPECT_TRUE(logged("[WINSTRIP]").empty());

    desktop().terminate(pids[kNotes]);
    runUntilIdle();
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.example.Notes → 1 pill(s) (launch/quit)"}));
    EXPECT_EQ(shown(kNotes)[0].id, AppWindowsStrip::launchID(kNotes));
}

// This test verifies that one refresh read runs at a time: a hover while a read is under way
// reads nothing more, and only open strips are read.
TEST_F(AppWindowStripsTest, OneReadAtATime) {
    addWindow(kNotes, "A");
    launch(kMail, "Mail");
    addWindow(kMail, "Inbox");
    openStrip(kNotes);
    openStrip(kMail);
    forgetLog();
    addWindow(kNotes, "B");
    addWindow(kMail, "Drafts");
    AppWindowStrips::hovered(kNotes);
    EXPECT_TRUE(state().reading);
    AppWindowStrips::hovered(kMail);
    runUntilIdle();
    EXPECT_FALSE(state().reading);
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.example.Notes → 2 pill(s) (pointer)"}));
    EXPECT_EQ(labels(kMail), (std::vector<std::string>{"Inbox"}));
    AppWindowStrips::hovered("com.example.Closed");
    EXPECT_FALSE(state().reading);
}

// This test verifies watching: the first open strip starts the 2 s timer (0.5 s tolerance) and
// the workspace observers, an app coming forward re-reads and then keeps the open apps'
// pictures, the last close stops both, and a new open starts them again.
TEST_F(AppWindowStripsTest, WatchingFollowsOpenStrips) {
    addWindow(kNotes, "A");
    launch(kMail, "Mail");
    addWindow(kMail, "Inbox");
    (void)AppWindowStrips::folder(launchPill(kMail), kMail);
    openStrip(kNotes);
    openStrip(kMail);
    ASSERT_TRUE(state().timer);
    EXPECT_EQ(state().timer->interval(), 2);
    EXPECT_EQ(state().timer->tolerance(), 0.5);
    EXPECT_EQ(state().observers.size(), 4u);
    forgetLog();

    addWindow(kMail, "Drafts");
    desktop().activate(pids[kMail]);
    runUntilIdle();
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.example.Mail → 2 pill(s) (tick)"}));
    advance(0.4);
    EXPECT_EQ(logged("[WINPICK] kept").size(), 1u);

    AppWindowStrips::closed(kNotes);
    EXPECT_TRUE(state().timer);
    AppWindowStrips::closed(kMail);
    EXPECT_FALSE(state().timer);
    EXPECT_TRUE(state().observers.empty());
    EXPECT_TRUE(state().orders.empty() && state().lastRead.empty() && state().targets.empty());
    EXPECT_TRUE(state().faces.contains(kMail));
    advance(4);
    EXPECT_TRUE(logged("[WINSTRIP]").empty());

    openStrip(kNotes);
    EXPECT_TRUE(state().timer && state().timer->isValid());
    EXPECT_EQ(state().observers.size(), 4u);
}

// This test verifies sites: a window remembered under its id and title wears its site and
// favicon; a browser window whose page is read later makes the strip apply again with "sites".
TEST_F(AppWindowStripsTest, SitesReachThePills) {
    launch(kBrowser, "Safari");
    const int docs = axWindow(kBrowser, "Docs");
    ax().addWebArea(elements.at(docs), "https://docs.example/a", "Docs");
    const int known = axWindow(kBrowser, "Known");
    WindowPicker::state().siteMemory[std::to_string(known) + "|Known"] = "https://known.example/";
    openStrip(kBrowser);
    const std::vector<SliceConfig> pills = shown(kBrowser);
    ASSERT_EQ(pills.size(), 2u);
    EXPECT_EQ(pills[0].script, "https://known.example/");
    EXPECT_TRUE(pills[0].useFavicon);
    EXPECT_EQ(pills[1].script, "https://docs.example/a");
    EXPECT_TRUE(pills[1].useFavicon);
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.apple.Safari → 2 pill(s) (opened)",
                                        "[WINSTRIP] com.apple.Safari → 2 pill(s) (sites)"}));
}

// This test verifies a restored strip: shown once, whole, as soon as its sites are read and its
// favicons are in; with a favicon that never comes, at 1.5 s with one icon still loading; and the
// face found in the configuration.
TEST_F(AppWindowStripsTest, RestoreShowsTheStripWhole) {
    addWindow(kNotes, "A");
    addWindow(kNotes, "B");
    std::vector<SliceConfig> shows;
    const auto show = [&shows](const SliceConfig& folder) { shows.push_back(folder); };
    AppWindowStrips::restore(kNotes, show);
    runUntilIdle();
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0].id, AppWindowsStrip::stripID(kNotes));
    EXPECT_EQ(shows[0].children->size(), 2u);
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.example.Notes restored whole after 0 ms "
                                        "(2 pill(s), 0 icon(s) still loading)"}));
    EXPECT_EQ(state().lastRead.at(kNotes).size(), 2u);

    launch(kBrowser, "Safari");
    const int cached = axWindow(kBrowser, "Cached");
    ax().addWebArea(elements.at(cached), "https://cached.example/", "Cached");
    FaviconCache::shared().memoryCache["cached.example"] =
        platform::drawing::Image::blank({16, 16});
    AppWindowStrips::restore(kBrowser, show);
    runUntilIdle();
    EXPECT_EQ(shows.size(), 1u);  // its sites are read on the Accessibility queue
    advance(0.05);
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(logged("restored"),
              (std::vector<std::string>{"[WINSTRIP] com.apple.Safari restored whole after 50 ms "
                                        "(1 pill(s), 0 icon(s) still loading)"}));

    const int slow = axWindow(kBrowser, "Slow");
    ax().addWebArea(elements.at(slow), "https://slow.example/", "Slow");
    AppWindowStrips::restore(kBrowser, show);
    advance(1.45);
    EXPECT_EQ(shows.size(), 2u);
    advance(0.05);
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_EQ(shows[2].children->size(), 2u);
    EXPECT_EQ(logged("[WINSTRIP]"),
              (std::vector<std::string>{"[WINSTRIP] com.apple.Safari restored whole after 1500 ms "
                                        "(2 pill(s), 1 icon(s) still loading)"}));
    advance(1);
    EXPECT_EQ(shows.size(), 3u);

    ConfigManager::shared().load();
    std::optional<SliceConfig> stored;
    for (const PillWithHome& found : pillsWithHomes(ConfigManager::shared().config()))
        if (ActionType::from(found.slice.actionType) == ActionType::launch && found.slice.bundleId)
            if (!stored) stored = found.slice;
    ASSERT_TRUE(stored);
    const SliceConfig folder = AppWindowStrips::restoredFolder(*stored->bundleId);
    EXPECT_EQ(folder.label, stored->label);
    EXPECT_EQ(folder.id, AppWindowsStrip::stripID(*stored->bundleId));
    EXPECT_EQ(state().faces.at(*stored->bundleId), *stored);
}

// This test verifies the tear: the torn pill becomes the face and the ring's census windows the
// strip's pills, whose firing raises their window through the picker.
TEST_F(AppWindowStripsTest, TornPillBecomesTheStrip) {
    const int a = axWindow(kNotes, "Alpha");
    axWindow(kNotes, "Beta");
    const SliceConfig pill = launchPill(kNotes);
    WindowPicker::beginSession({{pill}}, 0);
    WindowPicker::askNow({kNotes}, "a fire waits");
    runUntilIdle();
    const SliceConfig folder = AppWindowStrips::folder(pill, kNotes);
    EXPECT_EQ(folder.label, pill.label);
    EXPECT_EQ(folder.id, AppWindowsStrip::stripID(kNotes));
    ASSERT_EQ(folder.children->size(), 2u);
    const SliceConfig alpha = (*folder.children)[1];
    EXPECT_EQ(alpha.label, "Alpha");
    WindowPicker::endSession();
    forgetLog();
    WindowPicker::fire(alpha);
    advance(1);
    EXPECT_EQ(logged("[WINPICK] raise window " + std::to_string(a)).size(), 1u);
}

}  // namespace
}  // namespace kestramond
