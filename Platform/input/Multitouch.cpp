/*
 * Gives access to the installed multitouch backend, or to a fallback on which every query comes
 * back empty, null or failed. Callers that stop when open returns false get no further with the
 * fallback; the other overrides keep a stray call harmless.
 */
#include "Platform/input/Multitouch.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<Multitouch*> installedMultitouch{nullptr};

// A machine without the framework: the image does not open, so nothing else is asked.
class NoMultitouch final : public Multitouch {
public:
    bool open() override { return false; }
    bool has(std::string_view) const override { return false; }
    // No answer at all, which callers can tell apart from a list with no devices.
    std::optional<std::vector<MultitouchDevice>> createList() override { return std::nullopt; }
    MultitouchDevice createDefault() override { return nullptr; }
    void registerCallback(MultitouchDevice, MultitouchFrameCallback) override {}
    void start(MultitouchDevice) override {}
    void unregister(MultitouchDevice, MultitouchFrameCallback) override {}
    std::vector<std::uint64_t> multitouchDeviceIDs() override { return {}; }
    MultitouchActuator createActuator(std::uint64_t) override { return nullptr; }
    void releaseActuator(MultitouchActuator) override {}
    // Any nonzero code means failure, since 0 would report the actuator as opened.
    std::int32_t openActuator(MultitouchActuator) override { return -1; }
    std::int32_t actuate(MultitouchActuator, std::int32_t, std::uint32_t, float, float) override {
        return -1;
    }
};

}  // namespace

Multitouch& Multitouch::shared() {
    if (Multitouch* multitouch = installedMultitouch.load()) return *multitouch;
    static NoMultitouch& none = *new NoMultitouch;
    return none;
}

void Multitouch::install(Multitouch* multitouch) {
    installedMultitouch.store(multitouch);
}

}  // namespace platform
