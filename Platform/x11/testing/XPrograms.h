#pragma once

// Test support for other programs' windows: real X programs a test runs on its own server (a
// window manager, xterm, xmessage), and the X tools that tell what the server holds (xwininfo,
// wmctrl, xprop), each run as an argument vector with DISPLAY set to that server.

#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdint>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11::testing {

class XProgram {
public:
    // Starts `argv` (its first word found along PATH) on `display`, its output thrown away,
    // with `environment` ("NAME=value") added; none, with why, when it cannot start.
    static std::unique_ptr<XProgram> start(const std::vector<std::string>& argv,
                                           const std::string& display, std::string& why,
                                           const std::vector<std::string>& environment = {});
    // One window of `startWindows`: its title and colour (0xRRGGBB, with a dark header and side bar).
    struct ShownWindow {
        std::string title;
        std::uint32_t rgb = 0xFFFFFF;
    };
    // This test program run again as a plain X program of one process showing `windows`
    // (480x320 each, of WM_CLASS `windowClass`, naming its pid, closing on WM_DELETE_WINDOW)
    // until each is closed; none, with why, when it cannot start.
    static std::unique_ptr<XProgram> startWindows(const std::string& windowClass,
                                                  const std::vector<ShownWindow>& windows,
                                                  const std::string& display, std::string& why);
    // Ends it (SIGTERM, then SIGKILL) unless it ended.
    ~XProgram();
    XProgram(const XProgram&) = delete;
    XProgram& operator=(const XProgram&) = delete;

    pid_t pid() const { return pid_; }
    // Whether it ended (reaping it); never blocks.
    bool ended();

private:
    XProgram() = default;
    pid_t pid_ = 0;
    bool ended_ = false;
};

// A plain top-level window of a connection of its own (as another program's would be), filled
// with one colour; shown at once, gone with the value.
class PlainWindow {
public:
    PlainWindow(const std::string& display, int x, int y, int width, int height,
                std::uint32_t rgb = 0xFFFFFF);
    ~PlainWindow();
    PlainWindow(const PlainWindow&) = delete;
    PlainWindow& operator=(const PlainWindow&) = delete;

    xcb_window_t id() const { return window_; }
    // Fills it with another colour, as its program would draw.
    void paint(std::uint32_t rgb);
    void destroy();

private:
    // Waits until the server has handled what was sent.
    void sync();
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

// openbox as the window manager of `display`, once it answers for the screen
// (`_NET_SUPPORTING_WM_CHECK`); none, with why, when it cannot start or does not answer in time.
std::unique_ptr<XProgram> startWindowManager(const std::string& display, std::string& why,
                                             double seconds = 30);

// A tool's standard output once it ended with status 0; none otherwise.
std::optional<std::string> runXTool(const std::vector<std::string>& argv,
                                    const std::string& display);

// A window's frame on the root as the server tells it: `xwininfo`'s absolute corner and size of
// the client, widened by its `_NET_FRAME_EXTENTS` as `xprop` reads them. None when either fails.
struct ToolFrame {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ToolFrame&) const = default;
};
std::optional<ToolFrame> toolFrame(const std::string& display, unsigned window);

// One line of `wmctrl -l -p`: the window, its desktop, its pid and title.
struct ToolWindow {
    unsigned id = 0;
    long desktop = 0;
    long pid = 0;
    std::string title;
};
std::vector<ToolWindow> toolWindows(const std::string& display);

}  // namespace platform::x11::testing
