/*
 * Keeps a tree of accessibility nodes for each app in `nodes_`, keyed by pid and element id with
 * id 0 as the application itself, and answers the accessibility backend's calls from it. Builders
 * such as `addWindow` and `addMenu` grow the tree through `add` and `put`. The backend calls then
 * look elements up with `node`, and many ask `failure` first, so that an app can be made to hang
 * or return errors. `mutex_` guards the tree, while the desktop's window list and journal are kept
 * in step with it. `install` has to run before the program reaches this object as its backend.
 */
#include "Platform/sim/SimAx.h"

#include <cstdio>

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"

namespace platform::sim {

namespace {

constexpr const char* kDockBundleId = "com.apple.dock";

// Turns a value into the text the journal stores, testing one alternative after another. A number
// 0.50 becomes "0.5", a point "20,30" and a size "100x50"; an element is written as its pid and
// id. What matches none of the tests is written as "elements", without its contents.
std::string describe(const AxValue& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* d = std::get_if<double>(&value)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", *d);
        return buffer;
    }
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* e = std::get_if<AxElement>(&value))
        return "element " + std::to_string(e->pid()) + "/" + std::to_string(e->id());
    char buffer[64];
    if (auto* p = std::get_if<Point>(&value)) {
        std::snprintf(buffer, sizeof buffer, "%g,%g", p->x, p->y);
        return buffer;
    }
    if (auto* z = std::get_if<Size>(&value)) {
        std::snprintf(buffer, sizeof buffer, "%gx%g", z->width, z->height);
        return buffer;
    }
    if (auto* u = std::get_if<AxUrl>(&value)) return u->absoluteString;
    return "elements";
}

}  // namespace

// The backend is cleared only if it is still this object, so one installed later stays in place.
// The window callback holds `this`, so it must not outlive the object.
SimAx::~SimAx() {
    if (installed_ && AxBackend::installed() == this) AxBackend::install(nullptr);
    if (installed_) desktop_.windowMaker = nullptr;
}

void SimAx::install() {
    installed_ = true;
    AxBackend::install(this);
    desktop_.windowMaker = [this](pid_t pid, const PlannedWindow& window) {
        addWindow(pid, window.title, window.frame);
    };
}

// Builds the window in both places it is seen: as an element under the app and as an entry in the
// desktop's window list. The two share `number`, by which `setAttribute` and `closeWindow` later
// find the entry. `add`, `put` and `setWindowNumber` each take the lock themselves, so it is held
// here just for the update of the app's node.
AxElement SimAx::addWindow(pid_t pid, const std::string& title, Rect frame) {
    const auto app = desktop_.app(pid);
    const int number = desktop_.takeWindowNumber();
    AxElement window = add(AxElement::application(pid), "AXWindow", title, frame);
    put(window, "AXSubrole", "AXStandardWindow");
    put(window, "AXTitle", title);
    put(window, "AXPosition", frame.origin);
    put(window, "AXSize", frame.size);
    setWindowNumber(window, static_cast<std::uint32_t>(number));
    {
        std::lock_guard lock(mutex_);
        Node& root = nodes_[{pid, 0}];
        // The new window goes ahead of those already listed: with A present, adding B gives B, A.
        // It also takes the focus from whichever window had it.
        std::vector<AxElement> windows{window};
        if (auto it = root.attributes.find("AXWindows"); it != root.attributes.end())
            if (auto* list = std::get_if<std::vector<AxElement>>(&it->second))
                windows.insert(windows.end(), list->begin(), list->end());
        root.attributes["AXWindows"] = windows;
        root.attributes["AXFocusedWindow"] = window;
    }
    WindowInfo info{number, pid, app ? app->localizedName : std::string(), 0, frame, 1};
    info.name = title;
    desktop_.foreignWindows.insert(desktop_.foreignWindows.begin(), info);
    return window;
}

