#pragma once

// The keyboards of the simulated desktop: their user key mapping, which starts empty. Each set is
// journaled (`KeyMappingSet`), refused ones too; `refuseSets` makes the driver refuse them.
// `install` puts it in place of the port; the destructor takes it out again.

#include <mutex>
#include <vector>

#include "Platform/input/HidKeyboards.h"

namespace platform::sim {

class Desktop;

class SimHid final : public HidKeyboards {
public:
    explicit SimHid(Desktop& desktop) : desktop_(desktop) {}
    ~SimHid() override;
    SimHid(const SimHid&) = delete;
    SimHid& operator=(const SimHid&) = delete;

    void install();

    std::vector<KeyMappingEntry> userKeyMapping() const override;
    bool setUserKeyMapping(const std::vector<KeyMappingEntry>& mapping) override;

    // What another program (or the user) left in the mapping; not journaled.
    void presetMapping(std::vector<KeyMappingEntry> mapping);
    void setRefuseSets(bool refuse);

    std::optional<bool> capsLockState() const override;
    bool setCapsLockState(bool on) override;
    // Switches: the HID system service is missing, or refuses the connection.
    void setCapsLockServiceMissing(bool missing);
    void setRefuseCapsLockConnection(bool refuse);

private:
    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::vector<KeyMappingEntry> mapping_;
    bool refuseSets_ = false;
    bool capsLockOn_ = false;
    bool capsServiceMissing_ = false;
    bool refuseCapsConnection_ = false;
    bool installed_ = false;
};

}  // namespace platform::sim
