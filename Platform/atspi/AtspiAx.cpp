#include "Platform/atspi/AtspiAx.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "Platform/atspi/AtspiRoles.h"
#include "Platform/foundation/Console.h"
#include "Platform/runtime/Clock.h"

namespace platform::atspi {

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kDocument = "org.a11y.atspi.Document";
constexpr const char* kSelection = "org.a11y.atspi.Selection";
constexpr const char* kCollection = "org.a11y.atspi.Collection";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// The walks' bounds: a menu bar sits a few containers deep; a focused element is looked for
// among this many shown elements where the app offers no search of its own.
constexpr int kMenuBarDepth = 6;
constexpr int kMenuBarNodes = 300;
constexpr int kFocusNodes = 800;
constexpr int kAncestors = 64;
constexpr std::size_t kMaxChildren = 4096;
// How long a menu cancelled with Escape is given to close before its bar is asked to let go.
constexpr double kCancelSeconds = 0.5;
// A key binding read is taken as it was for the other shortcut attributes read right after it.
constexpr double kShortcutSeconds = 1.0;

double atspiAxUptime() {
    return Clock::shared().uptime();
}

std::string atspiAxTrimmed(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t start = 0, end = text.size();
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

double atspiAxOverlap(const Rect& a, const Rect& b) {
    const double width = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const double height = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (width <= 0 || height <= 0) return 0;
    const double both = width * height;
    const double either = a.width() * a.height() + b.width() * b.height() - both;
    return either > 0 ? both / either : 0;
}

bool atspiAxIsMenuItemRole(std::uint32_t role) {
    const auto bus = static_cast<BusRole>(role);
    return bus == BusRole::menuItem || bus == BusRole::checkMenuItem ||
           bus == BusRole::radioMenuItem || bus == BusRole::tearoffMenuItem;
}

bool atspiAxIsCheckRole(std::uint32_t role) {
    const auto bus = static_cast<BusRole>(role);
    return bus == BusRole::checkBox || bus == BusRole::toggleButton ||
           bus == BusRole::radioButton || bus == BusRole::checkMenuItem ||
           bus == BusRole::radioMenuItem;
}

}  // namespace

struct AtspiBudget {
    BusClock::time_point deadline;
    CallStatus failure = CallStatus::ok;  // the last call's failure

