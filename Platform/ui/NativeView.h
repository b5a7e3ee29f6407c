#pragma once

// A native view: a rectangle in its window with subviews, as the program uses them: frame,
// bounds, flipping, superview, window, backing scale, hit testing and mouse callbacks.
// Header-only so windows can hold one without linking the view kit.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Appearance.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/ControlTypes.h"

namespace platform {
class Window;
}
namespace platform::drawing {
class GraphicsContext;
class Layer;
}

namespace platform::ui {

// What a view inside a scroll view sees of it: the clip view, whose bounds move as the content
// scrolls. Once asked to post bounds changes it tells each observer, on the main queue, after
// every scroll.
class ClipView {
public:
    using Token = std::uint64_t;
    void setPostsBoundsChangedNotifications(bool on) { posts_ = on; }
    bool postsBoundsChangedNotifications() const { return posts_; }
    Token observeBoundsChanges(std::function<void()> observer) {
        observers_.emplace_back(++lastToken_, std::move(observer));
        return lastToken_;
    }
    void removeObserver(Token token) {
        std::erase_if(observers_, [token](const auto& o) { return o.first == token; });
    }
    // The scroll view moved its content to `offset` (defined with the hosting view).
    void scrolledTo(Point offset);

private:
    bool posts_ = false;
    Token lastToken_ = 0;
    std::optional<Point> offset_;
    std::vector<std::pair<Token, std::function<void()>>> observers_;
};

class NativeView : public std::enable_shared_from_this<NativeView> {
public:
    virtual ~NativeView() = default;
    virtual std::string className() const { return "NSView"; }

    Rect frame() const { return frame_; }
    // Goes through `setFrameOrigin` and `setFrameSize` for the parts that change.
    virtual void setFrame(const Rect& frame) {
        if (frame.origin != frame_.origin) setFrameOrigin(frame.origin);
        if (frame.size != frame_.size) setFrameSize(frame.size);
    }
    virtual void setFrameOrigin(Point origin) { frame_.origin = origin; }
    virtual void setFrameSize(Size size) {
        frame_.size = size;
        if (layer_) layerFollowsBounds();
        updateTrackingAreas();
    }
    Rect bounds() const { return {0, 0, frame_.width(), frame_.height()}; }
    virtual bool isFlipped() const { return false; }

