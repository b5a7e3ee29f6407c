#pragma once

// The simulated desktop for window layouts: one 1512 × 982 screen (visible 1512 × 945 below the
// menu bar), Safari as the running default browser, the Finder, and apps whose windows appear
// on their plans. Records "[LAYOUT]"/"[LAUNCH]" lines and window writes with their times.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Kestramond/config/LayoutPlacement.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/LayoutSession.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {

// A placement of a region, kind and value (a fresh id).
inline LayoutPlacement layoutPlacement(std::string region, std::string kind,
                                       std::string value = {}) {
    LayoutPlacement p;
    p.region = std::move(region);
    p.kind = std::move(kind);
    p.value = std::move(value);
    return p;
}

class LayoutFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) {
            const std::string message = line.substr(15);
            if (message.starts_with("[LAYOUT]") || message.starts_with("[LAUNCH]"))
                events_.push_back(stamp() + " " + message);
        });
        safari_ = install("com.apple.Safari", "Safari", true);
        desktop().installedApps["com.apple.finder"] = {
            platform::sim::Desktop::kFinderPid, "com.apple.finder", "Finder",
            "/System/Library/CoreServices/Finder.app", ""};
        runUntilIdle();
        journal().clear();
        t0_ = clock().uptime();
    }
    void TearDown() override {
        LayoutSession::stop("end of test");
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }

    // Installs an app (and launches it); its pid when launched, else 0.
    pid_t install(const std::string& id, const std::string& name, bool running) {
        platform::sim::RunningApp app{0, id, name, "/Applications/" + name + ".app", ""};
        desktop().installedApps[id] = app;
        return running ? desktop().launch(app).pid : 0;
    }
    static LayoutPlacement placement(std::string region, std::string kind, std::string value = {}) {
        return layoutPlacement(std::move(region), std::move(kind), std::move(value));
    }
    std::string stamp() {
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", clock().uptime() - t0_ + 0.0);
        return text;
    }
    // "1.20 'Title' 0,37 756x472": each window's position write (each placement writes size,
    // position, size), with the frame it ends at.
    std::vector<std::string> placements() {
        std::vector<std::string> out;
        std::string pendingPosition;
        for (const auto& entry : journal().entries()) {
            const auto* set = std::get_if<platform::sim::AxAttributeSet>(&entry.effect);
            if (!set || set->role != "AXWindow") continue;
            char at[16];
            std::snprintf(at, sizeof at, "%.2f", entry.uptime - t0_ + 0.0);
            if (set->attribute == "AXPosition") pendingPosition = set->value;
            if (set->attribute == "AXSize" && !pendingPosition.empty()) {
                out.push_back(std::string(at) + " '" + set->title + "' " + pendingPosition + " " +
                              set->value);
                pendingPosition.clear();
            }
        }
        return out;
    }
    // Plays the clock in 10 ms steps, so that every look and timer runs at its own time.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) advance(0.01);
    }
    std::vector<std::string> events() {
        runUntilIdle();
        return events_;
    }

    pid_t safari_ = 0;
    double t0_ = 0;
    std::vector<std::string> events_;
};

}  // namespace kestramond