    void note(CallStatus status) {
        if (status != CallStatus::ok) failure = status;
    }
    AxError error(AxError whenRefused = AxError::attributeUnsupported) const {
        switch (failure) {
            case CallStatus::ok:
                return AxError::noValue;
            case CallStatus::gone:
                return AxError::invalidUIElement;
            case CallStatus::refused:
                return whenRefused;
            case CallStatus::missing:
            case CallStatus::timedOut:
            case CallStatus::hung:
                return AxError::cannotComplete;
        }
        return AxError::failure;
    }
};

AtspiAx::AtspiAx(AxBackend& windows, Options options)
    : windows_(windows), options_(std::move(options)), bus_(options_.bus) {}

AtspiAx::~AtspiAx() {
    if (AxBackend::installed() == this) AxBackend::install(nullptr);
}

// ---- Elements ----

double AtspiAx::timeoutOf(const AxElement& element) const {
    std::lock_guard lock(mutex_);
    // The system-wide element (pid 0) has no app whose time-out it could take.
    if (element.isSystemWide()) return timeouts_.own(element).value_or(kDefaultTimeout);
    return timeouts_.of(element, kDefaultTimeout);
}

std::optional<AtspiAx::Ref> AtspiAx::refOf(const AxElement& element) const {
    if (!isInner(element)) return std::nullopt;
    std::lock_guard lock(mutex_);
    auto it = refs_.find(element.id() & ~kElementBit);
    if (it == refs_.end() || it->second.pid != element.pid()) return std::nullopt;
    return it->second;
}

AxElement AtspiAx::elementOf(pid_t pid, const std::string& bus, const std::string& path) {
    std::lock_guard lock(mutex_);
    auto key = std::make_pair(bus, path);
    if (auto it = ids_.find(key); it != ids_.end() && refs_.at(it->second).pid == pid)
        return AxElement(pid, kElementBit | it->second);
    if (refs_.size() >= kMaxElements) {
        refs_.clear();
        ids_.clear();
        pairings_.clear();
    }
    const std::uint64_t id = nextId_++;
    refs_[id] = Ref{bus, path, pid, std::nullopt, std::nullopt};
    ids_[key] = id;
    return AxElement(pid, kElementBit | id);
}

void AtspiAx::remember(const AxElement& element, const Ref& ref) {
    std::lock_guard lock(mutex_);
    if (auto it = refs_.find(element.id() & ~kElementBit); it != refs_.end()) it->second = ref;
}

// ---- The bus ----

AtspiBus::Reply AtspiAx::call(const Ref& ref, const char* interface, const char* method,
                              AtspiBudget& budget, const AtspiBus::Append& append) {
    AtspiBus::Reply reply =
        bus_.call(ref.bus, ref.path, interface, method, budget.deadline, append);
    budget.note(reply.status);
    // The app's connection went away: it is looked for again.
    if (reply.status == CallStatus::gone &&
        (reply.errorName == "org.freedesktop.DBus.Error.ServiceUnknown" ||
         reply.errorName == "org.freedesktop.DBus.Error.NameHasNoOwner"))
        forgetApp(ref.pid);
    return reply;
}

AtspiBus::Reply AtspiAx::property(const Ref& ref, const char* interface, const char* name,
                                  AtspiBudget& budget) {
    AtspiBus::Reply reply = bus_.property(ref.bus, ref.path, interface, name, budget.deadline);
    budget.note(reply.status);
    return reply;
}

void AtspiAx::forgetApp(pid_t pid) {
    std::lock_guard lock(mutex_);
    if (auto it = apps_.find(pid); it != apps_.end()) {
        owners_.erase(it->second);
        apps_.erase(it);
    }
    pairings_.erase(pid);
    appsReadAt_.reset();
}

std::optional<std::string> AtspiAx::appBus(pid_t pid, AtspiBudget& budget) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = apps_.find(pid); it != apps_.end()) return it->second;
        if (appsReadAt_ && atspiAxUptime() - *appsReadAt_ < kAppListSeconds) {
            budget.note(CallStatus::missing);
            return std::nullopt;
        }
    }
    // The registry lists the apps' roots; each connection's process comes from the bus.
    AtspiBus::Reply listed =
        bus_.call(kRegistry, kRootPath, kAccessible, "GetChildren", budget.deadline);
    std::vector<std::pair<std::string, std::string>> roots;
    if (!listed.ok() || !readReferences(listed.message.get(), roots)) {
        budget.note(listed.ok() ? CallStatus::refused : listed.status);
        return std::nullopt;
    }
    std::map<std::string, std::int64_t> known;
    {
        std::lock_guard lock(mutex_);
        known = owners_;
    }
    std::map<std::string, std::int64_t> owners;
    for (const auto& root : roots) {
        if (owners.count(root.first)) continue;
        if (auto it = known.find(root.first); it != known.end()) {
            owners[root.first] = it->second;
            continue;
        }
        owners[root.first] = bus_.processOf(root.first, budget.deadline).value_or(-1);
    }
    std::optional<std::string> found;
    {
        std::lock_guard lock(mutex_);
        owners_ = owners;
        apps_.clear();
        for (const auto& root : roots) {
            const std::int64_t owner = owners[root.first];
            if (owner > 0) apps_.try_emplace(static_cast<pid_t>(owner), root.first);
        }
        appsReadAt_ = atspiAxUptime();
        if (auto it = apps_.find(pid); it != apps_.end()) found = it->second;
    }
    if (found) return found;
    budget.note(CallStatus::missing);
    // Toolkits that serve a tree only when the desktop asks for one serve none while it is off.
    bool tell = false;
    {
        std::lock_guard lock(mutex_);
        const double now = atspiAxUptime();
        tell = !toldOff_ && (!switchReadAt_ || now - *switchReadAt_ >= kSwitchSeconds);
        if (tell) switchReadAt_ = now;
    }
    if (tell && bus_.accessibilityEnabled(budget.deadline) == false) {
        std::lock_guard lock(mutex_);
        if (!toldOff_) {
            toldOff_ = true;
            Console::write(kAppsOffLine);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> AtspiAx::role(const AxElement& element, Ref& ref,
                                           AtspiBudget& budget) {
    if (ref.role) return ref.role;
    AtspiBus::Reply reply = call(ref, kAccessible, "GetRole", budget);
    std::uint32_t value = 0;
    if (!reply.ok() || sd_bus_message_read(reply.message.get(), "u", &value) <= 0) {
        if (reply.ok()) budget.note(CallStatus::refused);
        return std::nullopt;
    }
    ref.role = value;
    remember(element, ref);
    return value;
}

std::optional<std::uint64_t> AtspiAx::states(const Ref& ref, AtspiBudget& budget) {
    AtspiBus::Reply reply = call(ref, kAccessible, "GetState", budget);
    if (!reply.ok()) return std::nullopt;
    sd_bus_message* m = reply.message.get();
    if (sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "u") <= 0) return std::nullopt;
    std::uint64_t bits = 0;
    for (int word = 0;; ++word) {
        std::uint32_t value = 0;
        const int r = sd_bus_message_read(m, "u", &value);
        if (r <= 0) break;
        if (word < 2) bits |= static_cast<std::uint64_t>(value) << (32 * word);
    }
    return bits;
}

std::optional<std::string> AtspiAx::text(const Ref& ref, const char* interface, const char* name,
                                         AtspiBudget& budget) {
    AtspiBus::Reply reply = property(ref, interface, name, budget);
    std::string value;
    if (!reply.ok() || !readString(reply.message.get(), value)) {
        if (reply.ok()) budget.note(CallStatus::refused);
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::pair<std::string, std::string>>> AtspiAx::children(
    const Ref& ref, AtspiBudget& budget) {
    AtspiBus::Reply reply = call(ref, kAccessible, "GetChildren", budget);
    std::vector<std::pair<std::string, std::string>> list;
    if (reply.ok() && readReferences(reply.message.get(), list)) {
        if (list.size() > kMaxChildren) list.resize(kMaxChildren);
        std::erase_if(list, [](const auto& child) { return child.second == kNullPath; });
        return list;
    }
    if (reply.status != CallStatus::refused && !reply.ok()) return std::nullopt;
    // A toolkit without the whole list answers child by child.
    AtspiBus::Reply count = property(ref, kAccessible, "ChildCount", budget);
    std::int32_t total = 0;
    if (!count.ok() || sd_bus_message_read(count.message.get(), "i", &total) <= 0)
        return std::nullopt;
    list.clear();
    for (std::int32_t i = 0; i < total && list.size() < kMaxChildren; ++i) {
        AtspiBus::Reply child =
            call(ref, kAccessible, "GetChildAtIndex", budget,
                 [i](sd_bus_message* m) { return sd_bus_message_append(m, "i", i); });
        std::string name, path;
        if (!child.ok() || !readReference(child.message.get(), name, path)) return std::nullopt;
        if (path != kNullPath) list.emplace_back(name, path);
    }
    budget.failure = CallStatus::ok;
    return list;
}

std::optional<std::pair<std::string, std::string>> AtspiAx::parent(const Ref& ref,
                                                                   AtspiBudget& budget) {
    AtspiBus::Reply reply = property(ref, kAccessible, "Parent", budget);
    std::string name, path;
    if (!reply.ok() || !readReference(reply.message.get(), name, path)) return std::nullopt;
    if (path == kNullPath || name.empty()) return std::nullopt;
    return std::make_pair(name, path);
}

std::optional<Rect> AtspiAx::extents(const Ref& ref, AtspiBudget& budget) {
    AtspiBus::Reply reply = call(ref, kComponent, "GetExtents", budget, [](sd_bus_message* m) {
        return sd_bus_message_append(m, "u", 0u);
    });
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    if (!reply.ok() ||
        sd_bus_message_read(reply.message.get(), "(iiii)", &x, &y, &width, &height) <= 0)
        return std::nullopt;
    Point origin(x, y);
    if (options_.screenToDisplay) origin = options_.screenToDisplay(origin);
    return Rect(origin.x, origin.y, width, height);
}

bool AtspiAx::isTopLevel(const AxElement& element, Ref& ref, AtspiBudget& budget) {
    if (ref.topLevel) return *ref.topLevel;
    auto above = parent(ref, budget);
    bool top = false;
    if (above && above->second == kRootPath) {
        top = true;
    } else if (above) {
        Ref up{above->first, above->second, ref.pid, std::nullopt, std::nullopt};
        AtspiBus::Reply reply = call(up, kAccessible, "GetRole", budget);
        std::uint32_t value = 0;
        top = reply.ok() && sd_bus_message_read(reply.message.get(), "u", &value) > 0 &&
              value == static_cast<std::uint32_t>(BusRole::application);
    } else {
        return false;
    }
    ref.topLevel = top;
    remember(element, ref);
    return top;
}

void AtspiAx::prefetch(const std::vector<AxElement>& children, bool menus, AtspiBudget& budget) {
    std::vector<AtspiBus::Request> requests;
    enum class Asked { role, name, binding, count };
    std::vector<std::pair<std::size_t, Asked>> asked;  // child, what
    std::vector<Ref> refs;
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto ref = refOf(children[i]);
        refs.push_back(ref.value_or(Ref{}));
        if (!ref) continue;
        if (!ref->role) {
            requests.push_back({ref->bus, ref->path, kAccessible, "GetRole", {}});
            asked.emplace_back(i, Asked::role);
        }
        if (!menus) continue;
        const auto get = [](const char* property) {
            return [property](sd_bus_message* m) {
                return sd_bus_message_append(m, "ss", kAccessible, property);
            };
        };
        requests.push_back(
            {ref->bus, ref->path, "org.freedesktop.DBus.Properties", "Get", get("Name")});
        asked.emplace_back(i, Asked::name);
        requests.push_back({ref->bus, ref->path, kAction, "GetKeyBinding",
                            [](sd_bus_message* m) { return sd_bus_message_append(m, "i", 0); }});
        asked.emplace_back(i, Asked::binding);
        requests.push_back(
            {ref->bus, ref->path, "org.freedesktop.DBus.Properties", "Get", get("ChildCount")});
        asked.emplace_back(i, Asked::count);
    }
    if (requests.empty()) return;
    std::vector<AtspiBus::Reply> replies = bus_.callAll(requests, budget.deadline);
    std::map<std::size_t, Prefetched> read;
    const double now = atspiAxUptime();
    for (std::size_t at = 0; at < replies.size(); ++at) {
        AtspiBus::Reply& reply = replies[at];
        const auto [child, what] = asked[at];
        Prefetched& facts = read[child];
        facts.at = now;
        sd_bus_message* m = reply.message.get();
        if (what == Asked::role) {
            std::uint32_t value = 0;
            if (reply.ok() && sd_bus_message_read(m, "u", &value) > 0) {
                refs[child].role = value;
                remember(children[child], refs[child]);
            }
        } else if (what == Asked::name) {
            std::string value;
            if (reply.ok() && readString(m, value)) facts.name = value;
        } else if (what == Asked::binding) {
            std::string value;
            if (reply.ok() && readString(m, value)) {
                facts.binding = value;
                facts.bindingRead = true;
            } else if (reply.status == CallStatus::refused) {
                facts.bindingRead = true;  // no actions: no binding
            }
        } else {
            std::int32_t value = 0;
            if (reply.ok() && sd_bus_message_read(m, "i", &value) > 0) facts.childCount = value;
        }
    }
    if (!menus) return;
    std::lock_guard lock(mutex_);
    if (prefetched_.size() > 4096)
        std::erase_if(prefetched_, [now](const auto& entry) {
            return now - entry.second.at >= kPrefetchSeconds;
        });
    for (auto& [child, facts] : read)
        prefetched_[children[child].id() & ~kElementBit] = std::move(facts);
}

std::optional<AtspiAx::Prefetched> AtspiAx::prefetchedOf(const AxElement& element) const {
    std::lock_guard lock(mutex_);
    auto it = prefetched_.find(element.id() & ~kElementBit);
    if (it == prefetched_.end() || atspiAxUptime() - it->second.at >= kPrefetchSeconds)
        return std::nullopt;
    return it->second;
}

std::vector<AxElement> AtspiAx::childElements(
    const AxElement& parent, const std::vector<std::pair<std::string, std::string>>& list,
    bool menus, AtspiBudget& budget) {
    std::vector<AxElement> elements;
    for (const auto& child : list)
        elements.push_back(elementOf(parent.pid(), child.first, child.second));
    prefetch(elements, menus, budget);
    return elements;
}

// ---- Frames and windows ----

AtspiAx::Pairing AtspiAx::pairing(pid_t pid, AtspiBudget& budget) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = pairings_.find(pid);
            it != pairings_.end() && atspiAxUptime() - it->second.at < kPairingSeconds)
            return it->second;
    }
    Pairing made;
    made.at = atspiAxUptime();
    auto app = appBus(pid, budget);
    if (!app) return made;
    struct Frame {
        std::uint64_t id;
        std::string name;
        std::optional<Rect> rect;
        bool showing;
        bool paired = false;
    };
    std::vector<Frame> frames;
    const Ref root{*app, kRootPath, pid, std::nullopt, std::nullopt};
    for (const auto& child :
         children(root, budget).value_or(std::vector<std::pair<std::string, std::string>>{})) {
        const AxElement element = elementOf(pid, child.first, child.second);
        auto ref = refOf(element);
        if (!ref) continue;
        ref->topLevel = true;
        remember(element, *ref);
        const auto bits = states(*ref, budget).value_or(0);
        frames.push_back({element.id(),
                          atspiAxTrimmed(text(*ref, kAccessible, "Name", budget).value_or("")),
                          extents(*ref, budget), BusStates{bits}.has(BusState::showing)});
    }
    struct Window {
        std::uint64_t id;
        std::string title;
        std::optional<Rect> rect;
        bool paired = false;
    };
    std::vector<Window> windows;
    const AxElement application = AxElement::application(pid);
    for (const AxElement& w : windows_.copyAttribute(application, "AXWindows")
                                  .as<std::vector<AxElement>>()
                                  .value_or(std::vector<AxElement>{})) {
        Window facts{
            w.id(),
            atspiAxTrimmed(windows_.copyAttribute(w, "AXTitle").as<std::string>().value_or("")),
            std::nullopt};
        auto origin = windows_.copyAttribute(w, "AXPosition").as<Point>();
        auto size = windows_.copyAttribute(w, "AXSize").as<Size>();
        if (origin && size) facts.rect = Rect(*origin, *size);
        windows.push_back(std::move(facts));
    }
    const auto pair = [&](Window& w, Frame& f) {
        w.paired = f.paired = true;
        made.frameOfWindow[w.id] = f.id;
        made.windowOfFrame[f.id] = w.id;
    };
    // The same title first (the best place among several), else the same place.
    for (Window& w : windows) {
        Frame* best = nullptr;
        double bestOverlap = -1;
        int titled = 0;
        for (Frame& f : frames)
            if (!f.paired && !w.title.empty() && f.name == w.title) ++titled;
        for (Frame& f : frames) {
            if (f.paired || (titled > 0 && f.name != w.title)) continue;
            const double overlap = w.rect && f.rect ? atspiAxOverlap(*w.rect, *f.rect) : 0;
            if (titled == 0 && overlap < 0.5) continue;
            if (overlap > bestOverlap) {
                best = &f;
                bestOverlap = overlap;
            }
        }
        if (best) pair(w, *best);
    }
    // One window left and one shown frame left belong together.
    std::vector<Window*> lonelyWindows;
    std::vector<Frame*> lonelyFrames;
    for (Window& w : windows)
        if (!w.paired) lonelyWindows.push_back(&w);
    for (Frame& f : frames)
        if (!f.paired && f.showing) lonelyFrames.push_back(&f);
    if (lonelyWindows.size() == 1 && lonelyFrames.size() == 1)
        pair(*lonelyWindows.front(), *lonelyFrames.front());
    std::lock_guard lock(mutex_);
    pairings_[pid] = made;
    return made;
}

