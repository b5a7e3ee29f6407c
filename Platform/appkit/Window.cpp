#include "Platform/appkit/Window.h"

#include <atomic>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/ViewController.h"
#include "Platform/drawing/Layer.h"
#include "Platform/drawing/LayerRenderer.h"
#include "Platform/drawing/Transaction.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/NativeView.h"

namespace platform {

namespace {

void postWindowNotification(const char* name, int number) {
    NotificationCenter::default_().post(name, {{"window", std::int64_t{number}}});
}

// One step of a frame animation: the display's refresh at 120 Hz.
constexpr double kWindowFrameStep = 1.0 / 120;

constexpr drawing::Color kWindowDefaultAccent = drawing::Color::rgb(0.0, 0.478, 1.0);
drawing::Appearance gWindowSystemAppearance = drawing::Appearance::aqua();
drawing::Color gWindowAccent = kWindowDefaultAccent;
bool gWindowDesktopDrawsTitleBars = false;
WindowHost* gWindowHost = nullptr;

void windowAppearanceResettable() {
    static const bool added = [] {
        ResetHooks::add("platform.SystemAppearance", [] {
            gWindowSystemAppearance = drawing::Appearance::aqua();
            gWindowAccent = kWindowDefaultAccent;
        });
        return true;
    }();
    (void)added;
}

}  // namespace

WindowHost* WindowHost::installed() { return gWindowHost; }
void WindowHost::install(WindowHost* host) { gWindowHost = host; }

Window::Window(Rect contentRect, unsigned styleMask, BackingStore, bool)
    : number_(0), styleMask_(styleMask), frame_(contentRect) {
    number_ = Application::shared().registerWindow(this);
    if (styleMask & StyleMask::titled) {
        titlebar_ = std::make_shared<LayerView>();
        // A desktop that frames the window draws its buttons itself.
        const unsigned buttonStyles = gWindowDesktopDrawsTitleBars ? 0u : styleMask;
        // Where the system places the buttons: 7 points in, 20 apart, centred in the bar.
        const struct {
            unsigned style;
            WindowButton kind;
            double x;
        } buttons[] = {{StyleMask::closable, WindowButton::close, 7},
                       {StyleMask::miniaturizable, WindowButton::miniaturize, 27},
                       {StyleMask::resizable, WindowButton::zoom, 47}};
        for (const auto& b : buttons) {
            if (!(buttonStyles & b.style)) continue;
            auto button = std::make_shared<TitlebarButton>(b.kind, Rect{b.x, 6, 14, 16});
            if (b.kind == WindowButton::close) button->action = [this] { performClose(); };
            titlebar_->addSubview(std::move(button));
        }
        layoutTitlebar();
    }
    // A layer commit asks every window to display again.
    static const auto commitObserver = drawing::Transaction::addCommitObserver([] {
        for (Window* w : Application::shared().windows()) w->setViewsNeedDisplay(true);
    });
    (void)commitObserver;
}

bool Window::desktopDrawsTitleBars() {
    return gWindowDesktopDrawsTitleBars;
}

void Window::setDesktopDrawsTitleBars(bool on) {
    static const bool added = [] {
        ResetHooks::add("platform.DesktopDrawsTitleBars",
                        [] { gWindowDesktopDrawsTitleBars = false; });
        return true;
    }();
    (void)added;
    gWindowDesktopDrawsTitleBars = on;
}

double Window::backingScaleFactor() const {
    if (auto s = screen()) return s->backingScaleFactor;
    if (auto s = Screen::main()) return s->backingScaleFactor;
    return 2;
}

drawing::Appearance Window::effectiveAppearance() const {
    return appearance_.value_or(systemAppearance());
}

drawing::Appearance systemAppearance() {
    return gWindowSystemAppearance;
}
void setSystemAppearance(drawing::Appearance appearance) {
    windowAppearanceResettable();
    gWindowSystemAppearance = appearance;
}
drawing::Color controlAccentColor(const drawing::Appearance& appearance) {
    // The dark appearance lifts the accent a little, as the system's controls do.
    if (!appearance.isDark()) return gWindowAccent;
    drawing::Rgba c = gWindowAccent.resolved(drawing::ColorScheme::light);
    auto lift = [](double v) { return std::min(1.0, v + (1 - v) * 0.1); };
    return drawing::Color::rgb(lift(c.r), lift(c.g), lift(c.b), c.a);
}
void setControlAccentColor(drawing::Color accent) {
    windowAppearanceResettable();
    gWindowAccent = accent;
}

namespace ui {
void NativeView::drawContent(drawing::GraphicsContext& g) const {
    if (layer_) drawing::drawLayerContent(g, *layer_);
}

void drawViewWithEffects(drawing::GraphicsContext& g, const NativeView& view,
                         const std::function<void()>& body) {
    if (view.isHidden()) return;
    if (view.subviews().empty() && view.drawContentWithEffects(g)) return;
    drawing::drawWithLayerEffects(g, view.layer(), view.alphaValue(), body);
}

void NativeView::setLayer(std::shared_ptr<drawing::Layer> layer) {
    layer_ = std::move(layer);
    if (!layer_) return;
    layer_->implicitAnimations = false;
    layerFollowsBounds();
}

void NativeView::setWantsLayer(bool wants) {
    wantsLayer_ = wants;
    if (wants && !layer_) setLayer(drawing::Layer::make());
}

void NativeView::layerFollowsBounds() {
    const Rect bounds{0, 0, frame_.width(), frame_.height()};
    if (layer_->frame() != bounds) layer_->setFrame(bounds);
}

drawing::Appearance NativeView::effectiveAppearance() const {
    for (const NativeView* v = this; v; v = v->superview())
        if (v->appearance_) return *v->appearance_;
    if (window_) return window_->effectiveAppearance();
    return systemAppearance();
}
}  // namespace ui

Window::~Window() {
    frameAnimation_.invalidate();
    if (alphaAnimationEnd_) alphaAnimationEnd_->cancel();
    if (contentView_) contentView_->setWindow(nullptr);
    if (parent_) parent_->removeChildWindow(*this);
    for (Window* child : children_) child->parent_ = nullptr;
    Application::shared().unregisterWindow(this);
}

namespace {

std::string windowAutosaveKey(const std::string& name) {
    return "NSWindow Frame " + name;
}

}  // namespace

bool Window::setFrameAutosaveName(std::string name) {
    autosaveName_ = std::move(name);
    if (autosaveName_.empty()) return false;
    const auto kept = UserDefaults::standard().string(windowAutosaveKey(autosaveName_));
    double x = 0, y = 0, w = 0, h = 0;
    if (!kept || std::sscanf(kept->c_str(), "%lf %lf %lf %lf", &x, &y, &w, &h) != 4 || w <= 0 ||
        h <= 0)
        return false;
    setFrame({x, y, w, h}, true);
    return true;
}

void Window::setFrame(const Rect& frame, bool) {
    Rect old = frame_;
    frame_ = frame;
    if (!autosaveName_.empty() && old != frame) {
        char text[128];
        std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g", frame.minX(), frame.minY(),
                      frame.width(), frame.height());
        UserDefaults::standard().set(windowAutosaveKey(autosaveName_), std::string(text));
    }
    // The content view fills the window.
    if (contentView_ && old.size != frame.size)
        contentView_->setFrame({0, 0, frame.width(), frame.height()});
    if (old.size != frame.size) {
        layoutTitlebar();
        if (delegate_) delegate_->windowDidResize(*this);
    }
    if (!visible_) return;  // a window off screen moves silently
    if (old.origin != frame.origin) postWindowNotification(kWindowDidMoveNotification, number_);
    if (old.size != frame.size) postWindowNotification(kWindowDidResizeNotification, number_);
}

