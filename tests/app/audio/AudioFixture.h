#pragma once

// The simulated desktop with its audio system, the diagnostic log's lines and small builders for
// the per-app volume tests.

#include <string>
#include <vector>

#include "Platform/audio/AudioHardware.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAudio.h"
#include "tests/app/log/LoggedFixture.h"

namespace kestramond::testing {

class AudioFixture : public LoggedFixture {
protected:
    // The log lines so far tagged "[APPVOL]", without their time stamps.
    std::vector<std::string> lines() { return messagesStartingWith("[APPVOL]"); }
    void clearLines() { clearMessages(); }

    // A running app.
    pid_t run(const std::string& bid, pid_t pid = 0) {
        return desktop().launch({pid, bid, bid, "", ""}).pid;
    }
    // A running app with one audio process object of its own.
    platform::AudioObjectID runWithAudio(const std::string& bid, bool sounding = false) {
        return audio().addProcess(run(bid), bid, sounding);
    }
};

}  // namespace kestramond::testing
