#pragma once

// The program's own spaces on X11, where the window server's private calls stand elsewhere.
// X has desktops, not spaces: a space here is a record of the windows put in it and its level.
// A window in one of them shows on every desktop (`_NET_WM_DESKTOP` all, sticky) and, when the
// space's level is above the ordinary one, above other windows (`_NET_WM_STATE_ABOVE`); taken
// out of all of them it goes back to the current desktop. The program's borderless windows need
// none of this: the window manager leaves them alone, on every desktop and above the others.
// A window not put anywhere is on the desktop's own space. The other private calls (appearance,
// process serial numbers, event records) stay with the backend installed before. A window's
// spaces are read from any thread; they change on the main thread (which owns the program's X
// windows).

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "Platform/windows/WindowServerPrivate.h"

namespace platform::x11 {

class Connection;
class SharedState;

class X11Spaces final : public WindowServerPrivate {
public:
    // The space every window is in until put elsewhere, and the first id of the program's own.
    static constexpr SpaceID kDesktopSpace = 1;
    static constexpr SpaceID kFirstSpace = 100;

    // `xWindowOf` names the X window showing the program's window of a number, if any.
    using XWindowOf = std::function<std::optional<xcb_window_t>(int windowNumber)>;
    X11Spaces(std::shared_ptr<SharedState> shared, XWindowOf xWindowOf);
    ~X11Spaces() override;
    X11Spaces(const X11Spaces&) = delete;
    X11Spaces& operator=(const X11Spaces&) = delete;

    // Puts it in place of the port, keeping the one before for the other calls; the destructor
    // puts that back.
    void install();

    // The highest level of the spaces a window is in; none when it is in none of ours (a window
    // shown later asks, to start where it belongs).
    std::optional<int> pinnedLevel(int windowNumber) const;

    bool hasDarkThemeSetter() override { return before().hasDarkThemeSetter(); }
    std::optional<bool> darkTheme() override { return before().darkTheme(); }
    bool setDarkTheme(bool dark) override { return before().setDarkTheme(dark); }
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

    bool hasSpaceCall(SpaceCall) override { return true; }
    ConnectionID mainConnectionID() override { return 1; }
    SpaceID spaceCreate(ConnectionID, int flag) override;
    void spaceSetAbsoluteLevel(ConnectionID, SpaceID space, int level) override;
    void showSpaces(ConnectionID, const std::vector<SpaceID>& spaces) override;
    void addWindowsToSpaces(ConnectionID, const std::vector<std::uint32_t>& windows,
                            const std::vector<SpaceID>& spaces) override;
    void removeWindowsFromSpaces(ConnectionID, const std::vector<std::uint32_t>& windows,
                                 const std::vector<SpaceID>& spaces) override;
    std::optional<std::vector<SpaceID>> copySpacesForWindows(
        ConnectionID, int mask, const std::vector<std::uint32_t>& windows) override;
    void spaceDestroy(ConnectionID, SpaceID space) override;

private:
    struct Space {
        int level = 0;
        bool shown = false;
    };
    WindowServerPrivate& before() { return before_ ? *before_ : WindowServerPrivate::missing(); }
    // Tells the window manager where the windows belong now.
    void apply(const std::vector<std::uint32_t>& windows);
    void applyTo(Connection& c, xcb_window_t window, bool everywhere, bool above);

    std::shared_ptr<SharedState> shared_;
    XWindowOf xWindowOf_;
    WindowServerPrivate* before_ = nullptr;
    bool installed_ = false;
    mutable std::mutex mutex_;
    SpaceID next_ = kFirstSpace;                       // guarded by `mutex_`
    std::map<SpaceID, Space> spaces_;                  // guarded by `mutex_`
    std::map<std::uint32_t, std::set<SpaceID>> held_;  // guarded by `mutex_`: ours only
    std::set<std::uint32_t> leftDesktop_;              // guarded by `mutex_`
};

}  // namespace platform::x11
