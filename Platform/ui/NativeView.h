#pragma once

// A native view: a rectangle in its window with subviews, as the program uses them: frame,
// bounds, flipping, superview, window, backing scale, hit testing and mouse callbacks.
// Header-only so windows can hold one without linking the view kit.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"

namespace platform {
class Window;
}
namespace platform::drawing {
class GraphicsContext;
}

namespace platform::ui {

class NativeView : public std::enable_shared_from_this<NativeView> {
public:
    virtual ~NativeView() = default;
    virtual std::string className() const { return "NSView"; }

    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame) { frame_ = frame; }
    Rect bounds() const { return {0, 0, frame_.width(), frame_.height()}; }
    virtual bool isFlipped() const { return false; }

    NativeView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<NativeView>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<NativeView> view) {
        view->removeFromSuperview();
        view->superview_ = this;
        view->setWindow(window_);
        subviews_.push_back(std::move(view));
    }
    void removeFromSuperview() {
        if (!superview_) return;
        auto& list = superview_->subviews_;
        NativeView* self = this;
        std::erase_if(list, [self](const auto& v) { return v.get() == self; });
        superview_ = nullptr;
        setWindow(nullptr);
    }

    Window* window() const { return window_; }
    // Called by the window (and superviews) as the view moves between windows.
    void setWindow(Window* window) {
        window_ = window;
        for (auto& v : subviews_) v->setWindow(window);
    }
    double backingScaleFactor() const { return backingScale_; }
    void setBackingScaleFactor(double scale) { backingScale_ = scale; }

    // The deepest view under a point in the superview's coordinates (y as this view has it).
    virtual NativeView* hitTest(Point p) {
        if (!frame_.contains(p)) return nullptr;
        Point local{p.x - frame_.minX(), p.y - frame_.minY()};
        for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
            if (auto* hit = (*it)->hitTest(local)) return hit;
        return this;
    }

    std::function<void(Point)> onMouseDown;
    std::function<void(Point)> onMouseUp;
    std::function<void(Point)> onMouseMoved;

    // The window's mouse events, at a point in window coordinates (y up). The defaults call the
    // callbacks above, or pass the event up to the superview, as the responder chain does; views
    // that handle clicks themselves override them.
    virtual void mouseDown(Point p) {
        if (onMouseDown)
            onMouseDown(p);
        else if (superview_)
            superview_->mouseDown(p);
    }
    virtual void mouseUp(Point p) {
        if (onMouseUp)
            onMouseUp(p);
        else if (superview_)
            superview_->mouseUp(p);
    }
    virtual void mouseDragged(Point p) {
        if (superview_) superview_->mouseDragged(p);
    }
    // A key the window offers its views first (Return, Escape): whether one of them took it.
    virtual bool performKeyEquivalent(std::uint16_t keyCode) {
        for (auto& v : subviews_)
            if (v->performKeyEquivalent(keyCode)) return true;
        return false;
    }
    // Whether the first click in a window of an inactive application reaches this view.
    virtual bool acceptsFirstMouse() const { return false; }
    // Whether a press here may drag a window that moves by its background.
    virtual bool mouseDownCanMoveWindow() const { return true; }

    // Draws the view's own content with the origin at its top-left corner, y down, in points;
    // subviews are drawn after it by whoever renders the window.
    virtual void drawContent(drawing::GraphicsContext&) const {}

private:
    Rect frame_;
    NativeView* superview_ = nullptr;
    std::vector<std::shared_ptr<NativeView>> subviews_;
    Window* window_ = nullptr;
    double backingScale_ = 2;
};

}  // namespace platform::ui