std::optional<AxElement> AtspiAx::windowOfFrame(const AxElement& frame, AtspiBudget& budget) {
    const Pairing paired = pairing(frame.pid(), budget);
    auto it = paired.windowOfFrame.find(frame.id());
    if (it == paired.windowOfFrame.end()) return std::nullopt;
    return AxElement(frame.pid(), it->second);
}

std::optional<AxElement> AtspiAx::frameOfWindow(const AxElement& window, AtspiBudget& budget) {
    const Pairing paired = pairing(window.pid(), budget);
    auto it = paired.frameOfWindow.find(window.id());
    if (it == paired.frameOfWindow.end()) return std::nullopt;
    return AxElement(window.pid(), it->second);
}

AxElement AtspiAx::exposed(const AxElement& element, Ref& ref, AtspiBudget& budget) {
    if (!isTopLevel(element, ref, budget)) return element;
    return windowOfFrame(element, budget).value_or(element);
}

std::vector<AxElement> AtspiAx::framesByFocus(pid_t pid, AtspiBudget& budget) {
    std::vector<AxElement> ordered;
    const AxElement application = AxElement::application(pid);
    if (auto focused = windows_.copyAttribute(application, "AXFocusedWindow").as<AxElement>())
        if (auto frame = frameOfWindow(*focused, budget)) ordered.push_back(*frame);
    auto app = appBus(pid, budget);
    if (!app) return ordered;
    const Ref root{*app, kRootPath, pid, std::nullopt, std::nullopt};
    std::vector<AxElement> others;
    for (const auto& child :
         children(root, budget).value_or(std::vector<std::pair<std::string, std::string>>{})) {
        const AxElement element = elementOf(pid, child.first, child.second);
        if (std::find(ordered.begin(), ordered.end(), element) != ordered.end()) continue;
        auto ref = refOf(element);
        if (!ref) continue;
        if (BusStates{states(*ref, budget).value_or(0)}.has(BusState::active))
            ordered.push_back(element);
        else
            others.push_back(element);
    }
    ordered.insert(ordered.end(), others.begin(), others.end());
    return ordered;
}