void Window::animateFrame(const Rect& to, double duration, CubicBezier curve,
                          std::function<void()> completion) {
    frameAnimation_.invalidate();
    if (auto replaced = std::exchange(frameAnimationDone_, nullptr)) replaced();
    if (duration <= 0) {
        setFrame(to, true);
        if (completion) completion();
        return;
    }
    frameAnimationDone_ = std::move(completion);
    const Rect from = frame_;
    const double start = Clock::shared().uptime();
    frameAnimation_ = Timer::scheduled(
        RunLoop::main(), kWindowFrameStep, true,
        [this, from, to, start, duration, curve](Timer& t) {
            const double x = (Clock::shared().uptime() - start) / duration;
            // Clock sums carry rounding: a step within a nanosecond of the end is the end.
            if (x < 1 - 1e-9) {
                const double p = curve.progress(x);
                const auto mix = [p](double a, double b) { return a + (b - a) * p; };
                setFrame(Rect(mix(from.minX(), to.minX()), mix(from.minY(), to.minY()),
                              mix(from.width(), to.width()), mix(from.height(), to.height())),
                         true);
                return;
            }
            t.invalidate();
            setFrame(to, true);
            if (auto done = std::exchange(frameAnimationDone_, nullptr)) done();
        });
}

double Window::alphaValue() const {
    if (!alphaAnimation_) return alpha_;
    const AlphaAnimation& a = *alphaAnimation_;
    const double x = (Clock::shared().uptime() - a.start) / a.duration;
    if (x >= 1 - 1e-9) return a.to;
    return a.from + (a.to - a.from) * a.curve.progress(std::max(0.0, x));
}

