#pragma once

// The window that edits the pills inside a folder while the pill editor is open: one card per
// pill, a row that adds one (up to the folder limit), a pill editor sheet per pill, and Done,
// which hands the list back after the window has closed. It works on a copy: any other close
// (Escape, the close button, `close()`, another `show`) drops the edits. A new panel and view
// are built for every `show`. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/windows/ZonePanel.h"

namespace kestramond {

class ChildrenEditorWindowController : public platform::WindowDelegate {
public:
    using Done = std::function<void(std::vector<SliceConfig>)>;

    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr double kWidth = 460;
    static constexpr double kHeight = 520;

    static ChildrenEditorWindowController& shared();

    std::shared_ptr<ZonePanel> panel;
    // Run once on the main queue's next turn after the window has closed.
    std::function<void()> onDismiss;

    // Closes an open editor (its completion is never called), then opens a new one on
    // `children`. `heading`, when given, is the whole header text.
    void show(const std::string& title, std::vector<SliceConfig> children,
              const std::optional<std::string>& heading, bool allowAltAction,
              const std::optional<std::vector<std::string>>& allowedTypes, Done onDone);
    bool isOpen() const { return static_cast<bool>(panel); }
    // As the close button: the edits are dropped and the completion is not called.
    void close();

    void windowWillClose(platform::Window& window) override;

    // The header of a folder's list: the heading when given, else "Pills Inside “title”", else
    // "Pills Inside".
    static std::string headerText(const std::string& title,
                                  const std::optional<std::string>& heading);

private:
    ChildrenEditorWindowController() = default;
    // Done: the window closes first, then the completion gets the list.
    void finish(std::vector<SliceConfig> children);

    Done onDone_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
