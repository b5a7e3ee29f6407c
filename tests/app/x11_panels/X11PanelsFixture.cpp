#include "tests/app/x11_panels/X11PanelsFixture.h"

#include <xcb/xinput.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "Kestramond/app/AppDelegate.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/windows/PanelSlide.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/SimAppKit.h"
#include "Platform/ui/HostingView.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Windows.h"

namespace kestramond {

namespace {

platform::x11::testing::Xvfb* panelsServer = nullptr;
platform::x11::testing::XProgram* panelsManager = nullptr;
std::string panelsWhy;

class PanelsServerEnd final : public ::testing::Environment {
public:
    void TearDown() override { X11PanelsFixture::stopServer(); }
};

[[maybe_unused]] ::testing::Environment* const panelsServerEnd =
    ::testing::AddGlobalTestEnvironment(new PanelsServerEnd);

void panelsHosts(platform::ui::NativeView& view, std::vector<platform::ui::HostingView*>& out) {
    if (auto* host = dynamic_cast<platform::ui::HostingView*>(&view)) out.push_back(host);
    for (const auto& sub : view.subviews()) panelsHosts(*sub, out);
}

// Whether a window's fade or glide runs in `view` or below (their completions end on the window).
bool panelsMoves(const platform::ui::NativeView& view) {
    if (const auto* layer = view.layer();
        layer && (layer->animation(PanelSlide::kFadeKey) || layer->animation(PanelSlide::kGlideKey)))
        return true;
    for (const auto& sub : view.subviews())
        if (panelsMoves(*sub)) return true;
    return false;
}

std::string panelsHex(xcb_window_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

// The number after `key` in a tool's output; none without one.
std::optional<long> panelsNumberAfter(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    if (at == std::string::npos) return std::nullopt;
    return std::strtol(text.c_str() + at + key.size(), nullptr, 0);
}

// Every window id in an `xprop` line ("window id # 0x..., 0x...").
std::vector<xcb_window_t> panelsWindowIds(const std::string& line) {
    std::vector<xcb_window_t> ids;
    for (auto at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
        ids.push_back(static_cast<xcb_window_t>(std::strtoul(line.c_str() + at, nullptr, 16)));
    return ids;
}

}  // namespace

void X11PanelsFixture::stopServer() {
    delete panelsManager;
    panelsManager = nullptr;
    delete panelsServer;
    panelsServer = nullptr;
}

void X11PanelsFixture::SetUpTestSuite() {
    static bool tried = false;
    if (tried) return;
    tried = true;
    panelsServer = platform::x11::testing::Xvfb::start(panelsWhy).release();
    if (!panelsServer) return;
    panelsManager =
        platform::x11::testing::startWindowManager(panelsServer->display(), panelsWhy).release();
    if (!panelsManager) stopServer();
}

const std::string& X11PanelsFixture::display() const {
    return panelsServer->display();
}

void X11PanelsFixture::SetUp() {
    PlatformFixture::SetUp();
    if (!panelsServer && !platform::x11::testing::Xvfb::installed())
        GTEST_SKIP() << "no Xvfb here: " << panelsWhy;
    ASSERT_TRUE(panelsServer) << "no X server or window manager for these tests: " << panelsWhy;
    // Frames come as the system clock's: a manual clock stepped frame by frame would draw every
    // window at each step.
    platform::Clock::install(nullptr);
    client_ = platform::x11::testing::Client::open(display());
    ASSERT_TRUE(client_);
    // A wallpaper, so that the panels' glass shows over something.
    client_->paintRoot(0x3A4A5C);
    client_->moveTo(960, 540);
    std::string why;
    // A listener on the root, as a pager: it hears the activation messages sent there.
    listener_ = xcb_connect(display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(listener_));
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(listener_)).data;
        const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(listener_, screen->root, XCB_CW_EVENT_MASK, &rootEvents);
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            listener_, xcb_intern_atom(listener_, 0, sizeof name - 1, name), nullptr);
        ASSERT_TRUE(atom);
        activeAtom_ = atom->atom;
        std::free(atom);
        // And every button press the server makes, as any client reading raw input hears it.
        const xcb_query_extension_reply_t* input = xcb_get_extension_data(listener_, &xcb_input_id);
        ASSERT_TRUE(input && input->present);
        inputOpcode_ = input->major_opcode;
        std::free(xcb_input_xi_query_version_reply(
            listener_, xcb_input_xi_query_version(listener_, 2, 2), nullptr));
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } presses{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_input_xi_select_events(listener_, screen->root, 1, &presses.head);
        xcb_flush(listener_);
    }
    if (const std::vector<std::string> manager = compositorAtStart(); !manager.empty()) {
        ASSERT_TRUE(startCompositor(manager));
    }
    x11_ = platform::x11::X11Desktop::open(display(), why);
    ASSERT_TRUE(x11_) << why;
    x11_->install(appKit());
    platform::Application::setExitHandler([](int) {});
    prepareHome();
    if (firstRun()) return;
    // A user past the first run: no intro or onboarding window.
    ConfigManager::shared().load();
    RadialConfig config = ConfigManager::shared().config();
    config.onboardingDone = true;
    config.onboardingVersion = 1;
    ConfigManager::shared().save(std::move(config));
}

