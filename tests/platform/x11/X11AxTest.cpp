// Window commands on a real X server without openbox: with no window manager the program moves,
// sizes and raises the windows itself and reports what only a manager can do; a manager that
// ignores a request fails it once the time-out passes, and a window that goes away while a
// command waits is reported as gone. Nothing waits past its deadline.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "Platform/ax/AxElement.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/testing/XPrograms.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

xcb_atom_t axTestAtom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Its element: the server knows this process made it.
AxElement axTestElement(const testing::PlainWindow& window) {
    return AxElement(::getpid(), window.id());
}

// A window manager that takes the screen (it answers the EWMH check and holds the redirect) and
// then does nothing with the requests it gets, but tell the test of them.
class AxIdleManager {
public:
    explicit AxIdleManager(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        check_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, check_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        checkAtom_ = axTestAtom(connection_, "_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t on : {check_, root_})
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, on, checkAtom_,
                                XCB_ATOM_WINDOW, 32, 1, &check_);
        const std::uint32_t redirect =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        taken_ = !xcb_request_check(connection_, xcb_change_window_attributes_checked(
                                                     connection_, root_, XCB_CW_EVENT_MASK,
                                                     &redirect));
        moveResize_ = axTestAtom(connection_, "_NET_MOVERESIZE_WINDOW");
    }
    ~AxIdleManager() {
        xcb_delete_property(connection_, root_, checkAtom_);
        xcb_disconnect(connection_);
    }
    AxIdleManager(const AxIdleManager&) = delete;
    AxIdleManager& operator=(const AxIdleManager&) = delete;

    bool taken() const { return taken_; }
    // Whether a move-resize request for `window` came since the last ask.
    bool askedToMove(xcb_window_t window) {
        bool asked = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                asked = asked || (message->type == moveResize_ && message->window == window);
            }
            std::free(event);
        }
        return asked;
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0, check_ = 0;
    xcb_atom_t checkAtom_ = 0, moveResize_ = 0;
    bool taken_ = false;
};

class X11AxTest : public X11Fixture {};

TEST_F(X11AxTest, WithoutAWindowManagerTheProgramMovesTheWindowItselfAndReportsTheRest) {
    testing::PlainWindow window(display(), 100, 100, 200, 150);
    const AxElement element = axTestElement(window);
    ASSERT_TRUE(waitUntil(
        [&] { return element.copyAttribute("AXPosition").as<Point>() == Point(100, 100); },
        kDeadline));
    EXPECT_EQ(element.setAttribute("AXPosition", Point(300, 250)), AxError::success);
    EXPECT_EQ(element.copyAttribute("AXPosition").as<Point>(), Point(300, 250));
    EXPECT_EQ(element.setAttribute("AXSize", Size(400, 300)), AxError::success);
    EXPECT_EQ(element.copyAttribute("AXSize").as<Size>(), Size(400, 300));
    EXPECT_EQ(element.performAction(kAxRaiseAction), AxError::success);
    EXPECT_EQ(element.copyAttribute("AXFocused").as<bool>(), true);
    // Nobody keeps a minimised window, nor a full-screen state.
    EXPECT_EQ(element.setAttribute("AXMinimized", true), AxError::cannotComplete);
    EXPECT_EQ(element.setAttribute("AXFullScreen", true), AxError::cannotComplete);
    EXPECT_EQ(element.setAttribute("AXSize", Size(-1, 10)), AxError::illegalArgument);
    auto windows = AxElement::application(::getpid()).copyAttribute("AXWindows");
    ASSERT_TRUE(windows.as<std::vector<AxElement>>());
    EXPECT_NE(std::find(windows.as<std::vector<AxElement>>()->begin(),
                        windows.as<std::vector<AxElement>>()->end(), element),
              windows.as<std::vector<AxElement>>()->end());

    window.destroy();
    EXPECT_EQ(element.setAttribute("AXPosition", Point(0, 0)), AxError::invalidUIElement);
    EXPECT_EQ(element.copyAttribute("AXTitle").error, AxError::invalidUIElement);
}

TEST_F(X11AxTest, AManagerThatIgnoresAMoveFailsItAndAWindowGoneMidCommandIsReported) {
    testing::PlainWindow window(display(), 100, 100, 200, 150);
    AxIdleManager manager(display());
    ASSERT_TRUE(manager.taken()) << "another program holds the screen";
    const AxElement element = axTestElement(window);
    ASSERT_EQ(element.setMessagingTimeout(0.5), AxError::success);

    // Asked, never done: the time-out ends the wait.
    EXPECT_EQ(element.setAttribute("AXPosition", Point(600, 500)), AxError::cannotComplete);
    EXPECT_TRUE(manager.askedToMove(window.id()));
    EXPECT_EQ(element.copyAttribute("AXPosition").as<Point>(), Point(100, 100));

    // The window goes while the command waits for the manager: reported as gone, not as a
    // refusal, long before the time-out.
    ASSERT_EQ(element.setMessagingTimeout(600), AxError::success);
    std::atomic<bool> done{false};
    AxError result = AxError::success;
    std::thread command([&] {
        result = element.setAttribute("AXSize", Size(500, 400));
        done = true;
    });
    const bool asked = waitUntil([&] { return manager.askedToMove(window.id()); }, kDeadline);
    window.destroy();
    const bool ended = waitUntil([&] { return done.load(); }, kDeadline);
    if (!ended) element.setMessagingTimeout(0.01);
    command.join();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(ended);
    EXPECT_EQ(result, AxError::invalidUIElement);
}

}  // namespace
}  // namespace platform::x11
