#include "Kestramond/overlays/FiredToast.h"

#include "Kestramond/StandInCalls.h"

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct State {
    std::optional<std::string> capsuleText;
    double refusalUntil = 0;
    std::vector<FiredToast::Info> shown;
    std::vector<FiredToast::Presented> presented;
};

State& state() {
    static State* s = [] {
        auto* made = new State;  // kept for the life of the process
        platform::ResetHooks::add("FiredToast", [made] { *made = State{}; });
        return made;
    }();
    return *s;
}

}  // namespace

void FiredToast::prewarm() { StandInCalls::record("FiredToast.prewarm"); }

void FiredToast::showInfo(const std::string& text, double hold, bool atPointer) {
    State& s = state();
    s.capsuleText = text;
    s.refusalUntil = platform::Clock::shared().uptime() + hold;
    s.shown.push_back(Info{text, hold, atPointer});
}

void FiredToast::present(const InfoCapsuleView& view, double hold, Placement placement) {
    state().presented.push_back(Presented{view, hold, placement});
}

std::vector<FiredToast::Presented> FiredToast::presented() {
    return state().presented;
}

void FiredToast::setCapsuleText(std::optional<std::string> text) {
    state().capsuleText = std::move(text);
}

void FiredToast::setRefusalUntil(double uptime) {
    state().refusalUntil = uptime;
}

std::optional<std::string> FiredToast::capsuleText() {
    return state().capsuleText;
}

double FiredToast::refusalUntil() {
    return state().refusalUntil;
}

std::vector<FiredToast::Info> FiredToast::shownInfos() {
    return state().shown;
}

}  // namespace kestramond
