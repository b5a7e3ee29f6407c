/*
 * Turns begin, end and event calls into Event values and hands them directly to the installed
 * recorder. One shared state holds the recorder, the open interval's id and the id counter. The id
 * stored at the begin is sent again at the end, which lets a recorder pair the two.
 */
#include "Kestramond/log/Signposts.h"

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct SignpostState {
    Signposts::Recorder recorder;
    std::optional<std::uint64_t> sessionID;
    std::uint64_t nextID = 1;
};

SignpostState& signpostState() {
    static SignpostState* s = [] {
        auto* made = new SignpostState;  // leaked with the process, like the system's log handle
        // A reset also removes the recorder and starts the ids again at 1.
        platform::ResetHooks::add("Signposts", [made] { *made = SignpostState{}; });
        return made;
    }();
    return *s;
}

}  // namespace

void Signposts::setRecorder(Recorder recorder) {
    signpostState().recorder = std::move(recorder);
}

bool Signposts::isEnabled() {
    return static_cast<bool>(signpostState().recorder);
}

void Signposts::beginSession(std::string_view label) {
    SignpostState& s = signpostState();
    if (!s.recorder) return;
    s.sessionID = s.nextID++;
    s.recorder(Event{Event::Kind::begin, *s.sessionID, std::string(kInterval), std::string(label)});
}

void Signposts::endSession() {
    SignpostState& s = signpostState();
    if (!s.recorder || !s.sessionID) return;
    s.recorder(Event{Event::Kind::end, *s.sessionID, std::string(kInterval), {}});
    s.sessionID.reset();
}

void Signposts::event(std::string_view name, std::string_view message) {
    SignpostState& s = signpostState();
    if (!s.recorder) return;
    // Single events draw from the same counter as intervals, so the two never share an id between
    // resets.
    s.recorder(Event{Event::Kind::event, s.nextID++, std::string(name), std::string(message)});
}

std::optional<std::uint64_t> Signposts::sessionID() {
    return signpostState().sessionID;
}

}  // namespace kestramond