// ---- Reading ----

AxError AtspiAx::setMessagingTimeout(const AxElement& element, double seconds) {
    {
        std::lock_guard lock(mutex_);
        if (AxError refused = timeouts_.set(element, seconds); refused != AxError::success)
            return refused;
    }
    if (isInner(element)) return AxError::success;
    return windows_.setMessagingTimeout(element, seconds);
}

AxCopied AtspiAx::copyAttribute(const AxElement& element, const std::string& name) {
    AtspiBudget budget{busDeadline(timeoutOf(element))};
    if (isInner(element)) return innerAttribute(element, name, budget);
    if (element.isSystemWide()) {
        if (name != "AXFocusedUIElement") return windows_.copyAttribute(element, name);
        auto front = windows_.copyAttribute(element, "AXFocusedApplication");
        auto app = front.as<AxElement>();
        if (!app)
            return front.error == AxError::success ? AxCopied{std::nullopt, AxError::noValue}
                                                   : AxCopied{std::nullopt, front.error};
        return focusedElement(app->pid(), budget);
    }
    if (element.id() == 0) return applicationAttribute(element, name, budget);
    if (name == "AXChildren") return windowChildren(element, budget);
    return windows_.copyAttribute(element, name);
}

AxCopied AtspiAx::applicationAttribute(const AxElement& app, const std::string& name,
                                       AtspiBudget& budget) {
    if (name == "AXMenuBar") return menuBar(app.pid(), budget);
    if (name == "AXFocusedUIElement") return focusedElement(app.pid(), budget);
    return windows_.copyAttribute(app, name);
}

