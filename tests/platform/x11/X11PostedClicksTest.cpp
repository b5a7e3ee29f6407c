// Clicks and drags this program posts, on a real X server under openbox: its click-to-focus
// binding grabs every press in a client synchronously, so the pointer stands frozen at each press
// until the manager lets it through; what is posted meanwhile waits in the server. The window
// under the pointer must still get every press and release, in order, and a double click's two
// presses close enough in time to read as one. A busy manager answers late: each post waits for
// the server to take the last.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    xcb_window_t window() const { return window_; }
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

// A window manager of the test's own, late as a busy one: it holds every press of button 1 in
// `window` by a synchronous grab, the pointer frozen, and lets the nth through only once the
// poster has begun the post after it (`mayGo(n)`).
class LateManager {
public:
    LateManager(const std::string& display, xcb_window_t window) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) return;
        xcb_generic_error_t* error = xcb_request_check(
            connection_,
            xcb_grab_button_checked(connection_, 0, window, XCB_EVENT_MASK_BUTTON_PRESS,
                                    XCB_GRAB_MODE_SYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                    1, XCB_MOD_MASK_ANY));
        ready_ = !error;
        std::free(error);
    }
    ~LateManager() { xcb_disconnect(connection_); }
    LateManager(const LateManager&) = delete;
    LateManager& operator=(const LateManager&) = delete;

    bool ready() const { return ready_; }

    // Reads the presses held; lets the one held through when `mayGo` says so of it.
    template <class MayGo>
    void serve(MayGo&& mayGo) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_BUTTON_PRESS)
                held_ = reinterpret_cast<xcb_button_press_event_t*>(event)->time;
            std::free(event);
        }
        if (held_ && mayGo(presses_)) {
            xcb_allow_events(connection_, XCB_ALLOW_REPLAY_POINTER, *held_);
            xcb_flush(connection_);
            held_.reset();
            ++presses_;
        }
    }

private:
    xcb_connection_t* connection_ = nullptr;
    bool ready_ = false;
    std::optional<xcb_timestamp_t> held_;
    int presses_ = 0;
};

class X11PostedClicksTest : public X11Fixture {};

void post(EventType type, Point at, std::int64_t clicks = 1) {
    Event event;
    event.type = type;
    event.location = at;
    event.clickState = clicks;
    EventPost::post(event, EventPost::Location::hid);
}

constexpr int kRounds = 12;
// The server's time between a double click's presses that reads as one (GTK's default).
constexpr std::uint32_t kDoubleClickTime = 400;

struct Posted {
    EventType type;
    Point at;
    std::int64_t clicks = 1;
};

// `kRounds` double clicks at `at`, each followed by a drag from there, and the presses and
// releases they make.
std::vector<Posted> doubleClicksAndDrags(Point at, std::vector<ButtonRecorder::Got>& made) {
    std::vector<Posted> posts;
    for (int round = 0; round < kRounds; ++round) {
        posts.push_back({EventType::leftMouseDown, at, 1});
        posts.push_back({EventType::leftMouseUp, at, 1});
        posts.push_back({EventType::leftMouseDown, at, 2});
        posts.push_back({EventType::leftMouseUp, at, 2});
        posts.push_back({EventType::leftMouseDown, at});
        for (int step = 1; step <= 5; ++step)
            posts.push_back({EventType::leftMouseDragged, Point(at.x + 8 * step, at.y + 3 * step)});
        posts.push_back({EventType::leftMouseUp, Point(at.x + 40, at.y + 15)});
        posts.push_back({EventType::mouseMoved, at});
    }
    for (const Posted& p : posts) {
        if (p.type == EventType::leftMouseDown) made.push_back({true, 1, 0});
        if (p.type == EventType::leftMouseUp) made.push_back({false, 1, 0});
    }
    return posts;
}

// Every press and release, in order, the two presses of each double click within a double
// click's time of each other.
void expectWhole(const std::vector<ButtonRecorder::Got>& got,
                 const std::vector<ButtonRecorder::Got>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_EQ(got, expected);
    for (std::size_t i = 0; i + 3 < got.size(); i += 6)
        EXPECT_LT(got[i + 2].time - got[i].time, kDoubleClickTime) << "double click " << i / 6;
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

    std::vector<ButtonRecorder::Got> expected;
    for (const Posted& p : doubleClicksAndDrags(at, expected)) post(p.type, p.at, p.clicks);
    EXPECT_TRUE(waitUntil([&] { return recorder.got().size() >= expected.size(); }, kDeadline));
    expectWhole(recorder.got(), expected);
}

// This test verifies that a posted button or move has been taken by the server when the post
// returns, also while a manager's late answer to a press holds the pointer frozen: the next post
// waits for it, as a hand does, instead of piling up behind the press. The clicks and drags
// still arrive whole.
TEST_F(X11PostedClicksTest, EachPointerPostIsTakenBeforeItReturnsWhileTheManagerIsLate) {
    ButtonRecorder recorder(display());
    ASSERT_TRUE(waitUntil([&] { return recorder.mapped(); }, kDeadline));
    LateManager manager(display(), recorder.window());
    ASSERT_TRUE(manager.ready());
    const Point at = recorder.middle();
    post(EventType::mouseMoved, at);

    std::vector<ButtonRecorder::Got> expected;
    const std::vector<Posted> posts = doubleClicksAndDrags(at, expected);
    std::vector<std::size_t> pressAt;
    for (std::size_t i = 0; i < posts.size(); ++i)
        if (posts[i].type == EventType::leftMouseDown) pressAt.push_back(i);
    // Posts begun; the first that returned before the server took it.
    std::atomic<std::size_t> begun{0};
    std::atomic<bool> done{false};
    std::optional<std::size_t> untaken;
    // The poster's eyes: a connection of its own.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> look(
        xcb_connect(display().c_str(), nullptr), xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(look.get()));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(look.get())).data->root;
    std::thread poster([&] {
        for (std::size_t i = 0; i < posts.size(); ++i) {
            begun.store(i + 1);
            post(posts[i].type, posts[i].at, posts[i].clicks);
            auto* pointer = xcb_query_pointer_reply(
                look.get(), xcb_query_pointer(look.get(), root), nullptr);
            const bool held = pointer && (pointer->mask & XCB_BUTTON_MASK_1);
            const bool taken = posts[i].type == EventType::leftMouseDown ? held
                               : posts[i].type == EventType::leftMouseUp
                                   ? !held
                                   : pointer && Point(pointer->root_x, pointer->root_y) ==
                                                    posts[i].at;
            std::free(pointer);
            if (!taken && !untaken) untaken = i;
        }
        done.store(true);
    });
    EXPECT_TRUE(waitUntil(
        [&] {
            manager.serve([&](int press) {
                const auto n = static_cast<std::size_t>(press);
                return done.load() || n >= pressAt.size() || begun.load() > pressAt[n] + 1;
            });
            return done.load() && recorder.got().size() >= expected.size();
        },
        kDeadline));
    // Whatever became of it, the poster ends.
    waitUntil(
        [&] {
            manager.serve([](int) { return true; });
            return done.load();
        },
        kDeadline);
    poster.join();
    EXPECT_FALSE(untaken) << "post " << untaken.value_or(0) << " returned before it was taken";
    expectWhole(recorder.got(), expected);
}

}  // namespace
}  // namespace platform::x11
