#pragma once

// A platform fixture that also collects the diagnostic log's lines.

#include <algorithm>
#include <string>
#include <vector>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Platform/appkit/Application.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond::testing {

class ShellFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
        // An exit is recorded (Application::exitStatus), not carried out.
        platform::Application::setExitHandler([](int) {});
    }
    void TearDown() override {
        platform::Application::setExitHandler(nullptr);
        PlatformFixture::TearDown();
    }

    // The messages logged so far, without their time stamps.
    std::vector<std::string> logLines() {
        runUntilIdle();
        std::vector<std::string> messages;
        for (const auto& line : lines_) {
            // "[09:30:00.000] " before the message, when the log stamps its lines.
            bool stamped = line.size() > 15 && line[0] == '[' && line[13] == ']' && line[14] == ' ';
            messages.push_back(stamped ? line.substr(15) : line);
        }
        return messages;
    }
    bool logged(const std::string& message) {
        auto lines = logLines();
        return std::find(lines.begin(), lines.end(), message) != lines.end();
    }
    std::size_t loggedCount(const std::string& prefix) {
        auto lines = logLines();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [&](const auto& l) { return l.starts_with(prefix); }));
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
