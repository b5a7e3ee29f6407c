#pragma once

// Reminds the user, beside the pointer, that a copied link or file, a launched app or a shortcut
// used for the fifth time in an app can be a pill. It polls the pasteboard once a second, watches
// app launches and hears from the usage counter; the rationing counters live in user defaults.
// Main thread.

#include <optional>
#include <string>

#include "KestramondCore/insights/SuggestionNudge.h"
#include "Platform/foundation/Date.h"
#include "Platform/runtime/Timer.h"

namespace kestramond {

class SuggestionNudger {
public:
    static constexpr const char* kEnabledKey = "suggestionReminders";
    static constexpr const char* kShownKey = "suggestionReminders.shown";
    static constexpr const char* kDayKey = "suggestionReminders.day";
    static constexpr const char* kCountKey = "suggestionReminders.countToday";
    static constexpr double kPollInterval = 1;

    // Created on first use: what is on the pasteboard then is never offered.
    static SuggestionNudger& shared();

    // Starts the pasteboard poll and the launch watch; a second call does nothing.
    void start();
    // "suggestionReminders": on when missing or not a Bool.
    static bool enabled();

    // The usage counter's report of a chord's fifth use in an app.
    void shortcutUsed(const std::string& bundleId, const std::string& chord);

private:
    SuggestionNudger() = default;
    void begin();
    void checkPasteboard();
    void appLaunched(long long pid);
    void offer(SuggestionNudge::Kind kind, const std::string& key, const std::string& name,
               bool alreadyAPill);

    bool begun_ = false;
    platform::Timer timer_;
    int lastChange_ = 0;
    platform::Date startedAt_;
    std::optional<double> lastShownAt_;
};

}  // namespace kestramond