void X11PanelsFixture::launch() {
    if (std::getenv("KESTRAMOND_X11_PANELS_LOG"))
        DebugLog::setOnLine([](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
    delegate_ = std::make_unique<AppDelegate>(std::vector<std::string>{"Kestramond"});
    platform::Application::shared().setDelegate(delegate_.get());
    platform::Application::shared().finishLaunching();
    ASSERT_TRUE(frames([&] {
        return ring().panel() && !ring().isVisible() && ring().panel()->alphaValue() == 0 &&
               x11_->windows().xWindow(ring().panel()->windowNumber());
    })) << "the ring's panel was never parked";
}

void X11PanelsFixture::TearDown() {
    if (delegate_) {
        // The windows' fades and glides end first: their completions hold the windows, which
        // go with the delegate.
        frames([&] {
            for (platform::Window* window : platform::Application::shared().windows()) {
                platform::ui::NativeView* content = window->contentView();
                if (!content) continue;
                if (panelsMoves(content->superview() ? *content->superview() : *content))
                    return false;
            }
            return true;
        });
        delegate_->hotkeyManager().stop();
        platform::Application::shared().setDelegate(nullptr);
        delegate_.reset();
        runUntilIdle();
    }
    platform::Application::setExitHandler(nullptr);
    x11_.reset();
    tray_.reset();
    // The next test's screen has no compositing manager of this one's.
    if (compositor_) stopCompositor();
    client_.reset();
    if (listener_) xcb_disconnect(listener_);
    listener_ = nullptr;
    activations_.clear();
    presses_.clear();
    platform::Clock::install(&clock());
    PlatformFixture::TearDown();
}

bool X11PanelsFixture::startCompositor(const std::vector<std::string>& argv) {
    std::string why;
    compositor_ = platform::x11::testing::XProgram::start(argv, display(), why);
    if (!compositor_) {
        ADD_FAILURE() << "no " << argv.front() << " (" << why << "): bash scripts/setup installs it";
        return false;
    }
    const bool taken = waitUntil([&] { return client_->composited(); }, kDeadline);
    EXPECT_TRUE(taken) << argv.front() << " did not take the screen";
    return taken;
}

bool X11PanelsFixture::stopCompositor() {
    compositor_.reset();
    const bool gone = waitUntil([&] { return !client_->composited(); }, kDeadline);
    EXPECT_TRUE(gone) << "the compositing manager kept the screen";
    return gone;
}

RadialMenuController& X11PanelsFixture::ring() {
    return delegate_->menuController();
}

bool X11PanelsFixture::startTray(const std::vector<std::string>& argv) {
    std::string why;
    tray_ = platform::x11::testing::XProgram::start(argv, display(), why);
    if (!tray_) ADD_FAILURE() << why;
    return tray_ != nullptr;
}

void X11PanelsFixture::stopTray() {
    tray_.reset();
}

bool X11PanelsFixture::frames(const std::function<bool()>& done, double seconds) {
    return waitUntil(done, seconds);
}

std::optional<X11PanelsFixture::Hit> X11PanelsFixture::find(
    const platform::testing::Selector& selector, platform::Window* in) {
    for (platform::Window* window : platform::Application::shared().orderedWindows()) {
        if (in ? window != in : !window->isVisible()) continue;
        std::vector<platform::ui::HostingView*> hosts;
        if (window->contentView()) panelsHosts(*window->contentView(), hosts);
        for (platform::ui::HostingView* host : hosts) {
            auto probe = std::make_unique<platform::testing::Probe>(*host);
            if (!probe->exists(selector)) continue;
            Hit hit;
            hit.window = window;
            // The view's frame in the host (y down), in the window (y up).
            hit.frame = host->convertToWindow(probe->find(selector).frame());
            hit.probe = std::move(probe);
            return hit;
        }
    }
    return std::nullopt;
}

std::optional<X11PanelsFixture::Hit> X11PanelsFixture::waitFor(
    const platform::testing::Selector& selector, platform::Window* in) {
    std::optional<Hit> hit;
    frames([&] {
        hit = find(selector, in);
        return hit.has_value();
    });
    if (!hit) ADD_FAILURE() << "nothing shows " << selector.description;
    return hit;
}

platform::Point X11PanelsFixture::rootOf(platform::Point global) const {
    const auto screens = platform::Screen::screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    return {global.x, top - global.y};
}

platform::Point X11PanelsFixture::rootOf(const Hit& hit) const {
    const platform::Rect frame = hit.window->frame();
    return rootOf(platform::Point(frame.minX() + hit.frame.midX(), frame.minY() + hit.frame.midY()));
}

void X11PanelsFixture::click(platform::Point root, int button) {
    client_->moveTo(static_cast<int>(root.x), static_cast<int>(root.y));
    client_->button(button, true);
    client_->button(button, false);
}

void X11PanelsFixture::drag(platform::Point from, platform::Point to, int steps) {
    client_->moveTo(static_cast<int>(from.x), static_cast<int>(from.y));
    // The hand moves on once the press went in: the event tap reads where the pointer is as it
    // takes the press, and a move sent meanwhile would put the press there.
    const std::uint64_t before = x11_->panelInput().delivered();
    client_->button(1, true);
    EXPECT_TRUE(frames([&] { return x11_->panelInput().delivered() > before; }))
        << "the press never reached the program's windows";
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        client_->moveTo(static_cast<int>(from.x + (to.x - from.x) * t),
                        static_cast<int>(from.y + (to.y - from.y) * t));
        // Each move has its frame, as a hand's moves come.
        const double until = platform::Clock::shared().uptime() + 0.1;
        frames([&] { return platform::Clock::shared().uptime() >= until; });
    }
    client_->button(1, false);
}

void X11PanelsFixture::type(const std::string& text) {
    for (char c : text) {
        // Lower-case letters and digits are their own key symbols.
        const auto keysym = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
        client_->key(keysym, true);
        client_->key(keysym, false);
    }
}

std::optional<xcb_window_t> X11PanelsFixture::xWindowOf(const platform::Window& window) {
    if (auto id = x11_->windows().xWindow(window.windowNumber())) return id;
    return x11_->titledWindows().xWindow(window.windowNumber());
}

bool X11PanelsFixture::viewable(xcb_window_t id) {
    const auto info = platform::x11::testing::runXTool({"xwininfo", "-id", panelsHex(id)}, display());
    return info && info->find("Map State: IsViewable") != std::string::npos;
}

std::optional<platform::Rect> X11PanelsFixture::placeOf(xcb_window_t id) {
    const auto info = platform::x11::testing::runXTool({"xwininfo", "-id", panelsHex(id)}, display());
    if (!info) return std::nullopt;
    const auto x = panelsNumberAfter(*info, "Absolute upper-left X:");
    const auto y = panelsNumberAfter(*info, "Absolute upper-left Y:");
    const auto width = panelsNumberAfter(*info, "Width:");
    const auto height = panelsNumberAfter(*info, "Height:");
    if (!x || !y || !width || !height) return std::nullopt;
    return platform::Rect(static_cast<double>(*x), static_cast<double>(*y),
                          static_cast<double>(*width), static_cast<double>(*height));
}

xcb_window_t X11PanelsFixture::activeWindow() {
    const auto line = platform::x11::testing::runXTool({"xprop", "-root", "_NET_ACTIVE_WINDOW"},
                                                       display());
    const auto ids = line ? panelsWindowIds(*line) : std::vector<xcb_window_t>{};
    return ids.empty() ? 0 : ids.front();
}

std::vector<xcb_window_t> X11PanelsFixture::stacking() {
    const auto line = platform::x11::testing::runXTool(
        {"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}, display());
    return line ? panelsWindowIds(*line) : std::vector<xcb_window_t>{};
}

xcb_window_t X11PanelsFixture::serverFocus() {
    return client_->inputFocus();
}

std::vector<std::string> X11PanelsFixture::listedTitles() {
    std::vector<std::string> titles;
    for (const auto& window : platform::x11::testing::toolWindows(display()))
        titles.push_back(window.title);
    return titles;
}

void X11PanelsFixture::drainListener() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(listener_)) {
        const std::uint8_t type = event->response_type & 0x7F;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (type == XCB_GE_GENERIC && generic->extension == inputOpcode_ &&
            generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            presses_.push_back(
                reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event)->time);
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type == activeAtom_ && message->format == 32)
                activations_.push_back({message->window, message->data.data32[0],
                                        message->data.data32[1], message->data.data32[2]});
        }
        std::free(event);
    }
}

