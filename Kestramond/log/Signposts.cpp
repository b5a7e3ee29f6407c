#include "Kestramond/log/Signposts.h"

#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct State {
    Signposts::Recorder recorder;
    std::optional<std::uint64_t> sessionID;
    std::uint64_t nextID = 1;
};

State& state() {
    static State* s = [] {
        auto* made = new State;  // leaked with the process, like the system's log handle
        platform::ResetHooks::add("Signposts", [made] { *made = State{}; });
        return made;
    }();
    return *s;
}

}  // namespace

void Signposts::setRecorder(Recorder recorder) {
    state().recorder = std::move(recorder);
}

bool Signposts::isEnabled() {
    return static_cast<bool>(state().recorder);
}

void Signposts::beginSession(std::string_view label) {
    State& s = state();
    if (!s.recorder) return;
    s.sessionID = s.nextID++;
    s.recorder(Event{Event::Kind::begin, *s.sessionID, std::string(kInterval), std::string(label)});
}

void Signposts::endSession() {
    State& s = state();
    if (!s.recorder || !s.sessionID) return;
    s.recorder(Event{Event::Kind::end, *s.sessionID, std::string(kInterval), {}});
    s.sessionID.reset();
}

std::optional<std::uint64_t> Signposts::sessionID() {
    return state().sessionID;
}

}  // namespace kestramond
