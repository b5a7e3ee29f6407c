#pragma once

// A window of this program: frame, level, alpha, visibility, key state, sheets and child windows.
// The members the application overrides in its own window classes are virtual, and the base
// class's own operations go through them, as the system's window class does. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/AppKitTypes.h"
#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Appearance.h"
#include "Platform/geometry/CubicBezier.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/Timer.h"
#include "Platform/runtime/WorkItem.h"

namespace platform {

namespace ui {
class NativeView;
}
class ViewController;

// Posted on the default notification center when a visible window moves or changes size, with the
// user info "window" (the window number).
inline constexpr const char* kWindowDidMoveNotification = "NSWindowDidMoveNotification";
inline constexpr const char* kWindowDidResizeNotification = "NSWindowDidResizeNotification";
// Posted the same way when a window is about to close, and when it goes on or off screen (its
// occlusion state follows whether it is ordered in).
inline constexpr const char* kWindowWillCloseNotification = "NSWindowWillCloseNotification";
inline constexpr const char* kWindowDidChangeOcclusionStateNotification =
    "NSWindowDidChangeOcclusionStateNotification";

class Window;

// What a window tells its delegate.
class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    // Before the window closes (its close button, or `close()`).
    virtual void windowWillClose(Window&) {}
    // The close button asks first (`performClose`); no keeps the window open.
    virtual bool windowShouldClose(Window&) { return true; }
    virtual void windowDidBecomeKey(Window&) {}
    virtual void windowDidResignKey(Window&) {}
    // After the window's size changed, on screen or off.
    virtual void windowDidResize(Window&) {}
};

// The desktop that shows the program's windows, told at once of a window that stops taking the
// mouse (it ignores it, or goes off screen): where the desktop's own server hands out the clicks,
// the next one goes to what lies below from then on, not only from the next time the windows are
// drawn, which a busy main thread may leave for a while. None on the simulated desktop, which
// reads the windows as it delivers each click. Main thread only.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void windowStopsTakingMouse(Window& window) = 0;

    static WindowHost* installed();
    static void install(WindowHost* host);
};

// The buttons of a titled window's title bar.
enum class WindowButton { close, miniaturize, zoom };

class Window {
public:
    using SheetCompletion = std::function<void(ModalResponse)>;

    Window(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The class name without its module, as log lines print it.
    virtual std::string className() const { return "NSWindow"; }
    int windowNumber() const { return number_; }
    unsigned styleMask() const { return styleMask_; }

    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame, bool display);
    void setFrameOrigin(Point origin);
    // Moves the frame to `to` in `duration` seconds along the timing curve, one step per frame on
    // the main run loop, then runs `completion` on the main thread. A newer animation takes over
    // from where the frame stands; the one it replaces still runs its completion.
    void animateFrame(const Rect& to, double duration, CubicBezier curve,
                      std::function<void()> completion);
    // Centres the window on the main screen's visible frame (none: unchanged).
    void center();
    // Keeps a frame on `screen` (its top no higher than the visible frame's top); none: unchanged.
    virtual Rect constrainFrameRect(const Rect& frame, const std::optional<Screen>& screen) const;
    // The screen that holds most of the window.
    std::optional<Screen> screen() const;

    WindowLevel level() const { return level_; }
    void setLevel(WindowLevel level) { level_ = level; }

    // While an alpha animation runs, the value in flight; else the value set.
    virtual double alphaValue() const;
    // The value set: where an alpha animation in flight ends.
    double alphaTarget() const { return alpha_; }
    // Sets the value; an animation in flight runs on to its end and the value set shows after.
    virtual void setAlphaValue(double alpha) { alpha_ = alpha; }
    // Animates the alpha from the value in flight to `to` in `duration` seconds along the
    // timing curve, on the clock: the value set becomes `to` at once, `alphaValue()` reads the
    // value in flight, and `completion` runs on the main thread when the animation ends. A newer
    // animation takes over from where the alpha stands (the one it replaces runs its completion
    // then); a zero-length one cancels the running one and sets `to` at once.
    void animateAlpha(double to, double duration, CubicBezier curve,
                      std::function<void()> completion = {});
    bool isAnimatingAlpha() const { return alphaAnimation_.has_value(); }
    // Whether any part of the window shows on screen: ordered in, not minimised, not fully
    // transparent, and on a display.
    virtual bool occlusionStateVisible() const;

