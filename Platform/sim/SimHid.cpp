/*
 * Keeps keyboard state in memory behind one mutex: the key mapping, Caps Lock, listen permission
 * and the fn reader. Switches set by a test decide whether a request succeeds, and refused
 * requests leave the stored state unchanged. Journal entries and reader calls are made after the
 * mutex is released.
 */
#include "Platform/sim/SimHid.h"

#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

SimHid::~SimHid() {
    // If another object has been installed since, it stays in place.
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
        // An accepted set replaces the whole mapping; entries are not merged.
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
    // Either switch hides the state but does not reset it: Caps Lock left on reads as on again
    // once both are cleared.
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

bool SimHid::listenAccess() const {
    std::lock_guard lock(mutex_);
    return listenGranted_;
}

bool SimHid::requestListenAccess() {
    std::lock_guard lock(mutex_);
    // Requests count even when access is already granted. A grant made here lasts until
    // setListenAccess changes it.
    ++listenRequests_;
    if (grantedOnRequest_) listenGranted_ = true;
    return listenGranted_;
}

void SimHid::setListenAccess(bool granted, bool grantedOnRequest) {
    std::lock_guard lock(mutex_);
    listenGranted_ = granted;
    grantedOnRequest_ = grantedOnRequest;
}

int SimHid::listenRequests() const {
    std::lock_guard lock(mutex_);
    return listenRequests_;
}

int SimHid::openFnReader(std::function<void(std::int64_t)> onValue) {
    std::lock_guard lock(mutex_);
    // A failed open is not counted and leaves an earlier reader in place; a successful one
    // replaces it.
    if (fnOpenCode_ != 0) return fnOpenCode_;
    ++fnOpens_;
    fnReader_ = std::move(onValue);
    return 0;
}

void SimHid::closeFnReader() {
    std::lock_guard lock(mutex_);
    fnReader_ = nullptr;
}

void SimHid::setFnReaderOpenCode(int code) {
    std::lock_guard lock(mutex_);
    fnOpenCode_ = code;
}

bool SimHid::fnReaderOpen() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(fnReader_);
}

int SimHid::fnReaderOpens() const {
    std::lock_guard lock(mutex_);
    return fnOpens_;
}

void SimHid::fnValue(std::int64_t value) {
    std::function<void(std::int64_t)> reader;
    {
        std::lock_guard lock(mutex_);
        // The reader is called from a copy without the lock, so it can call closeFnReader or other
        // methods here without deadlock.
        reader = fnReader_;
    }
    if (reader) reader(value);
}

}  // namespace platform::sim
