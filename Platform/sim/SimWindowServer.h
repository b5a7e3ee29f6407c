#pragma once

// The window server's private entry points on the simulated desktop: the desktop's dark flag,
// set statuses for the serial-number lookup and the front-process request, and the records
// posted, in order. Any entry point can be made missing. Any thread.

#include <mutex>
#include <set>
#include <vector>

#include "Platform/windows/WindowServerPrivate.h"

namespace platform::sim {

class Desktop;

class SimWindowServer final : public WindowServerPrivate {
public:
    // `theme`: the setter (so the getter too); `themeGetter`: the getter alone.
    enum class Entry { theme, themeGetter, processForPid, frontProcess, postEventRecord };

    struct Posted {
        ProcessSerialNumber psn;
        EventRecord record;
    };
    struct FrontRequest {
        ProcessSerialNumber psn;
        std::uint32_t windowNumber = 0;
        std::uint32_t options = 0;
    };

    explicit SimWindowServer(Desktop& desktop) : desktop_(desktop) {}
    ~SimWindowServer() override;
    // Puts it in place of the port; the destructor takes it out again.
    void install();

    void setMissing(Entry entry, bool missing);
    void setDark(bool dark);
    bool dark() const;
    void setProcessStatus(std::int32_t status);
    void setFrontStatus(std::int32_t status);
    std::vector<Posted> posted() const;
    std::vector<FrontRequest> frontRequests() const;

    bool hasDarkThemeSetter() override;
    std::optional<bool> darkTheme() override;
    bool setDarkTheme(bool dark) override;
    std::optional<std::int32_t> processForPid(pid_t pid, ProcessSerialNumber& psn) override;
    std::optional<std::int32_t> setFrontProcess(const ProcessSerialNumber& psn,
                                                std::uint32_t windowNumber,
                                                std::uint32_t options) override;
    bool hasPostEventRecord() override;
    void postEventRecord(const ProcessSerialNumber& psn, const EventRecord& record) override;

private:
    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    std::set<Entry> missing_;
    std::int32_t processStatus_ = 0;
    std::int32_t frontStatus_ = 0;
    std::vector<Posted> posted_;
    std::vector<FrontRequest> frontRequests_;
};

}  // namespace platform::sim
