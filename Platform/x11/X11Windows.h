#pragma once

// The program's borderless windows (its panels: the ring's first) shown on the X server. Each
// gets an override-redirect window of its own, of the server's 32-bit ARGB visual where it has
// one, kept above the others (lifted again, once for each change, over a managed window raised
// above them later) and stacked among themselves as the program orders them (by level, then
// front to back within a level); it is mapped while the window is visible with an alpha
// above 0, at its frame turned into root coordinates (over a compositing manager, one that takes
// no clicks and draws nothing at all stays unmapped until it draws). A window that ignores mouse
// events gets an empty input shape. Each window keeps what it draws from frame to frame
// (`WindowBacking`): whenever a frame may have changed something (a layer commit, an animation
// running, a frame clock ticking) it draws again only what changed, and only those rectangles are
// copied to the server, through shared memory where the server offers it; a frame that changed
// nothing sends nothing, and a window not changed is not touched. The server asking to redraw or
// a change of size copy the window whole (but where its picture is transparent, which the server
// clears: a panel coming up mostly empty sends little); over a compositing manager the window's alpha is its
// opacity there (`_NET_WM_WINDOW_OPACITY`), so a fade sends no pixels, and over the screen's
// picture an alpha step copies it whole. A hidden window keeps its picture and
// its shared segment until none of ours showed for half a minute: shown again sooner, it draws
// only what changed meanwhile. A window whose first frame must come at once (the ring's panel)
// keeps them longer, without their memory: shown again, it draws what changed and where it had
// drawn, and sends through the segment it has.
// Without a compositing manager the server shows a transparent pixel as black, and nothing of
// ours may show a picture of the past over programs the user works with. So each window is shaped
// to what it draws (the X Shape extension's bounding region: its pixels at half opacity or more,
// shown opaque in the colour drawn), the desktop live beneath the rest, and its backdrop layers,
// with no picture of what lies behind, draw their material's own fill; a window that draws
// nothing is unmapped. Only while the program holds keyboard and pointer for itself (the open
// ring: nobody works with another program meanwhile) is the screen read, once, just before the
// first of ours comes up then, and the windows that come up then are drawn over that picture and
// the windows of ours below them, their backdrops blurring the same picture, and shown opaque,
// so they look as they would over a compositor: where the server has Render, the picture, what
// each draws and what lies under it are kept there and each frame is composed there (a fade's
// step sends no pixels), and a window that blurs nothing is cut to what it draws. When the hold ends, those still fading or moving
// stay so for a moment, the others turn shaped at once, and the picture goes with the last of
// them. Over a compositing manager the windows are translucent on the server, and one that takes
// no clicks and draws nothing is unmapped too. Each window takes the input `PanelInput` reads (a
// shaped one through an input-only window over it that takes the hand wherever it draws at all).
// A compositing manager is followed as it comes and goes (the owner of its selection): each
// window shown then is drawn again whole the new way, shaped or translucent, since what the
// server shows of a translucent window without one is black where it draws nothing.
// Windows with a title bar are `TitledWindows`'. Main thread only.

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/appkit/WindowBacking.h"
#include "Platform/drawing/Damage.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"
#include "Platform/x11/X11Capture.h"
#include "Platform/x11/X11Render.h"
#include "Platform/x11/X11Shape.h"
#include "Platform/x11/X11SharedPicture.h"
#include "Platform/x11/X11Stacking.h"

namespace platform {
class Window;
}

namespace platform::x11 {

class Connection;
class SharedState;

class WindowMirror final : public WindowHost {
public:
    WindowMirror(Connection& connection, std::shared_ptr<SharedState> shared);
    ~WindowMirror() override;
    WindowMirror(const WindowMirror&) = delete;
    WindowMirror& operator=(const WindowMirror&) = delete;

    // WindowHost: its X window's input shape is emptied now.
    void windowStopsTakingMouse(Window& window) override;

