#pragma once

// What the usage and reminder tests share: a loaded configuration, the log's messages, the usage
// file, and apps to switch between.

#include <string>
#include <vector>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/insights/UsageObserver.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond::testing {

class InsightsFixture : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
        DebugLog::setOnLine([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        DebugLog::setOnLine(nullptr);
        PlatformFixture::TearDown();
    }
    // The log's messages (stamps cut off) that start with `prefix`.
    std::vector<std::string> logged(const std::string& prefix) {
        runUntilIdle();
        std::vector<std::string> out;
        for (const auto& l : lines_) {
            const auto at = l.find("] [");
            const std::string message = at == std::string::npos ? l : l.substr(at + 2);
            if (message.starts_with(prefix)) out.push_back(message);
        }
        return out;
    }
    void clearLog() {
        runUntilIdle();
        lines_.clear();
    }
    std::filesystem::path usageFile() { return ConfigManager::shared().configDir() / "usage.json"; }
    std::optional<platform::Json> usageJson() {
        const auto read = platform::Files::read(usageFile());
        if (!read.ok()) return std::nullopt;
        return platform::parseJson(read.bytes);
    }
    void writeUsage(const std::string& bytes) {
        platform::Files::createDirectories(usageFile().parent_path());
        ASSERT_TRUE(platform::Files::writeAtomically(usageFile(), bytes).ok());
    }
    pid_t launchApp(const std::string& bundleId,
                    platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
        platform::sim::RunningApp app;
        app.bundleIdentifier = bundleId;
        app.localizedName = bundleId;
        app.activationPolicy = policy;
        return desktop().launch(app).pid;
    }
    std::string front() { return desktop().frontApp()->bundleIdentifier; }

private:
    std::vector<std::string> lines_;
};

}  // namespace kestramond::testing
