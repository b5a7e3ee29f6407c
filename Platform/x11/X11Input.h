#pragma once

// The event taps, posting and the modifier state on an X server.
//
// A tap reads XInput 2 raw key, button and motion events of the root window on a connection of
// its own, on the thread of the run loop it is added to, and hands each, in the program's terms,
// to its callback. Raw events reach it whoever else receives the input: X cannot take back what
// another program got, so a callback's swallow only takes effect where the tap holds a grab. It
// holds the chords it is told of (`holdChords`, with every Caps Lock and Num Lock variant) by a
// passive grab that freezes the keyboard until the callback has decided: a swallowed press stays
// with the tap, a passed one is handed on to the program in focus. While exclusive (a ring is
// open) it holds keyboard and pointer outright, and what its callback lets go goes to the
// program's own windows (`SharedState::passOn`, `PanelInput`): the server hands it to nobody
// else. So does a key the grab took whose raw event comes round only after the grab's end. At
// the ring's close the tap lets the pointer go at once and keeps the keyboard until the main
// thread has settled the keys passed on (at most `SharedState::kHandOnWait`); right after its
// release it posts what the program posted meanwhile, then the keys none of the program's windows
// took, in order, for the program in focus, and lets those through without judging them twice.
// Otherwise a tap that may swallow tells what it made of each press and release of a
// button (`SharedState::noteVerdict`: the program's windows, which the server hands the same
// click, take it only if it was let go), and what it lets go is heard for the global event
// monitors watching its type (`SharedState::hear`). A chord another program holds is reported
// once on the console and left alone. Every press of a key or a button is the user's last
// (`SharedState::noteUserTime`).
//
// Posting sends XTest keys, buttons and motion from the calling thread's connection; the tap
// recognises what this program posted and gives it back its user data and this process's id.
// A button or a move returns once the server has taken it, so that nothing piles up behind a
// pointer a window manager's click-to-focus grab holds frozen (at most a second each).

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/input/EventTaps.h"
#include "Platform/input/TapAnswers.h"
#include "Platform/x11/X11Shared.h"

namespace platform::x11 {

class X11EventTap;

class X11Input final : public EventTaps, public EventPost, public EventSource, public TapAnswers {
public:
    explicit X11Input(std::shared_ptr<SharedState> shared);
    ~X11Input() override;
    X11Input(const X11Input&) = delete;
    X11Input& operator=(const X11Input&) = delete;

    // Puts it in place of the four ports; the destructor takes it out again.
    void install();

    std::shared_ptr<EventTap> createSessionTap(EventTapPlacement placement, EventTapOptions options,
                                               EventMask mask, EventTapCallback callback,
                                               void* userInfo) override;
    void holdChords(int group, std::vector<TapChord> chords) override;
    void setExclusive(bool on) override;
    std::uint64_t letGoMark() const override;
    void beginAnswering(std::uint64_t mark) override;
    void endAnswering() override;

    void postEvent(const Event& event, EventPost::Location location) override;
    std::uint64_t modifierFlags(StateID state) const override;

    // Live taps.
    std::size_t tapCount() const;

private:
    std::vector<std::shared_ptr<X11EventTap>> liveTaps() const;
    void syncTaps() const;

    std::shared_ptr<SharedState> shared_;
    bool installed_ = false;
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<X11EventTap>> taps_;  // guarded by `mutex_`
};

}  // namespace platform::x11
