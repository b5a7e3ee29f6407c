#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/session/WindowPicker.h"
#include "PickerFixture.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {
namespace {

using picker_test::launchPill;

constexpr const char* kSitesBrowser = "com.apple.Safari";

class WindowSitesTest : public PickerFixture {
protected:
    void SetUp() override {
        PickerFixture::SetUp();
        launch(kSitesBrowser, "Safari");
        launch(picker_test::kNotes, "Notes");
    }
    // A browser window showing `url` (none: a window without a page).
    int page(const std::string& title, std::optional<std::string> url) {
        const int number = axWindow(kSitesBrowser, title);
        if (url) ax().addWebArea(elements.at(number), url, title);
        return number;
    }
    CensusWindow census(int number) {
        const platform::WindowInfo& w = *foreign(number);
        return {w.ownerPid,
                static_cast<std::uint32_t>(number),
                {true, false, w.name, w.bounds.width() * w.bounds.height()},
                w.bounds};
    }
    std::vector<SliceConfig> petalsOf(const std::string& bundleId) {
        pill = launchPill(bundleId);
        WindowPicker::beginSession({{pill}}, 0);
        WindowPicker::askNow({bundleId}, "a fire waits");
        runUntilIdle();
        forgetLog();
        return WindowPicker::petals(pill).value_or(std::vector<SliceConfig>{});
    }
    SliceConfig pill;
    WindowPicker::State& state() { return WindowPicker::state(); }
};

// This test verifies that the shown petals' browser windows are read once: a page found goes to
// the memory, the stored petals and the callback; a window without a page is a miss and is read
// again next time; a remembered window, a non-browser app and an ended session read or call
// nothing more.
TEST_F(WindowSitesTest, ResolveShownPetals) {
    const int known = page("Known", "https://known.example/");
    const int blank = page("Blank", std::nullopt);
    const int docs = page("Docs", "https://docs.example/a");
    state().siteMemory["9001|Known"] = "https://remembered.example/";
    ASSERT_EQ(known, 9001);
    auto petals = petalsOf(kSitesBrowser);
    ASSERT_EQ(petals.size(), 3u);  // Docs, Blank, Known: front to back
    EXPECT_TRUE(petals[2].useFavicon);
    EXPECT_EQ(petals[2].script, "https://remembered.example/");

    std::vector<std::unordered_map<platform::Uuid, std::string>> heard;
    const auto hear = [&heard](const std::unordered_map<platform::Uuid, std::string>& found) {
        heard.push_back(found);
    };
    WindowPicker::resolveSites(petals, hear);
    EXPECT_EQ(logged("[WINPICK] sites"),
              (std::vector<std::string>{"[WINPICK] sites: 1 of 2 browser window(s) in 0 ms"}));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::unordered_map<platform::Uuid, std::string>{
                            {petals[0].id, "https://docs.example/a"}}));
    auto stored = WindowPicker::petals(pill);
    EXPECT_EQ((*stored)[0].id, petals[0].id);
    EXPECT_EQ((*stored)[0].script, "https://docs.example/a");
    EXPECT_TRUE((*stored)[0].useFavicon);
    EXPECT_FALSE((*stored)[1].useFavicon);
    EXPECT_EQ(state().siteMemory.at(std::to_string(docs) + "|Docs"), "https://docs.example/a");
    EXPECT_EQ(state().lastSiteOfWindow.at(static_cast<std::uint32_t>(docs)),
              "https://docs.example/a");
    EXPECT_TRUE(state().siteMisses.contains(std::to_string(blank) + "|Blank"));
    EXPECT_EQ(ax().messagingTimeout(elements.at(docs)), 0.25);

    // Again: only the miss is read, it finds nothing, nobody is called.
    WindowPicker::resolveSites(petals, hear);
    EXPECT_EQ(logged("[WINPICK] sites"),
              (std::vector<std::string>{"[WINPICK] sites: 0 of 1 browser window(s) in 0 ms"}));
    EXPECT_EQ(heard.size(), 1u);

    // The session ends before the answer: the memory learns, the petals and caller do not.
    ax().addWebArea(elements.at(blank), "https://late.example/", "Blank");
    WindowPicker::resolveSites(petals, hear);
    WindowPicker::endSession();
    runUntilIdle();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(state().siteMemory.at(std::to_string(blank) + "|Blank"), "https://late.example/");

    // A non-browser app's petals are never read.
    axWindow(picker_test::kNotes, "One");
    axWindow(picker_test::kNotes, "Two");
    auto notes = petalsOf(picker_test::kNotes);
    ASSERT_EQ(notes.size(), 2u);
    WindowPicker::resolveSites(notes, hear);
    EXPECT_TRUE(logged("[WINPICK] sites").empty());
}

// This test verifies the strips' reads: a non-browser app and windows known either way answer
// false at once; a pass finding pages answers true; windows with the same title but different
// ids are read apart; with 190 pages remembered, 11 more empty the memory first.
TEST_F(WindowSitesTest, LearnForStrips) {
    std::vector<bool> heard;
    const auto hear = [&heard](bool found) { heard.push_back(found); };
    WindowPicker::learnSites({}, picker_test::kNotes, hear);
    EXPECT_EQ(heard, (std::vector<bool>{false}));

    std::vector<CensusWindow> windows;
    for (int i = 0; i < 11; ++i)
        windows.push_back(census(page("Same", "https://site" + std::to_string(i) + ".example/")));
    const CensusWindow miss = census(page("Nothing", std::nullopt));
    for (int i = 0; i < 190; ++i) state().siteMemory["old" + std::to_string(i)] = "https://old/";
    WindowPicker::learnSites(windows, kSitesBrowser, hear);
    runUntilIdle();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_EQ(state().siteMemory.size(), 11u);

    WindowPicker::learnSites({miss}, kSitesBrowser, hear);
    runUntilIdle();
    EXPECT_EQ(heard.back(), false);
    EXPECT_EQ(logged("[WINPICK] sites").size(), 2u);
    WindowPicker::learnSites({miss, windows[0]}, kSitesBrowser, hear);
    EXPECT_EQ(heard.back(), false);  // at once: known either way
    EXPECT_TRUE(logged("[WINPICK] sites").empty());
}

}  // namespace
}  // namespace kestramond
