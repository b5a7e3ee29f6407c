/*
 * Makes room for system dialogs in two ways. One pair of functions lowers the program's high
 * windows and later gives them their levels back. The other way is a tiny clear child window over
 * the ring that carries the dialogs as sheets: its constructor pauses the engine through the gate,
 * placing it decides where a sheet hangs, and `end` undoes both. The destructor also calls `end`,
 * so the pause is lifted on every way out.
 */
#include "Kestramond/windows/SystemDialog.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

// May be empty, so each use tests it first; calling an empty std::function would throw.
std::function<void(bool)> systemDialogTapGate;

namespace {

// The system's dialogs run at the modal-panel level; only windows above this stay in their way.
constexpr platform::WindowLevel kSystemDialogHighLevel = 100;
// A save panel's sheet is placed for at least this height.
constexpr double kSavePanelMinHeight = 480;
constexpr double kTopMargin = 8;

const bool registered = [] {
    platform::ResetHooks::add("kestramond.systemDialogTapGate", [] { systemDialogTapGate = nullptr; });
    return true;
}();

}  // namespace

namespace detail {

std::vector<std::pair<platform::Window*, platform::WindowLevel>> lowerHighWindows() {
    std::vector<std::pair<platform::Window*, platform::WindowLevel>> kept;
    // Strictly above: a window at exactly 100 keeps its level. Levels are collected before any is
    // changed, so each pair holds the original value.
    for (platform::Window* window : platform::Application::shared().windows())
        if (window->isVisible() && window->level() > kSystemDialogHighLevel)
            kept.emplace_back(window, window->level());
    for (auto& [window, level] : kept) window->setLevel(platform::WindowLevels::normal);
    return kept;
}

void restoreWindowLevels(
    const std::vector<std::pair<platform::Window*, platform::WindowLevel>>& windows) {
    // The pointers are only compared with the current window list before use, since a saved one
    // may belong to a window that no longer exists.
    const auto& live = platform::Application::shared().windows();
    for (auto& [window, level] : windows)
        // A window freed while the dialog ran has nothing to get back.
        if (std::find(live.begin(), live.end(), window) != live.end()) window->setLevel(level);
}

}  // namespace detail

// The ring is held by reference and must outlive this object, because `end` still detaches the
// host from it. The gate is closed only once the host is up as the ring's child.
RingDialogHost::RingDialogHost(platform::Window& over) : ring_(over) {
    (void)registered;
    platform::Rect zone = area();
    // One point in size, borderless and clear, so that only the sheets hanging from it are seen.
    host_ = std::make_shared<platform::Window>(platform::Rect(zone.center(), {1, 1}),
                                               platform::StyleMask::borderless,
                                               platform::BackingStore::buffered, false);
    host_->setOpaque(false);
    host_->setClearBackground(true);
    host_->setHasShadow(false);
    // Level and collection behaviour are copied from the ring, so the host shows at the same
    // height and on the same desktops.
    host_->setLevel(ring_.level());
    host_->setCollectionBehavior(ring_.collectionBehavior());
    ring_.addChildWindow(*host_, platform::WindowOrderingMode::above);
    host_->orderFront();
    if (systemDialogTapGate) systemDialogTapGate(true);
    platform::Application::shared().activate(true);
    platform::Point origin = host_->frame().origin;
    DebugLog::write("[DIALOG] host over " + ring_.className() + "#" +
                    std::to_string(ring_.windowNumber()) + " at " +
                    std::to_string(static_cast<long>(std::trunc(origin.x))) + "," +
                    std::to_string(static_cast<long>(std::trunc(origin.y))));
}

RingDialogHost::~RingDialogHost() {
    // A host dropped without `end` must not leave the engine paused or a child on the ring.
    end();
}

// Falls back from the ring's screen to the main one and then to the ring's own frame, so there is
// a rectangle to place in even without a display.
platform::Rect RingDialogHost::area() const {
    if (auto screen = ring_.screen()) return screen->visibleFrame;
    if (auto screen = platform::Screen::main()) return screen->visibleFrame;
    return ring_.frame();
}

void RingDialogHost::place(double height) {
    platform::Rect zone = area();
    // The host's origin is where the sheet's top should be. In a visible area from y 0 to 900, a
    // height of 480 gives 450 + 240 = 690, while a height of 1000 would give 950 and is held to
    // 892.
    double y = std::min(zone.maxY() - kTopMargin, zone.midY() + height * 0.5);
    host_->setFrameOrigin({zone.midX(), y});
}

void RingDialogHost::alert(platform::Alert& alert,
                           std::function<void(platform::ModalResponse)> completion) {
    // Laid out first, because the height read on the next line depends on it.
    alert.layout();
    place(alert.window().frame().height());
    alert.beginSheetModal(*host_, std::move(completion));
}

void RingDialogHost::savePanel(platform::SavePanel& panel,
                               std::function<void(platform::ModalResponse)> completion) {
    place(std::max(panel.frame().height(), kSavePanelMinHeight));
    // The sheet's own response is ignored: the answer is ok exactly when the panel has a URL. The
    // panel is captured by reference, hence the need for it to live until then.
    host_->beginSheet(panel, [&panel, completion = std::move(completion)](platform::ModalResponse) {
        if (completion) completion(panel.url() ? platform::ModalResponses::ok
                                               : platform::ModalResponses::cancel);
    });
    // The user answers on a turn of the main loop of its own.
    platform::MainQueue::async([weak = std::weak_ptr(host_), &panel] {
        // The weak pointer lets a host destroyed before this turn cancel the run without touching
        // the panel. Once locked, it keeps the host window alive through the modal loop, and
        // ending the sheet then leads to the completion above.
        auto host = weak.lock();
        if (!host) return;
        auto response = panel.runModal();
        host->endSheet(panel, response);
    });
}

void RingDialogHost::end() {
    // The flag makes a second call harmless, which the destructor relies on after an explicit
    // `end`; otherwise the gate would be told to resume twice.
    if (ended_) return;
    ended_ = true;
    ring_.removeChildWindow(*host_);
    host_->orderOut();
    if (systemDialogTapGate) systemDialogTapGate(false);
    DebugLog::write("[DIALOG] host ended");
}

}  // namespace kestramond
