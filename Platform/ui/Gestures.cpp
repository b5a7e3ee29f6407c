// Gestures, drops and the life cycle of views: taps counted in a row, drags with a minimum
// distance in a coordinate space, drop targets for file URLs and text, and the handlers run when
// a view appears, disappears or hears a notification.

#include <cstdlib>

#include "Platform/ui/Controls.h"
#include "Platform/ui/HostParts.h"

namespace platform::ui {

namespace {

// Makes `content` the child of a new lifecycle node. Each modifier below wraps once with its own
// spec, so chained handlers nest and don't overwrite one another.
View gesturesLifecycle(const View& content, std::shared_ptr<LifecycleSpec> spec) {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::lifecycle;
    n->children.push_back(content);
    n->spec = std::move(spec);
    return View(std::move(n));
}

// Gives 0 to 15 for a hex digit in either case, and -1 for other characters, which `path` tests
// before decoding.
int gesturesHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DropItem::path() const {
    if (kind == Kind::text) return {};
    std::string rest = value.rfind("file://", 0) == 0 ? value.substr(7) : value;
    std::string out;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // Both digits must exist and be hex; otherwise the '%' is copied as it stands, so "100%"
        // comes through unchanged.
        if (rest[i] == '%' && i + 2 < rest.size() && gesturesHex(rest[i + 1]) >= 0 &&
            gesturesHex(rest[i + 2]) >= 0) {
            // "%20" gives 2 * 16 + 0 = 32, a space. Each escape yields one byte, so a UTF-8
            // character escaped as several bytes is put together again in order.
            out += static_cast<char>(gesturesHex(rest[i + 1]) * 16 + gesturesHex(rest[i + 2]));
            // Skips the two digits, and the loop's own step passes the '%'. Decoded output isn't
            // scanned again: "%2541" becomes "%41", not "A".
            i += 2;
        } else {
            out += rest[i];
        }
    }
    return out;
}

View View::onTapGesture(int count, std::function<void()> action) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::tap;
    // A count of zero or less becomes 1, a single click.
    info.tapCount = std::max(1, count);
    info.tap = std::move(action);
    return detail::controlNode(*this, std::move(info));
}

View View::gesture(DragGesture drag) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::drag;
    info.drag = std::move(drag);
    return detail::controlNode(*this, std::move(info));
}

View View::simultaneousGesture(DragGesture drag) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::drag;
    info.drag = std::move(drag);
    // The one difference from `gesture`, which leaves this flag false.
    info.simultaneous = true;
    return detail::controlNode(*this, std::move(info));
}

View View::coordinateSpace(std::string name) const {
    auto n = std::make_shared<Node>();
    n->kind = NodeKind::coordinateSpace;
    n->children.push_back(*this);
    n->text = std::move(name);
    return View(std::move(n));
}

// `isTargeted` and `action` travel in the control node with the accepted kinds; nothing is called
// here.
View View::onDrop(std::vector<DropItem::Kind> kinds, Binding<bool> isTargeted,
                  std::function<bool(const std::vector<DropItem>&, Point)> action) const {
    ControlInfo info;
    info.kind = ControlInfo::Kind::drop;
    info.dropKinds = std::move(kinds);
    info.dropTargeted = std::move(isTargeted);
    info.drop = std::move(action);
    return detail::controlNode(*this, std::move(info));
}

View View::onAppear(std::function<void()> action) const {
    auto spec = std::make_shared<LifecycleSpec>();
    spec->onAppear = std::move(action);
    return gesturesLifecycle(*this, std::move(spec));
}

View View::onDisappear(std::function<void()> action) const {
    auto spec = std::make_shared<LifecycleSpec>();
    spec->onDisappear = std::move(action);
    return gesturesLifecycle(*this, std::move(spec));
}

View View::onReceive(std::string notification,
                     std::function<void(const Notification&)> action) const {
    auto spec = std::make_shared<LifecycleSpec>();
    spec->notification = std::move(notification);
    spec->onReceive = std::move(action);
    return gesturesLifecycle(*this, std::move(spec));
}

// Only records the interval and the handler in the spec; no timer starts here.
View View::onTimer(double interval, std::function<void()> action) const {
    auto spec = std::make_shared<LifecycleSpec>();
    spec->timerInterval = interval;
    spec->onTimer = std::move(action);
    return gesturesLifecycle(*this, std::move(spec));
}

}  // namespace platform::ui