    NativeView* superview() const { return superview_; }
    const std::vector<std::shared_ptr<NativeView>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<NativeView> view) { insertSubview(std::move(view), subviews_.size()); }
    enum class Positioned { above, below };
    // Just above or below `relativeTo` among the subviews; above or below all of them when it is
    // null or not a subview. A view that is already a subview moves.
    void addSubview(std::shared_ptr<NativeView> view, Positioned place,
                    const NativeView* relativeTo) {
        if (!view || view.get() == this || view.get() == relativeTo) return;
        view->removeFromSuperview();
        auto it = std::find_if(subviews_.begin(), subviews_.end(),
                               [relativeTo](const auto& v) { return v.get() == relativeTo; });
        std::size_t index = place == Positioned::above ? subviews_.size() : 0;
        if (relativeTo && it != subviews_.end())
            index = static_cast<std::size_t>(it - subviews_.begin()) +
                    (place == Positioned::above ? 1 : 0);
        insertSubview(std::move(view), index);
    }
    // At `index` among the subviews (0: below all the others).
    void insertSubview(std::shared_ptr<NativeView> view, std::size_t index) {
        view->removeFromSuperview();
        view->superview_ = this;
        NativeView* added = view.get();
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), std::move(view));
        added->setWindow(window_);
        added->viewDidMoveToSuperview();
    }
    void removeFromSuperview() {
        if (!superview_) return;
        auto keep = shared_from_this_or_null();
        auto& list = superview_->subviews_;
        NativeView* self = this;
        std::erase_if(list, [self](const auto& v) { return v.get() == self; });
        superview_ = nullptr;
        setWindow(nullptr);
        viewDidMoveToSuperview();
    }
    // After the view joined or left a superview (or a window).
    virtual void viewDidMoveToSuperview() {}
    virtual void viewDidMoveToWindow() {}

    Window* window() const { return window_; }
    // Called by the window (and superviews) as the view moves between windows.
    void setWindow(Window* window) {
        const bool moved = window != window_;
        window_ = window;
        for (auto& v : subviews_) v->setWindow(window);
        if (moved && window) updateTrackingAreas();
        if (moved) viewDidMoveToWindow();
    }
    double backingScaleFactor() const { return backingScale_; }
    void setBackingScaleFactor(double scale) { backingScale_ = scale; }

    // A hidden view draws nothing, nor do its subviews, and takes no clicks.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    bool isHiddenOrHasHiddenAncestor() const {
        for (const NativeView* v = this; v; v = v->superview_)
            if (v->hidden_) return true;
        return false;
    }
    // The part of the bounds that the superviews do not clip away, in window coordinates; empty
    // (or null) when nothing of it shows.
    Rect visibleRectInWindow() const {
        Rect r = convertToWindow(bounds());
        for (const NativeView* v = superview_; v; v = v->superview_)
            r = r.intersection(v->convertToWindow(v->bounds()));
        return r;
    }
    // The view's opacity with its subviews, 0...1.
    double alphaValue() const { return alpha_; }
    void setAlphaValue(double alpha) { alpha_ = alpha; }

    // A layer-backed view brings its layer up to date here when it is displayed.
    virtual void updateLayer() {}
    // The appearance the view draws with changed (its own, a superview's or the window's).
    virtual void viewDidChangeEffectiveAppearance() {}
    // Displays the view and its subviews now: each updates its layer.
    void display() {
        updateLayer();
        for (auto& v : subviews_) v->display();
    }

    // The deepest view under a point in the superview's coordinates (y as this view has it).
    virtual NativeView* hitTest(Point p) {
        if (hidden_ || !frame_.contains(p)) return nullptr;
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
    // A wheel turned over the view (points, as the content should move: positive `dy` goes down
    // the content), or the selected text pasted by the middle button; whether the view took it.
    // Unhandled, both go up to the superview.
    virtual bool wheelScrolled(Point p, double dx, double dy) {
        return superview_ && superview_->wheelScrolled(p, dx, dy);
    }
    virtual bool selectionPasted(Point p, const std::string& text) {
        return superview_ && superview_->selectionPasted(p, text);
    }
    // A view that tracks the pointer hears it come over the view and leave it (the nearest such
    // view under the pointer hears it).
    virtual bool tracksPointer() const { return false; }
    // Tracking areas: parts of the view whose entering and leaving by the pointer the view hears
    // (`mouseEntered`, `mouseExited`) whatever lies over it and whether the application is
    // active or not, while its window is the front window under the pointer. An area that
    // follows the visible rectangle ignores `rect`. `inside` is kept by whoever moves the
    // pointer.
    struct TrackingArea {
        Rect rect;
        bool inVisibleRect = false;
        bool inside = false;
    };
    std::vector<TrackingArea>& trackingAreas() { return trackingAreas_; }
    const std::vector<TrackingArea>& trackingAreas() const { return trackingAreas_; }
    void addTrackingArea(TrackingArea area) { trackingAreas_.push_back(area); }
    void removeTrackingAreas() { trackingAreas_.clear(); }
    // The view joined a window or changed size: a view that tracks sets its areas again here.
    virtual void updateTrackingAreas() {}
    // The clip view of the scroll view the view sits in; none outside scroll views.
    std::shared_ptr<ClipView> enclosingClipView() const { return clipView_.lock(); }
    void setEnclosingClipView(std::weak_ptr<ClipView> clip) { clipView_ = std::move(clip); }
    virtual void mouseEntered() {}
    virtual void mouseExited() {}
    // A key the window offers its views first (Return, Escape): whether one of them took it.
    virtual bool performKeyEquivalent(std::uint16_t keyCode) {
        for (auto& v : subviews_)
            if (v->performKeyEquivalent(keyCode)) return true;
        return false;
    }
    // A key typed while the view is the window's first responder (or its content view), after
    // the window's key equivalents: whether the view took it.
    virtual bool keyDown(const KeyPress& key) {
        (void)key;
        return false;
    }
    // The window was ordered in or out, or became or stopped being the key window; the window
    // tells its content view, which tells its subviews.
    virtual void windowStateDidChange() {
        for (auto& v : subviews_) v->windowStateDidChange();
    }
    // The window is off screen and the program idle: let go of what the view makes again from
    // state it keeps (a hosting view's drawn tree); the subviews are told too.
    virtual void releaseDrawing() {
        for (auto& v : subviews_) v->releaseDrawing();
    }
    // The same in a window that keeps its drawing for a fast first frame: let go only of what
    // that frame can make again (a picture it always replaces, spare buffers, caches it
    // recomputes).
    virtual void releaseSpareDrawing() {
        for (auto& v : subviews_) v->releaseSpareDrawing();
    }
    // The name the program gives a view to find it again; empty by default.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // Whether the first click in a window of an inactive application reaches this view.
    virtual bool acceptsFirstMouse() const { return false; }
    // Whether a press here may drag a window that moves by its background.
    virtual bool mouseDownCanMoveWindow() const { return true; }

    // Draws the view's own content with the origin at its top-left corner, y down, in points;
    // subviews are drawn after it by whoever renders the window.
    // By default a layer-backed view draws its layer tree. (The layer members are defined with
    // the window.)
    virtual void drawContent(drawing::GraphicsContext& g) const;
    // Draws the content with the view's alpha and its layer's opacity and mask in a way of its
    // own, cheaper than the group those are otherwise put on through, and says whether it did;
    // asked only of a view without subviews. By default false: the group.
    virtual bool drawContentWithEffects(drawing::GraphicsContext&) const { return false; }
    // Whether `drawContent` draws the subviews too, in an order of its own: whoever draws the
    // window then leaves them to it.
    virtual bool drawsSubviews() const { return false; }

    // Layer backing: the view's layer follows its bounds and never animates implicitly.
    drawing::Layer* layer() const { return layer_.get(); }
    const std::shared_ptr<drawing::Layer>& sharedLayer() const { return layer_; }
    void setLayer(std::shared_ptr<drawing::Layer> layer);
    bool wantsLayer() const { return wantsLayer_; }
    // Wanting a layer makes one when the view has none.
    void setWantsLayer(bool wants);

    // Window coordinates: y up from the window's bottom-left corner. A view's own coordinates
    // run y down when it is flipped.
    Point convertToWindow(Point p) const {
        const NativeView* v = this;
        while (v) {
            const Rect f = v->frame_;
            const bool parentFlipped = v->superview_ && v->superview_->isFlipped();
            const double up = v->isFlipped() ? f.height() - p.y : p.y;  // from the bottom
            p = {f.minX() + p.x, parentFlipped ? f.minY() + f.height() - up : f.minY() + up};
            v = v->superview_;
        }
        return p;
    }
    Rect convertToWindow(const Rect& r) const {
        Point a = convertToWindow(Point{r.minX(), r.minY()});
        Point b = convertToWindow(Point{r.maxX(), r.maxY()});
        return {std::min(a.x, b.x), std::min(a.y, b.y), r.width(), r.height()};
    }
    Point convertFromWindow(Point p) const {
        Point origin = convertToWindow(Point{0, 0});
        Point unitX = convertToWindow(Point{1, 0}), unitY = convertToWindow(Point{0, 1});
        return {(p.x - origin.x) / (unitX.x - origin.x), (p.y - origin.y) / (unitY.y - origin.y)};
    }

    // The appearance set here or on the nearest superview, else the window's (defined with the
    // window).
    std::optional<drawing::Appearance> appearance() const { return appearance_; }
    void setAppearance(std::optional<drawing::Appearance> appearance) {
        appearance_ = appearance;
        effectiveAppearanceChanged();
    }
    drawing::Appearance effectiveAppearance() const;
    // Tells the view and its subviews that the appearance they draw with may have changed.
    void effectiveAppearanceChanged() {
        viewDidChangeEffectiveAppearance();
        for (auto& v : subviews_) v->effectiveAppearanceChanged();
    }

private:
    void layerFollowsBounds();
    std::shared_ptr<NativeView> shared_from_this_or_null() { return weak_from_this().lock(); }

    std::shared_ptr<drawing::Layer> layer_;
    bool wantsLayer_ = false;
    std::optional<drawing::Appearance> appearance_;
    bool hidden_ = false;
    double alpha_ = 1;
    Rect frame_;
    NativeView* superview_ = nullptr;
    std::vector<std::shared_ptr<NativeView>> subviews_;
    std::vector<TrackingArea> trackingAreas_;
    std::weak_ptr<ClipView> clipView_;
    Window* window_ = nullptr;
    double backingScale_ = 2;
    std::string identifier_;
};

// Draws `body` (the view's own drawing and its subviews) as the view's hiding and alpha and its
// layer's opacity and mask ask, once for the whole view (defined with the window).
void drawViewWithEffects(drawing::GraphicsContext& g, const NativeView& view,
                         const std::function<void()>& body);

}  // namespace platform::ui