void Window::animateAlpha(double to, double duration, CubicBezier curve,
                          std::function<void()> completion) {
    const double from = alphaValue();
    finishAlphaAnimation();
    alpha_ = to;
    if (duration <= 0) {
        if (completion) completion();
        return;
    }
    alphaAnimation_ = AlphaAnimation{from, to, Clock::shared().uptime(), duration, curve};
    alphaAnimationDone_ = std::move(completion);
    alphaAnimationEnd_ = MainQueue::asyncAfter(duration, [this] { finishAlphaAnimation(); });
}

void Window::finishAlphaAnimation() {
    if (alphaAnimationEnd_) alphaAnimationEnd_->cancel();
    alphaAnimationEnd_.reset();
    alphaAnimation_.reset();
    if (auto done = std::exchange(alphaAnimationDone_, nullptr)) done();
}

bool Window::occlusionStateVisible() const {
    return visible_ && !miniaturized_ && alphaValue() > 0 && screen().has_value();
}

void Window::setAppearance(std::optional<drawing::Appearance> a) {
    appearance_ = a;
    if (contentView_) contentView_->effectiveAppearanceChanged();
}

void Window::setFrameOrigin(Point origin) {
    setFrame(Rect(origin, frame_.size), true);
}

void Window::center() {
    auto screen = Screen::main();
    if (!screen) return;
    const Rect visible = screen->visibleFrame;
    setFrameOrigin({visible.midX() - frame_.width() / 2, visible.midY() - frame_.height() / 2});
}

Rect Window::constrainFrameRect(const Rect& frame, const std::optional<Screen>& screen) const {
    if (!screen) return frame;
    Rect result = frame;
    double top = screen->visibleFrame.maxY();
    if (result.maxY() > top) result.origin.y = top - result.height();
    return result;
}

