#pragma once

// The simulated desktop with its audio system, the diagnostic log's lines and small builders for
// the per-app volume tests.

#include <mutex>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class AudioFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) {
            std::lock_guard guard(linesLock_);
            lines_.push_back(line.substr(15));  // without the time stamp
        });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }

    // The log lines so far, tagged "[APPVOL]".
    std::vector<std::string> lines() {
        runUntilIdle();
        std::lock_guard guard(linesLock_);
        std::vector<std::string> tagged;
        for (const auto& line : lines_)
            if (line.starts_with("[APPVOL]")) tagged.push_back(line);
        return tagged;
    }
    void clearLines() {
        runUntilIdle();
        std::lock_guard guard(linesLock_);
        lines_.clear();
    }

    // A running app.
    pid_t run(const std::string& bid, pid_t pid = 0) {
        return desktop().launch({pid, bid, bid, "", ""}).pid;
    }
    // A running app with one audio process object of its own.
    platform::AudioObjectID runWithAudio(const std::string& bid, bool sounding = false) {
        return audio().addProcess(run(bid), bid, sounding);
    }

private:
    std::mutex linesLock_;
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
