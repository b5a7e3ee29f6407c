#pragma once

// The keyboards of the simulated desktop: their user key mapping, which starts empty. Each set is
// journaled (`KeyMappingSet`), refused ones too; `refuseSets` makes the driver refuse them.
// `install` puts it in place of the port; the destructor takes it out again.

#include <functional>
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

    // Input Monitoring: granted now, and granted when the program asks (default: both).
    bool listenAccess() const override;
    bool requestListenAccess() override;
    void setListenAccess(bool granted, bool grantedOnRequest);
    int listenRequests() const;
    // The fn-key reader; `setFnReaderOpenCode` makes opening fail with that code (0: it opens).
    int openFnReader(std::function<void(std::int64_t)> onValue) override;
    void closeFnReader() override;
    void setFnReaderOpenCode(int code);
    bool fnReaderOpen() const;
    int fnReaderOpens() const;
    // A keyboard reports the fn key's value to the open reader (main thread).
    void fnValue(std::int64_t value);

private:
    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::vector<KeyMappingEntry> mapping_;
    bool refuseSets_ = false;
    bool capsLockOn_ = false;
    bool capsServiceMissing_ = false;
    bool refuseCapsConnection_ = false;
    bool installed_ = false;
    bool listenGranted_ = true;
    bool grantedOnRequest_ = true;
    int listenRequests_ = 0;
    int fnOpenCode_ = 0;
    int fnOpens_ = 0;
    std::function<void(std::int64_t)> fnReader_;
};

}  // namespace platform::sim