    // Brings the X windows in line with the program's windows and copies in what changed.
    void sync();
    // The server lost what one of ours showed; `sequence`: the event's (the last request it had
    // handled then), `count`: how many more exposures follow it.
    void expose(xcb_window_t window, std::uint16_t sequence, int count);
    // Reads how the root's children stack; its substructure notices must be selected first.
    void followStacking();
    // Takes a notice about a child of the root into account (whether it was one): a window
    // another program, the window manager or the program's own titled windows raised over ours
    // has ours lifted above it again at the next sync, once for each such change.
    bool stackingNotice(const xcb_generic_event_t& event);
    // Times ours were lifted again over a window raised above them.
    std::uint64_t lifts() const { return lifts_; }
    // Takes a notice of a compositing manager taking the screen or leaving it into account
    // (whether it was one): the windows shown are drawn again whole at the next sync.
    bool managerNotice(const xcb_generic_event_t& event);

    // The X window showing the program's window `windowNumber`; none while it has none.
    std::optional<xcb_window_t> xWindow(int windowNumber) const;
    // The program's window shown in X window `id`; none for another.
    std::optional<int> windowNumberOf(xcb_window_t id) const;
    // Whether that X window is mapped (a window hidden stays mapped until the next sync).
    bool mapped(int windowNumber) const;
    // Frames copied into X windows so far (a frame that changed nothing counts none).
    std::uint64_t copies() const { return copies_; }
    // Image requests sent so far, the bytes of pixels they carried to the server, and the
    // pixels the windows drew again.
    std::uint64_t imageRequests() const;
    std::uint64_t imageBytes() const;
    std::uint64_t pixelsDrawn() const;
    // Composite requests sent to draw over the screen's picture on the server so far, and the
    // pixels they composed there.
    std::uint64_t serverComposites() const { return render_ ? render_->composites() : 0; }
    std::uint64_t serverPixelsComposed() const { return render_ ? render_->pixelsComposed() : 0; }
    // Whether a compositing manager runs, as the last notice of its selection said.
    bool composited() const { return composited_; }
    // Pictures of the screen read to draw over so far (none with a compositing manager), and
    // whether one is held now.
    std::uint64_t snapshots() const { return snapshots_; }
    bool holdsSnapshot() const { return haveDesktop_; }
    // How long the last of them took to read, in seconds of the clock.
    double snapshotSeconds() const { return snapshotSeconds_; }
    // Reads the screen; the screen capture port shares it.
    ScreenGrab& screenGrab() { return grab_; }
    // Called after each copy with the program's window number.
    std::function<void(int)> onCopy;
    // Waits until the server has handled all that was sent (one round trip).
    void waitForServer();
    // Times what only shown windows need was let go of: the screen grab's shared segment, the
    // hidden windows' pictures and segments (the memory only, for one that keeps its drawing
    // when idle), the drawing scratch, the windows' drawn view trees
    // (`Window::releaseDrawing`) and the heap's free pages, once none of ours showed for half a
    // minute.
    std::uint64_t idleReleases() const { return idleReleases_; }

private:
    struct Mirror;
    // What changed on screen in a pass (root pixels), by which window (none: one gone for
    // good), whether only by a step of that window's alpha (unmapped counts as one to alpha 0),
    // and that window's place among ours (`Mirror::rank`; -1: unknown): what lies under a
    // window changes only by the windows behind it.
    struct RootChange {
        drawing::PixelRect rect;
        const Mirror* by = nullptr;
        bool step = false;
        int rank = -1;
    };

