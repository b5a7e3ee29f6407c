#include "Platform/wayland/WaylandDesktop.h"

#include <wayland-client.h>

#include <cmath>
#include <csignal>

#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/appkit/Window.h"
#include "Platform/atspi/AtspiAx.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/DisplayLinkInput.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/wayland/WaylandCapture.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandInput.h"
#include "Platform/wayland/WaylandLayers.h"
#include "Platform/wayland/WaylandPasteboard.h"
#include "Platform/wayland/WaylandSeat.h"
#include "Platform/wayland/WaylandToplevels.h"
#include "Platform/wayland/WaylandShared.h"
#include "Platform/wayland/WaylandTitled.h"
#include "Platform/wayland/WaylandAx.h"
#include "Platform/wayland/WaylandDialogs.h"
#include "Platform/wayland/WaylandShortcuts.h"
#include "Platform/wayland/WaylandWorkspace.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/freedesktop/NotifierStatusBar.h"
#include "Platform/freedesktop/ScreenLayout.h"

namespace platform::wayland {

std::unique_ptr<WaylandDesktop> WaylandDesktop::open(const std::optional<std::string>& display,
                                                     std::string& error) {
    auto connection = Connection::open(display, error);
    if (!connection) return nullptr;
    if (connection->outputs().empty()) {
        error = "the compositor shows no output";
        return nullptr;
    }
    std::unique_ptr<WaylandDesktop> made(new WaylandDesktop);
    made->connection_ = std::move(connection);
    made->shared_ = std::make_unique<Shared>();
    made->layers_ = std::make_unique<LayerWindows>(*made->connection_, *made->shared_);
    made->titled_ = std::make_unique<TitledWindows>(*made->connection_, *made->shared_);
    made->seat_ = std::make_unique<Seat>(*made->connection_, *made->shared_);
    made->input_ = std::make_unique<WaylandInput>(*made->connection_, *made->shared_,
                                                  *made->layers_, *made->seat_);
    WaylandDesktop* self = made.get();
    made->seat_->originOf = [self](wl_surface* surface) -> std::optional<Point> {
        if (auto place = self->layers_->placeOf(surface)) return place->origin;
        return self->titled_->originOf(surface);
    };
    made->seat_->onKeyboardFocus = [self](wl_surface* surface, bool entered) {
        if (entered)
            self->titled_->keyboardEntered(surface);
        else
            self->titled_->keyboardLeft(surface);
    };
    made->seat_->onEvent = [self](const Event& event) {
        if (self->syncing_)
            self->waiting_.push_back(event);
        else
            self->input_->userEvent(event);
    };
    made->seat_->onEnter = [self](wl_surface*) { self->input_->pointerEntered(); };
    made->input_->titledShows = [self](int number) { return self->titled_->shows(number); };
    // The windows still shown when the desktop goes lose their surfaces after the seat.
    const auto forget = [self](wl_surface* surface) {
        if (self->seat_) self->seat_->forget(surface);
    };
    made->layers_->onSurfaceGone = forget;
    made->titled_->onSurfaceGone = forget;
    made->connection_->onSeatCapabilities = [self](std::uint32_t caps) {
        self->seat_->capabilities(caps);
    };
    made->connection_->onOutputsChanged = [self] { self->readScreens(); };
    made->toplevels_ = std::make_unique<Toplevels>(*made->connection_);
    // What the user launches or opens really runs, whatever runs the program's own tools.
    made->workspace_ = std::make_unique<WaylandWorkspace>(*made->connection_, *made->shared_,
                                                          *made->toplevels_, *made->seat_,
                                                          SpawnProcess::shared());
    made->ax_ = std::make_unique<WaylandAx>(*made->workspace_, *made->shared_);
    made->atspi_ = std::make_unique<atspi::AtspiAx>(*made->ax_);
    made->capture_ = std::make_unique<ScreenCopy>(*made->connection_, [self] { return self->screens(); });
    made->pasteboard_ = WaylandPasteboard::open(*made->connection_);
    if (made->pasteboard_)
        made->pasteboard_->focusedAppId = [self] { return self->toplevels_->lastActiveAppId(); };
    made->connection_->roundtrip();
    // The seat told its devices before anyone listened.
    made->seat_->capabilities(made->connection_->capabilities());
    made->readScreens();
    // The windows there are already.
    made->workspace_->refresh();
    return made;
}

WaylandDesktop::~WaylandDesktop() {
    if (input_) input_->onChordsHeld = nullptr;
    shortcuts_.reset();
    statusBar_.reset();
    dialogs_.reset();
    if (installed_) {
        if (ScreenSource::installed() == this) ScreenSource::install(nullptr);
        if (&Pointer::shared() == this) Pointer::install(nullptr);
        if (&SystemInfo::shared() == this) SystemInfo::install(nullptr);
        if (pasteboard_ && &Pasteboard::general() == pasteboard_.get()) Pasteboard::install(nullptr);
        if (&ScreenCapture::shared() == capture_.get()) ScreenCapture::install(nullptr);
        if (&Workspace::shared() == workspace_.get()) Workspace::install(nullptr);
        if (WindowServer::installed() == workspace_.get()) WindowServer::install(nullptr);
        if (&WindowImages::shared() == workspace_.get()) WindowImages::install(nullptr);
        if (AxBackend::installed() == ax_.get() || AxBackend::installed() == atspi_.get())
            AxBackend::install(nullptr);
        if (WindowHost::installed() == layers_.get()) WindowHost::install(nullptr);
        RunLoop::main().removeFdSource(source_);
        RunLoop::main().removeObserver(observer_);
        Window::setDesktopDrawsTitleBars(false);
    }
    input_.reset();
    pasteboard_.reset();
    capture_.reset();
    atspi_.reset();
    ax_.reset();
    workspace_.reset();
    toplevels_.reset();
    seat_.reset();
    titled_.reset();
    layers_.reset();
}

const std::string& WaylandDesktop::displayName() const {
    return connection_->name();
}

std::string WaylandDesktop::offeredSummary() const {
    struct Named {
        const char* interface;
        const char* name;
    };
    static constexpr Named kNames[] = {
        {"zwlr_layer_shell_v1", "layer shell"},
        {"xdg_wm_base", "xdg shell"},
        {"zwlr_foreign_toplevel_manager_v1", "foreign toplevels"},
        {"zwlr_screencopy_manager_v1", "screencopy"},
        {"zwlr_data_control_manager_v1", "data control"},
        {"zwp_virtual_keyboard_manager_v1", "virtual keyboard"},
        {"zwlr_virtual_pointer_manager_v1", "virtual pointer"},
    };
    std::string out;
    for (const Named& n : kNames) {
        const std::uint32_t v = connection_->boundVersion(n.interface);
        if (v == 0) continue;
        if (!out.empty()) out += ", ";
        out += std::string(n.name) + " " + std::to_string(v);
    }
    return out;
}

void WaylandDesktop::install(SystemInfo& facts) {
    setFacts(facts);
    installed_ = true;
    ScreenSource::install(this);
    Pointer::install(this);
    SystemInfo::install(this);
    if (pasteboard_) Pasteboard::install(pasteboard_.get());
    ScreenCapture::install(capture_.get());
    Workspace::install(workspace_.get());
    WindowServer::install(workspace_.get());
    WindowImages::install(workspace_.get());
    AxBackend::install(atspi_.get());
    WindowHost::install(layers_.get());
    // The compositor frames the titled windows where it offers its own decorations (they are
    // asked for as each toplevel is made): the windows then draw neither title nor buttons.
    Window::setDesktopDrawsTitleBars(connection_->decorations != nullptr);
    input_->install();
    // Bars such as waybar host status items on the session bus; there is no tray to dock in.
    statusBar_ = std::make_unique<freedesktop::NotifierStatusBar>();
    statusBar_->install();
    dialogs_ = std::make_unique<WaylandDialogs>([this] { return gone_ || connection_->broken(); },
                                                titled_.get());
    dialogs_->install();
    // The lanes' chords go to the portal's global shortcuts where it offers them; the
    // compositor's bindings of the command line serve everywhere.
    shortcuts_ = std::make_unique<WaylandShortcuts>(
        [this](int group) { return shared_->chords(group); },
        [this](const std::string& verb, const std::string& lane) { return input_->command(verb, lane); });
    input_->onChordsHeld = [this](int) { shortcuts_->chordsChanged(); };
    shortcuts_->start();
    source_ = RunLoop::main().addFdSource(connection_->fd(), [this] { pump(); });
    observer_ = RunLoop::main().addBeforeWaitingObserver(kCommitOrder, [this] {
        if (gone_) return;
        connection_->dispatchPending();
        syncing_ = true;
        layers_->sync();
        titled_->sync();
        syncing_ = false;
        connection_->flush();
        std::vector<Event> waiting;
        waiting.swap(waiting_);
        for (const Event& event : waiting) input_->userEvent(event);
        // What they changed is drawn in the next turn.
        if (!waiting.empty()) RunLoop::main().wakeUp();
    });
}

void WaylandDesktop::pump() {
    if (gone_) return;
    const std::uint64_t motions = seat_->motions();
    connection_->readAndDispatch();
    // The hand moved over a surface of ours: the frame that shows it (a hover, the hand's lean)
    // starts now rather than at the frame clock's next tick, once the events read are all in.
    if (seat_->motions() != motions && !connection_->broken()) fireDisplayLinksForInput();
    if (connection_->broken()) {
        gone_ = true;
        RunLoop::main().removeFdSource(source_);
        MainQueue::async([this] { goneOnMain(); });
    }
}

void WaylandDesktop::goneOnMain() {
    if (onGone_) {
        onGone_();
        return;
    }
    Console::write("Kestramond: The Wayland compositor went away; quitting.");
    TerminationSignals::deliver(SIGTERM);
}

void WaylandDesktop::readScreens() {
    std::vector<freedesktop::Monitor> monitors;
    for (const auto& o : connection_->outputs()) {
        freedesktop::Monitor m;
        m.root = o->logicalKnown ? o->logical
                                 : Rect(0, 0, o->modeWidth / o->scale, o->modeHeight / o->scale);
        if (!o->logicalKnown) o->logical = m.root;
        m.id = o->name;
        m.refreshRate = o->refresh;
        m.primary = m.root.origin == Point(0, 0);
        monitors.push_back(m);
    }
    freedesktop::ScreenLayout read = freedesktop::screensOf(monitors, std::nullopt);
    // The outputs' scales, in the same order as the screens.
    for (Screen& screen : read.screens)
        for (const auto& o : connection_->outputs())
            if (o->name == screen.displayID) screen.backingScaleFactor = o->scale;
    const bool changed = keepScreens(read.screens);
    shared_->setLayout(read.layout);
    if (changed && installed_)
        NotificationCenter::default_().post(kApplicationDidChangeScreenParametersNotification);
}

Point WaylandDesktop::location() const {
    const Layout layout = shared_->layout();
    if (auto at = shared_->pointer()) return layout.toGlobal(*at);
    // Never seen: the middle of the primary screen.
    return layout.toGlobal(Point(layout.primary.midX(), layout.primary.midY()));
}

std::optional<Point> WaylandDesktop::eventLocation() const {
    const Layout layout = shared_->layout();
    if (auto at = shared_->pointer()) return layout.toDisplay(*at);
    return layout.toDisplay(Point(layout.primary.midX(), layout.primary.midY()));
}

void WaylandDesktop::warp(Point displayPoint) {
    // Where the pointer is comes only from its visits to our surfaces: before one, a warp would
    // move it from an unknown place to one guessed; a warp to where it is moves nothing.
    auto at = shared_->pointer();
    if (!at) return;
    const Point target = shared_->layout().displayToRoot(displayPoint);
    if (std::abs(target.x - at->x) < 0.5 && std::abs(target.y - at->y) < 0.5) return;
    input_->warp(displayPoint);
}

}  // namespace platform::wayland