AxCopied AtspiAx::windowChildren(const AxElement& window, AtspiBudget& budget) {
    auto frame = frameOfWindow(window, budget);
    auto ref = frame ? refOf(*frame) : std::nullopt;
    if (!ref) return windows_.copyAttribute(window, "AXChildren");
    auto list = children(*ref, budget);
    if (!list) return {std::nullopt, budget.error()};
    return {AxValue(childElements(window, *list, false, budget)), AxError::success};
}

AxCopied AtspiAx::menuBar(pid_t pid, AtspiBudget& budget) {
    const auto frames = framesByFocus(pid, budget);
    if (frames.empty()) return {std::nullopt, budget.error()};
    for (const AxElement& frame : frames) {
        // Breadth first through the containers a toolkit wraps the bar in.
        std::vector<std::pair<AxElement, int>> queue{{frame, 0}};
        int visited = 0;
        for (std::size_t at = 0; at < queue.size() && visited < kMenuBarNodes; ++at) {
            const auto [element, depth] = queue[at];
            auto ref = refOf(element);
            if (!ref) continue;
            ++visited;
            auto kind = role(element, *ref, budget);
            if (!kind) continue;
            if (*kind == static_cast<std::uint32_t>(BusRole::menuBar))
                return {AxValue(element), AxError::success};
            if (depth >= kMenuBarDepth || (depth > 0 && !mayHoldMenuBar(*kind))) continue;
            for (const auto& child :
                 children(*ref, budget)
                     .value_or(std::vector<std::pair<std::string, std::string>>{}))
                queue.emplace_back(elementOf(pid, child.first, child.second), depth + 1);
        }
        if (BusClock::now() >= budget.deadline) break;
    }
    return {std::nullopt, budget.failure == CallStatus::ok || budget.failure == CallStatus::refused
                              ? AxError::noValue
                              : budget.error()};
}

AxCopied AtspiAx::focusedElement(pid_t pid, AtspiBudget& budget) {
    const auto frames = framesByFocus(pid, budget);
    if (frames.empty()) return {std::nullopt, budget.error()};
    // The focused window's frame, else the active one: other frames keep a focus of their own.
    const AxElement frame = frames.front();
    auto frameRef = refOf(frame);
    if (!frameRef) return {std::nullopt, AxError::noValue};
    std::optional<AxElement> focused;
    AtspiBus::Reply matches =
        call(*frameRef, kCollection, "GetMatches", budget, [](sd_bus_message* m) {
            const std::int32_t focusedBit = 1 << static_cast<int>(BusState::focused);
            int r = sd_bus_message_open_container(m, SD_BUS_TYPE_STRUCT, "aiia{ss}iaiiasib");
            if (r >= 0) r = sd_bus_message_append(m, "ai", 2, focusedBit, 0);
            if (r >= 0) r = sd_bus_message_append(m, "i", 1);  // all of these states
            if (r >= 0) r = sd_bus_message_append(m, "a{ss}", 0);
            if (r >= 0) r = sd_bus_message_append(m, "i", 1);
            if (r >= 0) r = sd_bus_message_append(m, "ai", 4, 0, 0, 0, 0);
            if (r >= 0) r = sd_bus_message_append(m, "i", 1);
            if (r >= 0) r = sd_bus_message_append(m, "as", 0);
            if (r >= 0) r = sd_bus_message_append(m, "i", 1);
            if (r >= 0) r = sd_bus_message_append(m, "b", 0);
            if (r >= 0) r = sd_bus_message_close_container(m);
            // In the tree's order, the first one, looking inside every element.
            if (r >= 0) r = sd_bus_message_append(m, "uib", 1u, 1, 1);
            return r;
        });
    std::vector<std::pair<std::string, std::string>> found;
    if (matches.ok() && readReferences(matches.message.get(), found)) {
        for (const auto& match : found) {
            const AxElement element = elementOf(pid, match.first, match.second);
            if (element != frame || found.size() == 1) {
                focused = element;
                break;
            }
        }
    } else if (matches.status == CallStatus::refused) {
        // No search of its own: through the shown elements, depth first.
        budget.failure = CallStatus::ok;
        std::vector<AxElement> stack{frame};
        int visited = 0;
        while (!stack.empty() && visited < kFocusNodes && !focused) {
            const AxElement element = stack.back();
            stack.pop_back();
            auto ref = refOf(element);
            if (!ref) continue;
            ++visited;
            const BusStates bits{states(*ref, budget).value_or(0)};
            if (element != frame && bits.has(BusState::focused)) {
                focused = element;
                break;
            }
            if (element != frame && !bits.has(BusState::showing)) continue;
            auto list = children(*ref, budget);
            if (!list) continue;
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                stack.push_back(elementOf(pid, it->first, it->second));
        }
    } else {
        return {std::nullopt, budget.error()};
    }
    if (!focused) return {std::nullopt, AxError::noValue};
    auto ref = refOf(*focused);
    if (!ref) return {std::nullopt, AxError::noValue};
    return {AxValue(exposed(*focused, *ref, budget)), AxError::success};
}

