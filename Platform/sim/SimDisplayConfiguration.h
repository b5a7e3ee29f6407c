#pragma once

// The simulated desktop's display arrangement: which display mirrors which (a test sets the
// system's own mirrors), configurations that a test can make fail to begin, and the permission
// to record the screen (the desktop's; a test can have the user grant it when asked). Main
// thread.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Platform/display/DisplayConfiguration.h"

namespace platform::sim {

class Desktop;

class SimDisplayConfiguration : public DisplayConfiguration {
public:
    explicit SimDisplayConfiguration(Desktop& desktop) : desktop_(desktop) {}

    std::uint32_t mirrorsDisplay(std::uint32_t display) override;
    std::unique_ptr<Config> begin(std::int32_t& error) override;
    std::int32_t configureMirror(Config& config, std::uint32_t display,
                                 std::uint32_t master) override;
    std::int32_t complete(std::unique_ptr<Config> config, ConfigureOption option) override;
    bool preflightScreenCaptureAccess() override;
    bool requestScreenCaptureAccess() override;

    // The system makes `display` mirror `master` (`kNullDisplay`: nothing).
    void setMirror(std::uint32_t display, std::uint32_t master);
    // Later begins fail with this code (0: they succeed).
    std::int32_t beginError = 0;
    // The user grants screen recording when the program asks.
    bool grantsOnRequest = false;
    int accessRequests = 0;
    // Every completed configuration: its mirror changes and how long they last.
    struct Completed {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> mirrors;
        ConfigureOption option = ConfigureOption::forAppOnly;
    };
    std::vector<Completed> completed;

private:
    struct SimConfig : Config {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> mirrors;
    };
    Desktop& desktop_;
    std::map<std::uint32_t, std::uint32_t> mirrors_;
};

}  // namespace platform::sim
