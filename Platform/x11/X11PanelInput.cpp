#include "Platform/x11/X11PanelInput.h"

#include <algorithm>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/ui/NativeView.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11TitledWindows.h"
#include "Platform/x11/X11Typing.h"
#include "Platform/x11/X11Wait.h"
#include "Platform/x11/X11Windows.h"

namespace platform::x11 {

namespace {

// The focus window that stands for "wherever the pointer is".
constexpr xcb_window_t kPanelInputPointerRoot = XCB_INPUT_FOCUS_POINTER_ROOT;

constexpr std::uint16_t kPanelInputButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 |
                                             XCB_BUTTON_MASK_3;

bool panelInputIsMove(EventType type) {
    return type == EventType::mouseMoved || type == EventType::leftMouseDragged ||
           type == EventType::rightMouseDragged || type == EventType::otherMouseDragged;
}

bool panelInputIsKey(EventType type) {
    return type == EventType::keyDown || type == EventType::keyUp ||
           type == EventType::flagsChanged;
}

// Which of the three buttons an event's press or release is of (1 left, 2 middle, 3 right);
// 0 for another event.
int panelInputButton(EventType type) {
    switch (type) {
        case EventType::leftMouseDown:
        case EventType::leftMouseUp:
            return 1;
        case EventType::otherMouseDown:
        case EventType::otherMouseUp:
            return 2;
        case EventType::rightMouseDown:
        case EventType::rightMouseUp:
            return 3;
        default:
            return 0;
    }
}

bool panelInputIsPress(EventType type) {
    return type == EventType::leftMouseDown || type == EventType::otherMouseDown ||
           type == EventType::rightMouseDown;
}

// A window editing a text: its field editor takes its keys.
bool panelInputEditsText(Window& window) {
    ui::NativeView* first = window.firstResponder();
    return first && first == &window.fieldEditor();
}

// The front-most window of the program's at `global` that takes the mouse.
Window* panelInputWindowAt(Point global) {
    for (Window* window : Application::shared().orderedWindows())
        if (window->isVisible() && !window->ignoresMouseEvents() &&
            window->frame().contains(global))
            return window;
    return nullptr;
}

// Modal dialog `number` when it is at `global`: it stands over the program's other windows,
// whatever their levels.
Window* panelInputModalAt(int number, Point global) {
    for (Window* window : Application::shared().windows())
        if (window->windowNumber() == number)
            return window->isVisible() && window->frame().contains(global) ? window : nullptr;
    return nullptr;
}

}  // namespace

PanelInput::PanelInput(Connection& connection, std::shared_ptr<SharedState> shared,
                       WindowMirror& windows, TitledWindows& titled)
    : connection_(connection), shared_(std::move(shared)), windows_(windows), titled_(titled) {
    shared_->setOnNotice([] { RunLoop::main().wakeUp(); });
}

PanelInput::~PanelInput() {
    shared_->setOnNotice({});
    shared_->heardMask.store(0);
    if (given_ && !connection_.broken()) giveBack();
}

void PanelInput::queue(Event event, std::int16_t rootX, std::int16_t rootY,
                       std::optional<InputStamp> click) {
    event.location = shared_->layout().toDisplay(Point(rootX, rootY));
    if (event.timestamp == 0) event.timestamp = Clock::shared().uptime();
    // Moves in a row count as the last of them.
    if (panelInputIsMove(event.type) && !pending_.empty() && !pending_.back().passed &&
        pending_.back().event.type == event.type) {
        pending_.back().event = event;
        return;
    }
    Pending input;
    input.event = event;
    input.click = click;
    input.queuedAt = Clock::shared().uptime();
    pending_.push_back(input);
}

bool PanelInput::handle(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7F;
    switch (type) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
            if (!windows_.windowNumberOf(e.event)) return false;
            const bool down = type == XCB_BUTTON_PRESS;
            if (down) shared_->noteUserTime(e.time);
            // One another client sent has no device event behind it for a tap to judge.
            const bool sent = (event.response_type & 0x80) != 0;
            const InputStamp stamp{type, e.detail, e.time};
            if (!sent) shared_->noteOwn(stamp);
            // A modal dialog up: the panels take no clicks.
            if (titled_.modalWindow()) return true;
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.timestamp = clickTime_.toUptime(e.time, Clock::shared().uptime());
            if (e.detail == 1) {
                made.type = down ? EventType::leftMouseDown : EventType::leftMouseUp;
            } else if (e.detail == 3) {
                made.type = down ? EventType::rightMouseDown : EventType::rightMouseUp;
            } else if (e.detail == 2) {
                made.type = down ? EventType::otherMouseDown : EventType::otherMouseUp;
            } else if (e.detail >= 4 && e.detail <= 7 && down) {
                // A notch up, down, left or right: a press and a release, of which the press
                // scrolls.
                made.type = EventType::scrollWheel;
                const std::int64_t step = e.detail == 4 || e.detail == 6 ? kScrollStep : -kScrollStep;
                (e.detail <= 5 ? made.scrollPointDelta : made.scrollPointDeltaX) = step;
            } else {
                return true;
            }
            queue(made, e.root_x, e.root_y, sent ? std::nullopt : std::optional<InputStamp>(stamp));
            return true;
        }
        case XCB_MOTION_NOTIFY: {
            const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
            if (!windows_.windowNumberOf(e.event)) return false;
            shared_->noteOwn({type, 0, e.time});
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.type = (e.state & XCB_BUTTON_MASK_1)   ? EventType::leftMouseDragged
                        : (e.state & XCB_BUTTON_MASK_3) ? EventType::rightMouseDragged
                        : (e.state & XCB_BUTTON_MASK_2) ? EventType::otherMouseDragged
                                                        : EventType::mouseMoved;
            queue(made, e.root_x, e.root_y);
            return true;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            // Coming in is a move over the window; going out, a move away from it (a view that
            // tracked the pointer hears it leave). Crossings of a grab, of a child, or with a
            // button held (a drag's own moves say where it is) move nothing.
            const auto& e = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
            if (!windows_.windowNumberOf(e.event)) return false;
            if (e.mode != XCB_NOTIFY_MODE_NORMAL || e.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                (e.state & kPanelInputButtons))
                return true;
            Event made;
            made.flags = Typing::flagsOf(e.state);
            made.type = EventType::mouseMoved;
            queue(made, e.root_x, e.root_y);
            return true;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
            if (!windows_.windowNumberOf(e.event)) return false;
            if (type == XCB_KEY_PRESS) shared_->noteUserTime(e.time);
            shared_->noteOwn({type, e.detail, e.time});
            Typing* typing = titled_.typing();
            if (titled_.modalWindow() || !typing) return true;
            queue(typing->key(e, type == XCB_KEY_PRESS), e.root_x, e.root_y);
            return true;
        }
        case XCB_FOCUS_IN:
        case XCB_FOCUS_OUT: {
            const auto& e = reinterpret_cast<const xcb_focus_in_event_t&>(event);
            const std::optional<int> number = windows_.windowNumberOf(e.event);
            if (!number) return false;
            // The pointer's and the grabs' comings and goings change nothing.
            if (e.detail == XCB_NOTIFY_DETAIL_POINTER || e.detail == XCB_NOTIFY_DETAIL_INFERIOR ||
                e.mode == XCB_NOTIFY_MODE_GRAB || e.mode == XCB_NOTIFY_MODE_UNGRAB)
                return true;
            if (type == XCB_FOCUS_IN || !given_ || *given_ != e.event) return true;
            // Another window took the focus (the user clicked it, the window manager gave it):
            // the panel is no longer key, and nothing is to be given back.
            given_.reset();
            auto& app = Application::shared();
            if (Window* key = app.keyWindow(); key && key->windowNumber() == *number)
                app.setKeyWindow(nullptr);
            return true;
        }
        default:
            return false;
    }
}

