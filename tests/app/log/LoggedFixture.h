#pragma once

// A platform fixture that collects the diagnostic log's lines for the length of each test.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond::testing {

class LoggedFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        log_.emplace();
    }
    void TearDown() override {
        log_.reset();
        PlatformFixture::TearDown();
    }

    // The messages so far (without their time stamps), once the queues have run.
    std::vector<std::string> messages() {
        runUntilIdle();
        return log_->messages();
    }
    // Those that start with `prefix`.
    std::vector<std::string> messagesStartingWith(std::string_view prefix) {
        runUntilIdle();
        return log_->startingWith(prefix);
    }
    // Those that contain `part`.
    std::vector<std::string> messagesContaining(std::string_view part) {
        std::vector<std::string> out;
        for (std::string& m : messages())
            if (m.find(part) != std::string::npos) out.push_back(std::move(m));
        return out;
    }
    void clearMessages() {
        runUntilIdle();
        log_->clear();
    }

private:
    std::optional<LogCapture> log_;
};

}  // namespace kestramond::testing