AxCopied AtspiAx::innerAttribute(const AxElement& element, const std::string& name,
                                 AtspiBudget& budget) {
    auto found = refOf(element);
    if (!found) return {std::nullopt, AxError::invalidUIElement};
    Ref ref = *found;
    const auto fail = [&](AxError whenRefused = AxError::attributeUnsupported) {
        return AxCopied{std::nullopt, budget.error(whenRefused)};
    };
    const auto textOf = [&](const char* interface, const char* property) -> AxCopied {
        auto value = text(ref, interface, property, budget);
        if (!value) return fail(AxError::noValue);
        return {AxValue(atspiAxTrimmed(*value)), AxError::success};
    };
    if (name == "AXRole" || name == "AXSubrole") {
        auto kind = role(element, ref, budget);
        if (!kind) return fail();
        std::uint32_t above = 0;
        const auto bus = static_cast<BusRole>(*kind);
        if (bus == BusRole::menu || bus == BusRole::separator) {
            if (auto up = parent(ref, budget)) {
                const AxElement upper = elementOf(element.pid(), up->first, up->second);
                if (auto upperRef = refOf(upper))
                    above = role(upper, *upperRef, budget).value_or(0);
            }
        }
        BusStates bits;
        if (bus == BusRole::entry || bus == BusRole::text ||
            axRoleOf(*kind, {}, above).role == "AXGroup")
            bits.bits = states(ref, budget).value_or(0);
        const AxRoleNames names = axRoleOf(*kind, bits, above);
        const std::string& picked = name == "AXRole" ? names.role : names.subrole;
        if (picked.empty()) return {std::nullopt, AxError::noValue};
        return {AxValue(picked), AxError::success};
    }
    if (name == "AXTitle") {
        if (auto facts = prefetchedOf(element); facts && facts->name)
            return {AxValue(atspiAxTrimmed(*facts->name)), AxError::success};
        return textOf(kAccessible, "Name");
    }
    if (name == "AXDescription") return textOf(kAccessible, "Description");
    if (name == "AXIdentifier") return textOf(kAccessible, "AccessibleId");
    if (name == "AXRoleDescription") {
        AtspiBus::Reply reply = call(ref, kAccessible, "GetLocalizedRoleName", budget);
        std::string value;
        if (!reply.ok() || !readString(reply.message.get(), value)) return fail();
        return {AxValue(value), AxError::success};
    }
    if (name == "AXValue") return valueOf(element, ref, budget);
    if (name == "AXNumberOfCharacters") {
        AtspiBus::Reply reply = property(ref, kText, "CharacterCount", budget);
        std::int32_t count = 0;
        if (!reply.ok() || sd_bus_message_read(reply.message.get(), "i", &count) <= 0)
            return fail();
        return {AxValue(static_cast<double>(count)), AxError::success};
    }
    if (name == "AXChildren") {
        if (auto facts = prefetchedOf(element); facts && facts->childCount == 0)
            return {AxValue(std::vector<AxElement>{}), AxError::success};
        auto list = children(ref, budget);
        if (!list) return fail();
        const auto kind = static_cast<BusRole>(role(element, ref, budget).value_or(0));
        const bool menus =
            kind == BusRole::menuBar || kind == BusRole::menu || kind == BusRole::popupMenu;
        return {AxValue(childElements(element, *list, menus, budget)), AxError::success};
    }
    if (name == "AXParent") {
        // A frame (or the window it stands for) belongs to the application.
        if (isTopLevel(element, ref, budget))
            return {AxValue(AxElement::application(element.pid())), AxError::success};
        auto up = parent(ref, budget);
        if (!up) return fail(AxError::noValue);
        const AxElement upper = elementOf(element.pid(), up->first, up->second);
        auto upperRef = refOf(upper);
        if (!upperRef) return {std::nullopt, AxError::noValue};
        return {AxValue(exposed(upper, *upperRef, budget)), AxError::success};
    }
    if (name == "AXWindow" || name == "AXTopLevelUIElement") return windowOf(element, ref, budget);
    if (name == "AXFocused" || name == "AXEnabled" || name == "AXSelected" ||
        name == "AXExpanded") {
        auto bits = states(ref, budget);
        if (!bits) return fail();
        const BusState state = name == "AXFocused"    ? BusState::focused
                               : name == "AXEnabled"  ? BusState::sensitive
                               : name == "AXSelected" ? BusState::selected
                                                      : BusState::expanded;
        return {AxValue(BusStates{*bits}.has(state)), AxError::success};
    }
    if (name == "AXPosition" || name == "AXSize") {
        auto rect = extents(ref, budget);
        if (!rect) return fail();
        if (name == "AXPosition") return {AxValue(rect->origin), AxError::success};
        return {AxValue(rect->size), AxError::success};
    }
    if (name == "AXURL") {
        auto kind = role(element, ref, budget);
        if (!kind) return fail();
        const auto bus = static_cast<BusRole>(*kind);
        if (bus != BusRole::documentWeb && bus != BusRole::documentFrame)
            return {std::nullopt, AxError::attributeUnsupported};
        AtspiBus::Reply reply = call(ref, kDocument, "GetAttributes", budget);
        std::map<std::string, std::string> attributes;
        if (!reply.ok() || !readStringMap(reply.message.get(), attributes))
            return fail(AxError::noValue);
        // Firefox names the page's address "DocURL", Chromium "URI".
        for (const char* key : {"DocURL", "URI", "URL"}) {
            auto it = attributes.find(key);
            if (it != attributes.end() && !it->second.empty())
                return {AxValue(AxUrl{it->second}), AxError::success};
        }
        return {std::nullopt, AxError::noValue};
    }
    if (name == "AXMenuItemCmdChar" || name == "AXMenuItemCmdVirtualKey" ||
        name == "AXMenuItemCmdModifiers")
        return shortcutAttribute(element, ref, name, budget);
    return {std::nullopt, AxError::attributeUnsupported};
}