bool PanelInput::takesPassed(const Event& event) {
    auto& app = Application::shared();
    // A modal dialog up (a file panel opened from the editor over the open ring, whose taps hold
    // the keyboard and the pointer): the dialog alone takes what they pass on.
    const int modal = titled_.modalWindow();
    if (panelInputIsKey(event.type)) {
        // As the key window's program takes its keys: its local monitors, then that window.
        Window* key = app.keyWindow();
        return key && key->isVisible() && (!modal || key->windowNumber() == modal);
    }
    const auto screens = Screen::screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    const Point global{event.location.x, top - event.location.y};
    Window* over = modal ? panelInputModalAt(modal, global) : panelInputWindowAt(global);
    if (const int button = panelInputButton(event.type)) {
        const std::uint32_t bit = 1u << button;
        if (panelInputIsPress(event.type)) {
            if (!over) return false;
            passedButtons_ |= bit;
            return true;
        }
        const bool went = (passedButtons_ & bit) != 0;
        passedButtons_ &= ~bit;
        return went;
    }
    if (event.type == EventType::scrollWheel) return over != nullptr;
    if (event.type == EventType::mouseMoved) {
        // The move away from the last window of ours goes in too: what tracked the pointer
        // there hears it leave.
        const bool was = passedOver_;
        passedOver_ = over != nullptr;
        return passedOver_ || was;
    }
    if (panelInputIsMove(event.type)) return passedButtons_ != 0;
    return false;
}