    struct Mirror {
        xcb_window_t id = 0;
        // Its place among ours this pass, front first.
        int rank = 0;
        xcb_gcontext_t gc = 0;
        Rect root;  // as configured
        bool mapped = false;
        // The map request whose picture was copied in whole right after it: the server's
        // exposure of that map asks for what is already on its way.
        std::optional<std::uint16_t> mapSequence;
        bool ignoresMouse = false;
        // Shaped and taking the mouse, an input-only window of its own directly above it takes
        // the hand wherever the window draws anything at all (the faint fill of a button the
        // shape leaves out too, as over a compositing manager), the window itself covered;
        // what it takes (the pixels drawn at any opacity), whether that is up to date, and
        // whether it is mapped.
        xcb_window_t hand = 0;
        DrawnShape touched;
        bool touchedFresh = false;
        bool handMapped = false;
        // What the window draws, and what the X window shows (its pixels composited), kept
        // while it is mapped.
        std::unique_ptr<WindowBacking> backing;
        std::unique_ptr<SharedPicture> shown;
        // The rectangles outside which `shown` is transparent (0), as the X window is there.
        drawing::DamageRegion shownInk;
        // The next frame copies all of it (mapped, exposed, resized).
        bool whole = true;
        double alpha = -1;  // as shown
        // Shown by the program but drawing nothing, and left unmapped (see `frame`).
        bool blank = false;
        // What the picture draws (the bounding shape of a shaped window), kept while that is
        // needed, and whether it is to be scanned whole; whether a bounding shape was sent.
        DrawnShape drawn;
        bool drawnWhole = true;
        bool shaped = false;
        // The one rectangle sent as the bounding shape instead of the drawn region (see `frame`).
        std::optional<drawing::PixelRect> shapeBox;
        // Drawn over the screen's picture (it came up while the program held the input).
        bool overPicture = false;
        // Over the screen's picture: what lies under the window (the picture, and the windows
        // of ours below as they show), what it is called while it stays the same (see
        // `BackdropSource`), and whether all of it is to be made again.
        std::shared_ptr<drawing::Bitmap> under;
        std::uint64_t underVersion = 0;
        bool underWhole = true;
        // Whether it is up to date where it is not to be made whole (a window composed on the
        // server that draws nothing of what lies behind it keeps none).
        bool underKept = false;
        // Its fingerprint when it was last made whole (0: changed in part since).
        std::uint64_t underPrint = 0;
        // What windows below changed on screen after it was drawn first (root pixels).
        std::vector<RootChange> underPending;
        // Coming up behind the key window: since when it waits for the key window's frames.
        std::optional<double> waitingSince;
        // Coming up while the key window is on screen but still fully transparent (its owner
        // holds its first frame back): since when it waits for that frame.
        std::optional<double> heldSince;
        // Over the screen's picture with the server composing (see `composeOnServer`): what the
        // window draws and what lies under it, kept on the server, and whether what it draws is
        // there whole; `shown` then holds what it draws (not composed),
        // and `underSent` what lies under it where it is sent rather than composed there.
        bool onServer = false;
        std::unique_ptr<ServerPicture> content;
        bool contentWhole = false;
        std::unique_ptr<ServerPicture> underServer;
        std::unique_ptr<SharedPicture> underSent;
        // The window's own picture, and the part of it composed there (cut to what it draws).
        xcb_render_picture_t picture = 0;
        std::optional<drawing::PixelRect> serverBounds;
        // A window's frame at alpha a is what lies under it U and what it draws over that at
        // full alpha F mixed, U + a (F - U), U being opaque; so from the frame at a0 the frame at
        // a1 > a0 is F over it at (a1 - a0) / (1 - a0), one Composite instead of two. `finished`
        // holds F while what it draws and what lies under it stay the same (`finishedFresh`);
        // `showsAt`: the alpha whose frame the window shows in all of its part, none when it
        // shows anything else; `mixes`: the steps mixed since it was last composed whole.
        std::unique_ptr<ServerPicture> finished;
        bool finishedFresh = false;
        std::optional<double> showsAt;
        int mixes = 0;
        // Composed on the server with one window of ours below it fading (its alpha animating)
        // and nothing else under it stepping: what lies under it is then a blend of what lies
        // under it with that window gone and with it at `blendHigh`, and so are its backdrops'
        // reduced copies, a mean being linear. Both ends are kept (`under` the high one, these
        // the low one) and each step blends their reduced copies: nothing under it is made
        // again. `blendAt`: the fading window's alpha the window was last drawn at.
        std::optional<int> blendWith;
        double blendHigh = 1;
        double blendAt = 1;
        std::shared_ptr<drawing::Bitmap> lowUnder;
        std::uint64_t lowVersion = 0;
    };

