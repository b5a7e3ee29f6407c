#include "Platform/x11/X11Desktop.h"

#include <xcb/randr.h>

#include <cmath>
#include <csignal>

#include "Platform/appkit/Pasteboard.h"
#include "Platform/atspi/AtspiAx.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/ax/AxElement.h"
#include "Platform/foundation/Process.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/appkit/Window.h"
#include "Platform/x11/X11Alerts.h"
#include "Platform/x11/X11Ax.h"
#include "Platform/x11/X11Clients.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11DragSource.h"
#include "Platform/x11/X11Drops.h"
#include "Platform/x11/X11Input.h"
#include "Platform/x11/X11KeyMapping.h"
#include "Platform/x11/X11PanelInput.h"
#include "Platform/x11/X11Pasteboard.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11StatusBar.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11WindowImages.h"
#include "Platform/x11/X11Wait.h"
#include "Platform/x11/X11Windows.h"
#include "Platform/x11/X11Spaces.h"
#include "Platform/x11/X11Workspace.h"

namespace platform::x11 {

std::unique_ptr<X11Desktop> X11Desktop::open(const std::optional<std::string>& display,
                                             std::string& error) {
    auto connection = Connection::open(display, error);
    if (!connection) return nullptr;
    std::unique_ptr<X11Desktop> made(new X11Desktop);
    made->shared_ = std::make_shared<SharedState>(connection->displayName());
    made->connection_ = std::move(connection);
    std::weak_ptr<bool> alive = made->alive_;
    X11Desktop* self = made.get();
    made->shared_->setOnServerGone([alive, self] {
        MainQueue::async([alive, self] {
            if (alive.lock()) self->goneOnMain();
        });
    });
    made->input_ = std::make_unique<X11Input>(made->shared_);
    made->keyMapping_ = std::make_unique<X11KeyMapping>(made->shared_);
    made->windows_ = std::make_unique<WindowMirror>(*made->connection_, made->shared_);
    made->titled_ = std::make_unique<TitledWindows>(*made->connection_, made->shared_);
    made->panelInput_ = std::make_unique<PanelInput>(*made->connection_, made->shared_,
                                                     *made->windows_, *made->titled_);
    made->statusBar_ = std::make_unique<X11StatusBar>(*made->connection_, made->shared_);
    made->alerts_ = std::make_unique<X11Alerts>(*made->connection_, *made->titled_);
    made->drops_ = std::make_unique<X11Drops>(*made->connection_, made->shared_, *made->titled_);
    made->dragSource_ = std::make_unique<X11DragSource>(*made->connection_, made->shared_, *made->titled_);
    made->pasteboard_ = X11Pasteboard::open(made->connection_->displayName(), error);
    if (!made->pasteboard_) return nullptr;
    made->primary_ = X11Pasteboard::open(made->connection_->displayName(), error, "PRIMARY");
    if (!made->primary_) return nullptr;
    made->ax_ = std::make_unique<X11Ax>(made->shared_, [self](pid_t pid) {
        auto app = self->workspace_->applicationOwning(pid);
        return app ? app->localizedName.value_or("") : std::string();
    });
    X11Ax* windowsAx = made->ax_.get();
    atspi::AtspiAx::Options inner;
    inner.bus.displayAddress = [windowsAx] { return windowsAx->rootText("AT_SPI_BUS"); };
    inner.screenToDisplay = [windowsAx](Point root) { return windowsAx->rootToDisplay(root); };
    made->atspi_ = std::make_unique<atspi::AtspiAx>(*made->ax_, std::move(inner));
    // What the user launches or opens really runs, whatever runs the program's own tools.
    made->workspace_ =
        std::make_unique<X11Workspace>(made->shared_, *made->ax_, SpawnProcess::shared());
    made->images_ = std::make_unique<X11WindowImages>(made->shared_);
    made->spaces_ = std::make_unique<X11Spaces>(
        made->shared_, [self](int number) {
            if (auto borderless = self->windows_->xWindow(number)) return borderless;
            return self->titled_->xWindow(number);
        });
    made->readScreens();
    return made;
}

X11Desktop::~X11Desktop() {
    *alive_ = false;
    alive_.reset();
    if (installed_ || queries_) {
        if (ScreenSource::installed() == this) ScreenSource::install(nullptr);
        if (&Pointer::shared() == this) Pointer::install(nullptr);
        if (&SystemInfo::shared() == this) SystemInfo::install(nullptr);
        if (&Pasteboard::general() == pasteboard_.get()) Pasteboard::install(nullptr);
        if (Pasteboard::selection() == primary_.get()) Pasteboard::installSelection(nullptr);
        if (&ScreenCapture::shared() == this) ScreenCapture::install(nullptr);
        if (&Workspace::shared() == workspace_.get()) Workspace::install(nullptr);
        if (WindowServer::installed() == workspace_.get()) WindowServer::install(nullptr);
        if (AxBackend::installed() == ax_.get() || AxBackend::installed() == atspi_.get())
            AxBackend::install(nullptr);
        if (&WindowImages::shared() == images_.get()) WindowImages::install(nullptr);
    }
    if (installed_ && WindowHost::installed() == windows_.get()) WindowHost::install(nullptr);
    if (installed_) {
        Window::setDesktopDrawsTitleBars(false);
        RunLoop::main().removeFdSource(source_);
        RunLoop::main().removeObserver(observer_);
    }
    images_.reset();
    workspace_.reset();
    atspi_.reset();
    ax_.reset();
    pasteboard_.reset();
    primary_.reset();
    keyMapping_.reset();
    dragSource_.reset();
    drops_.reset();
    alerts_.reset();
    statusBar_.reset();
    panelInput_.reset();
    titled_.reset();
    windows_.reset();
    input_.reset();
    if (threadConnection() == connection_.get()) adoptConnection(nullptr);
}

const std::string& X11Desktop::displayName() const {
    return connection_->displayName();
}

void X11Desktop::install(SystemInfo& facts) {
    setFacts(facts);
    installed_ = true;
    adoptConnection(connection_.get());
    ScreenSource::install(this);
    Pointer::install(this);
    SystemInfo::install(this);
    Pasteboard::install(pasteboard_.get());
    Pasteboard::installSelection(primary_.get());
    ScreenCapture::install(this);
    Workspace::install(workspace_.get());
    WindowServer::install(workspace_.get());
    AxBackend::install(atspi_.get());
    WindowImages::install(images_.get());
    WindowHost::install(windows_.get());
    spaces_->install();
    input_->install();
    keyMapping_->install();
    statusBar_->install();
    alerts_->install();
    dragSource_->install();

    xcb_connection_t* raw = connection_->raw();
    // Structure notices bring a tray's arrival (its MANAGER message); the children's notices,
    // how they stack, over the borderless windows or under them.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                                     XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(raw, connection_->root(), XCB_CW_EVENT_MASK, &rootEvents);
    windows_->followStacking();
    readWindowManager();
    xcb_randr_select_input(raw, connection_->root(),
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    connection_->flush();
    workspace_->refresh();
    std::weak_ptr<bool> alive = alive_;
    source_ = RunLoop::main().addFdSource(connection_->fd(), [this, alive] {
        if (alive.lock()) pump();
    });
    observer_ = RunLoop::main().addBeforeWaitingObserver(kCopyOrder, [this, alive] {
        if (!alive.lock()) return;
        pump();
        windows_->sync();
        panelInput_->sync();
        titled_->sync();
        statusBar_->sync();
    });
}

void X11Desktop::installForQueries() {
    queries_ = true;
    Workspace::install(workspace_.get());
    WindowServer::install(workspace_.get());
    AxBackend::install(atspi_.get());
}

void X11Desktop::readWindowManager() {
    // A window manager frames the titled windows with its own title bar and buttons: the windows
    // made from now on draw none of theirs.
    Window::setDesktopDrawsTitleBars(windowManagerAnswers(*connection_, waitDeadline(1)));
}

void X11Desktop::readScreens() {
    const ScreenLayout read = screensOf(readMonitors(*connection_), readWorkArea(*connection_));
    const bool changed = keepScreens(read.screens);
    shared_->setLayout(read.layout);
    if (changed && installed_)
        NotificationCenter::default_().post(kApplicationDidChangeScreenParametersNotification);
}

void X11Desktop::pump() {
    xcb_connection_t* raw = connection_->raw();
    bool screensMoved = false, windowsMoved = false, managerChanged = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(raw)) {
        const std::uint8_t type = event->response_type & 0x7F;
        if (windows_->stackingNotice(*event) || windows_->managerNotice(*event)) {
            // The root's children as they stack; a compositing manager coming or going.
        } else if (statusBar_->handle(*event) || drops_->handle(*event) ||
                   dragSource_->handle(*event) || titled_->handle(*event) ||
                   panelInput_->handle(*event)) {
            // The tray's and the program's own windows' (an open status menu takes every click
            // and key first, whichever window of the program's the server reports it to).
        } else if (type == XCB_EXPOSE) {
            const auto* exposed = reinterpret_cast<xcb_expose_event_t*>(event);
            windows_->expose(exposed->window, exposed->sequence, exposed->count);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* notice = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notice->atom == connection_->atom("_NET_WORKAREA") ||
                notice->atom == connection_->atom("_NET_CURRENT_DESKTOP"))
                screensMoved = true;
            if (X11Workspace::watches(*connection_, notice->atom)) windowsMoved = true;
            if (notice->window == connection_->root() &&
                notice->atom == connection_->atom("_NET_SUPPORTING_WM_CHECK"))
                managerChanged = true;
        } else if (type == connection_->randrEventBase() + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
                   type == connection_->randrEventBase() + XCB_RANDR_NOTIFY) {
            screensMoved = true;
        }
        std::free(event);
    }
    if (connection_->broken()) {
        RunLoop::main().removeFdSource(source_);
        shared_->serverGone();
        return;
    }
    if (screensMoved) readScreens();
    if (managerChanged) readWindowManager();
    if (windowsMoved || workspace_->owesRefresh()) workspace_->refresh();
}

