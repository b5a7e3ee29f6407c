/*
 * Carries events and decisions between the tap threads and the main thread. Taps queue what they
 * pass on or hear and record their verdicts, then call `onNotice_`; the main thread drains the
 * queues and settles passed keys, which calls `onSettled_`. Posts, verdicts and the stamps of own
 * input sit in fixed rings where a new entry overwrites the oldest. `onNotice_` runs with
 * `passedMutex_` held, so it must not call back into a method that locks it.
 */
#include "Platform/x11/X11Shared.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace platform::x11 {

namespace {

// Not owned: a thread must adopt null or another connection before this one is destroyed, or
// withConnection would use a dangling pointer.
thread_local Connection* sharedThreadConnection = nullptr;

}  // namespace

Connection* threadConnection() {
    return sharedThreadConnection;
}

void adoptConnection(Connection* connection) {
    sharedThreadConnection = connection;
}

std::vector<TapChord> SharedState::chords() const {
    std::lock_guard lock(mutex_);
    std::vector<TapChord> all;
    // Copied under the lock, so the caller can walk the chords while another thread replaces a
    // group.
    for (const auto& [group, chords] : chords_) all.insert(all.end(), chords.begin(), chords.end());
    return all;
}

void SharedState::setChords(int group, std::vector<TapChord> chords) {
    std::lock_guard lock(mutex_);
    chords_[group] = std::move(chords);
}

bool SharedState::firstRefusal(const std::string& text) {
    std::lock_guard lock(mutex_);
    // The insertion both tests and records, so two threads reporting the same text cannot both get
    // true.
    return refused_.insert(text).second;
}

void SharedState::notePost(std::uint8_t kind, std::uint8_t detail, std::int64_t userData,
                           double now) {
    std::lock_guard lock(postMutex_);
    Post& slot = posts_[nextPost_];
    // After 64 posts the slot may still hold one nobody took; it is uncounted first, so
    // `pendingPosts_` stays the number of slots in use.
    if (slot.at >= 0) pendingPosts_.fetch_sub(1);
    slot = {kind, detail, userData, now};
    nextPost_ = (nextPost_ + 1) % kPosts;
    pendingPosts_.fetch_add(1);
}

std::optional<std::int64_t> SharedState::takePost(std::uint8_t kind, std::uint8_t detail,
                                                  double now) {
    std::lock_guard lock(postMutex_);
    // Oldest first: the slots after the next one to write, round to it.
    for (std::size_t i = 0; i < kPosts; ++i) {
        Post& slot = posts_[(nextPost_ + i) % kPosts];
        if (slot.at < 0) continue;
        // Expired posts are freed in passing, whatever their kind. Left in place, one whose event
        // never came round could claim a later event of the user's.
        if (now - slot.at > kPostLifetime) {
            slot.at = -1;
            pendingPosts_.fetch_sub(1);
            continue;
        }
        if (slot.kind != kind || slot.detail != detail) continue;
        slot.at = -1;
        pendingPosts_.fetch_sub(1);
        return slot.userData;
    }
    return std::nullopt;
}

bool SharedState::keyPostPending(std::uint8_t detail, double now) {
    std::lock_guard lock(postMutex_);
    // Only looks: expired posts are ignored but stay counted until takePost frees them or notePost
    // overwrites them.
    return std::any_of(posts_.begin(), posts_.end(), [&](const Post& slot) {
        return slot.at >= 0 && now - slot.at <= kPostLifetime && slot.detail == detail &&
               (slot.kind == XCB_KEY_PRESS || slot.kind == XCB_KEY_RELEASE);
    });
}

void SharedState::noteUserTime(std::uint32_t serverMs) {
    // The later of the two, as the server's 32-bit clock wraps.
    std::uint32_t seen = userTime_.load();
    // The signed difference orders times across the wrap: 0x00000010 minus 0xFFFFFFF0 is 0x20,
    // positive, so the first is later. A failed exchange reloads `seen` and the test runs again.
    while ((seen == 0 || static_cast<std::int32_t>(serverMs - seen) > 0) &&
           !userTime_.compare_exchange_weak(seen, serverMs)) {
    }
}

void SharedState::setOnNotice(std::function<void()> onNotice) {
    // Taps call the old callback with this lock held, so none is still inside it once this
    // returns.
    std::lock_guard lock(passedMutex_);
    onNotice_ = std::move(onNotice);
    // Nobody left to settle the keys passed on.
    if (!onNotice_) passedKeys_.store(0);
}

void SharedState::noteVerdict(const InputStamp& stamp, bool swallowed) {
    {
        // The verdict is stored before the notice goes out, so whoever is woken finds it. This
        // lock is released first; the two are not nested.
        std::lock_guard lock(verdictMutex_);
        verdicts_[nextVerdict_] = {stamp, swallowed};
        nextVerdict_ = (nextVerdict_ + 1) % kVerdicts;
        // Moves only forward, so a verdict arriving late for an older stamp does not turn it back.
        if (!judgedAny_ || static_cast<std::int32_t>(stamp.time - lastJudged_) > 0)
            lastJudged_ = stamp.time;
        judgedAny_ = true;
    }
    std::lock_guard lock(passedMutex_);
    if (onNotice_) onNotice_();
}

SharedState::Verdict SharedState::verdict(const InputStamp& stamp) const {
    std::lock_guard lock(verdictMutex_);
    // The newest first: two clicks of one button within a millisecond carry one stamp, and the
    // window's is the later.
    for (std::size_t back = 1; back <= kVerdicts; ++back) {
        // With `nextVerdict_` at 0, `back` 1 gives slot 63, the last one written.
        const Judged& judged = verdicts_[(nextVerdict_ + kVerdicts - back) % kVerdicts];
        if (judged.stamp == stamp) return judged.swallowed ? Verdict::swallowed : Verdict::passed;
    }
    // The taps judge in the server's order: one judged later went by this one, which no tap
    // read (the server made it of no device event of theirs).
    if (judgedAny_ && static_cast<std::int32_t>(lastJudged_ - stamp.time) > 0) return Verdict::passed;
    return Verdict::unknown;
}

