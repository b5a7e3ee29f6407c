#include "Kestramond/session/OnboardingPractice.h"

#include <array>

#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

bool& practiceLessonFlag() {
    static bool* flag = [] {
        auto* made = new bool(false);  // kept for the life of the process
        platform::ResetHooks::add("OnboardingPractice", [made] { *made = false; });
        return made;
    }();
    return *flag;
}

SliceConfig practicePill(const std::string& label, const std::string& icon) {
    SliceConfig pill;
    pill.id = platform::Uuid::random();
    pill.label = label;
    pill.icon = icon;
    pill.hotkey = "";
    pill.actionType = "hotkey";
    pill.isFabricated = true;
    pill.isPractice = true;
    return pill;
}

bool practiceWindowLive() {
    return OnboardingPractice::windowLive();
}

}  // namespace

bool OnboardingPractice::onLessonPage() { return practiceLessonFlag(); }

void OnboardingPractice::setOnLessonPage(bool on) { practiceLessonFlag() = on; }

bool OnboardingPractice::isLive() { return onLessonPage() && practiceWindowLive(); }

RingSession::ComposedRing OnboardingPractice::ring() {
    static const platform::Uuid layerID =
        *platform::Uuid::parse("0B0A2D1E-7E57-4E57-A000-0000000F1A55");
    static const platform::Uuid layer2ID =
        *platform::Uuid::parse("0B0A2D1E-7E57-4E57-A000-0000000F1A56");
    static constexpr std::array<const char*, 8> icons = {
        "star.fill", "heart.fill", "bolt.fill",    "leaf.fill",
        "moon.fill", "sun.max.fill", "cloud.fill", "flame.fill"};
    static constexpr std::array<const char*, 8> icons2 = {
        "circle.fill",  "square.fill", "triangle.fill", "diamond.fill",
        "hexagon.fill", "seal.fill",   "shield.fill",   "capsule.fill"};

    RingSession::Layer first;
    first.id = layerID;
    first.name = "Practice";
    first.key = "1";
    for (const char* icon : icons) {
        SliceConfig pill = practicePill("Try me", icon);
        pill.altActionBox = std::vector<SliceConfig>{practicePill("Try me too", "sparkles")};
        first.slices.push_back(std::move(pill));
    }
    // The second seat is the folder (its "heart.fill" pill never shows).
    SliceConfig folder = practicePill("A folder", "folder.fill");
    folder.actionType = "submenu";
    folder.children = std::vector<SliceConfig>{practicePill("Inside", "1.circle.fill"),
                                               practicePill("Inside", "2.circle.fill"),
                                               practicePill("Inside", "3.circle.fill")};
    first.slices[1] = std::move(folder);

    RingSession::Layer second;
    second.id = layer2ID;
    second.name = "Deeper";
    second.key = "2";
    for (const char* icon : icons2) second.slices.push_back(practicePill("Layer 2", icon));

    RingSession::ComposedRing ring;
    ring.layers = {std::move(first), std::move(second)};
    ring.menu.kind = RingKind::universal;
    ring.menu.startLayerID = layerID;
    return ring;
}

void OnboardingPractice::signal(const std::string& name) {
    if (!onLessonPage() || !practiceWindowLive()) return;
    DebugLog::write("[DISCOVER] signal: " + name);
    platform::NotificationCenter::default_().post(kestramondDiscoverSignal, {{"signal", name}});
}

}  // namespace kestramond
