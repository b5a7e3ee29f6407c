#include "Platform/sim/SimHid.h"

#include "Platform/sim/Desktop.h"

namespace platform::sim {

SimHid::~SimHid() {
    if (installed_ && &HidKeyboards::shared() == this) HidKeyboards::install(nullptr);
}

void SimHid::install() {
    installed_ = true;
    HidKeyboards::install(this);
}

std::vector<KeyMappingEntry> SimHid::userKeyMapping() const {
    std::lock_guard lock(mutex_);
    return mapping_;
}

bool SimHid::setUserKeyMapping(const std::vector<KeyMappingEntry>& mapping) {
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        accepted = !refuseSets_;
        if (accepted) mapping_ = mapping;
    }
    desktop_.journal().record(KeyMappingSet{mapping, accepted});
    return accepted;
}

void SimHid::presetMapping(std::vector<KeyMappingEntry> mapping) {
    std::lock_guard lock(mutex_);
    mapping_ = std::move(mapping);
}

void SimHid::setRefuseSets(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseSets_ = refuse;
}

std::optional<bool> SimHid::capsLockState() const {
    std::lock_guard lock(mutex_);
    if (capsServiceMissing_ || refuseCapsConnection_) return std::nullopt;
    return capsLockOn_;
}

bool SimHid::setCapsLockState(bool on) {
    std::lock_guard lock(mutex_);
    if (capsServiceMissing_ || refuseCapsConnection_) return false;
    capsLockOn_ = on;
    return true;
}

void SimHid::setCapsLockServiceMissing(bool missing) {
    std::lock_guard lock(mutex_);
    capsServiceMissing_ = missing;
}

void SimHid::setRefuseCapsLockConnection(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseCapsConnection_ = refuse;
}

}  // namespace platform::sim
