#pragma once

// The event taps, posting and the modifier state on a Wayland desktop.
//
// A Wayland client hears only the input on its own surfaces: the taps see the user's pointer
// and keys there (the seat's), and whatever a tap passes goes on to the program's windows as
// their own events. While a ring is open (`setExclusive`) a transparent catcher over every output
// holds the keyboard and takes the pointer wherever no window of ours is, so every key and click
// is the ring's. Global chords cannot be heard: the desktop binds them to a command instead
// (`Kestramond --trigger LANE`, `--release LANE`), which reaches the running copy through its
// instance channel and is played to the taps as the lane's chord pressed (or released), at the
// place the pointer is, which the catcher's first enter tells.
//
// Posting goes through a virtual keyboard (with the keyboard's own keymap, else the default
// one; a key's modifiers set as the protocol sets them, apart from its keys) and a virtual
// pointer; a post made while a surface of ours holds the keyboard waits until
// it lets go, so that the keys reach the program in focus.
//
// A key the taps let through that reached no window of ours (one typed on a catcher, or read
// after its catcher was gone) was typed for the program in focus, and goes on to it through the
// virtual keyboard. Those let go while the ring was open wait for its close, which judges them
// by the event it answers (`TapAnswers`): the keys typed after a pick go on, those typed before
// it, or before a close that answers nothing (a timer's), stay the ring's. The catcher keeps the
// keyboard past the close until the posts the close's work promised are made (a pill's keys,
// `EventPost::postsComing`; at most half a second), every key typed on it meanwhile queued too;
// then the catcher's going, what the program posted and the keys handed on leave in one write,
// in that order, before the compositor can hand the program in focus any key typed later; a key
// it gave the catcher in the instant before its going follows them as soon as it is read.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/input/EventTaps.h"
#include "Platform/input/LoopEventTap.h"
#include "Platform/input/TapAnswers.h"

struct zwp_virtual_keyboard_v1;
struct zwlr_virtual_pointer_v1;

namespace platform::wayland {

class Connection;
class LayerWindows;
class Seat;
class Shared;

class WaylandInput final : public EventTaps,
                           public EventPost,
                           public EventSource,
                           public TapAnswers {
public:
    // The trigger lanes' names, by the group number the taps' owner holds their chords under.
    static constexpr const char* kLaneNames[] = {"main", "context", "window", "switcher",
                                                 "picker"};
    static std::optional<int> laneGroup(const std::string& name);

    WaylandInput(Connection& connection, Shared& shared, LayerWindows& layers, Seat& seat);
    ~WaylandInput() override;
    WaylandInput(const WaylandInput&) = delete;
    WaylandInput& operator=(const WaylandInput&) = delete;

    // Puts it in place of the three ports and takes the trigger commands; the destructor takes
    // it out again.
    void install();

    std::shared_ptr<EventTap> createSessionTap(EventTapPlacement placement, EventTapOptions options,
                                               EventMask mask, EventTapCallback callback,
                                               void* userInfo) override;
    void holdChords(int group, std::vector<TapChord> chords) override;
    void setExclusive(bool on) override;

    void postEvent(const Event& event, EventPost::Location location) override;
    std::uint64_t modifierFlags(StateID state) const override;
    PostsComing promisePosts() override;

    // The mark of the user's event the taps judge now (read on a tap's thread), and the event a
    // block of the main thread answers, which a ring's close judges the keys let go by.
    std::uint64_t letGoMark() const override;
    void beginAnswering(std::uint64_t mark) override;
    void endAnswering() override;

    // An event the user made on one of the program's surfaces (main thread): through the taps,
    // then, unless swallowed, to the program's windows.
    void userEvent(const Event& event);
    // A command of the instance channel (main thread): "trigger" or "release" of a lane; false
    // for a lane unknown or without a chord.
    bool command(const std::string& verb, const std::string& lane);
    // The seat's pointer entered a surface of ours.
    void pointerEntered();
    // Told of each group whose chords the taps' owner named anew (main thread).
    std::function<void(int group)> onChordsHeld;
    // Told after each write of posts that waited (main thread), the catcher's going among them.
    std::function<void()> onPostsWritten;
    // Whether window `number` shows as a titled toplevel now (`TitledWindows::shows`).
    std::function<bool(int)> titledShows;

    // Posts made so far through the virtual devices, and trigger commands played.
    std::uint64_t posts() const { return posts_.load(); }
    std::uint64_t triggers() const { return triggers_; }
    // Warps the pointer to a point in display coordinates (the virtual pointer).
    void warp(Point display);

private:
    void press(int group, const TapChord& chord, bool twice);
    void release(int group);
    Event synthetic(EventType type, std::uint16_t keyCode, std::uint64_t flags) const;
    // Whether no window of ours has the keyboard: a catcher has it, or a surface gone since.
    bool noWindowHasKeyboard() const;
    // A titled window of ours shows as a toplevel and is key while the ring's catcher holds the
    // keyboard.
    bool titledKeyOverRing() const;
    // A key the taps let through that no window of ours took: typed on to the program in focus
    // through the virtual keyboard, once the catcher let the keyboard go.
    void handOn(const Event& key);
    // The ring's close lets the keyboard go: at once when `atOnce`, else once no promised post
    // is still to come (or the wait is over).
    void finishClose(bool atOnce);
    void send(const Event& event);
    void flushDeferred();
    bool ensureKeyboard();
    bool ensurePointer();
    // The virtual keyboard's modifier mask of the program's modifier flags.
    std::uint32_t modifierMask(std::uint64_t flags) const;
    std::uint32_t now() const;

    Connection& connection_;
    Shared& shared_;
    LayerWindows& layers_;
    Seat& seat_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    LoopEventTaps taps_;
    std::deque<Event> deferred_;  // guarded by `mutex_`
    std::mutex deviceMutex_;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;  // guarded by `deviceMutex_`
    zwlr_virtual_pointer_v1* pointer_ = nullptr;   // guarded by `deviceMutex_`
    std::uint32_t shiftMask_ = 0, controlMask_ = 0, optionMask_ = 0, commandMask_ = 0;
    std::uint32_t heldMask_ = 0;  // modifiers a posted flag change holds
    std::uint32_t sentMask_ = 0;  // the modifiers the virtual keyboard was told last
    std::string uploaded_;        // the user's keymap the virtual keyboard has
    // Main thread: about how many bytes of posts wait in the client library's buffer.
    std::size_t unflushed_ = 0;
    std::atomic<std::uint64_t> posts_{0};
    // Main thread: the chord each group's trigger holds pressed.
    std::map<int, TapChord> pressed_;
    bool entered_ = false;
    std::uint64_t triggers_ = 0;
    std::uint64_t catcherTimer_ = 0;
    // Main thread: the user's events numbered as they come; the events blocks answer.
    std::uint64_t marks_ = 0;
    std::atomic<std::uint64_t> letGo_{0};
    std::vector<std::uint64_t> answering_;
    // Main thread: keys the taps let go while the ring held the keyboard, for its close to judge.
    struct Kept {
        std::uint64_t mark = 0;
        Event event;
    };
    std::vector<Kept> kept_;
    // Main thread: since the ring's close, until its catcher lets the keyboard go, the keys
    // handed on wait here (press and release), behind the program's posts.
    bool closing_ = false;
    bool finishing_ = false;
    bool lateKeys_ = false;  // reading what the catcher got just before its going
    double closedAt_ = 0;
    std::uint64_t closeTimer_ = 0;
    std::vector<Event> handing_;
    // The posts promised and not yet made (`promisePosts`), counted from any thread.
    std::shared_ptr<std::atomic<int>> promises_ = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::wayland
