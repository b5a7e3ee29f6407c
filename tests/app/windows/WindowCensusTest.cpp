#include "Kestramond/windows/WindowCensus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/windows/WindowHandles.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimWindowServer.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using CensusAnswer = WindowCensus::Answer;

class WindowCensusTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        notes_ = desktop().launch({0, "com.example.Notes", "Notes", "", ""}).pid;
        mail_ = desktop().launch({0, "com.example.Mail", "Mail", "", ""}).pid;
        runUntilIdle();
    }
    void TearDown() override {
        WindowHandles::shared().reset();
        PlatformFixture::TearDown();
    }
    // "id: closed" or "id: running [numbers] pids n"; windows "?" when absent.
    std::vector<std::string> take(const std::vector<std::string>& ids) {
        std::vector<std::string> out;
        WindowCensus::take(
            ids,
            [&](const std::string& id, const CensusAnswer& answer) {
                if (answer.kind == CensusAnswer::Kind::closed) {
                    out.push_back(id + ": closed");
                    return;
                }
                std::string windows = "?";
                if (answer.windows) {
                    windows.clear();
                    for (const auto& w : *answer.windows)
                        windows += (windows.empty() ? "" : ",") + std::to_string(w.windowID);
                }
                out.push_back(id + ": running [" + windows + "] pids " +
                              std::to_string(answer.pids.size()));
            },
            [&] { out.push_back("done"); });
        EXPECT_TRUE(out.empty());  // never inside the call
        runUntilIdle();
        return out;
    }
    std::map<std::string, std::optional<int>> counts(const std::vector<std::string>& ids) {
        std::optional<std::map<std::string, std::optional<int>>> got;
        WindowCensus::countsLater(ids, [&](const auto& counts, double) { got = counts; });
        EXPECT_FALSE(got);
        runUntilIdle();
        EXPECT_TRUE(got);
        return got.value_or(std::map<std::string, std::optional<int>>{});
    }

    pid_t notes_ = 0;
    pid_t mail_ = 0;
};

// This test verifies the user-window rule over the edges of each test, in the list's order: a
// window passes only when its owner was asked for, its number, bounds and layer 0 are there, its
// alpha (when given) is above 0.01, it is at least 160 × 100, and it lies on some space.
TEST_F(WindowCensusTest, WhichWindowsCount) {
    platform::WindowInfo base{0, notes_, "Notes", 0, {10, 20, 400, 300}};
    auto window = [&](int number, auto change) {
        platform::WindowInfo w = base;
        w.number = number;
        change(w);
        desktop().foreignWindows.push_back(w);
    };
    auto same = [](platform::WindowInfo&) {};
    window(1, same);
    window(2, [](auto& w) { w.bounds.size = {159, 300}; });
    window(3, [](auto& w) { w.bounds.size = {400, 99}; });
    window(4, [](auto& w) { w.bounds.size = {160, 100}; });
    window(5, [](auto& w) { w.alpha = 0.01; });
    window(6, same);  // alpha key missing
    window(7, same);  // on no space
    window(8, [](auto& w) { w.layer = 3; });
    window(9, same);  // layer key missing
    window(10, [this](auto& w) { w.ownerPid = mail_; });
    window(11, [](auto& w) { w.ownerPid = 4242; });
    window(12, [](auto& w) { w.onScreen = false; });  // another Space: listed all the same
    window(13, same);  // no dictionary
    window(14, same);  // bounds missing
    desktop().windowListEdits[6] = [](auto& e) { e->alpha.reset(); };
    desktop().windowListEdits[9] = [](auto& e) { e->layer.reset(); };
    desktop().windowListEdits[13] = [](auto& e) { e.reset(); };
    desktop().windowListEdits[14] = [](auto& e) { e->bounds.reset(); };
    windowServer().setWindowSpaces(7, {});
    windowServer().clearSpaceCalls();

    EXPECT_EQ(take({"com.example.Notes"}),
              (std::vector<std::string>{"com.example.Notes: running [1,4,6,12] pids 1", "done"}));
    // The space is asked only of the windows that passed every other test.
    EXPECT_EQ(windowServer().spaceCalls(),
              (std::vector<std::string>{"copy 1 → 1", "copy 4 → 1", "copy 6 → 1", "copy 7 → ",
                                        "copy 12 → 1"}));
    // Without the space query every such window is listed.
    windowServer().setCopyAnswersNonList(true);
    EXPECT_EQ(counts({"com.example.Notes", "com.example.Mail"}),
              (std::map<std::string, std::optional<int>>{{"com.example.Notes", 5},
                                                         {"com.example.Mail", 1}}));
}

// This test verifies the answers per app: one not running is closed (no count), one running with
// no user window has an empty list (count 0), an id asked twice is published twice; the facts
// and frame of a window; and the handle store learns every window found.
TEST_F(WindowCensusTest, AnswersPerApp) {
    platform::WindowInfo w{31, notes_, "Notes", 0, {10, 20, 400, 300}};
    w.name = "Draft";
    desktop().foreignWindows = {w};
    std::vector<CensusAnswer> answers;
    WindowCensus::take({"com.example.Notes"}, [&](const auto&, const CensusAnswer& a) {
        answers.push_back(a);
    }, nullptr);
    runUntilIdle();
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].windows);
    EXPECT_EQ(answers[0].windows->at(0),
              (CensusWindow{notes_, 31, {true, false, "Draft", 120000}, {10, 20, 400, 300}}));
    EXPECT_EQ(answers[0].pids, std::vector<pid_t>{notes_});
    // Its handle is looked for in the background.
    EXPECT_TRUE(WindowHandles::shared().isScanning(notes_));

    EXPECT_EQ(take({"com.example.Gone", "com.example.Mail", "com.example.Notes",
                    "com.example.Mail"}),
              (std::vector<std::string>{"com.example.Gone: closed",
                                        "com.example.Mail: running [] pids 1",
                                        "com.example.Notes: running [31] pids 1",
                                        "com.example.Mail: running [] pids 1", "done"}));
    EXPECT_EQ(counts({"com.example.Gone", "com.example.Mail", "com.example.Mail"}),
              (std::map<std::string, std::optional<int>>{{"com.example.Mail", 0}}));
}

// This test verifies the unreadable list: running apps have no window list and no count; an
// empty request still calls back later, and one with no running app reads no list.
TEST_F(WindowCensusTest, UnreadableListsAndEmptyRequests) {
    desktop().windowListUnreadable = true;
    EXPECT_EQ(take({"com.example.Notes", "com.example.Gone"}),
              (std::vector<std::string>{"com.example.Notes: running [?] pids 1",
                                        "com.example.Gone: closed", "done"}));
    EXPECT_TRUE(counts({"com.example.Notes"}).empty());
    EXPECT_EQ(take({}), std::vector<std::string>{"done"});
    EXPECT_TRUE(counts({}).empty());
    EXPECT_EQ(take({"com.example.Gone"}),
              (std::vector<std::string>{"com.example.Gone: closed", "done"}));
}

}  // namespace
}  // namespace kestramond
