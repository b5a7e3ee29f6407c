#pragma once

// The panel behind most floating windows of the program. Beyond the platform panel it has
// switches for key and main status, for the screen constraint and for Escape; a registry of all
// live panels, whose visible frames (the zones) the ring session hands to the trigger engine; a
// class-wide record of whether one of these panels has the keyboard, read on the event-tap
// thread; and a report to the floating-window placement whenever a panel is shown, hidden, moved,
// resized or crosses the visibility threshold of its alpha. Owners hold their panels; the class
// holds none.

#include <atomic>
#include <functional>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

class ZonePanel : public platform::Panel {
public:
    // A panel at this alpha or lower counts as hidden.
    static constexpr double kAlphaThreshold = 0.02;

    ZonePanel(platform::Rect contentRect, unsigned styleMask, platform::BackingStore backing,
              bool defer);
    ~ZonePanel() override;

    std::string className() const override { return "ZonePanel"; }

    // Frames are taken as given, without the screen constraint (strips, corner dials).
    bool freeFrame = false;
    bool wantsKey = true;
    bool wantsMain = true;
    std::function<void()> onEscape;

    double alphaValue() const override { return Panel::alphaValue(); }
    void setAlphaValue(double alpha) override;
    platform::Rect constrainFrameRect(const platform::Rect& frame,
                                      const std::optional<platform::Screen>& screen) const override;
    bool canBecomeKey() const override { return wantsKey; }
    bool canBecomeMain() const override { return wantsMain; }
    void becomeKey() override;
    void resignKey() override;
    void beginSheet(platform::Window& sheet, SheetCompletion completion) override;
    void cancelOperation() override;
    void order(platform::WindowOrderingMode mode, int relativeTo) override;
    void orderFrontRegardless() override;
    void orderFront() override;
    void makeKeyAndOrderFront() override;
    void orderOut() override;
    void close() override;
    void setFrame(const platform::Rect& frame, bool display) override;

    // The frames of the registered panels that are visible and above the alpha threshold, in
    // registration order.
    static std::vector<platform::Rect> visibleFrames();
    // Whether one of these panels has the keyboard (it is key, or a sheet begun on one is open).
    // Any thread.
    static bool editorKey();

private:
    platform::NotificationCenter::Token moveObserver_ = 0;
    platform::NotificationCenter::Token resizeObserver_ = 0;
};

}  // namespace kestramond
