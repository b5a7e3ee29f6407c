#pragma once

// The Accessibility API on the simulated desktop: a tree of elements per app that tests build
// (roles, titles, frames in global display coordinates, any attribute), answered through the
// element calls. Setting an attribute and performing an action are journaled (`AxAttributeSet`,
// `AxActionPerformed`); an app can be made to fail every call. Any thread.

#include <sys/types.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ax/AxElement.h"
#include "Platform/geometry/Rect.h"

namespace platform::sim {

class Desktop;

class SimAx final : public AxBackend {
public:
    explicit SimAx(Desktop& desktop) : desktop_(desktop) {}
    ~SimAx() override;

    void install();

    // ---- Building trees ----
    // A new element under `parent`, behind its earlier children, with its role, title (none
    // when empty) and frame (for hit tests; none: never hit).
    AxElement add(const AxElement& parent, const std::string& role, const std::string& title = {},
                  std::optional<Rect> frame = std::nullopt);
    // Sets an attribute without journaling it, as the app itself would.
    void put(const AxElement& element, const std::string& name, AxValue value);
    std::optional<AxValue> attribute(const AxElement& element, const std::string& name) const;
    // The last messaging time-out given to the element; none when it was never given one.
    std::optional<double> messagingTimeout(const AxElement& element) const;
    // Every call on that app's elements fails with `error`; none answers again.
    void failApp(pid_t pid, std::optional<AxError> error);
    // An app that never answers: each call on its elements fails with `cannotComplete` once the
    // element's messaging time-out has passed (else its app element's, else the system's 6 s);
    // a manual clock moves on by that time.
    void setUnresponsive(pid_t pid, bool unresponsive);
    static constexpr double kSystemMessagingTimeout = 6.0;
    // The system-wide element does not answer (each call fails with `cannotComplete`); the
    // number of attributes asked of it.
    std::atomic<bool> systemWideSilent{false};
    int systemWideQueries() const { return systemWideQueries_.load(); }
    // ---- Menu bars ----
    // The app's menu bar (its application element's "AXMenuBar"), made on first use.
    AxElement menuBar(pid_t pid);
    // A menu titled `title` under the bar or a menu: an "AXMenuBarItem" (under the bar) or an
    // "AXMenuItem" (under a menu) holding an untitled "AXMenu", which is returned.
    AxElement addMenu(const AxElement& parent, const std::string& title);
    // An "AXMenuItem" of a menu, with the shortcut attributes given: "AXMenuItemCmdChar" (text),
    // "AXMenuItemCmdVirtualKey" and "AXMenuItemCmdModifiers" (numbers; modifier bits 1 shift,
    // 2 option, 4 control, 8 no command).
    AxElement addMenuItem(const AxElement& menu, const std::string& title,
                          std::optional<std::string> commandCharacter = std::nullopt,
                          std::optional<double> virtualKey = std::nullopt,
                          std::optional<double> modifiers = std::nullopt);
    // ---- Web pages ----
    // An "AXWebArea" under `parent` with its "AXURL" (none: the area has no link) and title.
    AxElement addWebArea(const AxElement& parent, std::optional<std::string> url,
                         const std::string& title);

    // The Dock running (launched on the desktop when it is not), its application element holding
    // one "AXList" of "AXDockItem"s with these titles. Returns the list's items.
    std::vector<AxElement> addDock(const std::vector<std::string>& titles);

    // How an app answers "AXFrontmost" set to true: it comes to the front at once (the
    // default), after `delay` seconds, never, or refuses the write.
    enum class FrontmostAnswer { now, later, never, refused };
    void setFrontmostAnswer(pid_t pid, FrontmostAnswer answer, double delay = 0);

    // The window server's number of a window element (its window-number call answers it).
    void setWindowNumber(const AxElement& element, std::uint32_t number);

    // ---- Windows of other apps, as the window server and Accessibility both see them ----
    // A new standard window of the app, in front of its others: an "AXWindow" element (title,
    // position, size; the app's focused window) and the window server's window of a fresh
    // number (layer 0, owner's name, `frame` in the server's coordinates). Moving or resizing
    // the element moves the server's window. `install` makes this the desktop's window maker.
    AxElement addWindow(pid_t pid, const std::string& title, Rect frame);
    // The window closes: the element answers no more and the server's window is gone.
    void closeWindow(const AxElement& window);
    // Whether the private remote-token call exists (it does at start); counts the elements it
    // was asked to make.
    void setRemoteTokens(bool available) { remoteTokens_ = available; }
    int tokenLookups() const { return tokenLookups_.load(); }

    // AxBackend
    AxError setMessagingTimeout(const AxElement& element, double seconds) override;
    AxCopied copyAttribute(const AxElement& element, const std::string& name) override;
    AxError setAttribute(const AxElement& element, const std::string& name,
                         const AxValue& value) override;
    AxError performAction(const AxElement& element, const std::string& action) override;
    AxHit elementAtPosition(const AxElement& application, float x, float y) override;
    AxError windowNumber(const AxElement& element, std::uint32_t& number) override;
    bool hasRemoteTokens() override { return remoteTokens_.load(); }
    std::optional<AxElement> fromRemoteToken(const std::array<std::uint8_t, 20>& token) override;

private:
    struct Node {
        std::optional<std::uint64_t> parent;
        std::vector<std::uint64_t> children;
        std::map<std::string, AxValue> attributes;
        std::optional<Rect> frame;
        std::optional<double> timeout;
        std::optional<std::uint32_t> windowNumber;
    };
    using Key = std::pair<pid_t, std::uint64_t>;

    // The node, creating an application's root on first use; null for an unknown element.
    Node* node(const AxElement& element);
    const Node* node(const AxElement& element) const;
    std::optional<AxError> failure(const AxElement& element) const;
    std::string text(const Node& node, const char* attribute) const;
    std::optional<std::uint64_t> deepestAt(pid_t pid, std::uint64_t id, double x, double y) const;

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    std::map<Key, Node> nodes_;
    std::map<pid_t, AxError> failures_;
    std::set<pid_t> unresponsive_;
    std::map<pid_t, std::pair<FrontmostAnswer, double>> frontmostAnswers_;
    std::uint64_t nextId_ = 1;
    std::atomic<bool> remoteTokens_{true};
    std::atomic<int> tokenLookups_{0};
    std::atomic<int> systemWideQueries_{0};
    AxCopied systemWideAttribute(const std::string& name);
};

}  // namespace platform::sim
