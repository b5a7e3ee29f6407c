/*
 * Answers name lookups from a table of registered names, falling back to the last dotted part of
 * the identifier. Lookups, registration and reset share one state behind a mutex, while prewarm()
 * leaves that state alone and only records its call.
 */
#include "Kestramond/actions/AppName.h"

#include "Kestramond/StandInCalls.h"

#include <map>
#include <mutex>

namespace kestramond {

namespace {

struct AppNameState {
    std::mutex lock;
    std::map<std::string, std::string> installed;
    std::vector<std::string> asked;
};

AppNameState& appNameState() {
    static AppNameState* s = new AppNameState;  // leaked: nothing runs during static destruction
    return *s;
}

// "com.example.Notes" reads as "Notes".
std::string nameFromIdentifier(const std::string& bundleId) {
    // An identifier without a dot is its own name. One ending in a dot, such as "com.example.",
    // leaves an empty last part and is returned whole.
    auto dot = bundleId.rfind('.');
    std::string last = dot == std::string::npos ? bundleId : bundleId.substr(dot + 1);
    return last.empty() ? bundleId : last;
}

}  // namespace

std::string AppName::display(const std::string& bundleId) {
    std::lock_guard guard(appNameState().lock);
    // Noted before the lookup, so misses and repeats are listed too, in call order.
    appNameState().asked.push_back(bundleId);
    auto it = appNameState().installed.find(bundleId);
    if (it != appNameState().installed.end()) return it->second;
    return nameFromIdentifier(bundleId);
}

void AppName::prewarm(const std::set<std::string>& bundleIds) {
    std::string call = "AppName.prewarm";
    // The set iterates in sorted order, so the same identifiers give the same text.
    for (const auto& id : bundleIds) call += " " + id;
    StandInCalls::record(call);
}

void AppName::registerInstalled(const std::string& bundleId, const std::string& name) {
    std::lock_guard guard(appNameState().lock);
    appNameState().installed[bundleId] = name;
}

std::vector<std::string> AppName::asked() {
    std::lock_guard guard(appNameState().lock);
    return appNameState().asked;
}

void AppName::reset() {
    std::lock_guard guard(appNameState().lock);
    appNameState().installed.clear();
    appNameState().asked.clear();
}

}  // namespace kestramond