bool PanelInput::awaitsVerdict(Pending& next) {
    if (!next.click) return false;
    const double now = Clock::shared().uptime();
    switch (shared_->clickFate(*next.click, next.queuedAt, now)) {
        case SharedState::ClickFate::take:
            return false;
        case SharedState::ClickFate::drop:
            next.swallowed = true;
            return false;
        case SharedState::ClickFate::wait:
            break;
    }
    // The verdict wakes the loop when it comes; the deadline, if it does not.
    if (!next.wakeAsked) {
        next.wakeAsked = true;
        MainQueue::asyncAfter(SharedState::kVerdictWait - (now - next.queuedAt), [] {});
    }
    return true;
}

void PanelInput::settle(const Pending& passed, bool taken) {
    const Event& event = passed.event;
    if (!panelInputIsKey(event.type)) return;
    // While the ring is open its keys are its own, taken or not, and so are those let go before
    // what the ring's close answered (all let go before a timer's close). Once it has closed, a
    // key the taps let go before their grab of the keyboard ended would have gone to the program
    // in focus: the tap posts it there after the grab's release.
    if (taken || shared_->exclusive() || shared_->ringsOwn(passed.mark)) {
        shared_->settlePassedKey(std::nullopt);
        return;
    }
    Event again = event;
    again.sourceUserData = SharedState::kHandedOn;
    shared_->settlePassedKey(again);
}

void PanelInput::deliverNext() {
    while (!pending_.empty()) {
        if (awaitsVerdict(pending_.front())) return;
        Pending next = pending_.front();
        pending_.pop_front();
        if (next.swallowed) {
            // A tap swallowed it: none of the program's windows takes it, as none would where
            // the taps come first.
            ++swallowed_;
            continue;
        }
        if (next.passed) {
            const bool taken = takesPassed(next.event);
            settle(next, taken);
            if (!taken) continue;
        }
        if (!pending_.empty()) RunLoop::main().wakeUp();
        ++delivered_;
        // A close of the ring it makes gives on what the taps let go after it.
        if (next.passed) shared_->beginAnswering(next.mark);
        sim::SimEvents::post(next.event, sim::SimEvents::Target::thisApplication);
        if (next.passed) shared_->endAnswering();
        return;
    }
}