std::optional<Screen> Window::screen() const {
    std::optional<Screen> best;
    double bestArea = 0;
    // Asked every frame (the backing scale): the list's storage is kept per thread.
    thread_local std::vector<Screen> all;
    Screen::screens(all);
    for (const Screen& s : all) {
        Rect overlap = s.frame.intersection(frame_);
        if (overlap.isNull()) continue;
        double area = overlap.width() * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

namespace {
std::atomic<int> windowActiveSpace{1};
}  // namespace

int Window::activeSpace() { return windowActiveSpace.load(); }

void Window::setActiveSpace(int space) { windowActiveSpace.store(space); }

bool Window::isOnActiveSpace() const {
    if (!visible_) return false;
    return (collectionBehavior_ & CollectionBehavior::canJoinAllSpaces) != 0 ||
           space_ == activeSpace();
}

void Window::setIgnoresMouseEvents(bool on) {
    const bool stops = on && !ignoresMouseEvents_;
    ignoresMouseEvents_ = on;
    if (stops && WindowHost::installed()) WindowHost::installed()->windowStopsTakingMouse(*this);
}

void Window::setVisible(bool visible) {
    if (visible && !visible_) space_ = activeSpace();
    const bool changed = visible_ != visible;
    visible_ = visible;
    if (!visible) miniaturized_ = false;
    if (!visible && isKeyWindow()) Application::shared().setKeyWindow(nullptr);
    if (!changed) return;
    if (!visible && WindowHost::installed()) WindowHost::installed()->windowStopsTakingMouse(*this);
    postWindowNotification(kWindowDidChangeOcclusionStateNotification, number_);
    windowStateChanged();
}

void Window::setMiniaturized(bool on) {
    if (miniaturized_ == on || (on && !visible_)) return;
    miniaturized_ = on;
    postWindowNotification(kWindowDidChangeOcclusionStateNotification, number_);
    windowStateChanged();
}

void Window::windowStateChanged() {
    if (contentView_) contentView_->windowStateDidChange();
}

void Window::releaseDrawing() {
    if (keepsDrawingWhenIdle_) {
        if (contentView_) contentView_->releaseSpareDrawing();
        return;
    }
    if (contentView_) contentView_->releaseDrawing();
    if (titlebar_) titlebar_->releaseDrawing();
    if (toolbar_) toolbar_->releaseDrawing();
}

void Window::layoutTitlebar() {
    if (titlebar_) titlebar_->setFrame({0, frame_.height() - 28, frame_.width(), 28});
}

ui::NativeView* Window::standardWindowButton(WindowButton button) const {
    if (!titlebar_) return nullptr;
    for (const auto& view : titlebar_->subviews())
        if (auto* b = dynamic_cast<TitlebarButton*>(view.get()); b && b->kind() == button) return b;
    return nullptr;
}

bool Window::makeFirstResponder(ui::NativeView* view) {
    if (!view) {
        firstResponder_.reset();
        return true;
    }
    try {
        firstResponder_ = view->shared_from_this();
    } catch (const std::bad_weak_ptr&) {
        return false;
    }
    return true;
}

ui::NativeView& Window::fieldEditor() {
    if (!fieldEditor_) {
        auto editor = std::make_shared<TextView>();
        editor->isFieldEditor = true;
        editor->isRichText = false;
        fieldEditor_ = std::move(editor);
    }
    return *fieldEditor_;
}

// Each ordering operation changes the state itself rather than through another virtual member,
// so a subclass that overrides several of them hears of one operation once.
void Window::order(WindowOrderingMode mode, int relativeTo) {
    setVisible(mode != WindowOrderingMode::out);
    if (mode == WindowOrderingMode::out) return;
    // Directly above or below the window with that number; without one, in front or behind all.
    if (relativeTo != 0 && relativeTo != number_ &&
        Application::shared().orderRelative(this, relativeTo, mode == WindowOrderingMode::above))
        return;
    if (mode == WindowOrderingMode::above) Application::shared().orderToFront(this);
    if (mode == WindowOrderingMode::below) Application::shared().orderToBack(this);
}

void Window::orderFront() {
    setVisible(true);
    Application::shared().orderToFront(this);
}

void Window::orderFrontRegardless() {
    setVisible(true);
    Application::shared().orderToFront(this);
}

void Window::makeKeyAndOrderFront() {
    setVisible(true);
    Application::shared().orderToFront(this);
    if (canBecomeKey()) Application::shared().setKeyWindow(this);
}

void Window::makeKeyWindow() {
    if (canBecomeKey()) Application::shared().setKeyWindow(this);
}

void Window::orderOut() {
    setVisible(false);
}
void Window::close() {
    postWindowNotification(kWindowWillCloseNotification, number_);
    if (delegate_) delegate_->windowWillClose(*this);
    setVisible(false);
}

bool Window::canBecomeKey() const {
    return (styleMask_ & StyleMask::titled) != 0;
}
bool Window::canBecomeMain() const {
    return canBecomeKey();
}
bool Window::isKeyWindow() const {
    return Application::shared().keyWindow() == this;
}
void Window::performClose() {
    if (delegate_ && !delegate_->windowShouldClose(*this)) return;
    close();
}

void Window::becomeKey() {}
void Window::resignKey() {}

void Window::beginSheet(Window& sheet, SheetCompletion completion) {
    sheets_.push_back({&sheet, std::move(completion)});
    sheet.setVisible(true);
}

void Window::endSheet(Window& sheet, ModalResponse response) {
    auto it = std::find_if(sheets_.begin(), sheets_.end(),
                           [&](const Sheet& s) { return s.window == &sheet; });
    if (it == sheets_.end()) return;
    SheetCompletion completion = std::move(it->completion);
    sheets_.erase(it);
    sheet.setVisible(false);
    if (completion) completion(response);
}

Window* Window::attachedSheet() const {
    return sheets_.empty() ? nullptr : sheets_.front().window;
}

void Window::addChildWindow(Window& child, WindowOrderingMode) {
    if (child.parent_ == this) return;
    if (child.parent_) child.parent_->removeChildWindow(child);
    children_.push_back(&child);
    child.parent_ = this;
    child.setVisible(visible_ || child.visible_);
}

void Window::removeChildWindow(Window& child) {
    if (std::erase(children_, &child) > 0) child.parent_ = nullptr;
}

Panel::Panel(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer)
    : Window(contentRect, styleMask, backing, defer) {
    setHidesOnDeactivate(true);
}

void Panel::setFloatingPanel(bool on) {
    floatingPanel_ = on;
    setLevel(on ? WindowLevels::floating : WindowLevels::normal);
}

void Window::setContentViewController(std::shared_ptr<ViewController> controller) {
    contentController_ = std::move(controller);
    setContentView(contentController_ ? contentController_->view() : nullptr);
}

void Window::setContentView(std::shared_ptr<ui::NativeView> view) {
    if (contentView_) contentView_->setWindow(nullptr);
    contentView_ = std::move(view);
    if (contentView_) {
        contentView_->setWindow(this);
        contentView_->setFrame({0, 0, frame_.width(), frame_.height()});
    }
}

}  // namespace platform