    bool isVisible() const { return visible_; }
    // Ordered in, but shown by the desktop only as an icon or a task-bar entry: the desktop that
    // minimised the window, or brought it back, says so. Ordering the window out ends it.
    bool isMiniaturized() const { return miniaturized_; }
    void setMiniaturized(bool on);
    // Shown on the Space the user is on now: visible, and on every Space or ordered in on this
    // one.
    bool isOnActiveSpace() const;
    // The Space the user is on (the desktop's answer; 1 until the user moves).
    static int activeSpace();
    static void setActiveSpace(int space);
    virtual void order(WindowOrderingMode mode, int relativeTo);
    virtual void orderFront();
    virtual void orderFrontRegardless();
    virtual void makeKeyAndOrderFront();
    // Makes the window key without ordering it or activating the application; a window that
    // cannot become key stays as it is.
    virtual void makeKeyWindow();
    virtual void orderOut();
    virtual void close();
    // The title bar's close button: closes unless the delegate says it should not.
    void performClose();

    virtual bool canBecomeKey() const;
    virtual bool canBecomeMain() const;
    bool isKeyWindow() const;
    // Called by the application when the window gains or loses key status.
    virtual void becomeKey();
    virtual void resignKey();

    // The sheet hangs from this window until `endSheet` runs its completion with a response.
    virtual void beginSheet(Window& sheet, SheetCompletion completion);
    void endSheet(Window& sheet, ModalResponse response);
    Window* attachedSheet() const;

    // The view that fills the window; none until set. Setting one tells it its window.
    ui::NativeView* contentView() const { return contentView_.get(); }
    void setContentView(std::shared_ptr<ui::NativeView> view);
    // The controller whose view becomes the content view; the window keeps it.
    const std::shared_ptr<ViewController>& contentViewController() const { return contentController_; }
    void setContentViewController(std::shared_ptr<ViewController> controller);

    // Pixels per point: the screen's (the main screen's off screen; 2 without screens).
    double backingScaleFactor() const;
    // The appearance set here, else the system's.
    std::optional<drawing::Appearance> appearance() const { return appearance_; }
    // Tells the content view's tree that its appearance may have changed.
    void setAppearance(std::optional<drawing::Appearance> a);
    drawing::Appearance effectiveAppearance() const;
    // Off screen while the program idles, the window's views let go of what they make again on
    // the next show (`NativeView::releaseDrawing`); a window whose first frame must come at once
    // (the ring's panel) keeps it, and lets go only of what its views' first frame can make
    // again (`NativeView::releaseSpareDrawing`).
    void releaseDrawing();
    bool keepsDrawingWhenIdle() const { return keepsDrawingWhenIdle_; }
    void setKeepsDrawingWhenIdle(bool on) { keepsDrawingWhenIdle_ = on; }
    // Set by every layer commit; whoever draws the window clears it.
    bool viewsNeedDisplay() const { return viewsNeedDisplay_; }
    void setViewsNeedDisplay(bool on) { viewsNeedDisplay_ = on; }

    // The title bar's buttons, in the view that holds them at the window's top edge: a titled
    // window has close when closable, miniaturize when miniaturizable and zoom when resizable;
    // none otherwise, and none where the desktop draws the title bars. The close button closes
    // as the delegate allows (`performClose`).
    ui::NativeView* standardWindowButton(WindowButton button) const;
    // The title bar's view (none for an untitled window): as wide as the window, 28 points
    // high at its top; frames inside it are y up.
    ui::NativeView* titlebarView() const { return titlebar_.get(); }
    // Whether the desktop frames the titled windows with a title bar of its own, its title and
    // its buttons (a window manager's frame): the windows made then draw neither their own
    // buttons nor their title over their content. Off by default; a desktop that frames them
    // turns it on before the windows are made.
    static bool desktopDrawsTitleBars();
    static void setDesktopDrawsTitleBars(bool on);