SharedState::ClickFate SharedState::clickFate(const InputStamp& stamp, double queuedAt,
                                              double now) const {
    // With no judge attached no verdict will come, so waiting would only delay the click.
    if (!judging()) return ClickFate::take;
    switch (verdict(stamp)) {
        case Verdict::swallowed:
            return ClickFate::drop;
        case Verdict::passed:
            return ClickFate::take;
        case Verdict::unknown:
            break;
    }
    // A click still unjudged after 0.2 s waits and the caller must ask again; from 0.5 s on it is
    // taken, so a slow tap delays a click but does not lose it.
    return now - queuedAt < kVerdictWait ? ClickFate::wait : ClickFate::take;
}

bool SharedState::claimsHearing(const void* tap) {
    const void* hearer = nullptr;
    // A failed exchange puts the present hearer in `hearer`, so the tap that already has the role
    // gets true again.
    return hearer_.compare_exchange_strong(hearer, tap) || hearer == tap;
}

void SharedState::releaseHearing(const void* tap) {
    const void* hearer = tap;
    // Does nothing unless `tap` has the role, so another tap's going does not take it away.
    hearer_.compare_exchange_strong(hearer, nullptr);
}

void SharedState::hear(const Event& event, const InputStamp& stamp) {
    std::lock_guard lock(passedMutex_);
    // Nobody took the oldest for long: they are dropped rather than kept without end.
    if (heard_.size() >= kHeard) heard_.erase(heard_.begin());
    heard_.emplace_back(event, stamp);
    if (onNotice_) onNotice_();
}

// Appends to `into`, and clears the queue under the same lock, so no event is lost or taken twice
// between the two.
void SharedState::takeHeard(std::vector<std::pair<Event, InputStamp>>& into) {
    std::lock_guard lock(passedMutex_);
    into.insert(into.end(), heard_.begin(), heard_.end());
    heard_.clear();
}

void SharedState::noteOwn(const InputStamp& stamp) {
    std::lock_guard lock(ownMutex_);
    own_[nextOwn_] = stamp;
    nextOwn_ = (nextOwn_ + 1) % kOwn;
}

bool SharedState::wasOwn(const InputStamp& stamp) const {
    std::lock_guard lock(ownMutex_);
    // Once 256 later stamps have been noted, a stamp is overwritten and this answers false for it.
    return std::find(own_.begin(), own_.end(), stamp) != own_.end();
}

void SharedState::passOn(const Event& event) {
    {
        std::lock_guard lock(passedMutex_);
        // Marks start at 1, leaving 0 for nothing passed on. A separate load and store are enough
        // because only this code writes the mark, under the lock.
        const std::uint64_t mark = letGo_.load() + 1;
        letGo_.store(mark);
        // Moves in a row count as the last of them (their deltas add up).
        if (!passed_.empty() && passed_.back().event.type == event.type &&
            (event.type == EventType::mouseMoved || event.type == EventType::leftMouseDragged ||
             event.type == EventType::rightMouseDragged ||
             event.type == EventType::otherMouseDragged)) {
            // Deltas of 3 and then 4 become one event of 7 with the newer event's other fields and
            // mark. Anything queued between two moves keeps them apart, so the order holds.
            Event joined = event;
            joined.deltaX += passed_.back().event.deltaX;
            joined.deltaY += passed_.back().event.deltaY;
            passed_.back() = {joined, mark};
        } else {
            passed_.push_back({event, mark});
        }
        // Counted only while the program's windows take what is passed on: they settle it.
        if (onNotice_ && (event.type == EventType::keyDown || event.type == EventType::keyUp ||
                          event.type == EventType::flagsChanged))
            passedKeys_.fetch_add(1);
        // Under the lock: the one told may be going away on the main thread.
        if (onNotice_) onNotice_();
    }
}

void SharedState::takePassed(std::vector<Passed>& into) {
    std::lock_guard lock(passedMutex_);
    into.insert(into.end(), passed_.begin(), passed_.end());
    passed_.clear();
}

void SharedState::settlePassedKey(const std::optional<Event>& handOn) {
    std::function<void()> told;
    {
        // The callback is copied under the lock and run after its release, so it can call
        // takeHandedOn, which locks the same mutex.
        std::lock_guard lock(passedMutex_);
        if (handOn) handedOn_.push_back(*handOn);
        int was = passedKeys_.load();
        // Stops at zero, since setOnNotice may have reset the count with keys still unsettled.
        // After a successful exchange `was` holds the count before it, so 1 means the last key.
        while (was > 0 && !passedKeys_.compare_exchange_weak(was, was - 1)) {
        }
        const bool last = was == 1;
        if (handOn || last) told = onSettled_;
    }
    if (told) told();
}

void SharedState::takeHandedOn(std::vector<Event>& into) {
    std::lock_guard lock(passedMutex_);
    into.insert(into.end(), handedOn_.begin(), handedOn_.end());
    handedOn_.clear();
}

void SharedState::setOnSettled(std::function<void()> onSettled) {
    std::lock_guard lock(passedMutex_);
    onSettled_ = std::move(onSettled);
}

void SharedState::serverGone() {
    // The exchange lets one caller through however many threads find the server gone. `onGone_` is
    // read without a lock, so it must be set before they can get here.
    if (gone_.exchange(true)) return;
    if (onGone_) onGone_();
}

}  // namespace platform::x11
