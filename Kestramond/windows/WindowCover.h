#pragma once

// Stand-in for the window cover until window management is built: which other programs' windows
// lie above the ring panel, over the window server's on-screen list. A window is above the panel
// when its layer is higher, or the same and it comes earlier in the front-to-back list. Preview
// rings' windows beneath the panel are not kept here. Tests can set the cover's answers directly.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/input/PointerOwnership.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/Clock.h"
#include "Platform/windows/WindowAtPoint.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {

class WindowCover {
public:
    static constexpr double kRefreshSeconds = 0.25;

    // Unless forced, at most one rescan per 0.25 s.
    void refresh(int panelWindowNumber, int ownPid, bool force, bool /*preview*/) {
        ++refreshes;
        const double now = platform::Clock::shared().uptime();
        std::lock_guard guard(mutex_);
        if (!force && scannedAt_ && now - *scannedAt_ < kRefreshSeconds &&
            panel_ == panelWindowNumber)
            return;
        scannedAt_ = now;
        panel_ = panelWindowNumber;
        windows_.clear();
        above_.clear();
        // No ring panel published: nothing can lie above it, and the list is not read.
        if (panelWindowNumber == 0) return;
        windows_ = platform::WindowList::onScreen();
        const auto panel = std::find_if(
            windows_.begin(), windows_.end(),
            [&](const platform::WindowInfo& w) { return w.number == panelWindowNumber; });
        if (panel == windows_.end()) return;
        for (auto it = windows_.begin(); it != windows_.end(); ++it) {
            if (it == panel || it->ownerPid == ownPid) continue;
            const bool inFront =
                it->layer > panel->layer || (it->layer == panel->layer && it < panel);
            if (inFront) above_[it->number] = *it;
        }
    }
    // The owner of a window over the ring at the point (screen coordinates); none: the ring owns
    // it.
    std::optional<std::string> cover(platform::Point at, PointerOwnership::Event event,
                                     bool /*ringIsPreview*/, double /*reach*/) {
        std::lock_guard guard(mutex_);
        if (coverOwner_) return coverOwner_;
        std::optional<std::string> hit;
        if (auto found = aboveAt(at)) hit = found->ownerName;
        return ownership_.owner(event, hit);
    }
    void setCoverOwnerForTests(std::optional<std::string> owner) {
        std::lock_guard guard(mutex_);
        coverOwner_ = std::move(owner);
    }
    // The cover's account of a point, for the probes.
    std::string describe(platform::Point at, int panelWindowNumber) const {
        std::lock_guard guard(mutex_);
        const auto found = aboveAt(at);
        return "window cover at (" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) +
               ") panel #" + std::to_string(panelWindowNumber) + ": " +
               std::to_string(above_.size()) + " above" +
               (found ? ", under '" + found->ownerName + "' #" + std::to_string(found->number)
                      : std::string(", on the ring"));
    }
    // The process ids of the windows above the ring's panel at the last refresh, or the ones a
    // test set.
    std::vector<std::int32_t> abovePids() const {
        std::lock_guard guard(mutex_);
        if (abovePids_) return *abovePids_;
        std::vector<std::int32_t> pids;
        for (const auto& [number, window] : above_)
            if (std::find(pids.begin(), pids.end(), window.ownerPid) == pids.end())
                pids.push_back(window.ownerPid);
        return pids;
    }
    void setAbovePidsForTests(std::vector<std::int32_t> pids) {
        std::lock_guard guard(mutex_);
        abovePids_ = std::move(pids);
    }
    std::atomic<int> refreshes{0};

private:
    // The window above the panel at a point in screen coordinates.
    std::optional<platform::WindowInfo> aboveAt(platform::Point at) const {
        const platform::Point server{at.x, ScreenSpace::primaryHeight() - at.y};
        const auto number = platform::windowNumberAt(windows_, server);
        if (!number) return std::nullopt;
        const auto it = above_.find(*number);
        if (it == above_.end()) return std::nullopt;
        return it->second;
    }

    mutable std::mutex mutex_;
    std::optional<double> scannedAt_;
    int panel_ = 0;
    std::vector<platform::WindowInfo> windows_;
    std::map<int, platform::WindowInfo> above_;
    PointerOwnership ownership_;
    std::optional<std::string> coverOwner_;
    std::optional<std::vector<std::int32_t>> abovePids_;
};

}  // namespace kestramond