void PanelInput::hearOthers() {
    shared_->heardMask.store(EventMonitor::globalMask());
    // Taken a turn ago, before a round trip: any of them the server handed a window of the
    // program's is in by now, and was noted as the window's own.
    if (heardSettled_) {
        std::vector<std::pair<Event, InputStamp>> settled = std::move(heard_);
        heard_.clear();
        heardSettled_ = false;
        for (const auto& [event, stamp] : settled) {
            if (shared_->wasOwn(stamp)) continue;
            ++heardCount_;
            EventMonitor::deliverGlobal(event);
        }
    }
    shared_->takeHeard(heard_);
    if (heard_.empty()) return;
    connection_.sync();
    heardSettled_ = true;
    // The events the round trip read in are handled before they are told, next turn.
    RunLoop::main().wakeUp();
}

void PanelInput::sync() {
    if (connection_.broken()) return;
    passedScratch_.clear();
    shared_->takePassed(passedScratch_);
    for (auto& [event, mark] : passedScratch_) {
        // The tap's wheel notch is a window's notch here.
        if (event.type == EventType::scrollWheel) {
            auto notch = [](std::int64_t delta) {
                return delta > 0 ? kScrollStep : delta < 0 ? -kScrollStep : 0;
            };
            event.scrollPointDelta = notch(event.scrollPointDelta);
            event.scrollPointDeltaX = notch(event.scrollPointDeltaX);
        }
        Pending input;
        input.event = event;
        input.passed = true;
        input.mark = mark;
        pending_.push_back(input);
    }
    deliverNext();
    hearOthers();
    followFocus();
    connection_.flush();
}

void PanelInput::followFocus() {
    auto& app = Application::shared();
    Window* key = app.keyWindow();
    std::optional<xcb_window_t> wanted;
    if (key && key->isVisible() && !TitledWindows::shows(*key) && panelInputEditsText(*key) &&
        windows_.mapped(key->windowNumber()))
        wanted = windows_.xWindow(key->windowNumber());
    if (wanted == given_) return;
    xcb_connection_t* raw = connection_.raw();
    if (!wanted) {
        // A titled window that became key takes the focus through the window manager.
        const bool titledKey = key && TitledWindows::shows(*key) && titled_.xWindow(key->windowNumber());
        if (!titledKey) giveBack();
        given_.reset();
        return;
    }
    if (!given_) {
        Reply<xcb_get_input_focus_reply_t> focus(
            replyWithin<xcb_get_input_focus_reply_t>(raw, xcb_get_input_focus(raw)));
        before_ = focus && focus->focus != XCB_NONE ? focus->focus : kPanelInputPointerRoot;
    }
    // The server's time now, not the user's: the window manager may have moved the focus since
    // the user's last press, and a focus set earlier than its last change is ignored.
    xcb_set_input_focus(raw, XCB_INPUT_FOCUS_POINTER_ROOT, *wanted, XCB_CURRENT_TIME);
    given_ = wanted;
    if (Typing* typing = titled_.typing()) typing->prepareCompose();
}

void PanelInput::giveBack() {
    if (!given_) return;
    xcb_connection_t* raw = connection_.raw();
    // Only a focus still ours goes back: one another window took meanwhile stays there. A
    // window of ours that unmapped or went has already let it go where the pointer is.
    Reply<xcb_get_input_focus_reply_t> focus(
        replyWithin<xcb_get_input_focus_reply_t>(raw, xcb_get_input_focus(raw)));
    if (!focus || (focus->focus != *given_ && focus->focus != kPanelInputPointerRoot &&
                   focus->focus != XCB_NONE))
        return;
    // The window that had it may be gone: the focus then follows the pointer, as the server's
    // own fallback has it.
    Reply<xcb_get_window_attributes_reply_t> attributes;
    if (before_ != kPanelInputPointerRoot)
        attributes.reset(replyWithin<xcb_get_window_attributes_reply_t>(
            raw, xcb_get_window_attributes(raw, before_)));
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    xcb_set_input_focus(raw, XCB_INPUT_FOCUS_POINTER_ROOT,
                        viewable ? before_ : kPanelInputPointerRoot, XCB_CURRENT_TIME);
}

}  // namespace platform::x11