AxCopied AtspiAx::shortcutAttribute(const AxElement& element, Ref& ref, const std::string& name,
                                    AtspiBudget& budget) {
    const std::uint64_t id = element.id();
    std::optional<MenuShortcut> shortcut;
    bool memo = false;
    {
        std::lock_guard lock(mutex_);
        if (shortcutOf_ == id && atspiAxUptime() - shortcutAt_ < kShortcutSeconds) {
            shortcut = shortcut_;
            memo = true;
        }
    }
    if (!memo) {
        auto kind = role(element, ref, budget);
        if (!kind) return {std::nullopt, budget.error()};
        // Only items carry shortcuts: a button's or a menu title's binding is its mnemonic.
        auto facts = prefetchedOf(element);
        if (atspiAxIsMenuItemRole(*kind) && facts && facts->bindingRead) {
            if (facts->binding) shortcut = menuShortcut(*facts->binding);
        } else if (atspiAxIsMenuItemRole(*kind)) {
            AtspiBus::Reply reply =
                call(ref, kAction, "GetKeyBinding", budget,
                     [](sd_bus_message* m) { return sd_bus_message_append(m, "i", 0); });
            std::string binding;
            if (reply.ok() && readString(reply.message.get(), binding))
                shortcut = menuShortcut(binding);
            else if (reply.status != CallStatus::refused && !reply.ok())
                return {std::nullopt, budget.error()};
        }
        std::lock_guard lock(mutex_);
        shortcutOf_ = id;
        shortcutAt_ = atspiAxUptime();
        shortcut_ = shortcut;
    }
    if (!shortcut) return {std::nullopt, AxError::noValue};
    if (name == "AXMenuItemCmdChar") {
        if (shortcut->character.empty()) return {std::nullopt, AxError::noValue};
        return {AxValue(shortcut->character), AxError::success};
    }
    if (name == "AXMenuItemCmdVirtualKey") {
        if (shortcut->virtualKey == 0) return {std::nullopt, AxError::noValue};
        return {AxValue(static_cast<double>(shortcut->virtualKey)), AxError::success};
    }
    return {AxValue(static_cast<double>(shortcut->modifiers)), AxError::success};
}

AxCopied AtspiAx::valueOf(const AxElement& element, Ref& ref, AtspiBudget& budget) {
    auto kind = role(element, ref, budget);
    if (!kind) return {std::nullopt, budget.error()};
    AtspiBus::Reply listed = call(ref, kAccessible, "GetInterfaces", budget);
    std::set<std::string> interfaces;
    if (listed.ok() &&
        sd_bus_message_enter_container(listed.message.get(), SD_BUS_TYPE_ARRAY, "s") > 0) {
        std::string one;
        while (readString(listed.message.get(), one)) interfaces.insert(one);
    } else if (!listed.ok()) {
        return {std::nullopt, budget.error()};
    }
    if (interfaces.count(kText)) {
        AtspiBus::Reply count = property(ref, kText, "CharacterCount", budget);
        std::int32_t total = 0;
        if (!count.ok() || sd_bus_message_read(count.message.get(), "i", &total) <= 0)
            return {std::nullopt, budget.error(AxError::noValue)};
        // A password's characters are never read.
        if (static_cast<BusRole>(*kind) == BusRole::passwordText) {
            std::string bullets;
            for (std::int32_t i = 0; i < total; ++i) bullets += "\u2022";
            return {AxValue(bullets), AxError::success};
        }
        AtspiBus::Reply read = call(ref, kText, "GetText", budget, [total](sd_bus_message* m) {
            return sd_bus_message_append(m, "ii", 0, total);
        });
        std::string value;
        if (!read.ok() || !readString(read.message.get(), value))
            return {std::nullopt, budget.error(AxError::noValue)};
        return {AxValue(value), AxError::success};
    }
    if (interfaces.count(kValue)) {
        AtspiBus::Reply read = property(ref, kValue, "CurrentValue", budget);
        double value = 0;
        if (!read.ok() || sd_bus_message_read(read.message.get(), "d", &value) <= 0)
            return {std::nullopt, budget.error(AxError::noValue)};
        return {AxValue(value), AxError::success};
    }
    auto bits = states(ref, budget);
    if (!bits) return {std::nullopt, budget.error()};
    if (atspiAxIsCheckRole(*kind) || BusStates{*bits}.has(BusState::checkable))
        return {AxValue(BusStates{*bits}.has(BusState::checked) ? 1.0 : 0.0), AxError::success};
    return {std::nullopt, AxError::noValue};
}

AxCopied AtspiAx::windowOf(const AxElement& element, Ref& ref, AtspiBudget& budget) {
    AxElement current = element;
    Ref currentRef = ref;
    for (int step = 0; step < kAncestors; ++step) {
        if (isTopLevel(current, currentRef, budget))
            return {AxValue(exposed(current, currentRef, budget)), AxError::success};
        auto up = parent(currentRef, budget);
        if (!up)
            return {std::nullopt,
                    budget.failure == CallStatus::ok ? AxError::noValue : budget.error()};
        current = elementOf(element.pid(), up->first, up->second);
        auto next = refOf(current);
        if (!next) return {std::nullopt, AxError::noValue};
        currentRef = *next;
    }
    return {std::nullopt, AxError::noValue};
}

// ---- Writing and pressing ----

AxError AtspiAx::press(const Ref& ref, const std::vector<std::string>& names, bool anyAction,
                       AtspiBudget& budget) {
    AtspiBus::Reply listed = call(ref, kAction, "GetActions", budget);
    if (!listed.ok()) return budget.error(AxError::actionUnsupported);
    std::vector<std::string> actions;
    sd_bus_message* m = listed.message.get();
    if (sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "(sss)") > 0) {
        for (;;) {
            const char* action = nullptr;
            const char* description = nullptr;
            const char* binding = nullptr;
            if (sd_bus_message_read(m, "(sss)", &action, &description, &binding) <= 0) break;
            actions.emplace_back(action ? action : "");
        }
    }
    std::optional<std::int32_t> index;
    for (const std::string& wanted : names) {
        for (std::size_t i = 0; i < actions.size() && !index; ++i)
            if (actions[i] == wanted) index = static_cast<std::int32_t>(i);
        if (index) break;
    }
    if (!index && anyAction && !actions.empty()) index = 0;
    if (!index) return AxError::actionUnsupported;
    AtspiBus::Reply done = call(ref, kAction, "DoAction", budget, [&](sd_bus_message* request) {
        return sd_bus_message_append(request, "i", *index);
    });
    int accepted = 0;
    if (!done.ok()) return budget.error(AxError::actionUnsupported);
    if (sd_bus_message_read(done.message.get(), "b", &accepted) <= 0 || !accepted)
        return AxError::cannotComplete;
    return AxError::success;
}

