#pragma once

// The appearance theme of the window server's private calls, met on a real desktop by the
// desktop's own dark mode (`LinuxDesktop`); the other private calls go to the backend installed
// before. The theme setter is always there: a desktop without the setting says so when asked.

#include "Platform/linux/LinuxDesktop.h"
#include "Platform/windows/WindowServerPrivate.h"

namespace platform::linux {

class LinuxAppearance final : public WindowServerPrivate {
public:
    explicit LinuxAppearance(LinuxDesktop& desktop) : desktop_(desktop) {}
    ~LinuxAppearance() override;

    // Puts it in place of the port, keeping the one before for the other calls; the destructor
    // puts that back.
    void install();

    bool hasDarkThemeSetter() override { return true; }
    std::optional<bool> darkTheme() override { return desktop_.dark(); }
    bool setDarkTheme(bool dark) override { return desktop_.setDark(dark); }
    std::optional<std::int32_t> processForPid(pid_t pid, ProcessSerialNumber& psn) override {
        return before().processForPid(pid, psn);
    }
    std::optional<std::int32_t> setFrontProcess(const ProcessSerialNumber& psn,
                                                std::uint32_t windowNumber,
                                                std::uint32_t options) override {
        return before().setFrontProcess(psn, windowNumber, options);
    }
    bool hasPostEventRecord() override { return before().hasPostEventRecord(); }
    void postEventRecord(const ProcessSerialNumber& psn, const EventRecord& record) override {
        before().postEventRecord(psn, record);
    }
    bool hasSpaceCall(SpaceCall call) override { return before().hasSpaceCall(call); }
    ConnectionID mainConnectionID() override { return before().mainConnectionID(); }
    SpaceID spaceCreate(ConnectionID c, int flag) override { return before().spaceCreate(c, flag); }
    void spaceSetAbsoluteLevel(ConnectionID c, SpaceID space, int level) override {
        before().spaceSetAbsoluteLevel(c, space, level);
    }
    void showSpaces(ConnectionID c, const std::vector<SpaceID>& spaces) override {
        before().showSpaces(c, spaces);
    }
    void addWindowsToSpaces(ConnectionID c, const std::vector<std::uint32_t>& windows,
                            const std::vector<SpaceID>& spaces) override {
        before().addWindowsToSpaces(c, windows, spaces);
    }
    void removeWindowsFromSpaces(ConnectionID c, const std::vector<std::uint32_t>& windows,
                                 const std::vector<SpaceID>& spaces) override {
        before().removeWindowsFromSpaces(c, windows, spaces);
    }
    std::optional<std::vector<SpaceID>> copySpacesForWindows(
        ConnectionID c, int mask, const std::vector<std::uint32_t>& windows) override {
        return before().copySpacesForWindows(c, mask, windows);
    }
    void spaceDestroy(ConnectionID c, SpaceID space) override { before().spaceDestroy(c, space); }

private:
    WindowServerPrivate& before() { return before_ ? *before_ : WindowServerPrivate::missing(); }

    LinuxDesktop& desktop_;
    WindowServerPrivate* before_ = nullptr;
    bool installed_ = false;
};

}  // namespace platform::linux
