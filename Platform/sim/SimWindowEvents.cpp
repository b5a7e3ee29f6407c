#include "Platform/sim/SimWindowEvents.h"

#include <memory>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/NativeView.h"

namespace platform::sim {

namespace {

constexpr std::uint16_t kWindowEventsReturn = 36;
constexpr std::uint16_t kWindowEventsEscape = 53;

struct WindowEventsPress {
    int windowNumber = 0;
    std::weak_ptr<ui::NativeView> view;
    bool dragsWindow = false;
    Point lastPointer;  // global, y up
};

WindowEventsPress& windowEventsPress() {
    static WindowEventsPress& press = []() -> WindowEventsPress& {
        ResetHooks::add("SimWindowEvents", [] { SimWindowEvents::reset(); });
        return *new WindowEventsPress;
    }();
    return press;
}

// The view that tracks the pointer and has it now (kept apart from the press, which clicks reset).
std::weak_ptr<ui::NativeView>& windowEventsHovered() {
    static std::weak_ptr<ui::NativeView>& hovered = (windowEventsPress(), *new std::weak_ptr<ui::NativeView>);
    return hovered;
}

// The event's location (display space, y down from the top of the first screen) as a global point.
Point windowEventsGlobal(const Event& event) {
    const auto screens = Screen::screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    return {event.location.x, top - event.location.y};
}

Window* windowEventsByNumber(int number) {
    for (Window* w : Application::shared().windows())
        if (w->windowNumber() == number) return w;
    return nullptr;
}

// `p` (global) in `view`'s own coordinates, y up, by walking the frames from the content view.
ui::NativeView* windowEventsHit(Window& window, Point global, Point& inWindow) {
    inWindow = {global.x - window.frame().minX(), global.y - window.frame().minY()};
    // The title bar's buttons sit above the content, as the system draws them.
    if (ui::NativeView* bar = window.titlebarView()) {
        const Point inBar{inWindow.x - bar->frame().minX(), inWindow.y - bar->frame().minY()};
        for (const auto& button : bar->subviews())
            if (button->frame().contains(inBar)) return button.get();
    }
    // So do the toolbar's items at its trailing end. The toolbar's view is placed where it is
    // drawn, in the window's coordinates (y up), as the clicks it takes are given in them.
    if (const auto at = titleBarToolbarFrame(window)) {
        ui::NativeView& bar = *window.toolbar();
        const Rect placed(at->minX(), window.frame().height() - at->maxY(), at->width(), at->height());
        if (bar.frame() != placed) bar.setFrame(placed);
        if (ui::NativeView* hit = bar.hitTest(inWindow)) return hit;
    }
    auto* content = window.contentView();
    if (!content) return nullptr;
    // hitTest takes a point in the superview's coordinates with y as that view has it; a flipped
    // root (a hosting view) counts from the top.
    Point p = inWindow;
    if (content->isFlipped()) p.y = window.frame().height() - p.y;
    return content->hitTest(p);
}

std::shared_ptr<ui::NativeView> windowEventsShared(ui::NativeView* view) {
    if (!view) return nullptr;
    try {
        return view->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return nullptr;
    }
}

// Every tracking area of `view` and below learns whether the pointer (in `front`'s coordinates,
// y up) is inside it; the views whose areas it entered or left are listed in tree order.
void windowEventsTrackAreas(ui::NativeView& view, bool front, Point inWindow,
                            std::vector<std::pair<std::shared_ptr<ui::NativeView>, bool>>& told) {
    if (!view.trackingAreas().empty()) {
        const bool shown = front && !view.isHiddenOrHasHiddenAncestor();
        for (auto& area : view.trackingAreas()) {
            const Rect r = area.inVisibleRect ? view.visibleRectInWindow()
                                              : view.convertToWindow(area.rect);
            const bool inside = shown && r.width() > 0 && r.height() > 0 && r.contains(inWindow);
            if (inside == area.inside) continue;
            area.inside = inside;
            if (auto shared = windowEventsShared(&view)) told.emplace_back(shared, inside);
        }
    }
    for (const auto& sub : view.subviews()) windowEventsTrackAreas(*sub, front, inWindow, told);
}

// Tracking areas hear the pointer in the front window under it, whatever view is hit there.
void windowEventsTrack(Point global) {
    Window* front = nullptr;
    for (Window* w : Application::shared().orderedWindows())
        if (w->isVisible() && !w->ignoresMouseEvents() && w->frame().contains(global)) {
            front = w;
            break;
        }
    std::vector<std::pair<std::shared_ptr<ui::NativeView>, bool>> told;
    for (Window* w : Application::shared().windows()) {
        auto* content = w->contentView();
        if (!content) continue;
        const Point inWindow{global.x - w->frame().minX(), global.y - w->frame().minY()};
        windowEventsTrackAreas(*content, w == front, inWindow, told);
    }
    // Told after the walk: a view that hears may show or hide windows.
    for (const auto& [view, entered] : told) {
        if (entered)
            view->mouseEntered();
        else
            view->mouseExited();
    }
}

// A pointer move tells the tracking view it leaves, then the one it comes over.
bool windowEventsPointerMoved(const Event& event) {
    const Point global = windowEventsGlobal(event);
    windowEventsTrack(global);
    std::shared_ptr<ui::NativeView> now;
    for (Window* w : Application::shared().orderedWindows()) {
        if (!w->isVisible() || w->ignoresMouseEvents() || !w->frame().contains(global)) continue;
        Point inWindow;
        for (ui::NativeView* v = windowEventsHit(*w, global, inWindow); v; v = v->superview())
            if (v->tracksPointer()) {
                now = windowEventsShared(v);
                break;
            }
        break;
    }
    std::weak_ptr<ui::NativeView>& hovered = windowEventsHovered();
    const std::shared_ptr<ui::NativeView> was = hovered.lock();
    if (was == now) return now != nullptr;
    hovered = now;
    if (was) was->mouseExited();
    if (now) now->mouseEntered();
    return now != nullptr;
}

// A press that started editing a text in a window that is not key makes it key, where it can
// become key: the text field needs the keys.
void windowEventsKeyForText(int windowNumber) {
    Window* window = windowEventsByNumber(windowNumber);
    if (!window || !window->isVisible() || window->isKeyWindow() || !window->canBecomeKey()) return;
    ui::NativeView* first = window->firstResponder();
    if (first && first == &window->fieldEditor()) window->makeKeyWindow();
}

bool windowEventsMouse(const Event& event) {
    WindowEventsPress& press = windowEventsPress();
    const Point global = windowEventsGlobal(event);
    if (event.type == EventType::leftMouseDown) {
        press = {};
        for (Window* w : Application::shared().orderedWindows()) {
            if (!w->isVisible() || w->ignoresMouseEvents() || !w->frame().contains(global))
                continue;
            Point inWindow;
            ui::NativeView* view = windowEventsHit(*w, global, inWindow);
            const int number = w->windowNumber();
            press.windowNumber = number;
            press.view = windowEventsShared(view);
            press.dragsWindow =
                w->isMovableByWindowBackground() && (!view || view->mouseDownCanMoveWindow());
            press.lastPointer = global;
            if (view) view->mouseDown(inWindow);
            // The press may have closed the window: it is found again by its number.
            windowEventsKeyForText(number);
            return true;
        }
        return false;
    }
    Window* window = windowEventsByNumber(press.windowNumber);
    if (!window) return false;
    const Point inWindow{global.x - window->frame().minX(), global.y - window->frame().minY()};
    auto view = press.view.lock();
    if (event.type == EventType::leftMouseDragged) {
        if (press.dragsWindow) {
            const Point origin = window->frame().origin;
            window->setFrameOrigin({origin.x + global.x - press.lastPointer.x,
                                    origin.y + global.y - press.lastPointer.y});
        } else if (view) {
            view->mouseDragged(inWindow);
        }
        press.lastPointer = global;
        return true;
    }
    if (event.type == EventType::leftMouseUp) {
        press = {};
        if (view) view->mouseUp(inWindow);
        return true;
    }
    return false;
}

// The front window of ours under the event that takes the mouse, and the view hit there.
ui::NativeView* windowEventsUnder(const Event& event, Point& inWindow) {
    const Point global = windowEventsGlobal(event);
    for (Window* w : Application::shared().orderedWindows()) {
        if (!w->isVisible() || w->ignoresMouseEvents() || !w->frame().contains(global)) continue;
        return windowEventsHit(*w, global, inWindow);
    }
    return nullptr;
}

// A wheel notch scrolls what is under the pointer (its delta is up-positive, as the wheel turns).
bool windowEventsWheel(const Event& event) {
    Point inWindow;
    auto view = windowEventsShared(windowEventsUnder(event, inWindow));
    return view && view->wheelScrolled(inWindow, -static_cast<double>(event.scrollPointDeltaX),
                                       -static_cast<double>(event.scrollPointDelta));
}

// The middle button pastes the selected text (where the system keeps one) where it is pressed.
bool windowEventsMiddle(const Event& event) {
    Pasteboard* selection = Pasteboard::selection();
    if (!selection) return false;
    Point inWindow;
    auto view = windowEventsShared(windowEventsUnder(event, inWindow));
    if (!view) return false;
    const auto text = selection->string();
    return text && !text->empty() && view->selectionPasted(inWindow, *text);
}

// The key as the view kit reads it: its code, what it types and its modifiers.
ui::KeyPress windowEventsKeyPress(const Event& event) {
    ui::KeyPress key;
    key.keyCode = event.keyCode;
    key.characters = text::utf8(std::u16string_view(event.text.data(), event.textLength));
    const struct {
        std::uint64_t flag;
        ui::KeyModifier modifier;
    } flags[] = {{0x20000, ui::shiftKey},
                 {0x40000, ui::controlKey},
                 {0x80000, ui::optionKey},
                 {0x100000, ui::commandKey}};
    for (const auto& f : flags)
        if (event.flags & f.flag) key.modifiers |= f.modifier;
    return key;
}

bool windowEventsKey(const Event& event) {
    Window* window = Application::shared().keyWindow();
    if (!window || !window->isVisible()) return false;
    const bool isReturn = event.keyCode == kWindowEventsReturn;
    const bool isEscape = event.keyCode == kWindowEventsEscape;
    if (!isReturn && !isEscape) {
        // Other keys go to the window's views: the one editing a text with the field editor
        // first (it may sit deep in the content, as a column's hosting view does), then the
        // content view, which edits what has focus.
        auto* content = window->contentView();
        if (!content) return false;
        auto keep = windowEventsShared(content);
        const ui::KeyPress key = windowEventsKeyPress(event);
        if (auto* editor = dynamic_cast<TextView*>(window->firstResponder());
            editor && editor->isFieldEditor)
            if (auto client = editor->client.lock();
                client && client.get() != content && client->window() == window &&
                client->keyDown(key))
                return true;
        return content->keyDown(key);
    }
    // A text of many lines being edited takes Return as a line break before the window's
    // default button does.
    if (isReturn)
        if (auto* editor = dynamic_cast<TextView*>(window->firstResponder());
            editor && editor->isFieldEditor)
            if (auto client = editor->client.lock(); client && client->window() == window)
                if (auto* lines = dynamic_cast<TextView*>(client.get());
                    lines && !lines->isFieldEditor && lines->keyDown(windowEventsKeyPress(event)))
                    return true;
    if (auto* content = window->contentView()) {
        // The view may close the window, and the window may release its content.
        auto keep = windowEventsShared(content);
        if (content->performKeyEquivalent(event.keyCode)) return true;
    }
    if (isEscape) {
        window->cancelOperation();
        return true;
    }
    return false;
}

}  // namespace

bool SimWindowEvents::deliver(const Event& event) {
    switch (event.type) {
        case EventType::leftMouseDown:
        case EventType::leftMouseDragged:
        case EventType::leftMouseUp:
            return windowEventsMouse(event);
        case EventType::mouseMoved:
            return windowEventsPointerMoved(event);
        case EventType::keyDown:
            return windowEventsKey(event);
        case EventType::scrollWheel:
            return windowEventsWheel(event);
        case EventType::otherMouseDown:
            return windowEventsMiddle(event);
        default:
            return false;
    }
}

void SimWindowEvents::trackPointer(const Event& event) {
    if (event.type == EventType::mouseMoved) windowEventsTrack(windowEventsGlobal(event));
}

void SimWindowEvents::reset() {
    windowEventsPress() = {};
    windowEventsHovered().reset();
}

}  // namespace platform::sim