std::vector<X11PanelsFixture::Activation> X11PanelsFixture::activations() {
    drainListener();
    return activations_;
}

std::vector<std::uint32_t> X11PanelsFixture::pressTimes() {
    drainListener();
    return presses_;
}

std::optional<std::uint32_t> X11PanelsFixture::userTimeOf(xcb_window_t id) {
    const auto line = platform::x11::testing::runXTool(
        {"xprop", "-id", panelsHex(id), "_NET_WM_USER_TIME"}, display());
    if (!line) return std::nullopt;
    const auto value = panelsNumberAfter(*line, "= ");
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

bool X11PanelsFixture::settled(const platform::Rect& rect) {
    platform::drawing::Bitmap last;
    int still = 0;
    double readAt = -1;
    return frames([&] {
        const double now = platform::Clock::shared().uptime();
        if (now - readAt < 0.15) return false;
        readAt = now;
        platform::drawing::Bitmap shot = client_->capture(rect);
        still = shot.pixels == last.pixels ? still + 1 : 0;
        last = std::move(shot);
        return still >= 3;
    });
}

platform::drawing::Bitmap X11PanelsFixture::picture(const std::string& name,
                                                    const platform::Rect& rect, int zoom) {
    platform::drawing::Bitmap screen = client_->capture();
    const platform::Rect inside = rect.intersection(platform::Rect(0, 0, screen.width, screen.height));
    platform::drawing::Bitmap part = platform::x11::testing::crop(screen, inside);
    platform::drawing::Bitmap shown(part.width * zoom, part.height * zoom);
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            shown.pixels[static_cast<std::size_t>(y) * shown.width + x] =
                part.pixels[static_cast<std::size_t>(y / zoom) * part.width + x / zoom];
    EXPECT_TRUE(platform::drawing::Image::fromBitmap(std::move(shown), 1, name)
                    .writePng(platform::testing::snapshotPath(name, "x11")));
    return part;
}

}  // namespace kestramond