AxError AtspiAx::performAction(const AxElement& element, const std::string& action) {
    if (!isInner(element)) return windows_.performAction(element, action);
    AtspiBudget budget{busDeadline(timeoutOf(element))};
    auto found = refOf(element);
    if (!found) return AxError::invalidUIElement;
    Ref ref = *found;
    if (action == "AXPress")
        return press(ref, {"click", "press", "activate", "jump", "toggle", "open"}, true, budget);
    if (action == "AXConfirm") return press(ref, {"activate", "click", "press"}, true, budget);
    if (action == "AXShowMenu") return press(ref, {"showmenu", "menu", "popup"}, false, budget);
    if (action == "AXCancel") {
        // An open menu closes as a user's Escape closes it: a toolkit's menu that was opened
        // holds the keyboard until then, even once its bar lets go of it. The key goes through
        // the bus's own key synthesis, and only while the menu is open (it holds the keyboard).
        auto bits = states(ref, budget);
        if (!bits) return budget.error(AxError::actionUnsupported);
        if (BusStates{*bits}.has(BusState::selected) || BusStates{*bits}.has(BusState::expanded)) {
            AtspiBus::Reply typed =
                bus_.call(kRegistry, "/org/a11y/atspi/registry/deviceeventcontroller",
                          "org.a11y.atspi.DeviceEventController", "GenerateKeyboardEvent",
                          budget.deadline, [](sd_bus_message* m) {
                              // The Escape key symbol, pressed and released.
                              return sd_bus_message_append(m, "isu", 0xff1b, "", 3u);
                          });
            budget.note(typed.status);
            // The app takes the key in its own time: its menu is looked at until it closed.
            const auto until = std::min(budget.deadline, busDeadline(kCancelSeconds));
            while (typed.ok() && BusClock::now() < until) {
                auto now = states(ref, budget);
                if (now && !BusStates{*now}.has(BusState::selected) &&
                    !BusStates{*now}.has(BusState::expanded))
                    return AxError::success;
                ::poll(nullptr, 0, 5);
            }
        }
        // Else its bar (or menu) lets go of it.
        auto up = parent(ref, budget);
        if (!up) return budget.error(AxError::actionUnsupported);
        AtspiBus::Reply index = call(ref, kAccessible, "GetIndexInParent", budget);
        std::int32_t at = -1;
        if (!index.ok() || sd_bus_message_read(index.message.get(), "i", &at) <= 0 || at < 0)
            return budget.error(AxError::actionUnsupported);
        const Ref upper{up->first, up->second, ref.pid, std::nullopt, std::nullopt};
        AtspiBus::Reply done =
            call(upper, kSelection, "DeselectChild", budget,
                 [at](sd_bus_message* m) { return sd_bus_message_append(m, "i", at); });
        if (!done.ok()) return budget.error(AxError::actionUnsupported);
        return AxError::success;
    }
    if (action == kAxRaiseAction) {
        if (isTopLevel(element, ref, budget))
            if (auto window = windowOfFrame(element, budget))
                return windows_.performAction(*window, action);
        AtspiBus::Reply done = call(ref, kComponent, "GrabFocus", budget);
        return done.ok() ? AxError::success : budget.error(AxError::actionUnsupported);
    }
    return AxError::actionUnsupported;
}

AxError AtspiAx::setAttribute(const AxElement& element, const std::string& name,
                              const AxValue& value) {
    if (!isInner(element)) return windows_.setAttribute(element, name, value);
    AtspiBudget budget{busDeadline(timeoutOf(element))};
    auto found = refOf(element);
    if (!found) return AxError::invalidUIElement;
    Ref ref = *found;
    if (name == "AXValue") {
        if (const auto* text = std::get_if<std::string>(&value)) {
            AtspiBus::Reply done = call(
                ref, kEditableText, "SetTextContents", budget,
                [text](sd_bus_message* m) { return sd_bus_message_append(m, "s", text->c_str()); });
            int accepted = 0;
            if (!done.ok()) return budget.error();
            if (sd_bus_message_read(done.message.get(), "b", &accepted) <= 0 || !accepted)
                return AxError::cannotComplete;
            return AxError::success;
        }
        if (const auto* number = std::get_if<double>(&value)) {
            AtspiBus::Reply done = bus_.call(
                ref.bus, ref.path, "org.freedesktop.DBus.Properties", "Set", budget.deadline,
                [number](sd_bus_message* m) {
                    return sd_bus_message_append(m, "ssv", kValue, "CurrentValue", "d", *number);
                });
            budget.note(done.status);
            return done.ok() ? AxError::success : budget.error();
        }
        return AxError::illegalArgument;
    }
    if (name == "AXFocused" || name == kAxMainAttribute) {
        const bool* on = std::get_if<bool>(&value);
        if (!on) return AxError::illegalArgument;
        if (isTopLevel(element, ref, budget))
            if (auto window = windowOfFrame(element, budget))
                return windows_.setAttribute(*window, name, value);
        if (!*on || name != "AXFocused") return AxError::attributeUnsupported;
        AtspiBus::Reply done = call(ref, kComponent, "GrabFocus", budget);
        int accepted = 0;
        if (!done.ok()) return budget.error();
        if (sd_bus_message_read(done.message.get(), "b", &accepted) <= 0 || !accepted)
            return AxError::cannotComplete;
        return AxError::success;
    }
    return AxError::attributeUnsupported;
}

AxHit AtspiAx::elementAtPosition(const AxElement& application, float x, float y) {
    return windows_.elementAtPosition(application, x, y);
}

AxError AtspiAx::windowNumber(const AxElement& element, std::uint32_t& number) {
    if (!isInner(element)) return windows_.windowNumber(element, number);
    AtspiBudget budget{busDeadline(timeoutOf(element))};
    auto found = refOf(element);
    if (!found) return AxError::invalidUIElement;
    Ref ref = *found;
    if (!isTopLevel(element, ref, budget)) return AxError::illegalArgument;
    auto window = windowOfFrame(element, budget);
    if (!window) return AxError::failure;
    return windows_.windowNumber(*window, number);
}

}  // namespace platform::atspi
