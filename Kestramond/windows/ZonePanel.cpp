/*
 * Floating panels join a process-wide list when built and leave it when destroyed; visibleFrames()
 * walks that list. The overrides that show, hide, resize or fade a panel call the platform first
 * and then tell EditorPlacement, so the report follows the new state. Who has the keyboard is kept
 * beside the list in two atomics, which editorKey() reads without a lock. The list itself is a
 * plain vector, so building and destroying panels and visibleFrames() belong on the main thread.
 */
#include "Kestramond/windows/ZonePanel.h"

#include <algorithm>
#include <mutex>

#include "Kestramond/windows/EditorPlacement.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Written on the main thread; `keyOne` and `sheetsUp` are also read on the event-tap thread,
// hence atomics. The key panel's pointer is cleared when the panel is freed and is only ever
// compared with null off the main thread.
struct Registry {
    // Non-owning; the destructor erases its entry, so no freed panel stays listed.
    std::vector<ZonePanel*> all;
    std::atomic<ZonePanel*> keyOne{nullptr};
    std::atomic<int> sheetsUp{0};
};

Registry& registry() {
    // The registry is allocated once and never deleted, so a panel destroyed late in program exit
    // can still unregister.
    static Registry& r = []() -> Registry& {
        auto* created = new Registry;
        // Sheets of panels freed while open never complete; a new test starts with none.
        platform::ResetHooks::add("kestramond.ZonePanel", [created] { created->sheetsUp = 0; });
        return *created;
    }();
    return r;
}

// The threshold itself counts as hidden: 0.02 is hidden, 0.03 is not.
bool isHidden(double alpha) { return alpha <= ZonePanel::kAlphaThreshold; }

}  // namespace

ZonePanel::ZonePanel(platform::Rect contentRect, unsigned styleMask,
                     platform::BackingStore backing, bool defer)
    : Panel(contentRect, styleMask, backing, defer) {
    // The panels of this menu-bar agent stay on screen while another app is active.
    setHidesOnDeactivate(false);
    registry().all.push_back(this);
    auto& center = platform::NotificationCenter::default_();
    // The callbacks capture the window number instead of `this`, so one that runs late touches no
    // freed panel.
    const std::int64_t number = windowNumber();
    auto onChange = [number](const platform::Notification& n) {
        if (n.value<std::int64_t>("window") == number) EditorPlacement::windowsChanged();
    };
    moveObserver_ = center.addObserver(platform::kWindowDidMoveNotification, onChange,
                                       platform::NotificationCenter::Delivery::mainQueue);
    resizeObserver_ = center.addObserver(platform::kWindowDidResizeNotification, onChange,
                                         platform::NotificationCenter::Delivery::mainQueue);
}

ZonePanel::~ZonePanel() {
    auto& r = registry();
    std::erase(r.all, this);
    // The exchange needs an lvalue to compare with, and it clears the record only if this panel
    // holds it; another key panel stays recorded.
    ZonePanel* self = this;
    r.keyOne.compare_exchange_strong(self, nullptr);
    auto& center = platform::NotificationCenter::default_();
    center.removeObserver(moveObserver_);
    center.removeObserver(resizeObserver_);
}

void ZonePanel::setAlphaValue(double alpha) {
    // Read before the change, so only a crossing is reported: fading 1.0 to 0.5 is silent, 0.5 to
    // 0.01 reports once.
    const double old = Panel::alphaValue();
    Panel::setAlphaValue(alpha);
    if (isHidden(old) != isHidden(alpha)) EditorPlacement::windowsChanged();
}

platform::Rect ZonePanel::constrainFrameRect(const platform::Rect& frame,
                                             const std::optional<platform::Screen>& screen) const {
    if (freeFrame) return frame;
    return Panel::constrainFrameRect(frame, screen);
}

void ZonePanel::becomeKey() {
    Panel::becomeKey();
    registry().keyOne.store(this);
}

void ZonePanel::resignKey() {
    Panel::resignKey();
    ZonePanel* self = this;
    // Another panel may have become key before this one's resign arrived; keep its record.
    registry().keyOne.compare_exchange_strong(self, nullptr);
}

void ZonePanel::beginSheet(platform::Window& sheet, SheetCompletion completion) {
    // Counted before the sheet opens, so editorKey() stays true even if the panel resigns key to
    // its sheet.
    registry().sheetsUp.fetch_add(1);
    Panel::beginSheet(sheet, [completion = std::move(completion)](platform::ModalResponse r) {
        auto& up = registry().sheetsUp;
        // Lowers the count but never below zero, since the reset hook may have zeroed it while
        // this sheet was open. A failed exchange reloads `value`, and the loop tests it again.
        int value = up.load();
        while (value > 0 && !up.compare_exchange_weak(value, value - 1)) {
        }
        // Runs after the count drops, so the handler no longer sees its own sheet as open.
        if (completion) completion(r);
    });
}

void ZonePanel::cancelOperation() {
    // Without a handler Escape does nothing here; the platform's own cancel is not called.
    if (onEscape) onEscape();
}

void ZonePanel::order(platform::WindowOrderingMode mode, int relativeTo) {
    Panel::order(mode, relativeTo);
    EditorPlacement::windowsChanged();
}

void ZonePanel::orderFrontRegardless() {
    Panel::orderFrontRegardless();
    EditorPlacement::windowsChanged();
}

void ZonePanel::orderFront() {
    Panel::orderFront();
    EditorPlacement::windowsChanged();
}

void ZonePanel::makeKeyAndOrderFront() {
    Panel::makeKeyAndOrderFront();
    EditorPlacement::windowsChanged();
}

void ZonePanel::orderOut() {
    Panel::orderOut();
    EditorPlacement::windowsChanged();
}

void ZonePanel::close() {
    Panel::close();
    EditorPlacement::windowsChanged();
}

void ZonePanel::setFrame(const platform::Rect& frame, bool display) {
    Panel::setFrame(frame, display);
    // A hidden panel adds no frame to visibleFrames(), so its new frame can wait for the report
    // made when it is shown.
    if (isVisible()) EditorPlacement::windowsChanged();
}

std::vector<platform::Rect> ZonePanel::visibleFrames() {
    std::vector<platform::Rect> frames;
    for (ZonePanel* panel : registry().all)
        if (panel->isVisible() && panel->alphaValue() > kAlphaThreshold)
            frames.push_back(panel->frame());
    return frames;
}

bool ZonePanel::editorKey() {
    // The sheet count covers the time when a sheet, not the panel beneath it, is key.
    return registry().keyOne.load() != nullptr || registry().sheetsUp.load() > 0;
}

}  // namespace kestramond
