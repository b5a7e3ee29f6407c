#pragma once

// Per-app volume: a level per app (by bundle identifier) stored across launches under
// "appVolumeLevels", and one `AppTap` for every running app turned below full, kept in step as
// apps launch and quit, as their audio processes come and go and as the default output device
// changes. It also tells whether an app has audio at all, for the app volume dials, and which
// apps are sounding. Instance state lives on the main thread; the census operations may run on
// any thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Kestramond/actions/AppTap.h"
#include "KestramondCore/model/AppProcessFamily.h"
#include "Platform/audio/AudioHardware.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class AppVolume : public platform::ui::ObservableObject,
                  public std::enable_shared_from_this<AppVolume> {
public:
    using ObjectID = platform::AudioObjectID;

    // A level at or above this is full volume: the app gets no tap.
    static constexpr double kFull = 0.995;
    static constexpr const char* kLevelsKey = "appVolumeLevels";
    // The wait after an app launches before its audio processes are looked for.
    static constexpr double kLaunchSettle = 0.5;

    // One audio process of the system.
    struct Proc {
        ObjectID id = 0;
        AppProcessFamily::Candidate who;
        bool operator==(const Proc&) const = default;
    };
    // One app asked about by `playing`: its bundle identifier and its running processes.
    struct AppPids {
        std::string bid;
        std::set<std::int32_t> pids;
    };
    struct TurnedDown {
        std::string bid;
        double level = 1;
        bool operator==(const TurnedDown&) const = default;
    };

    static AppVolume& shared();
    // A service as the shared one starts: the stored levels, no taps, nothing observed (a
    // relaunch, for tests).
    static std::shared_ptr<AppVolume> make();

    // Bundle identifier to level (0 to 1); an app without an entry is at full volume.
    platform::ui::Published<std::map<std::string, double>> levels{this};

    // Observes launches, quits, the audio process list and the default output device (once),
    // and builds the taps of the stored levels.
    void restore();
    // The apps below full, by their names.
    std::vector<TurnedDown> turnedDown() const;
    // Back to full volume: the entry goes.
    void reset(const std::string& bid);
    // Stores the level (clamped to 0 to 1); true when it is in effect (full, or the app has a
    // tap now).
    bool set(double level, const std::string& bid);
    // The level (1 without an entry) plus `by`; refused for this program itself.
    bool nudge(const std::string& bid, double by);
    // An app volume dial closed: a level turned back to full leaves no entry.
    void settle(const std::string& bid);
    // Whether the app has audio; may read the audio system at once.
    bool hasAudio(const std::string& bid);
    // The best answer without waiting when one was ever had (it is read again in the
    // background); else `hasAudio`.
    bool hasAudioForDrawing(const std::string& bid);

    // The live tap of an app, or null.
    const AppTap* tap(const std::string& bid) const;

    // ---- The census: no state, nothing cached; any thread ----
    static std::vector<Proc> audioProcesses();
    // Parent first, at most six, stopping below pid 2.
    static std::vector<std::int32_t> ancestors(std::int32_t pid);
    // Whether a running instance of the app, or a process of its family, has an audio process
    // object (opened audio at all, not necessarily sounding).
    static bool appHasAudio(const std::string& bid);
    // The apps (in the argument's order) whose family is producing output now.
    static std::vector<std::string> playing(const std::vector<AppPids>& among);

private:
    AppVolume();
    void resetState();
    void persist();
    void sync(bool rebuildAll);
    static float gainOf(double level);
    // The default output device's curve: (decibels at the scalar, decibels at full), or none.
    static std::optional<std::pair<float, float>> deviceDecibels(float scalar);

    std::map<std::string, std::unique_ptr<AppTap>> taps_;
    bool listening_ = false;
    std::set<std::string> reportedEmpty_;
    std::map<std::string, std::set<ObjectID>> refused_;
    std::map<std::string, bool> audioCache_;
    std::map<std::string, bool> lastKnownAudio_;
    std::set<std::string> audioRereads_;
};

}  // namespace kestramond
