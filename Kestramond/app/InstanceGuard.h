#pragma once

// One instance per user session and home. At entry the program asks every other running copy
// with its bundle identifier to quit (real copies through their instance channel); once launched,
// a sweep every 20 seconds sends SIGTERM to an older process of this user, session and home whose
// executable bears the program's name, and a watch on app launches asks a newly launched copy to
// quit. Older means started earlier, or at the same moment with a lower pid: the newest copy is
// the one that stays, and none of the three asks a newer copy (where both starts are known). None of the three ever touches this process, a process of another user, or a copy in
// another home or session (a test's, a benchmark's).

#include <string>
#include <vector>

#include "Kestramond/log/LaunchDate.h"
#include "Platform/foundation/Date.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

struct InstanceGuard {
    static constexpr double kSweepInterval = 20;

    // The main bundle's identifier, or "com.kestramond.app" for a bundle without one.
    static std::string ownBundleIdentifier();

    // "[GUARD] launch pid=… ppid=… path=… args=…", the arguments after the program path.
    static void logLaunch(const std::vector<std::string>& arguments);
    // Sends the polite quit request to every other running application with this program's
    // bundle identifier; does not wait for them to end.
    static void tellOlderInstancesToQuit();
    // SIGTERM to every older process of this user, session and home whose executable is named as
    // this program, each checked again just before the signal.
    static void sweepIntruders();
    // The launch watch: a newly launched copy of this program is asked to quit.
    static void checkLaunchedApplication(const platform::Notification& notification);
};

}  // namespace kestramond