// Takes the window out of the tree, the app's window list and the desktop's list. An element with
// no node returns early, so closing the same window twice changes nothing the second time.
void SimAx::closeWindow(const AxElement& window) {
    std::optional<std::uint32_t> number;
    {
        std::lock_guard lock(mutex_);
        auto it = nodes_.find({window.pid(), window.id()});
        if (it == nodes_.end()) return;
        // Copied out because the node is erased below, while the desktop's list is edited after
        // the lock is released.
        number = it->second.windowNumber;
        // Must come before the erase, since the parent's id is read from the node itself.
        if (auto parent = nodes_.find({window.pid(), it->second.parent.value_or(0)});
            parent != nodes_.end())
            std::erase(parent->second.children, window.id());
        nodes_.erase(it);
        Node& root = nodes_[{window.pid(), 0}];
        if (auto list = root.attributes.find("AXWindows"); list != root.attributes.end())
            if (auto* windows = std::get_if<std::vector<AxElement>>(&list->second))
                std::erase(*windows, window);
        // The focus does not pass to another window: the attribute disappears, and reading it
        // gives `noValue` until something sets it again.
        if (auto focused = root.attributes.find("AXFocusedWindow");
            focused != root.attributes.end()) {
            auto* element = std::get_if<AxElement>(&focused->second);
            if (element && *element == window) root.attributes.erase(focused);
        }
    }
    if (number)
        std::erase_if(desktop_.foreignWindows, [&](const WindowInfo& w) {
            return w.number == static_cast<int>(*number);
        });
}

// Callers hold `mutex_`. An application element with a positive pid gets its node at first use, so
// tests need not register apps; any other unknown element gives null.
SimAx::Node* SimAx::node(const AxElement& element) {
    auto it = nodes_.find({element.pid(), element.id()});
    if (it != nodes_.end()) return &it->second;
    if (element.id() != 0 || element.pid() <= 0) return nullptr;
    return &nodes_[{element.pid(), 0}];
}

// A const lookup cannot insert, so an app without a node is answered with one shared empty node.
// Its attributes then read as `noValue` and not as an invalid element.
const SimAx::Node* SimAx::node(const AxElement& element) const {
    auto it = nodes_.find({element.pid(), element.id()});
    if (it != nodes_.end()) return &it->second;
    static const Node emptyApp;
    return element.id() == 0 && element.pid() > 0 ? &emptyApp : nullptr;
}

// The error that calls to this element's app should return, or none. Callers hold `mutex_`. Being
// unresponsive takes precedence over an error set with `failApp`.
std::optional<AxError> SimAx::failure(const AxElement& element) const {
    const pid_t pid = element.pid();
    if (unresponsive_.count(pid)) {
        // The wait is the element's own timeout, else its app's, else the default. With none on
        // the element and 0.25 on the app, a manual clock moves on by 0.25, so the test sees the
        // time a hung call costs without really waiting. With another clock the call fails at
        // once.
        std::optional<double> timeout;
        if (const Node* n = node(element)) timeout = n->timeout;
        if (!timeout)
            if (const Node* app = node(AxElement::application(pid))) timeout = app->timeout;
        if (auto* manual = dynamic_cast<ManualClock*>(&Clock::shared()))
            manual->advance(timeout.value_or(kSystemMessagingTimeout));
        return AxError::cannotComplete;
    }
    auto it = failures_.find(pid);
    if (it == failures_.end()) return std::nullopt;
    return it->second;
}

