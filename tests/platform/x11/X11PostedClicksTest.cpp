// Clicks and drags this program posts, on a real X server under openbox: its click-to-focus
// binding grabs every press in a client synchronously, so the pointer stands frozen at each press
// until the manager lets it through; what is posted meanwhile waits in the server. The window
// under the pointer must still get every press and release, in order, and a double click's two
// presses close enough in time to read as one.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/input/EventPost.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

// Another program's window over most of the screen, recording the buttons it gets and when
// (the server's time).
class ButtonRecorder {
public:
    struct Got {
        bool down = false;
        int button = 0;
        std::uint32_t time = 0;
        bool operator==(const Got& o) const { return down == o.down && button == o.button; }
    };

    explicit ButtonRecorder(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen->white_pixel,
                                        XCB_EVENT_MASK_BUTTON_PRESS |
                                            XCB_EVENT_MASK_BUTTON_RELEASE |
                                            XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0,
                          screen->width_in_pixels - 100, screen->height_in_pixels - 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~ButtonRecorder() {
        if (connection_) xcb_disconnect(connection_);
    }
    ButtonRecorder(const ButtonRecorder&) = delete;
    ButtonRecorder& operator=(const ButtonRecorder&) = delete;

    // What arrived so far.
    const std::vector<Got>& got() {
        read();
        return got_;
    }
    bool mapped() {
        read();
        return mapped_;
    }
    // Asks again to be shown: a manager still starting may have let the first request go.
    void mapAgain() {
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    // Its middle, in root coordinates.
    Point middle() {
        auto* tree = xcb_translate_coordinates_reply(
            connection_,
            xcb_translate_coordinates(connection_, window_,
                                      xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root,
                                      200, 200),
            nullptr);
        Point at(200, 200);
        if (tree) at = Point(tree->dst_x, tree->dst_y);
        std::free(tree);
        return at;
    }

private:
    void read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
                const auto* button = reinterpret_cast<xcb_button_press_event_t*>(event);
                got_.push_back({type == XCB_BUTTON_PRESS, button->detail, button->time});
            }
            if (type == XCB_MAP_NOTIFY) mapped_ = true;
            std::free(event);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    std::vector<Got> got_;
    bool mapped_ = false;
};

class X11PostedClicksTest : public X11Fixture {};

void post(EventType type, Point at, std::int64_t clicks = 1) {
    Event event;
    event.type = type;
    event.location = at;
    event.clickState = clicks;
    EventPost::post(event, EventPost::Location::hid);
}

// This test verifies that posted double clicks and drags reach another program's window under
// openbox whole: every press and release, in order, the two presses of each double click within
// a double click's time of each other, over many in a row.
TEST_F(X11PostedClicksTest, DoubleClicksAndDragsArriveWholeThroughTheManagersClickGrab) {
    std::string why;
    auto manager = testing::startWindowManager(display(), why);
    ASSERT_TRUE(manager) << why;
    ButtonRecorder recorder(display());
    bool shown = false;
    for (int ask = 0; ask < 6 && !shown; ++ask) {
        if (ask > 0) recorder.mapAgain();
        shown = waitUntil([&] { return recorder.mapped(); }, kDeadline / 6);
    }
    ASSERT_TRUE(shown);
    // Managed: framed by openbox, its place settled.
    ASSERT_TRUE(waitUntil([&] { return recorder.middle() != Point(200, 200); }, kDeadline));
    const Point at = recorder.middle();
    post(EventType::mouseMoved, at);

    constexpr int kRounds = 12;
    // The server's time between a double click's presses that reads as one (GTK's default).
    constexpr std::uint32_t kDoubleClickTime = 400;
    std::vector<ButtonRecorder::Got> expected;
    for (int round = 0; round < kRounds; ++round) {
        post(EventType::leftMouseDown, at, 1);
        post(EventType::leftMouseUp, at, 1);
        post(EventType::leftMouseDown, at, 2);
        post(EventType::leftMouseUp, at, 2);
        for (int i = 0; i < 4; ++i) expected.push_back({i % 2 == 0, 1, 0});
        post(EventType::leftMouseDown, at);
        for (int step = 1; step <= 5; ++step)
            post(EventType::leftMouseDragged, Point(at.x + 8 * step, at.y + 3 * step));
        post(EventType::leftMouseUp, Point(at.x + 40, at.y + 15));
        post(EventType::mouseMoved, at);
        expected.push_back({true, 1, 0});
        expected.push_back({false, 1, 0});
    }
    EXPECT_TRUE(waitUntil([&] { return recorder.got().size() >= expected.size(); }, kDeadline));
    const std::vector<ButtonRecorder::Got> got = recorder.got();
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got, expected);
    for (std::size_t i = 0; i + 3 < got.size(); i += 6)
        EXPECT_LT(got[i + 2].time - got[i].time, kDoubleClickTime) << "double click " << i / 6;
}

}  // namespace
}  // namespace platform::x11
