/*
 * Each test starts with the shared configuration loaded, and the usage file is looked up in that
 * configuration's directory. A case can seed the file with raw bytes, read it back as JSON, and
 * launch simulated apps that it tells apart by bundle identifier.
 */
#pragma once

// What the usage and reminder tests share: a loaded configuration, the log's messages, the usage
// file, and apps to switch between.

#include <filesystem>
#include <optional>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/usage/UsageObserver.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "tests/app/log/LoggedFixture.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond::testing {

class InsightsFixture : public LoggedFixture {
protected:
    void SetUp() override {
        LoggedFixture::SetUp();
        ConfigManager::shared().load();
    }
    std::filesystem::path usageFile() { return ConfigManager::shared().configDir() / "usage.json"; }
    // A file that cannot be read gives nullopt, so a case can check for absence without a separate
    // test.
    std::optional<platform::Json> usageJson() {
        const auto read = platform::Files::read(usageFile());
        if (!read.ok()) return std::nullopt;
        return platform::parseJson(read.bytes);
    }
    void writeUsage(const std::string& bytes) {
        platform::Files::createDirectories(usageFile().parent_path());
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // for fatal failures.
        ASSERT_TRUE(platform::Files::writeAtomically(usageFile(), bytes).ok());
    }
    pid_t launchApp(const std::string& bundleId,
                    platform::ActivationPolicy policy = platform::ActivationPolicy::regular) {
        platform::sim::RunningApp app;
        app.bundleIdentifier = bundleId;
        // The name equals the identifier, so expected texts can use one string for both.
        app.localizedName = bundleId;
        app.activationPolicy = policy;
        return desktop().launch(app).pid;
    }
    // Needs an app in front, since the result is dereferenced unchecked.
    std::string front() { return desktop().frontApp()->bundleIdentifier; }
};

}  // namespace kestramond::testing