    // The view that takes the window's keys first; none: the window's content view. While one
    // of the window's text fields is being edited it is the field editor.
    ui::NativeView* firstResponder() const { return firstResponder_.lock().get(); }
    // Makes `view` (none: the content view) the first responder; whether it did.
    bool makeFirstResponder(ui::NativeView* view);
    // The window's one text view in which its text fields are edited, made on first use.
    ui::NativeView& fieldEditor();

    // Escape, and the other cancel commands.
    virtual void cancelOperation() {}

    void addChildWindow(Window& child, WindowOrderingMode place);
    void removeChildWindow(Window& child);
    const std::vector<Window*>& childWindows() const { return children_; }
    Window* parentWindow() const { return parent_; }

    // Not owned; none by default.
    WindowDelegate* delegate() const { return delegate_; }
    void setDelegate(WindowDelegate* delegate) { delegate_ = delegate; }
    // A press on the background (a view that lets it) drags the window.
    bool isMovableByWindowBackground() const { return movableByBackground_; }
    void setMovableByWindowBackground(bool on) { movableByBackground_ = on; }
    // Mouse events pass through the window to what lies below.
    bool ignoresMouseEvents() const { return ignoresMouseEvents_; }
    void setIgnoresMouseEvents(bool on);

    std::uint64_t collectionBehavior() const { return collectionBehavior_; }
    void setCollectionBehavior(std::uint64_t behavior) { collectionBehavior_ = behavior; }
    bool hidesOnDeactivate() const { return hidesOnDeactivate_; }
    void setHidesOnDeactivate(bool on) { hidesOnDeactivate_ = on; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool on) { opaque_ = on; }
    bool hasShadow() const { return hasShadow_; }
    void setHasShadow(bool on) { hasShadow_ = on; }
    bool hasClearBackground() const { return clearBackground_; }
    void setClearBackground(bool on) { clearBackground_ = on; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // How the title bar shows: the title drawn or hidden, the bar drawn or see-through (the
    // content shows under it), a separator line under it, the toolbar unified with it.
    bool titleHidden() const { return titleHidden_; }
    void setTitleHidden(bool on) { titleHidden_ = on; }
    // The smallest content a resizable window is resized to (the window manager's size hints);
    // zero by default: the desktop's own floor.
    Size contentMinSize() const { return contentMinSize_; }
    void setContentMinSize(Size size) { contentMinSize_ = size; }
    bool titlebarAppearsTransparent() const { return titlebarTransparent_; }
    void setTitlebarAppearsTransparent(bool on) { titlebarTransparent_ = on; }
    bool titlebarSeparator() const { return titlebarSeparator_; }
    void setTitlebarSeparator(bool on) { titlebarSeparator_ = on; }
    bool unifiedToolbar() const { return unifiedToolbar_; }
    void setUnifiedToolbar(bool on) { unifiedToolbar_ = on; }
    // Whether closing lets the window go; the owner keeps one that is not (ownership here stays
    // with the owner either way: the flag tells what the owner promised).
    bool isReleasedWhenClosed() const { return releasedWhenClosed_; }
    void setReleasedWhenClosed(bool on) { releasedWhenClosed_ = on; }
    const std::string& subtitle() const { return subtitle_; }
    void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
    // The toolbar's view, shown in the title bar; none without a toolbar.
    const std::shared_ptr<ui::NativeView>& toolbar() const { return toolbar_; }
    void setToolbar(std::shared_ptr<ui::NativeView> toolbar) { toolbar_ = std::move(toolbar); }
    // The name the program gives a window to find it again ("FrameScope"); empty by default.
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // The name under which the frame is kept in the standard user defaults ("NSWindow Frame
    // <name>") at every change of it; setting a name restores the frame kept under it before,
    // and returns whether there was one. Empty (the default): nothing is kept.
    const std::string& frameAutosaveName() const { return autosaveName_; }
    bool setFrameAutosaveName(std::string name);

    // Tells the content view's tree that the window's visibility or key status changed.
    void windowStateChanged();

private:
    void setVisible(bool visible);
    void layoutTitlebar();

    int number_;
    unsigned styleMask_;
    Rect frame_;
    WindowLevel level_ = WindowLevels::normal;
    double alpha_ = 1;
    bool visible_ = false;
    bool miniaturized_ = false;
    int space_ = 1;
    std::uint64_t collectionBehavior_ = 0;
    bool hidesOnDeactivate_ = false;
    bool opaque_ = true;
    bool hasShadow_ = true;
    bool clearBackground_ = false;
    bool movableByBackground_ = false;
    bool ignoresMouseEvents_ = false;
    WindowDelegate* delegate_ = nullptr;
    std::string title_;
    bool titleHidden_ = false;
    Size contentMinSize_;
    bool titlebarTransparent_ = false;
    bool titlebarSeparator_ = true;
    bool unifiedToolbar_ = false;
    bool releasedWhenClosed_ = true;
    std::string subtitle_;
    std::shared_ptr<ui::NativeView> toolbar_;
    std::string identifier_;
    std::string autosaveName_;
    std::shared_ptr<ui::NativeView> titlebar_;
    std::weak_ptr<ui::NativeView> firstResponder_;
    std::shared_ptr<ui::NativeView> fieldEditor_;
    std::vector<Window*> children_;
    Window* parent_ = nullptr;
    std::shared_ptr<ui::NativeView> contentView_;
    std::shared_ptr<ViewController> contentController_;
    struct Sheet {
        Window* window;
        SheetCompletion completion;
    };
    std::vector<Sheet> sheets_;
    std::optional<drawing::Appearance> appearance_;
    bool viewsNeedDisplay_ = false;
    bool keepsDrawingWhenIdle_ = false;
    Timer frameAnimation_;
    std::function<void()> frameAnimationDone_;
    struct AlphaAnimation {
        double from = 0;
        double to = 0;
        double start = 0;
        double duration = 0;
        CubicBezier curve;
    };
    std::optional<AlphaAnimation> alphaAnimation_;
    std::optional<WorkItem> alphaAnimationEnd_;
    std::function<void()> alphaAnimationDone_;
    void finishAlphaAnimation();
};

// The system's appearance and accent colour (the simulated desktop sets them). The accent
// resolves per appearance: `controlAccentColor` is what controls draw with.
drawing::Appearance systemAppearance();
void setSystemAppearance(drawing::Appearance appearance);
drawing::Color controlAccentColor(const drawing::Appearance& appearance);
void setControlAccentColor(drawing::Color accent);

// A panel: a window that by default hides while the application is inactive and closes on Escape.
class Panel : public Window {
public:
    Panel(Rect contentRect, unsigned styleMask, BackingStore backing, bool defer);
    std::string className() const override { return "NSPanel"; }
    void cancelOperation() override { close(); }

    // A floating panel stands at the floating level while it is shown.
    bool isFloatingPanel() const { return floatingPanel_; }
    void setFloatingPanel(bool on);
    // Takes the keyboard only when a view in it needs keys (a text field), not on every click.
    bool becomesKeyOnlyIfNeeded() const { return keyOnlyIfNeeded_; }
    void setBecomesKeyOnlyIfNeeded(bool on) { keyOnlyIfNeeded_ = on; }

private:
    bool floatingPanel_ = false;
    bool keyOnlyIfNeeded_ = false;
};

}  // namespace platform
