#pragma once

// The Accessibility API of a real Linux desktop: other apps' windows as the desktop's window
// backend answers them (X11's EWMH, or a Wayland compositor's list), and their insides (menu
// bars, menus and their items, fields, pages) as the apps serve them on the accessibility bus
// (AT-SPI), through sd-bus with a deadline on every call.
//
// Elements: the application and its windows are the window backend's; every element inside a
// window is one of the bus's (its id carries `kElementBit`). A bus frame is the window backend's
// window of the same process that has its title, else its place; the window's "AXChildren" are
// the frame's, and an inner element's "AXParent" and "AXWindow" lead back to that window.
//
// What it reads: the application's "AXMenuBar" (the menu bar of its focused window's frame) and
// "AXFocusedUIElement" (the focused element there; the system-wide element's is the front
// app's); of an inner element "AXRole" and "AXSubrole" (from the bus role: `axRoleOf`),
// "AXTitle" (its name, without the blanks around it), "AXDescription", "AXIdentifier",
// "AXRoleDescription", "AXValue" (a field's text, a password field's as bullets, a slider's
// number, a check box's 0 or 1), "AXNumberOfCharacters", "AXChildren", "AXParent", "AXWindow"
// and "AXTopLevelUIElement", "AXFocused", "AXEnabled", "AXSelected", "AXExpanded", "AXPosition"
// and "AXSize" (global display coordinates), a page's "AXURL" (its document's address), and a
// menu item's "AXMenuItemCmdChar", "AXMenuItemCmdVirtualKey" and "AXMenuItemCmdModifiers" from
// its key binding (`menuShortcut`). It presses ("AXPress": the element's click, press or activate
// action; "AXCancel": its parent menu bar or menu lets go of it, closing what it opened;
// "AXShowMenu", "AXConfirm", "AXRaise"), sets a field's "AXValue" (its text) and "AXFocused".
// The rest goes to the window backend.
//
// An app that serves no accessible tree (or a desktop without the bus) answers as an app
// without Accessibility does: its windows answer, their insides fail with `cannotComplete`; the
// console says once where the bus is missing, and once where an app serves none while the
// desktop's accessibility is off. Each call's budget is the element's messaging time-out (else
// its app's, else `kDefaultTimeout`), shared by all the bus calls that answer it. A list of
// children brings along, in one round trip, what a walk asks of them next (`prefetch`). Any
// thread; threads do not wait for each other's calls.

#include <sys/types.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/atspi/AtspiBus.h"
#include "Platform/atspi/AtspiKeyBinding.h"
#include "Platform/ax/AxElement.h"
#include "Platform/ax/AxTimeouts.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace platform::atspi {

// What one call may still spend, and why its bus calls failed.
struct AtspiBudget;

// The console line where an app serves no accessible tree while the desktop's accessibility is
// off (the toolkits that serve one only when asked).
inline constexpr const char* kAppsOffLine =
    "Kestramond: An app serves no accessibility while it is off on this desktop: turn it on with "
    "`gsettings set org.gnome.desktop.interface toolkit-accessibility true`, then start the app "
    "again.";

class AtspiAx final : public AxBackend {
public:
    static constexpr double kDefaultTimeout = 2;
    // The bit every inner element's id carries (window backends use the low 34 bits).
    static constexpr std::uint64_t kElementBit = std::uint64_t{1} << 62;
    // Elements are named by handles kept for the rest of the run; past this many they are all
    // forgotten together (the elements named before answer `invalidUIElement`).
    static constexpr std::size_t kMaxElements = 100'000;
    // How long the pairing of an app's frames and windows, and the list of apps on the bus, are
    // taken as they were read.
    static constexpr double kPairingSeconds = 1.0;
    static constexpr double kAppListSeconds = 0.5;
    // What a list of children brings along (their roles; a menu's items' names, key bindings
    // and child counts, read in one round trip) is taken as it was for this long: the reads
    // right after it, a walk's, need not ask again.
    static constexpr double kPrefetchSeconds = 1.0;
    // The desktop's accessibility switch is asked at most this often (where an app is missing).
    static constexpr double kSwitchSeconds = 5.0;

    struct Options {
        AtspiBus::Options bus;
        // The bus's screen coordinates (root coordinates on X11) in global display coordinates
        // (from the primary display's top left); unchanged when unset.
        std::function<Point(Point)> screenToDisplay;
    };

    // `windows` answers the applications and their windows; it must outlive this.
    explicit AtspiAx(AxBackend& windows, Options options = {});
    ~AtspiAx() override;
    AtspiAx(const AtspiAx&) = delete;
    AtspiAx& operator=(const AtspiAx&) = delete;

    static bool isInner(const AxElement& element) {
        return !element.isSystemWide() && (element.id() & kElementBit) != 0;
    }
    AtspiBus& bus() { return bus_; }

