#include "Kestramond/overlays/FiredToast.h"

#include "Kestramond/StandInCalls.h"

#include "Platform/runtime/Clock.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

struct ToastState {
    std::optional<std::string> capsuleText;
    double refusalUntil = 0;
    bool armHintUp = false;
    std::vector<FiredToast::Info> shown;
    std::vector<FiredToast::Presented> presented;
};

ToastState& toastState() {
    static ToastState* s = [] {
        auto* made = new ToastState;  // kept for the life of the process
        platform::ResetHooks::add("FiredToast", [made] { *made = ToastState{}; });
        return made;
    }();
    return *s;
}

}  // namespace

void FiredToast::prewarm() { StandInCalls::record("FiredToast.prewarm"); }

void FiredToast::showInfo(const std::string& text, double hold, bool atPointer) {
    ToastState& s = toastState();
    s.capsuleText = text;
    s.refusalUntil = platform::Clock::shared().uptime() + hold;
    s.shown.push_back(Info{text, hold, atPointer});
}

void FiredToast::present(const InfoCapsuleView& view, double hold, Placement placement) {
    toastState().presented.push_back(Presented{view, hold, placement});
}

std::vector<FiredToast::Presented> FiredToast::presented() {
    return toastState().presented;
}

void FiredToast::setCapsuleText(std::optional<std::string> text) {
    toastState().capsuleText = std::move(text);
}

void FiredToast::setRefusalUntil(double uptime) {
    toastState().refusalUntil = uptime;
}

std::optional<std::string> FiredToast::capsuleText() {
    return toastState().capsuleText;
}

double FiredToast::refusalUntil() {
    return toastState().refusalUntil;
}

bool FiredToast::armHintUp() {
    return toastState().armHintUp;
}

void FiredToast::setArmHintUp(bool up) {
    toastState().armHintUp = up;
}

void FiredToast::showArmHint(const std::string& text, bool atPointer) {
    toastState().armHintUp = true;
    StandInCalls::record("FiredToast.showArmHint " + text +
                         (atPointer ? " atPointer=true" : " atPointer=false"));
}

void FiredToast::hide() { StandInCalls::record("FiredToast.hide"); }

std::vector<FiredToast::Info> FiredToast::shownInfos() {
    return toastState().shown;
}

}  // namespace kestramond
