#pragma once

// The Accessibility API on the simulated desktop: a tree of elements per app that tests build
// (roles, titles, frames in global display coordinates, any attribute), answered through the
// element calls. Setting an attribute and performing an action are journaled (`AxAttributeSet`,
// `AxActionPerformed`); an app can be made to fail every call. Any thread.

#include <sys/types.h>

#include <map>
#include <mutex>
#include <optional>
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
    // The Dock running (launched on the desktop when it is not), its application element holding
    // one "AXList" of "AXDockItem"s with these titles. Returns the list's items.
    std::vector<AxElement> addDock(const std::vector<std::string>& titles);

    // How an app answers "AXFrontmost" set to true: it comes to the front at once (the
    // default), after `delay` seconds, never, or refuses the write.
    enum class FrontmostAnswer { now, later, never, refused };
    void setFrontmostAnswer(pid_t pid, FrontmostAnswer answer, double delay = 0);

    // AxBackend
    AxError setMessagingTimeout(const AxElement& element, double seconds) override;
    AxCopied copyAttribute(const AxElement& element, const std::string& name) override;
    AxError setAttribute(const AxElement& element, const std::string& name,
                         const AxValue& value) override;
    AxError performAction(const AxElement& element, const std::string& action) override;
    AxHit elementAtPosition(const AxElement& application, float x, float y) override;

private:
    struct Node {
        std::optional<std::uint64_t> parent;
        std::vector<std::uint64_t> children;
        std::map<std::string, AxValue> attributes;
        std::optional<Rect> frame;
        std::optional<double> timeout;
    };
    using Key = std::pair<pid_t, std::uint64_t>;

    // The node, creating an application's root on first use; null for an unknown element.
    Node* node(const AxElement& element);
    const Node* node(const AxElement& element) const;
    std::optional<AxError> failure(pid_t pid) const;
    std::string text(const Node& node, const char* attribute) const;
    std::optional<std::uint64_t> deepestAt(pid_t pid, std::uint64_t id, double x, double y) const;

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    std::map<Key, Node> nodes_;
    std::map<pid_t, AxError> failures_;
    std::map<pid_t, std::pair<FrontmostAnswer, double>> frontmostAnswers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform::sim
