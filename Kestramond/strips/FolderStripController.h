#pragma once

// The one owner of every open strip: it shows folders, app windows and directories as floating
// capsules, tears one into the hand and follows the pointer once per frame, flies a released strip
// to its landing (sliding a resident aside), fires and flips pills, animates content changes,
// numbers the strips, and saves and restores them across launches. Its work is split by concern:
// FolderStripController.cpp (show, close, refresh, settle), +Placement (where capsules and windows
// sit, landings, the ghost, lying down, file drags), +Carry (tear, follow, fly), +Session,
// +Pointer (routing, press, fire), +Swap, +Content (content changes, length, claims), +Flip,
// +Hover (preview cards), +Arrange (numbering, placement record, flash). Main thread, except
// `anyStripFocused`.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "KestramondCore/strips/FolderStrip.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/WorkItem.h"

namespace platform::ui {
class NativeView;
}

namespace kestramond {

class FolderStripModel;
class FrameBeat;
class ZonePanel;
class FirstClickHostingView;

class FolderStripController {
public:
    using Id = platform::Uuid;
    using Entries = std::vector<DirectoryStrip::Entry>;
    using Orientation = FolderStrip::Orientation;

    static constexpr const char* kSessionKey = "stripSession";
    static constexpr int kLevelRest = 100;
    static constexpr int kLevelAboveVeil = 101;
    static constexpr int kLevelCarried = 102;
    static constexpr double kCloseFade = 0.12;
    static constexpr double kSessionDelay = 0.4;
    static constexpr double kFlight = 0.3;
    static constexpr double kCoverHold = 0.3;
    static constexpr double kPopHold = 0.16;
    static constexpr int kIdleFrames = 60;

    // The phases of a press on a strip's capsule.
    enum class PressPhase { began, moved, ended };
    enum class DockEdge { left, right, bottom, top };

    // One open strip; closures and timers hold it weakly.
    struct Strip {
        std::shared_ptr<ZonePanel> panel;
        std::shared_ptr<FirstClickHostingView> host;
        std::shared_ptr<FolderStripModel> model;
        std::optional<std::string> app;
        std::optional<platform::Point> grab;
        bool dragging = false;
        bool pointerInside = false;
        FolderStrip::Hold hold;
        std::optional<platform::Point> lastPointer;
        int coverSerial = 0;
        bool covered = false;  // the pointer cover is up
        std::optional<Orientation> pendingShape;
        int lengthSerial = 0;
        std::optional<platform::Point> wantHand;
        bool wantIsTap = false;
        std::unique_ptr<FrameBeat> moveBeat;
        int beatIdle = 0;
        int flightSerial = 0;
        std::function<void()> finishFlight;
        std::optional<std::string> windowsOf;
        std::optional<std::string> dirOf;
        std::optional<int> pressItem;
        platform::Point pressAt;
        bool pressOnGrip = false;
        bool menuShowing = false;
        bool fileDragged = false;

        Strip();
        ~Strip();
        Id id() const;
        const std::string& label() const;
    };
    using StripRef = std::shared_ptr<Strip>;

    // The strip a landing strip pushed aside.
    struct Displaced {
        Id id;
        Id by;
        platform::Rect rect;
        platform::Rect to;
        int side = 1;
    };
    struct PendingTear {
        SliceConfig folder;
        std::optional<std::string> app;
        std::string lane;
        std::optional<std::string> windowsOf;
    };
    struct Landing {
        platform::Rect rect;
        bool vertical = false;
    };
    // One strip of the saved session.
    struct SavedStrip {
        Id id;
        double x = 0;
        double y = 0;
        std::optional<std::string> app;
        std::string lane;
        std::optional<std::string> windowsOf;
        std::optional<std::string> dirOf;
        bool operator==(const SavedStrip&) const = default;
    };

    static FolderStripController& shared();

    // ---- Showing (FolderStripController.cpp) ----
    void show(const SliceConfig& folder, platform::Point at, const std::optional<std::string>& app,
              const std::string& lane, std::optional<platform::Point> from = std::nullopt,
              bool restored = false, bool inHand = false,
              const std::optional<std::string>& windowsOf = std::nullopt,
              const std::optional<std::string>& dirOf = std::nullopt,
              const std::optional<Entries>& dirEntries = std::nullopt);
    void close(const Id& id, bool voiced);
    bool isShowing(const Id& id) const;
    void refresh();
    // An app-windows or directory strip takes fresh content; whether its folder changed.
    bool replaceContent(const SliceConfig& folder, const std::optional<Entries>& entries);
    void screensChanged();
    void prewarm();
    void settle(Strip& strip);
    void settleOnRelease(Strip& strip);

    // ---- Placement (+Placement) ----
    static FolderStrip::Metrics metrics();
    // The pointer now (screen points, y up).
    static platform::Point pointerNow();
    static int pillCount(const Strip& strip);
    static platform::Point capsuleOnScreen(const Strip& strip);
    static platform::Screen screenNearest(platform::Point p);
    static platform::Rect drawnCapsule(const Strip& strip,
                                       std::optional<platform::Point> centre = std::nullopt);
    void coverPointer(Strip& strip);
    void resize(Strip& strip);
    static std::optional<DockEdge> edgeOf(const Strip& strip);
    static bool numbersBefore(const Strip& a, const Strip& b);
    static platform::Rect landingRect(int count, Orientation shape, FolderStrip::Hold hold,
                                      platform::Point centre, const platform::Rect& screen);
    platform::Rect snapToNeighbours(platform::Rect rect, bool vertical,
                                    const std::optional<Id>& except) const;
    static platform::Rect rawLanding(const Strip& strip,
                                     std::optional<Orientation> next = std::nullopt);
    std::optional<Landing> predictedLanding(const Strip& strip,
                                            std::optional<Orientation> next = std::nullopt) const;
    std::optional<Landing> birthPreview(const SliceConfig& folder, platform::Point at) const;
    void put(Strip& strip, platform::Point capsuleCentre);
    static platform::Point snapDrawn(const Strip& strip, platform::Point want,
                                     const platform::Rect& screen);
    void lieDown(Strip& strip, platform::Point hand);
    static void checkOnScreen(const Strip& strip, const platform::Rect& screen,
                              const std::string& why);
    void updateGhost(Strip& strip);
    void revealGlass(Strip& strip);
    void beginFileDrag(Strip& strip, const DirectoryStrip::Entry& entry);