    AxError setMessagingTimeout(const AxElement& element, double seconds) override;
    AxCopied copyAttribute(const AxElement& element, const std::string& name) override;
    AxError setAttribute(const AxElement& element, const std::string& name,
                         const AxValue& value) override;
    AxError performAction(const AxElement& element, const std::string& action) override;
    AxHit elementAtPosition(const AxElement& application, float x, float y) override;
    AxError windowNumber(const AxElement& element, std::uint32_t& number) override;
    bool hasRemoteTokens() override { return windows_.hasRemoteTokens(); }
    std::optional<AxElement> fromRemoteToken(const std::array<std::uint8_t, 20>& token) override {
        return windows_.fromRemoteToken(token);
    }

private:
    // One object of the bus: its connection's name and path, and what never changes about it.
    struct Ref {
        std::string bus;
        std::string path;
        pid_t pid = 0;
        std::optional<std::uint32_t> role;
        std::optional<bool> topLevel;  // a child of its application's root
    };
    struct Prefetched {
        double at = 0;  // uptime of the read
        std::optional<std::string> name;
        bool bindingRead = false;
        std::optional<std::string> binding;
        std::optional<std::int32_t> childCount;
    };
    struct Pairing {
        double at = 0;                                         // uptime of the read
        std::map<std::uint64_t, std::uint64_t> frameOfWindow;  // window element id -> ref id
        std::map<std::uint64_t, std::uint64_t> windowOfFrame;
    };

    double timeoutOf(const AxElement& element) const;
    std::optional<Ref> refOf(const AxElement& element) const;
    AxElement elementOf(pid_t pid, const std::string& bus, const std::string& path);
    void remember(const AxElement& element, const Ref& ref);

    // The app's connection on the bus; none, with the answer for an app without accessibility.
    std::optional<std::string> appBus(pid_t pid, AtspiBudget& budget);
    void forgetApp(pid_t pid);

    // A call on one object, its failure noted in the budget.
    AtspiBus::Reply call(const Ref& ref, const char* interface, const char* method,
                         AtspiBudget& budget, const AtspiBus::Append& append = {});
    AtspiBus::Reply property(const Ref& ref, const char* interface, const char* name,
                             AtspiBudget& budget);
    // Bus reads of one object.
    std::optional<std::uint32_t> role(const AxElement& element, Ref& ref, AtspiBudget& budget);
    std::optional<std::uint64_t> states(const Ref& ref, AtspiBudget& budget);
    std::optional<std::string> text(const Ref& ref, const char* interface, const char* property,
                                    AtspiBudget& budget);
    std::optional<std::vector<std::pair<std::string, std::string>>> children(const Ref& ref,
                                                                             AtspiBudget& budget);
    std::optional<std::pair<std::string, std::string>> parent(const Ref& ref, AtspiBudget& budget);
    std::optional<Rect> extents(const Ref& ref, AtspiBudget& budget);
    bool isTopLevel(const AxElement& element, Ref& ref, AtspiBudget& budget);

    // Reads what a walk asks of `children` next, all at once; with `menus` (they are a menu
    // bar's or a menu's) their names, key bindings and child counts too.
    void prefetch(const std::vector<AxElement>& children, bool menus, AtspiBudget& budget);
    std::optional<Prefetched> prefetchedOf(const AxElement& element) const;
    std::vector<AxElement> childElements(
        const AxElement& parent, const std::vector<std::pair<std::string, std::string>>& list,
        bool menus, AtspiBudget& budget);

    // The app's frames and the window backend's windows paired (cached a moment).
    Pairing pairing(pid_t pid, AtspiBudget& budget);
    std::optional<AxElement> windowOfFrame(const AxElement& frame, AtspiBudget& budget);
    std::optional<AxElement> frameOfWindow(const AxElement& window, AtspiBudget& budget);
    // The element callers see for a bus object: a top-level frame's window where it has one.
    AxElement exposed(const AxElement& element, Ref& ref, AtspiBudget& budget);
    // The app's frames, the focused window's first, then the active ones.
    std::vector<AxElement> framesByFocus(pid_t pid, AtspiBudget& budget);

    AxCopied applicationAttribute(const AxElement& app, const std::string& name,
                                  AtspiBudget& budget);
    AxCopied menuBar(pid_t pid, AtspiBudget& budget);
    AxCopied focusedElement(pid_t pid, AtspiBudget& budget);
    AxCopied innerAttribute(const AxElement& element, const std::string& name, AtspiBudget& budget);
    AxCopied shortcutAttribute(const AxElement& element, Ref& ref, const std::string& name,
                               AtspiBudget& budget);
    AxCopied valueOf(const AxElement& element, Ref& ref, AtspiBudget& budget);
    AxCopied windowOf(const AxElement& element, Ref& ref, AtspiBudget& budget);
    AxCopied windowChildren(const AxElement& window, AtspiBudget& budget);
    AxError press(const Ref& ref, const std::vector<std::string>& names, bool anyAction,
                  AtspiBudget& budget);

    AxBackend& windows_;
    Options options_;
    AtspiBus bus_;

    mutable std::mutex mutex_;
    std::unordered_map<std::uint64_t, Ref> refs_;  // by id without the bit
    std::map<std::pair<std::string, std::string>, std::uint64_t> ids_;
    std::uint64_t nextId_ = 1;
    AxTimeouts timeouts_;
    std::map<pid_t, std::string> apps_;           // pid -> connection
    std::map<std::string, std::int64_t> owners_;  // connection -> pid (-1: unknown)
    std::optional<double> appsReadAt_;
    std::map<pid_t, Pairing> pairings_;
    std::unordered_map<std::uint64_t, Prefetched> prefetched_;  // by id without the bit
    // The last element whose key binding was read, and what it gave.
    std::uint64_t shortcutOf_ = 0;
    double shortcutAt_ = 0;
    std::optional<MenuShortcut> shortcut_;
    bool toldOff_ = false;
    std::optional<double> switchReadAt_;  // uptime
};

}  // namespace platform::atspi
