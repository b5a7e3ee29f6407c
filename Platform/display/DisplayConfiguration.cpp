/*
 * Holds the installed display configuration and a fallback that refuses every change. `shared()`
 * reads the slot on each call, so a reference obtained earlier keeps pointing at the previous
 * configuration after `install`.
 */
#include "Platform/display/DisplayConfiguration.h"

#include <atomic>

#include "Platform/appkit/ScreenCapture.h"

namespace platform {
namespace {

class NoDisplayConfiguration : public DisplayConfiguration {
public:
    std::uint32_t mirrorsDisplay(std::uint32_t) override { return kNullDisplay; }
    std::unique_ptr<Config> begin(std::int32_t& error) override {
        // Set before the null return, because the caller learns the reason only from here. With no
        // `Config` handed out, the two calls below have nothing to work on and refuse with the
        // same code.
        error = 1001;
        return nullptr;
    }
    std::int32_t configureMirror(Config&, std::uint32_t, std::uint32_t) override { return 1001; }
    std::int32_t complete(std::unique_ptr<Config>, ConfigureOption) override { return 1001; }
    // The screen capture service's own permission.
    bool preflightScreenCaptureAccess() override { return ScreenCapture::shared().preflightAccess(); }
    // Gives the same answer as the preflight above, from the same check.
    bool requestScreenCaptureAccess() override { return ScreenCapture::shared().preflightAccess(); }
};

std::atomic<DisplayConfiguration*>& displayConfigurationInstalled() {
    static std::atomic<DisplayConfiguration*> installed{nullptr};
    return installed;
}

}  // namespace

DisplayConfiguration& DisplayConfiguration::shared() {
    static NoDisplayConfiguration& none = *new NoDisplayConfiguration;
    DisplayConfiguration* installed = displayConfigurationInstalled().load();
    return installed ? *installed : none;
}

void DisplayConfiguration::install(DisplayConfiguration* configuration) {
    displayConfigurationInstalled().store(configuration);
}

}  // namespace platform