    Mirror make(const Window& window);
    void destroy(Mirror& mirror);
    void place(Mirror& mirror, const Rect& root);
    // A shown window this pass, with whether it may need a new frame.
    struct Showing {
        Window* window = nullptr;
        Mirror* mirror = nullptr;
        bool redraw = false;
    };

    // Brings the window's picture up to date and copies what changed into its X window.
    // `below`: the windows of ours under it, front to back, for drawing over the screen's
    // picture; `changedRoot`: what changed on screen this pass so far (root pixels), to which
    // this window's changes are added.
    void frame(const Showing& shown, const std::vector<Showing>& below,
               std::vector<RootChange>& changedRoot);
    // Makes again the part `r` (window pixels) of what lies under the window, into `into` (none:
    // its `under`); `fader`, when given, shows there at `faderAlpha` instead of its own.
    void makeUnder(Mirror& mirror, const std::vector<Showing>& below, const drawing::PixelRect& r,
                   drawing::Bitmap* into = nullptr, const Mirror* fader = nullptr,
                   double faderAlpha = 0);
    // The one window of `below` fading under the window, where what the window shows may blend
    // the two ends of that fade (see `Mirror::blendWith`); none otherwise.
    const Showing* blendFader(const Showing& shown, const std::vector<Showing>& below) const;
    void startBlend(Mirror& mirror, const Showing& fader);
    // Blending no more: the end the fading window stands at now (`faderAlpha`: 0 where it is
    // gone; below 0 for neither) becomes what lies under the window, if it stands at one;
    // answers that window then.
    const Mirror* endBlend(Mirror& mirror, double faderAlpha);
    // What the window shows in `r`: its picture at its alpha, over what lies under it (shaped:
    // opaque where drawn, at full alpha).
    void compose(Mirror& mirror, double alpha, const drawing::PixelRect& r);
    // A window drawn over the screen's picture turns shaped over the live desktop.
    void leavePicture(Mirror& mirror);
    // Over the screen's picture, with the server's Render: what the window drew again (`drawn`,
    // none when nothing) is sent, what lies under it changed in `under` is made again there
    // (from the screen's picture and the windows of ours below, sent only where one of those is
    // not on the server), and the frame of `present` is composed there into the window at its
    // alpha: an alpha step sends no pixels.
    // `within`: the part it is cut to, where it draws.
    void composeOnServer(Mirror& mirror, const std::vector<Showing>& below, double alpha,
                         const drawing::DamageRegion* drawn, const drawing::DamageRegion& under,
                         const drawing::DamageRegion& present,
                         const std::optional<drawing::PixelRect>& within);
    void leaveServer(Mirror& mirror);
    // Reads the screen, or only `part` of it (root coordinates) for now; whether it could.
    bool readDesktop(const std::optional<Rect>& part);
    // Reads the rest of a screen read in part.
    void completeDesktop();
    // A window no longer shown: what it showed is to be copied whole when it shows again.
    void hide(Mirror& mirror);
    // Lets go of what a window kept while it showed.
    void forget(Mirror& mirror);
    void restack(const std::vector<xcb_window_t>& order);
    // Whether ours (`order`, front first) are to be lifted over a window raised above them since
    // the last pass; `mapping`: one of ours comes up this pass, which lifts them all anyway.
    bool liftAgain(const std::vector<xcb_window_t>& order, bool mapping);
    // After a pass: the release counted down while none of ours shows, called off when one does.
    void scheduleIdleRelease(bool anyShown);
    void releaseIdle();
    // Sends the drawn region as the bounding shape where it changed.
    void sendShape(Mirror& mirror);
    // Sends `box` as the bounding shape where it changed.
    void shapeToBox(Mirror& mirror, const drawing::PixelRect& box);
    void unshape(Mirror& mirror);
    // Brings the window's input-only window in line: mapped, taking what the picture draws
    // (`changed`: what it drew again, none when nothing), while the window is mapped, shaped
    // (`shaped`) and takes the mouse; unmapped otherwise.
    void followHand(Mirror& mirror, bool shaped, const drawing::DamageRegion* changed);
    void unmapHand(Mirror& mirror);