    // ---- Carry (+Carry) ----
    void beginTear(const SliceConfig& folder, const std::optional<std::string>& app,
                   const std::string& lane, platform::Point at,
                   const std::optional<std::string>& windowsOf = std::nullopt,
                   const std::optional<std::string>& dirOf = std::nullopt,
                   const std::optional<Entries>& dirEntries = std::nullopt);
    void tearMoved(platform::Point to);
    void tearEnded();
    void tearCancelled();
    void queueFollow(Strip& strip, std::optional<platform::Point> hand);
    void flushFollow(Strip& strip);
    bool moveTick(const Id& id);
    void follow(Strip& strip, std::optional<platform::Point> hand);
    void flyToLanding(Strip& strip, Orientation shape);
    void fly(Strip& strip, platform::Point to, Orientation shape);

    // ---- Session (+Session) ----
    void writeSession();
    void saveSession();
    void restoreSession();
    static std::string encodeSession(const std::vector<SavedStrip>& strips);
    // None when the value does not decode as a whole.
    static std::optional<std::vector<SavedStrip>> decodeSession(const std::string& text);

    // ---- Pointer, press and fire (+Pointer) ----
    void pointerMoved(platform::Point to);
    // Some visible strip has the pointer inside it; any thread.
    static bool anyStripFocused() { return focused_.load(); }
    bool pointerInsideAStrip() const { return anyStripFocused(); }
    void press(const Id& id, std::optional<int> childIndex, PressPhase phase);
    void fire(const SliceConfig& pill, Strip& strip);
    void gripCursor(const std::optional<std::string>& cursor);
    void watchRightClicks();

    // ---- Swap (+Swap) ----
    void updateSwap(Strip& strip);
    void undoSwap(const Id& by);

    // ---- Content (+Content) ----
    void changeContent(Strip& strip, const SliceConfig& to);
    void runChange(const StripRef& strip, std::vector<FolderStrip::Change> phases,
                   const SliceConfig& to, std::set<Id> removed, std::set<Id> added, int serial);
    void changeLength(Strip& strip, const SliceConfig& to);
    std::vector<platform::Rect> claims(const std::optional<Id>& except) const;

    // ---- Flip (+Flip) ----
    void setAltLayer(bool on);
    void startFlipClock(platform::ui::NativeView* view);
    // The timing run's flip of one strip: the view it measures, none while no strip shows.
    platform::ui::NativeView* perfFlip(bool on);
    bool perfFlipMoving() const;

    // ---- Hover (+Hover) ----
    void windowPillHover(const std::optional<Id>& pill, const Id& strip);
    void dirPillHover(const std::optional<Id>& pill, const Id& strip);

    // ---- Arrange (+Arrange) ----
    void renumber();
    void arrange();
    void flash(const Id& id);

    // What the strips' parts and tests read.
    StripRef strip(const Id& id) const;
    const std::map<Id, StripRef>& strips() const { return strips_; }
    const std::vector<Id>& order() const { return order_; }
    // The visible strips in insertion order.
    std::vector<StripRef> visibleStrips() const;
    const std::optional<Displaced>& displaced() const { return displaced_; }
    const std::optional<PendingTear>& pendingTear() const { return pendingTear_; }
    // Set by the ring once it handed a tear over.
    bool ghostRiding = false;

private:
    FolderStripController();
    void reset();
    void forget(const Id& id);
    void placeWindow(Strip& strip, platform::Point origin, platform::Size window,
                     platform::Size content);
    void setFrame(Strip& strip, const platform::Rect& frame);
    void publishFocus();
    void finishFlight(const std::weak_ptr<Strip>& weak, int serial, Orientation shape,
                      platform::Point p, Orientation from);
    void applyFolder(Strip& strip, const SliceConfig& to, const std::set<Id>& added);

    std::map<Id, StripRef> strips_;
    std::vector<std::weak_ptr<ZonePanel>> fading_;  // closed strips' windows still fading out
    std::vector<Id> order_;  // insertion order: ties and listings go by it
    std::optional<Displaced> displaced_;
    std::optional<PendingTear> pendingTear_;
    platform::Point tearHand_;
    std::optional<platform::EventMonitor::Token> rightClickWatch_;
    std::optional<platform::NotificationCenter::Token> menuEndWatch_;
    std::optional<std::string> gripCursorShown_;
    std::string numberingSeen_;
    std::optional<platform::WorkItem> sessionSave_;
    std::map<Id, std::string> placeSeen_;
    std::unique_ptr<FrameBeat> flipBeat_;
    struct PerfPick {
        std::weak_ptr<Strip> strip;
        bool wasInside = false;
    };
    std::optional<PerfPick> perfFlipStrip_;
    std::shared_ptr<int> alive_;  // delayed steps hold it weakly
    static inline std::atomic<bool> focused_{false};
};

}  // namespace kestramond