// A missing attribute and one that is not a string both give an empty string, so journal entries
// can be written for any node.
std::string SimAx::text(const Node& n, const char* attribute) const {
    auto it = n.attributes.find(attribute);
    if (it == n.attributes.end()) return {};
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

// Appends a node under `parent` with a fresh id. Ids are not reused, so an element of a closed
// window cannot come to mean a newer one. An unknown parent gives a default element and adds
// nothing.
AxElement SimAx::add(const AxElement& parent, const std::string& role, const std::string& title,
                     std::optional<Rect> frame) {
    std::lock_guard lock(mutex_);
    Node* up = node(parent);
    if (!up) return {};
    std::uint64_t id = nextId_++;
    up->children.push_back(id);
    Node& made = nodes_[{parent.pid(), id}];
    made.parent = parent.id();
    made.attributes["AXRole"] = role;
    // An empty title leaves the attribute unset, so reading it gives `noValue` and not an empty
    // string.
    if (!title.empty()) made.attributes["AXTitle"] = title;
    made.frame = frame;
    return AxElement(parent.pid(), id);
}

// Sets up state for a test: unlike `setAttribute` it is not journaled, ignores failures set for
// the app and moves no frame. An unknown element is skipped silently.
void SimAx::put(const AxElement& element, const std::string& name, AxValue value) {
    std::lock_guard lock(mutex_);
    if (Node* n = node(element)) n->attributes[name] = std::move(value);
}

// Reads what is stored, even for an app set to fail or hang. `AXChildren` and `AXParent` are
// worked out in `copyAttribute`, so they are not found here unless a test put them.
std::optional<AxValue> SimAx::attribute(const AxElement& element, const std::string& name) const {
    std::lock_guard lock(mutex_);
    const Node* n = node(element);
    if (!n) return std::nullopt;
    auto it = n->attributes.find(name);
    if (it == n->attributes.end()) return std::nullopt;
    return it->second;
}

std::optional<double> SimAx::messagingTimeout(const AxElement& element) const {
    std::lock_guard lock(mutex_);
    const Node* n = node(element);
    return n ? n->timeout : std::nullopt;
}

void SimAx::setUnresponsive(pid_t pid, bool unresponsive) {
    std::lock_guard lock(mutex_);
    if (unresponsive)
        unresponsive_.insert(pid);
    else
        unresponsive_.erase(pid);
}

void SimAx::failApp(pid_t pid, std::optional<AxError> error) {
    std::lock_guard lock(mutex_);
    if (error)
        failures_[pid] = *error;
    else
        failures_.erase(pid);
}

// Made at the first call and then remembered as the app's `AXMenuBar` attribute, which is also how
// the program reads it; later calls return the same element.
AxElement SimAx::menuBar(pid_t pid) {
    const AxElement app = AxElement::application(pid);
    if (auto bar = attribute(app, "AXMenuBar"))
        if (auto* element = std::get_if<AxElement>(&*bar)) return *element;
    AxElement bar = add(app, "AXMenuBar");
    put(app, "AXMenuBar", bar);
    return bar;
}

// Makes two nodes, the titled item and the `AXMenu` inside it, and returns the menu so that items
// or submenus can be added to it. Under the menu bar, "File" becomes an `AXMenuBarItem`; under a
// menu, the same call makes an `AXMenuItem` that opens a submenu.
AxElement SimAx::addMenu(const AxElement& parent, const std::string& title) {
    const auto role = attribute(parent, "AXRole");
    const bool underBar = role && std::get_if<std::string>(&*role) &&
                          std::get<std::string>(*role) == "AXMenuBar";
    AxElement item = add(parent, underBar ? "AXMenuBarItem" : "AXMenuItem", title);
    return add(item, "AXMenu");
}

AxElement SimAx::addMenuItem(const AxElement& menu, const std::string& title,
                             std::optional<std::string> commandCharacter,
                             std::optional<double> virtualKey, std::optional<double> modifiers) {
    AxElement item = add(menu, "AXMenuItem", title);
    // Values not given stay unset, so the program can tell a missing shortcut part from one that
    // is 0.
    if (commandCharacter) put(item, "AXMenuItemCmdChar", *commandCharacter);
    if (virtualKey) put(item, "AXMenuItemCmdVirtualKey", *virtualKey);
    if (modifiers) put(item, "AXMenuItemCmdModifiers", *modifiers);
    return item;
}

AxElement SimAx::addWebArea(const AxElement& parent, std::optional<std::string> url,
                            const std::string& title) {
    AxElement area = add(parent, "AXWebArea", title);
    // Wrapped as `AxUrl` so that a reader gets the URL alternative of the value and not a plain
    // string.
    if (url) put(area, "AXURL", AxUrl{*url});
    return area;
}

// Uses the Dock already running, or launches one when the search leaves `pid` at 0. The titles
// become items of a single list, in the order given.
std::vector<AxElement> SimAx::addDock(const std::vector<std::string>& titles) {
    pid_t pid = 0;
    for (const auto& app : desktop_.runningApps())
        if (app.bundleIdentifier == kDockBundleId) pid = app.pid;
    if (pid == 0)
        pid = desktop_
                  .launch({0, kDockBundleId, "Dock", "/System/Library/CoreServices/Dock.app",
                           "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock"})
                  .pid;
    AxElement list = add(AxElement::application(pid), "AXList");
    std::vector<AxElement> items;
    for (const auto& title : titles) items.push_back(add(list, "AXDockItem", title));
    return items;
}

// Takes the lock itself, so `copyAttribute` calls it before locking. Queries are counted even
// while silenced. It does not ask `failure`, so the focused element can be read here even when the
// front app is set to hang.
AxCopied SimAx::systemWideAttribute(const std::string& name) {
    ++systemWideQueries_;
    AxCopied copied;
    if (systemWideSilent.load()) {
        copied.error = AxError::cannotComplete;
        return copied;
    }
    // The focused element is the front app's.
    if (name == "AXFocusedUIElement")
        if (auto front = desktop_.frontApp()) {
            std::lock_guard lock(mutex_);
            if (const Node* root = node(AxElement::application(front->pid)))
                if (auto it = root->attributes.find(name); it != root->attributes.end())
                    copied.value.emplace(it->second);
        }
    if (!copied.value) copied.error = AxError::noValue;
    return copied;
}

AxError SimAx::setMessagingTimeout(const AxElement& element, double seconds) {
    // Accepted but not stored, so it does not change the wait used in `failure`.
    if (element.isSystemWide()) return AxError::success;
    std::lock_guard lock(mutex_);
    Node* n = node(element);
    if (!n) return AxError::invalidUIElement;
    n->timeout = seconds;
    return AxError::success;
}

AxCopied SimAx::copyAttribute(const AxElement& element, const std::string& name) {
    if (element.isSystemWide()) return systemWideAttribute(name);
    std::lock_guard lock(mutex_);
    AxCopied copied;
    // Asked before the lookup, so a hung or failing app gives its own error even for an element
    // that does not exist.
    if (auto error = failure(element)) {
        copied.error = *error;
        return copied;
    }
    const Node* n = node(element);
    if (!n) {
        copied.error = AxError::invalidUIElement;
        return copied;
    }
    // Children and parent come from the tree, so they stay right as nodes are added and closed,
    // and a stored attribute of the same name is not consulted. A node without children gives an
    // empty list, which is a value; an application has no parent and gives `noValue`.
    if (name == "AXChildren") {
        std::vector<AxElement> children;
        for (auto id : n->children) children.emplace_back(element.pid(), id);
        copied.value.emplace(std::in_place_type<std::vector<AxElement>>, std::move(children));
    } else if (name == "AXParent") {
        if (n->parent)
            copied.value.emplace(std::in_place_type<AxElement>, element.pid(), *n->parent);
    } else if (auto it = n->attributes.find(name); it != n->attributes.end()) {
        copied.value.emplace(it->second);
    }
    if (!copied.value) copied.error = AxError::noValue;
    return copied;
}

// Stores the value, then carries its effects over to the frame, the desktop's window and the app's
// focus, and journals the write. Failed calls leave no journal entry.
AxError SimAx::setAttribute(const AxElement& element, const std::string& name,
                            const AxValue& value) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(element)) return *error;
    Node* n = node(element);
    if (!n) return AxError::invalidUIElement;
    auto* on = std::get_if<bool>(&value);
    if (name == "AXFrontmost" && element.id() == 0 && on && *on) {
        // An app without a chosen answer comes forward at once. Asking with false, or on an
        // element other than the application, is stored as an ordinary attribute.
        auto answer = frontmostAnswers_.count(element.pid())
                          ? frontmostAnswers_[element.pid()]
                          : std::make_pair(FrontmostAnswer::now, 0.0);
        // Returns before the store and the journal, so a refused request leaves no trace.
        if (answer.first == FrontmostAnswer::refused) return AxError::cannotComplete;
        // The app comes forward on the desktop's own thread, as the system would tell it.
        pid_t pid = element.pid();
        Desktop* desktop = &desktop_;
        // Activation is queued, so it runs outside this call and its lock. An answer that is
        // neither `now` nor `later` activates nothing, yet the call still stores the value and
        // reports success.
        if (answer.first == FrontmostAnswer::now)
            MainQueue::async([desktop, pid] { desktop->activate(pid); });
        else if (answer.first == FrontmostAnswer::later)
            MainQueue::asyncAfter(answer.second, [desktop, pid] { desktop->activate(pid); });
    }
    n->attributes[name] = value;
    // A window moves and resizes with its position and size.
    if (auto* p = std::get_if<Point>(&value); p && name == "AXPosition" && n->frame)
        n->frame->origin = *p;
    // The frame is what hit testing and the desktop's window use. A window at 0,0 sized 100x50
    // that is given the position 20,30 is from then on hit at 25,35 and no longer at 5,5. Nodes
    // without a frame just store the attribute.
    if (auto* z = std::get_if<Size>(&value); z && name == "AXSize" && n->frame) n->frame->size = *z;
    // The window server's window follows its element.
    if (n->windowNumber && n->frame && (name == "AXPosition" || name == "AXSize"))
        for (auto& w : desktop_.foreignWindows)
            if (w.number == static_cast<int>(*n->windowNumber)) w.bounds = *n->frame;
    // A window given the focus becomes its app's focused window.
    if (name == "AXFocused" && on && *on && text(*n, "AXRole") == "AXWindow")
        nodes_[{element.pid(), 0}].attributes["AXFocusedWindow"] = element;
    // Recorded after the store, so a change of `AXTitle` is journaled under the new title.
    desktop_.journal().record(AxAttributeSet{element.pid(), text(*n, "AXRole"), text(*n, "AXTitle"),
                                             name, describe(value)});
    return AxError::success;
}

