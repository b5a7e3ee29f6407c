#pragma once

// What the X11 backend's threads share: the layout of the screens, the chords the taps hold and
// whether a ring holds everything, the modifier flags the tap last saw, the events this program
// posted (so the tap can tell them from the user's), the server time of the user's last press,
// the events a tap passed while it held everything (for the program's own windows), what the
// taps made of each click (for the windows the server also hands it), the input the taps let go
// to wherever the server sends it (for the global event monitors) and what reached the program's
// own windows, and a spare connection for threads that have none of their own. Every member is
// safe from any thread; no lock is held for longer than a copy.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Platform/input/Event.h"
#include "Platform/input/EventTaps.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Geometry.h"

namespace platform::x11 {

// The connection the calling thread made its own (the main thread's, the tap's); null elsewhere.
Connection* threadConnection();
// Makes `connection` the calling thread's; null: none.
void adoptConnection(Connection* connection);

// An input event as the server stamps it: its core kind (`XCB_KEY_PRESS` … `XCB_MOTION_NOTIFY`),
// its detail (the key or button; 0 for a motion) and its server time. The events the server
// makes of one device event (the raw one a tap reads, the core one a window gets) carry the same
// stamp.
struct InputStamp {
    std::uint8_t kind = 0;
    std::uint8_t detail = 0;
    std::uint32_t time = 0;
    bool operator==(const InputStamp&) const = default;
};

class SharedState {
public:
    explicit SharedState(std::string display) : display_(std::move(display)) {}

    const std::string& display() const { return display_; }

    Layout layout() const {
        std::lock_guard lock(mutex_);
        return layout_;
    }
    void setLayout(const Layout& layout) {
        std::lock_guard lock(mutex_);
        layout_ = layout;
    }

    // The chords of every group, in group order.
    std::vector<TapChord> chords() const;
    void setChords(int group, std::vector<TapChord> chords);
    bool exclusive() const { return exclusive_.load(); }
    void setExclusive(bool on) { exclusive_.store(on); }
    // True the first time `text` is reported as held by another program.
    bool firstRefusal(const std::string& text);

    // The modifier flags held, as the tap last saw them.
    std::atomic<std::uint64_t> flags{0};
    // A tap holds keyboard and pointer (an open ring), or the keyboard alone a moment after the
    // ring's close (`kHandOnWait`).
    std::atomic<bool> grabbing{false};

    // A fake input of core type `kind` (key, button or motion) with `detail` that this program
    // sent, carrying `userData`; the tap takes it back when the event comes round.
    void notePost(std::uint8_t kind, std::uint8_t detail, std::int64_t userData, double now);
    std::optional<std::int64_t> takePost(std::uint8_t kind, std::uint8_t detail, double now);
    bool postsPending() const { return pendingPosts_.load() > 0; }
    // Whether a key event of `detail` this program sent has not come round to the tap yet.
    bool keyPostPending(std::uint8_t detail, double now);

    // The server time (milliseconds) of the user's last press of a key or a button, wherever it
    // went: what a window the program shows in answer is stamped with, so that the window
    // manager knows it for the user's. 0 before the first.
    void noteUserTime(std::uint32_t serverMs);
    std::uint32_t userTime() const { return userTime_.load(); }

    // A tap that held keyboard and pointer (an open ring) let `event` go: the server handed it
    // to nobody, and the program's own windows take it in its place. The main thread takes them
    // in order; `onNotice` is told, on the tap's thread, when one waits. Each carries a mark,
    // larger than every one before it.
    void passOn(const Event& event);
    struct Passed {
        Event event;
        std::uint64_t mark = 0;
    };
    // The mark of the last event passed on (`EventTaps::letGoMark`).
    std::uint64_t letGoMark() const { return letGo_.load(); }
    // Main thread: the event the main thread answers (`EventTaps::beginAnswering`), of those
    // passed on or handled by a tap's callback.
    void beginAnswering(std::uint64_t mark) { answering_.push_back(mark); }
    void endAnswering() {
        if (!answering_.empty()) answering_.pop_back();
    }
    // Main thread, at the ring's close: what was passed on up to the event being answered, or
    // up to now while none is, is the ring's however late it is settled.
    void ringClosing() { ringsUpTo_ = answering_.empty() ? letGo_.load() : answering_.back(); }
    bool ringsOwn(std::uint64_t mark) const { return mark <= ringsUpTo_; }
    // The user data of a key handed on to where it would have gone: one the taps let go while
    // they held the keyboard, after the ring had closed, which none of the program's windows
    // took. The taps judged it when it was typed: they let it through without judging it again.
    static constexpr std::int64_t kHandedOn = 0x4B48414E;
    // Keys passed on that the main thread has not settled yet (taken by a window of the
    // program's, or to be handed on). A tap keeps the keyboard after the ring's close until none
    // is left, at most `kHandOnWait` seconds, so that the keys it hands on, which it posts right
    // after its release, reach the program in focus before any typed after the release.
    static constexpr double kHandOnWait = 0.5;
    bool passedKeysWaiting() const { return passedKeys_.load() > 0; }
    // Main thread: one passed key is settled; `handOn`, when none of the program's windows took
    // it once the ring had closed, is the key the taps post again for the program in focus.
    void settlePassedKey(const std::optional<Event>& handOn);
    void takeHandedOn(std::vector<Event>& into);
    // Told, on the main thread, when a key is to be handed on or the last passed key is settled.
    void setOnSettled(std::function<void()> onSettled);
    void takePassed(std::vector<Passed>& into);
    // Told, on a tap's thread, when passed or heard events or a click's verdict wait for the
    // main thread.
    void setOnNotice(std::function<void()> onNotice);

