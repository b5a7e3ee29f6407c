#include "Platform/input/HidKeyboards.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<HidKeyboards*> installedKeyboards{nullptr};

// A machine whose keyboards cannot be remapped: the mapping is empty and every change is refused.
class NoKeyMapping final : public HidKeyboards {
public:
    std::vector<KeyMappingEntry> userKeyMapping() const override { return {}; }
    bool setUserKeyMapping(const std::vector<KeyMappingEntry>&) override { return false; }
    std::optional<bool> capsLockState() const override { return std::nullopt; }
    bool setCapsLockState(bool) override { return false; }
};

}  // namespace

HidKeyboards& HidKeyboards::shared() {
    if (HidKeyboards* keyboards = installedKeyboards.load()) return *keyboards;
    static NoKeyMapping& none = *new NoKeyMapping;
    return none;
}

void HidKeyboards::install(HidKeyboards* keyboards) {
    installedKeyboards.store(keyboards);
}

}  // namespace platform