    Connection& connection_;
    std::shared_ptr<SharedState> shared_;
    xcb_visualid_t visual_ = 0;
    std::uint8_t depth_ = 0;
    bool drawable_ = false;  // the server has the visual windows are made with
    xcb_colormap_t colormap_ = 0;
    std::uint32_t emptyRegion_ = 0;
    bool composited_ = true;
    // The compositing manager's selection, and the first event number of XFixes, whose
    // selection notices tell when its owner changes.
    xcb_atom_t managerAtom_ = XCB_ATOM_NONE;
    std::uint8_t fixesEvents_ = 0;
    // Every window is to be drawn again whole for the way the server now shows it.
    void managerChanged(bool composited);
    ScreenGrab grab_;
    // The screen as it was before our windows showed (root coordinates), while one is shown;
    // the part of it read so far (none: all of it).
    drawing::Bitmap desktop_;
    bool haveDesktop_ = false;
    std::optional<drawing::PixelRect> desktopPart_;
    drawing::Bitmap desktopScratch_;
    // The Render extension where the server has it (asked at the first screen read), the
    // screen's picture kept on the server beside `desktop_`, and the root's own picture.
    std::unique_ptr<RenderKit> render_;
    std::unique_ptr<ServerPicture> desktopServer_;
    xcb_render_picture_t rootPicture_ = 0;
    // Copies `r` (root pixels) of what the root shows into the server's screen picture.
    void readDesktopOnServer(const drawing::PixelRect& r);
    // When the program last let go of the input while windows were drawn over the picture.
    std::optional<double> heldUntil_;
    std::uint64_t snapshots_ = 0;
    double snapshotSeconds_ = 0;
    std::vector<Showing> belowScratch_;
    std::vector<Showing> keyBelowScratch_;
    std::vector<Showing> showingScratch_;
    std::vector<RootChange> changedScratch_;
    std::vector<drawing::PixelRect> copyScratch_;
    drawing::DamageRegion keepScratch_;
    std::vector<xcb_rectangle_t> clearScratch_;
    xcb_atom_t typeAtom_ = 0;
    xcb_atom_t popupAtom_ = 0;
    xcb_atom_t opacityAtom_ = 0;
    std::map<int, Mirror> mirrors_;
    std::vector<xcb_window_t> stacking_;
    RootStacking rootStacking_;
    std::uint64_t stackingSeen_ = 0;
    std::uint64_t lifts_ = 0;
    // When the last lifts happened: many in a short while mean another program answers each one
    // with a raise of its own, and the lifting stops until one of ours maps anew.
    std::vector<double> recentLifts_;
    bool liftsHeld_ = false;
    std::uint64_t lastWrites_ = 0;
    std::uint64_t copies_ = 0;
    // Wakes the loop when windows waiting for the key window's frames have waited enough.
    std::uint64_t waitTimer_ = 0;
    // The release once none of ours shows, and whether one showed since the last.
    std::uint64_t idleTimer_ = 0;
    bool idleDue_ = false;
    std::uint64_t idleReleases_ = 0;
    // What windows no longer kept sent and drew.
    std::uint64_t requestsBefore_ = 0;
    std::uint64_t bytesBefore_ = 0;
    std::uint64_t pixelsBefore_ = 0;
};

}  // namespace platform::x11