// Stays in force until set again; `delay` matters only for `later`.
void SimAx::setFrontmostAnswer(pid_t pid, FrontmostAnswer answer, double delay) {
    std::lock_guard lock(mutex_);
    frontmostAnswers_[pid] = {answer, delay};
}

// Only journals the action: the tree does not change, so a test that expects an effect must make
// it itself.
AxError SimAx::performAction(const AxElement& element, const std::string& action) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(element)) return *error;
    Node* n = node(element);
    if (!n) return AxError::invalidUIElement;
    desktop_.journal().record(
        AxActionPerformed{element.pid(), text(*n, "AXRole"), text(*n, "AXTitle"), action});
    return AxError::success;
}

// Searches depth first and tries children before the node's own frame, so the innermost match
// wins. A child is not clipped to its parent: one lying outside the parent's frame can still be
// hit, and a node without a frame can be passed through but not returned. Callers hold `mutex_`.
std::optional<std::uint64_t> SimAx::deepestAt(pid_t pid, std::uint64_t id, double x,
                                              double y) const {
    auto it = nodes_.find({pid, id});
    if (it == nodes_.end()) return std::nullopt;
    // Earlier children are in front.
    for (auto child : it->second.children)
        if (auto hit = deepestAt(pid, child, x, y)) return hit;
    if (it->second.frame && it->second.frame->contains(Point{x, y})) return id;
    return std::nullopt;
}

