/*
 * Covers how window numbers are tied to accessibility elements, both by direct lookup and by the
 * shared handle store. A lookup walks the app's published window list first, and a deep search by
 * remote tokens can find windows missing from that list. The store keeps what is found, checks it
 * again when asked, and fills gaps with a delayed background scan. Tests drive that scan by moving
 * the simulated clock, so the order and size of the time steps matter.
 */
#include "Kestramond/windows/WindowHandles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAx.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using platform::AxElement;

class WindowHandlesTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line.substr(15)); });
        pid_ = desktop().launch({0, "com.apple.Notes", "Notes", "", ""}).pid;
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // A window of the app with its number; `listed` puts it in the app's "AXWindows".
    AxElement window(std::uint32_t number, bool listed,
                     const std::string& subrole = "AXStandardWindow") {
        auto app = AxElement::application(pid_);
        auto w = ax().add(app, "AXWindow", "W" + std::to_string(number));
        ax().put(w, "AXSubrole", subrole);
        ax().setWindowNumber(w, number);
        if (listed) {
            listed_.push_back(w);
            ax().put(app, "AXWindows", listed_);
        }
        return w;
    }
    std::vector<CensusWindow> census(std::vector<std::uint32_t> ids) {
        std::vector<CensusWindow> out;
        // Only the pid and the number are filled in; the facts and the frame stay at their
        // defaults.
        for (auto id : ids) out.push_back({pid_, id, {}, {}});
        return out;
    }
    std::vector<std::string> lines() {
        runUntilIdle();
        auto out = lines_;
        lines_.clear();
        return out;
    }

    pid_t pid_ = 0;
    std::vector<AxElement> listed_;
    std::vector<std::string> lines_;
};

TEST_F(WindowHandlesTest, WindowByNumberRecordsWhatItMeets) {
    auto a = window(11, true);
    auto b = window(12, true);
    auto hidden = window(13, false);
    EXPECT_EQ(WindowManager::axWindow(pid_, 12, false), b);
    // Walking the list towards 12 passes 11 first, and both handles are kept, not just the one
    // asked for.
    EXPECT_EQ(WindowHandles::shared().kept().size(), 2u);
    EXPECT_EQ(WindowHandles::shared().handle(11, pid_), a);

    // With false as the last argument the deep search is not used, so the unlisted window stays
    // unknown and no token is tried. Passing true finds it and stores its handle.
    EXPECT_EQ(WindowManager::axWindow(pid_, 13, false), std::nullopt);
    EXPECT_EQ(ax().tokenLookups(), 0);
    EXPECT_EQ(WindowManager::axWindow(pid_, 13, true), hidden);
    EXPECT_EQ(WindowHandles::shared().handle(13, pid_), hidden);
}

TEST_F(WindowHandlesTest, TheDeepSearchKeepsOnlyStandardWindowsAndDialogs) {
    // This window has a wanted number but the wrong subrole, so it is passed over and the search
    // goes on as if 21 had not been met.
    window(21, false, "AXFloatingWindow");
    auto dialog = window(22, false, "AXDialog");
    std::vector<std::uint32_t> found;
    WindowManager::remoteTokenScan(pid_, {21, 22}, 0.5, [&](std::uint32_t id, const AxElement& e) {
        found.push_back(id);
        EXPECT_EQ(e, dialog);
    });
    EXPECT_EQ(found, (std::vector<std::uint32_t>{22}));
    // Still looking for 21, every id was tried.
    EXPECT_EQ(ax().tokenLookups(), 20000);

    // With nothing to look for, or with remote tokens unavailable, the search ends before the
    // first lookup: the counter stays at 20000 and 22 is not reported again.
    WindowManager::remoteTokenScan(pid_, {}, 0.5, [&](std::uint32_t, const AxElement&) {});
    ax().setRemoteTokens(false);
    WindowManager::remoteTokenScan(
        pid_, {22}, 0.5, [&](std::uint32_t id, const AxElement&) { found.push_back(id); });
    EXPECT_EQ(ax().tokenLookups(), 20000);
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(WindowHandlesTest, LearnSchedulesOneIdleScanAndRemembersMisses) {
    auto& store = WindowHandles::shared();
    auto known = window(31, true);
    store.keep(31, pid_, known);
    store.learn(census({31}));
    // The only window listed already has a handle, so there is nothing to scan for.
    EXPECT_FALSE(store.isScanning(pid_));

    window(32, false);
    store.learn(census({31, 32, 33}));  // 33 is nowhere to be found
    EXPECT_TRUE(store.isScanning(pid_));
    advance(1.4);
    EXPECT_EQ(store.kept().count(32), 0u);
    // 1.4 + 0.1 reaches the 1.5 s delay, when the scan runs. It looks for 32 and 33 but not for
    // 31, hence "1 of 2", and 33 is noted as a miss.
    advance(0.1);
    EXPECT_EQ(store.kept().count(32), 1u);
    EXPECT_FALSE(store.isScanning(pid_));
    EXPECT_EQ(store.missed().at(pid_), (std::set<std::uint32_t>{33}));
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "[WINKEEP] pid " + std::to_string(pid_) +
                           ": 1 of 2 missing window handle(s) kept by a background scan in 0 ms"}));

    // A window opening 10 s later waits for the 30 s spell; the old miss alone never rescans.
    advance(10);
    store.learn(census({31, 32, 33, 34}));
    EXPECT_FALSE(store.isScanning(pid_));
    advance(20);
    // The 30 s have now passed, yet 33 is a known miss and gives no reason to scan; 34 in the next
    // call does.
    store.learn(census({31, 32, 33}));
    EXPECT_FALSE(store.isScanning(pid_));
    store.learn(census({31, 32, 33, 34}));
    EXPECT_TRUE(store.isScanning(pid_));

    // Closed windows leave both tables while the app keeps a window.
    advance(1.5);
    store.learn(census({31}));
    EXPECT_EQ(store.kept().count(32), 0u);
    // No window 34 was created, so the second scan cannot find it either. The app's entry must
    // remain as an empty set, because at() throws for an absent key.
    EXPECT_TRUE(store.missed().at(pid_).empty());
}

TEST_F(WindowHandlesTest, HandlesAreVerified) {
    auto& store = WindowHandles::shared();
    auto w = window(41, true);
    store.keep(41, pid_, w);
    // Asking with the wrong pid gives nothing but leaves the handle in place. An element that now
    // reports another number is stale, and asking for it also removes it from the store.
    EXPECT_EQ(store.handle(41, pid_ + 1), std::nullopt);
    EXPECT_EQ(store.kept().count(41), 1u);
    ax().setWindowNumber(w, 99);
    EXPECT_EQ(store.handle(41, pid_), std::nullopt);
    EXPECT_EQ(store.kept().count(41), 0u);
}

}  // namespace
}  // namespace kestramond