    // The taps that may swallow the user's clicks read every press and release of a button
    // (`judging` while one is attached) and tell what their callback made of it: the server
    // hands a click to the program's window under the pointer whatever a tap decides, and the
    // window takes it only once a tap let it go, as where a tap sits before every window.
    enum class Verdict { passed, swallowed, unknown };
    void addJudge(int change) { judges_.fetch_add(change); }
    bool judging() const { return judges_.load() > 0; }
    void noteVerdict(const InputStamp& stamp, bool swallowed);
    // Unknown while no tap judged it yet: an event older than the last one judged was passed.
    Verdict verdict(const InputStamp& stamp) const;
    // What a window of the program's does with a click the server handed it at `queuedAt`
    // (uptime): takes it (no tap swallowed it), drops it, or waits for the verdict, at most
    // `kVerdictWait` seconds.
    static constexpr double kVerdictWait = 0.5;
    enum class ClickFate { take, drop, wait };
    ClickFate clickFate(const InputStamp& stamp, double queuedAt, double now) const;

    // The event types the global event monitors watch (`EventMonitor::globalMask`): only those
    // are heard. 0: none.
    std::atomic<EventMask> heardMask{0};
    // Whether `tap` is the one tap that hears for them: the first to ask while none does (each
    // tap reads every event: two would tell each twice). `releaseHearing` when it goes.
    bool claimsHearing(const void* tap);
    void releaseHearing(const void* tap);
    // A tap let `event` go while holding no grab of its: the server sent it where it goes, to
    // another program unless to one of the program's own windows (`noteOwn`). The main thread
    // takes them in order.
    void hear(const Event& event, const InputStamp& stamp);
    void takeHeard(std::vector<std::pair<Event, InputStamp>>& into);
    // Input the server handed one of the program's own windows, and whether it did (of the
    // recent ones).
    void noteOwn(const InputStamp& stamp);
    bool wasOwn(const InputStamp& stamp) const;

    // Runs `body` with the calling thread's connection, or with the spare one under its lock; not
    // at all when neither can be had.
    template <class Body>
    void withConnection(Body&& body) {
        if (Connection* here = threadConnection()) {
            body(*here);
            return;
        }
        std::lock_guard lock(spareMutex_);
        if (!spare_) {
            std::string error;
            spare_ = Connection::open(display_, error);
        }
        if (spare_ && !spare_->broken()) body(*spare_);
    }

    // Called once, from whichever thread first finds the server gone.
    void setOnServerGone(std::function<void()> onGone) { onGone_ = std::move(onGone); }
    void serverGone();

private:
    struct Post {
        std::uint8_t kind = 0;
        std::uint8_t detail = 0;
        std::int64_t userData = 0;
        double at = -1;
    };
    static constexpr std::size_t kPosts = 64;
    static constexpr double kPostLifetime = 2;

    const std::string display_;
    mutable std::mutex mutex_;
    Layout layout_;
    std::map<int, std::vector<TapChord>> chords_;
    std::set<std::string> refused_;
    std::atomic<bool> exclusive_{false};
    std::mutex postMutex_;
    std::array<Post, kPosts> posts_{};
    std::size_t nextPost_ = 0;
    std::atomic<int> pendingPosts_{0};
    std::atomic<std::uint32_t> userTime_{0};
    static constexpr std::size_t kVerdicts = 64;
    static constexpr std::size_t kHeard = 256;
    static constexpr std::size_t kOwn = 256;
    std::mutex passedMutex_;
    std::vector<Passed> passed_;          // guarded by `passedMutex_`
    std::atomic<std::uint64_t> letGo_{0};  // written under `passedMutex_`
    std::vector<std::uint64_t> answering_;  // main thread
    std::uint64_t ringsUpTo_ = 0;           // main thread
    std::vector<std::pair<Event, InputStamp>> heard_;  // guarded by `passedMutex_`
    std::function<void()> onNotice_;      // guarded by `passedMutex_`
    std::vector<Event> handedOn_;         // guarded by `passedMutex_`
    std::function<void()> onSettled_;     // guarded by `passedMutex_`
    std::atomic<int> passedKeys_{0};
    std::atomic<int> judges_{0};
    std::atomic<const void*> hearer_{nullptr};
    mutable std::mutex verdictMutex_;
    struct Judged {
        InputStamp stamp;
        bool swallowed = false;
    };
    std::array<Judged, kVerdicts> verdicts_{};  // guarded by `verdictMutex_`
    std::size_t nextVerdict_ = 0;               // guarded by `verdictMutex_`
    std::uint32_t lastJudged_ = 0;              // guarded by `verdictMutex_`
    bool judgedAny_ = false;                    // guarded by `verdictMutex_`
    mutable std::mutex ownMutex_;
    std::array<InputStamp, kOwn> own_{};  // guarded by `ownMutex_`
    std::size_t nextOwn_ = 0;             // guarded by `ownMutex_`
    std::mutex spareMutex_;
    std::unique_ptr<Connection> spare_;
    std::function<void()> onGone_;
    std::atomic<bool> gone_{false};
};

}  // namespace platform::x11
