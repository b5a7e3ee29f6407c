#pragma once

// The window server's private entry points on the simulated desktop: the desktop's dark flag,
// set statuses for the serial-number lookup and the front-process request, the records posted,
// in order, and a table of spaces with the windows in each. Any entry point can be made missing.
// Any thread.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/windows/WindowServerPrivate.h"

namespace platform::sim {

class Desktop;

class SimWindowServer final : public WindowServerPrivate {
public:
    // `theme`: the setter (so the getter too); `themeGetter`: the getter alone; `themeWrite`: the
    // setter is there but refuses every switch (a desktop without the setting).
    enum class Entry {
        theme,
        themeGetter,
        themeWrite,
        processForPid,
        frontProcess,
        postEventRecord
    };

    // The user's desktop space, where every window is until it is put elsewhere.
    static constexpr SpaceID kDesktopSpace = 1;
    struct Space {
        int level = 0;
        bool shown = false;
        bool operator==(const Space&) const = default;
    };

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

    // ---- Spaces ----
    // The space entry point is missing (all of them: the framework cannot be opened).
    void setMissing(SpaceCall call, bool missing);
    void setAllSpaceCallsMissing(bool missing);
    // Creating a space answers 0; copying a window's spaces answers something that is no list.
    void setCreateAnswersZero(bool zero);
    void setCopyAnswersNonList(bool nonList);
    // The spaces a window is in (none: on no space at all).
    void setWindowSpaces(std::uint32_t window, std::vector<SpaceID> spaces);
    std::vector<SpaceID> windowSpaces(std::uint32_t window) const;
    // The spaces made by the program and not destroyed.
    std::map<SpaceID, Space> spaces() const;
    // Every space call made, in order: "create 1 → 100", "level 100 0", "show 100",
    // "add 12 → 100", "remove 12 ← 1", "copy 12 → 1,100", "destroy 100".
    std::vector<std::string> spaceCalls() const;
    void clearSpaceCalls();

    bool hasSpaceCall(SpaceCall call) override;
    ConnectionID mainConnectionID() override;
    SpaceID spaceCreate(ConnectionID connection, int flag) override;
    void spaceSetAbsoluteLevel(ConnectionID connection, SpaceID space, int level) override;
    void showSpaces(ConnectionID connection, const std::vector<SpaceID>& spaces) override;
    void addWindowsToSpaces(ConnectionID connection, const std::vector<std::uint32_t>& windows,
                            const std::vector<SpaceID>& spaces) override;
    void removeWindowsFromSpaces(ConnectionID connection,
                                 const std::vector<std::uint32_t>& windows,
                                 const std::vector<SpaceID>& spaces) override;
    std::optional<std::vector<SpaceID>> copySpacesForWindows(
        ConnectionID connection, int mask, const std::vector<std::uint32_t>& windows) override;
    void spaceDestroy(ConnectionID connection, SpaceID space) override;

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
    std::set<SpaceCall> missingSpaceCalls_;
    bool createAnswersZero_ = false;
    bool copyAnswersNonList_ = false;
    SpaceID nextSpace_ = 100;
    std::map<SpaceID, Space> spaces_;
    std::map<std::uint32_t, std::vector<SpaceID>> windowSpaces_;
    std::vector<std::string> spaceCalls_;
};

}  // namespace platform::sim
