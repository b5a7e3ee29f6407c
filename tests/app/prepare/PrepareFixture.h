#pragma once

// A launched application whose configuration is given, on the manual clock, with the ring
// session's pieces and log lines at hand (the session fixture), and the times of the launch's
// deferred steps.

#include <filesystem>
#include <string>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/log/AppPaths.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Files.h"
#include "tests/app/menu/SessionFixture.h"

namespace kestramond::testing {

class PrepareFixture : public SessionFixture {
protected:
    // The launch's prebuild runs this long after launching finishes.
    static constexpr double kPrebuildAt = 0.8;

    // Launches with `config` stored, and stops right after launching finishes.
    void launchWith(const RadialConfig& config) {
        const std::filesystem::path folder = AppPaths::configDir();
        platform::Files::createDirectories(folder);
        platform::Files::write(folder / "config.json", platform::writeJsonPretty(config.toJSON()));
        delegate_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
        auto& app = platform::Application::shared();
        app.setDelegate(delegate_.get());
        app.finishLaunching();
        runUntilIdle();
    }
    // Lines starting with `prefix` that were logged after the `from`th line.
    std::size_t countWith(const std::string& prefix, std::size_t from = 0) {
        return linesWith(prefix, from).size();
    }
};

}  // namespace kestramond::testing