void X11Desktop::goneOnMain() {
    if (onGone_) {
        onGone_();
        return;
    }
    Console::write("Kestramond: The X server went away; quitting.");
    TerminationSignals::deliver(SIGTERM);
}

std::optional<Point> X11Desktop::pointerRoot() const {
    const std::uint64_t hold = RunLoop::isMainThread() ? Pointer::hold() : 0;
    if (hold != 0 && hold == heldFor_ && heldRoot_) return heldRoot_;
    std::optional<Point> at;
    shared_->withConnection([&](Connection& c) {
        Reply<xcb_query_pointer_reply_t> reply(
            replyWithin<xcb_query_pointer_reply_t>(c.raw(), xcb_query_pointer(c.raw(), c.root())));
        if (reply) at = Point(reply->root_x, reply->root_y);
    });
    if (hold != 0) {
        heldFor_ = hold;
        heldRoot_ = at;
    }
    return at;
}

Point X11Desktop::location() const {
    auto root = pointerRoot();
    return root ? shared_->layout().toGlobal(*root) : Point{};
}

std::optional<Point> X11Desktop::eventLocation() const {
    auto root = pointerRoot();
    if (!root) return std::nullopt;
    return shared_->layout().toDisplay(*root);
}

void X11Desktop::warp(Point displayPoint) {
    // Asked again after it: the server may keep the pointer from going exactly there.
    if (RunLoop::isMainThread()) heldFor_ = 0;
    const Point root = shared_->layout().displayToRoot(displayPoint);
    shared_->withConnection([&](Connection& c) {
        xcb_warp_pointer(c.raw(), XCB_NONE, c.root(), 0, 0, 0, 0,
                         static_cast<std::int16_t>(std::lround(root.x)),
                         static_cast<std::int16_t>(std::lround(root.y)));
        c.flush();
    });
}

