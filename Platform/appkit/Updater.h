#pragma once

// The update framework's standard updater controller: it starts an updater that checks the
// application's update feed on its own (when automatic checks are on, every check interval),
// downloads updates when allowed, and runs a check the user asked for, showing its own progress
// and result windows. The framework is a port: on the simulated desktop, `sim::SimUpdateFramework`,
// which keeps the settings, journals the checks and never downloads. Main thread only.

#include <memory>
#include <optional>

#include "Platform/foundation/Date.h"

namespace platform {

// An updater and its settings. This base keeps the settings and checks nothing; a framework's
// updater does the checks.
class Updater {
public:
    virtual ~Updater() = default;

    void start() { started_ = true; }
    bool isStarted() const { return started_; }
    bool automaticallyChecksForUpdates() const { return checks_; }
    void setAutomaticallyChecksForUpdates(bool on) { checks_ = on; }
    bool automaticallyDownloadsUpdates() const { return downloads_; }
    void setAutomaticallyDownloadsUpdates(bool on) { downloads_ = on; }
    // Seconds between automatic checks.
    double updateCheckInterval() const { return interval_; }
    void setUpdateCheckInterval(double seconds) { interval_ = seconds; }
    // A check the user asked for, now.
    virtual void checkForUpdates() {}
    // When the last check ran; none before the first.
    std::optional<Date> lastUpdateCheckDate() const { return lastCheck_; }

protected:
    void noteCheck(Date when) { lastCheck_ = when; }

private:
    std::optional<Date> lastCheck_;
    bool started_ = false;
    bool checks_ = false;
    bool downloads_ = false;
    double interval_ = 86400;
};

class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;
    virtual std::unique_ptr<Updater> makeUpdater() = 0;

    static UpdateFramework* installed();
    static void install(UpdateFramework* framework);
};

class UpdaterController {
public:
    // The controller of the installed framework's updater (the plain one, which checks nothing,
    // when no framework is installed); `startingUpdater` starts it at once.
    explicit UpdaterController(bool startingUpdater);

    Updater& updater() { return *updater_; }
    const Updater& updater() const { return *updater_; }
    void startUpdater() { updater_->start(); }
    // The user's check, with no sender.
    void checkForUpdates() { updater_->checkForUpdates(); }

private:
    std::unique_ptr<Updater> updater_;
};

}  // namespace platform