// The search starts at the element given and covers its subtree. A point that no frame contains
// gives `noValue`.
AxHit SimAx::elementAtPosition(const AxElement& application, float x, float y) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(application)) return {std::nullopt, *error};
    if (!node(application)) return {std::nullopt, AxError::invalidUIElement};
    auto hit = deepestAt(application.pid(), application.id(), x, y);
    if (!hit) return {std::nullopt, AxError::noValue};
    return {AxElement(application.pid(), *hit), AxError::success};
}

void SimAx::setWindowNumber(const AxElement& element, std::uint32_t number) {
    std::lock_guard lock(mutex_);
    if (Node* n = node(element)) n->windowNumber = number;
}

// An element that was given no number answers `failure`, and `number` is left as it was.
AxError SimAx::windowNumber(const AxElement& element, std::uint32_t& number) {
    std::lock_guard lock(mutex_);
    if (auto error = failure(element)) return *error;
    const Node* n = node(element);
    if (!n) return AxError::invalidUIElement;
    if (!n->windowNumber) return AxError::failure;
    number = *n->windowNumber;
    return AxError::success;
}

// Finds an element from its token: the pid in bytes 0 to 3, a fixed word in bytes 8 to 11 and the
// element id in bytes 12 to 19. Bytes 4 to 7 are not looked at. Lookups are counted before the
// token is checked, so rejected ones count too, but not those made while tokens are turned off.
std::optional<AxElement> SimAx::fromRemoteToken(const std::array<std::uint8_t, 20>& token) {
    if (!remoteTokens_.load()) return std::nullopt;
    ++tokenLookups_;
    // Reads little-endian, lowest byte first: 34 12 00 00 in hexadecimal gives 0x1234, or 4660.
    // The last read ends exactly at the token's 20th byte.
    auto read = [&](std::size_t at, std::size_t bytes) {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{token[at + i]} << (8 * i);
        return value;
    };
    if (read(8, 4) != 0x636F636F) return std::nullopt;
    auto pid = static_cast<pid_t>(static_cast<std::int32_t>(read(0, 4)));
    std::uint64_t id = read(12, 8);
    std::lock_guard lock(mutex_);
    // Element ids of the app's own tree; the application element is not made from a token.
    if (id == 0 || !nodes_.count({pid, id})) return std::nullopt;
    return AxElement(pid, id);
}

}  // namespace platform::sim