void X11Desktop::shareableContent(bool, bool, ContentCompletion completion) {
    ShareableContent content;
    for (const Screen& screen : screens())
        content.displays.push_back({screen.displayID, static_cast<int>(screen.frame.width()),
                                    static_cast<int>(screen.frame.height())});
    MainQueue::async([completion, content] { completion(content, std::nullopt); });
}

void X11Desktop::captureImage(std::uint32_t displayID, int width, int height, bool,
                              ImageCompletion completion) {
    std::optional<drawing::Image> image;
    for (const Screen& screen : screens()) {
        if (screen.displayID != displayID || width <= 0 || height <= 0) continue;
        drawing::Bitmap pixels;
        if (!windows_->screenGrab().grab(shared_->layout().globalToRoot(screen.frame), pixels))
            break;
        drawing::Image read = drawing::Image::fromBitmap(std::move(pixels), 1, "screen");
        if (read.pixelWidth() == width && read.pixelHeight() == height) {
            image = std::move(read);
            break;
        }
        drawing::RenderSurface scaled(Size(width, height), 1);
        scaled.context().drawImage(read, Rect(0, 0, width, height));
        image = scaled.image("screen");
        break;
    }
    MainQueue::async([completion, image] {
        if (image)
            completion(image, std::nullopt);
        else
            completion(std::nullopt, "the screen could not be read");
    });
}

bool X11Desktop::passedKeysSettled() const {
    return !shared_->passedKeysWaiting();
}

}  // namespace platform::x11
