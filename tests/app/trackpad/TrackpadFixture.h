#pragma once

// The touch monitor started on the simulated trackpad, with the log collected and every callback
// recorded on the main thread as a short text ("four (0.35,0.50)", "tap 2 none", "release",
// "twist"). Frames go through the trackpad's own frame thread.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../log/LogCapture.h"
#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Platform/sim/SimMultitouch.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

using Contact = platform::sim::SimMultitouch::Contact;

// `n` contacts with ids from `first`, side by side, in one state.
inline std::vector<Contact> hand(int n, std::int32_t state = 3, int first = 1) {
    std::vector<Contact> out;
    for (int i = 0; i < n; ++i)
        out.push_back(
            {.id = first + i, .state = state, .x = 0.3f + 0.1f * static_cast<float>(i), .y = 0.5f});
    return out;
}

inline std::string pointText(std::optional<platform::Point> p) {
    if (!p) return "none";
    char text[32];
    std::snprintf(text, sizeof text, "(%.2f,%.2f)", p->x, p->y);
    return text;
}

class TrackpadFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
        auto& badge = FingerBadge::shared();
        badge.frozen.reset();
        badge.lastTrigger.reset();
        badge.lastCount = -1;
        TouchMonitor::start();
        ASSERT_TRUE(TouchMonitor::available);
    }
    void TearDown() override {
        log_.reset();
        PlatformFixture::TearDown();
    }

    // Records every callback.
    void listen() {
        TouchMonitor::onFourFingerTap = [this](std::optional<platform::Point> at) {
            calls.push_back("four " + pointText(at));
        };
        TouchMonitor::onFingerTap = [this](int fingers, std::optional<platform::Point> at) {
            calls.push_back("tap " + std::to_string(fingers) + " " + pointText(at));
        };
        TouchMonitor::onRelease = [this] { calls.push_back("release"); };
        TouchMonitor::onTwist = [this] { calls.push_back("twist"); };
    }

    platform::MultitouchDevice pad() { return multitouch().device(1); }
    // One frame of the built-in pad, and what it handed the main queue run.
    void frame(const std::vector<Contact>& contacts) {
        multitouch().frame(pad(), contacts);
        settle();
    }
    void lift() { frame({}); }

    std::vector<std::string> logLines() {
        settle();
        return log_->messages();
    }
    std::vector<std::string> logged(const std::string& prefix) {
        settle();
        return log_->startingWith(prefix);
    }
    void clearLog() {
        settle();
        log_->clear();
    }

    // The recorded state of one contact, read under the monitor's lock.
    template <class T>
    std::optional<T> entry(const ContactTable<T>& table, int id) {
        std::lock_guard guard(TouchMonitor::lock);
        const T* value = table.find(id);
        return value ? std::optional<T>(*value) : std::nullopt;
    }

    std::vector<FlickScope::PadEvent> marks() {
        settle();
        std::vector<FlickScope::PadEvent> out;
        for (const auto& m : FlickScope::shared().padMarks) out.push_back(m.event);
        return out;
    }

    std::vector<std::string> calls;

private:
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
