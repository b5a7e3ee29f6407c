#pragma once

// The simulated desktop with its audio system, the diagnostic log's lines and small builders for
// the per-app volume tests.

#include <optional>
#include <string>
#include <vector>

#include "Platform/audio/AudioHardware.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

class AudioFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        PlatformFixture::TearDown();
    }

    // The log lines so far tagged "[APPVOL]", without their time stamps.
    std::vector<std::string> lines() {
        runUntilIdle();
        return log_->startingWith("[APPVOL]");
    }
    void clearLines() {
        runUntilIdle();
        log_->clear();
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
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
