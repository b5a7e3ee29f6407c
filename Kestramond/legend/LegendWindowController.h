#pragma once

// A floating side panel in the top-left corner of the open ring's screen, for one pane: the
// legend or the toggles. It shows its chip until the pointer enters it, then the expanded card
// in place (the top-left corner stays put) until the pointer leaves the card. Non-activating,
// above the ring panel, on every space. Its frame is reported after every change and the zero
// rectangle on hide, so the trigger engine lets pointer events over it pass. Main thread.

#include <functional>
#include <memory>

#include "Platform/appkit/Window.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/View.h"

namespace platform::ui {
class HostingView;
}

namespace kestramond {

class ZonePanel;

enum class LegendPane { legend, toggles };

class LegendWindowController {
public:
    static constexpr platform::WindowLevel kLevel = 102;  // one above the ring panel
    static constexpr std::uint64_t kCollectionBehavior = 0x109;
    // The toggles panel's left edge stands this far right of the legend's, so the two expanded
    // panels (the legend 532 wide) stand 8 apart.
    static constexpr double kTogglesOffset = 548;
    static constexpr double kInset = 8;

    explicit LegendWindowController(LegendPane pane);
    ~LegendWindowController();
    LegendWindowController(const LegendWindowController&) = delete;
    LegendWindowController& operator=(const LegendWindowController&) = delete;

    LegendPane pane() const { return pane_; }
    // Told the panel's frame (screen coordinates) after every state change; the zero rectangle
    // on hide.
    std::function<void(platform::Rect)> onFrameChange;

    // Measures both faces, makes the panel on first use, anchors it in the top-left corner of
    // the visible frame of the ring panel's screen (else the main screen), shows the chip and
    // pins the panel to every space. Always collapses, also when already shown.
    void show(platform::Window* beside);
    // Collapses, orders the panel out, drops its content and reports the zero rectangle.
    void hide();
    // Whether the panel is visible and its frame holds the screen point.
    bool contains(platform::Point point) const;

    // What tests read.
    ZonePanel* panel() const { return panel_.get(); }
    bool isExpanded() const { return isExpanded_; }
    platform::Size expandedSize() const { return expandedSize_; }
    platform::Size collapsedSize() const { return collapsedSize_; }

private:
    // The face for the pane and state, with its hover action.
    platform::ui::View face(bool expanded, std::function<void(bool)> onHoverChange) const;
    // Rebuilds the face for the current state, sizes the panel and reports its frame.
    void applyState();

    LegendPane pane_;
    std::unique_ptr<ZonePanel> panel_;
    bool isExpanded_ = false;
    double topY_ = 0;
    double leftX_ = 0;
    platform::Size expandedSize_;
    platform::Size collapsedSize_;
    // The face shown, and the one it replaced: a hover on a face swaps it from inside that
    // face's own event handling, so the old one lives until the next swap.
    std::shared_ptr<platform::ui::HostingView> content_;
    std::shared_ptr<platform::ui::HostingView> retired_;
    // Held weakly by the faces' hover actions: they do nothing once the controller is gone.
    std::shared_ptr<LegendWindowController*> self_;
};

}  // namespace kestramond
