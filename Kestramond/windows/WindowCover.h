#pragma once

// Stand-in for the window cover until window management is built: which windows lie above the
// ring panel. Nothing covers the ring here; refreshes are counted.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/input/PointerOwnership.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

class WindowCover {
public:
    void refresh(int /*panelWindowNumber*/, int /*ownPid*/, bool /*force*/, bool /*preview*/) {
        ++refreshes;
    }
    // The owner of a window over the ring at the point; none: the ring owns it.
    // The owner of a window over the ring at the point; none: the ring owns it. Here the owner a
    // test set, over the whole ring.
    std::optional<std::string> cover(platform::Point /*at*/, PointerOwnership::Event /*event*/,
                                     bool /*ringIsPreview*/, double /*reach*/) const {
        std::lock_guard guard(mutex_);
        return coverOwner_;
    }
    void setCoverOwnerForTests(std::optional<std::string> owner) {
        std::lock_guard guard(mutex_);
        coverOwner_ = std::move(owner);
    }
    // The cover's account of a point, for the probes.
    std::string describe(platform::Point at, int panelWindowNumber) const {
        return "stand-in cover at (" + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)) +
               ") panel #" + std::to_string(panelWindowNumber);
    }
    // The process ids of the windows above the ring's panel; here the ones a test set.
    std::vector<std::int32_t> abovePids() const {
        std::lock_guard guard(mutex_);
        return abovePids_;
    }
    void setAbovePidsForTests(std::vector<std::int32_t> pids) {
        std::lock_guard guard(mutex_);
        abovePids_ = std::move(pids);
    }
    std::atomic<int> refreshes{0};

private:
    mutable std::mutex mutex_;
    std::optional<std::string> coverOwner_;
    std::vector<std::int32_t> abovePids_;
};

}  // namespace kestramond
