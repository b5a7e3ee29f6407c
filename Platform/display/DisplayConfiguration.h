#pragma once

// The window server's display arrangement: which display mirrors which, changed inside a
// configuration that is begun, set up and completed; and the permission to record the screen.
// Main thread.

#include <cstdint>
#include <memory>

namespace platform {

class DisplayConfiguration {
public:
    // No display (what a display that mirrors nothing mirrors).
    static constexpr std::uint32_t kNullDisplay = 0;
    // How long a completed configuration lasts.
    enum class ConfigureOption { forAppOnly, forSession, permanently };
    // A configuration under way; letting it go unfinished cancels it.
    struct Config {
        virtual ~Config() = default;
    };

    virtual ~DisplayConfiguration() = default;
    static DisplayConfiguration& shared();
    // Not owned; null goes back to a system whose displays mirror nothing, that cannot be
    // configured, and that permits screen recording as the screen capture service does.
    static void install(DisplayConfiguration* configuration);

    // The display `display` mirrors; `kNullDisplay` when none.
    virtual std::uint32_t mirrorsDisplay(std::uint32_t display) = 0;
    // Null when the system refuses, with its error code in `error`.
    virtual std::unique_ptr<Config> begin(std::int32_t& error) = 0;
    // `display` mirrors `master` once the configuration completes (`kNullDisplay`: nothing).
    virtual std::int32_t configureMirror(Config& config, std::uint32_t display,
                                         std::uint32_t master) = 0;
    virtual std::int32_t complete(std::unique_ptr<Config> config, ConfigureOption option) = 0;

    // Whether screen recording is permitted, without asking.
    virtual bool preflightScreenCaptureAccess() = 0;
    // Asks the user where the system does (it may show its prompt); the answer.
    virtual bool requestScreenCaptureAccess() = 0;
};

}  // namespace platform
