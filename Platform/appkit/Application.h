#pragma once

// The application object: its delegate, its windows and key window, activation, its icon, and the
// two ways a run ends: the polite quit (`terminate`: the delegate's will-terminate, then exit 0)
// and a plain exit. Main thread only.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/drawing/PurgeableImage.h"
#include "Platform/input/Event.h"

namespace platform {

class InstanceChannel;
class Menu;
class Window;

// Posted on the default notification center as a polite quit ends, after the delegate's
// will-terminate.
inline constexpr const char* kApplicationWillTerminateNotification =
    "NSApplicationWillTerminateNotification";

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void applicationDidFinishLaunching() {}
    virtual void applicationWillTerminate() {}
};

class Application {
public:
    static Application& shared();

    ApplicationDelegate* delegate() const { return delegate_; }
    void setDelegate(ApplicationDelegate* delegate) { delegate_ = delegate; }

    // Queues the delegate's did-finish-launching for the main loop's first turn.
    void finishLaunching();
    // `finishLaunching`, then the main loop, with the polite quit requests of other instances of
    // this program answered by `terminate`. Returns when the loop stops.
    int run();

    // The polite quit: the delegate's will-terminate, then `exit(0)`. Runs once.
    void terminate();
    bool isTerminating() const { return terminating_; }
    // Ends the process with `status` without the delegate. Tests install a handler that records
    // the status instead (the code after the call then goes on; callers return right after it).
    void exit(int status);
    static void setExitHandler(std::function<void(int)> handler);
    std::optional<int> exitStatus() const { return exitStatus_; }

    // The event being handled now (a click on the status item, a menu choice), or none.
    const std::optional<Event>& currentEvent() const { return currentEvent_; }
    // Set by the backend while it delivers an event to this application.
    void setCurrentEvent(std::optional<Event> event) { currentEvent_ = std::move(event); }

    // Brings this application to the front.
    void activate(bool ignoringOtherApps);
    // Gives up the front: no window of this application stays key.
    void deactivate();
    // The system's alert sound.
    void beep();
    // Opens the system's character palette (the Character Viewer).
    void orderFrontCharacterPalette();

    // Live windows, oldest first.
    const std::vector<Window*>& windows() const { return windows_; }
    // Live windows front to back: higher levels first; within a level, the one ordered front most
    // recently first. Windows never ordered front are behind the others of their level.
    std::vector<Window*> orderedWindows() const;
    // Any thread: `visit` sees the live windows front to back while none can come or go (the
    // window census reads them from its own queue).
    void forEachOrderedWindow(const std::function<void(const Window&)>& visit) const;
    Window* keyWindow() const { return keyWindow_; }
    // Makes `window` the key window (the previous one resigns first); null: no key window.
    void setKeyWindow(Window* window);

    // The icon the Dock and the switcher show; at first the bundle's own, drawn on demand.
    const drawing::Image& applicationIconImage() const { return iconImage_.image(); }
    void setApplicationIconImage(drawing::Image image) {
        iconImage_ = drawing::PurgeableImage(std::move(image));
        iconIsBundles_ = false;
    }
    // An icon that `draw` makes: once handed over, its pixels need not stay resident
    // (`purgeApplicationIconPixels`); the next read draws them again.
    void setApplicationIconImage(drawing::Image image, drawing::PurgeableImage::Draw draw) {
        iconImage_ = drawing::PurgeableImage(std::move(image), std::move(draw));
        iconIsBundles_ = false;
    }
    // Lets the icon's pixels go while nothing reads them (the idle program), when the icon can
    // be drawn again.
    void purgeApplicationIconPixels() { iconImage_.purge(); }
    bool applicationIconPixelsPurged() const { return iconImage_.isPurged(); }
    // The bundle's icon as the application starts with it, 128 points: what the program's
    // `setBundleIcon` draws, else a placeholder without pixels.
    drawing::Image bundleIcon() const;
    // Names how the bundle's icon is drawn (the program's own picture); an application icon
    // that was still the bundle's becomes it, drawn at its first read and again whenever its
    // pixels were let go.
    void setBundleIcon(drawing::PurgeableImage::Draw draw);
    // Whether the icon is still the bundle's, nobody having set another.
    bool iconIsBundles() const { return iconIsBundles_; }

    // The menus of the menu bar while this application is in front; none at first.
    const std::shared_ptr<Menu>& mainMenu() const { return mainMenu_; }
    void setMainMenu(std::shared_ptr<Menu> menu) { mainMenu_ = std::move(menu); }

    // Window bookkeeping, for `Window` only.
    int registerWindow(Window* window);
    void unregisterWindow(Window* window);
    void orderToFront(Window* window);
    void orderToBack(Window* window);
    // Directly above or below the window numbered `relativeTo` in the stacking; false when no
    // such window lives.
    bool orderRelative(Window* window, int relativeTo, bool above);

    // Back to the first-use state (tests, between cases).
    void reset();

private:
    Application();
    ~Application();

    ApplicationDelegate* delegate_ = nullptr;
    // Guards the lists against a window going away while another thread walks them; the main
    // thread is the only one that changes them.
    mutable std::recursive_mutex windowsMutex_;
    std::vector<Window*> windows_;
    // Front to back, levels aside.
    std::vector<Window*> stacking_;
    Window* keyWindow_ = nullptr;
    int nextWindowNumber_ = 1;
    bool terminating_ = false;
    std::optional<int> exitStatus_;
    std::optional<Event> currentEvent_;
    drawing::PurgeableImage::Draw bundleIconDraw_;
    drawing::PurgeableImage iconImage_{bundleIcon()};
    bool iconIsBundles_ = true;
    std::unique_ptr<InstanceChannel> channel_;
    std::shared_ptr<Menu> mainMenu_;
};

}  // namespace platform
