/*
 * Builds the Linux services and puts them in front of the ports already in place. The constructor
 * wires the parts together and hands several of them one shared notice, which drops quick repeats
 * and posts the rest to the main queue. `install` then hooks the parts in; the key and tool
 * handlers receive the event poster and process runner found at that moment as arguments, so these
 * must be read before they are replaced.
 */
#include "Platform/linux/LinuxServices.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>

#include "Platform/foundation/Process.h"
#include "Platform/input/EventPost.h"
#include "Platform/linux/LinuxAppearance.h"
#include "Platform/linux/LinuxDesktop.h"
#include "Platform/linux/LinuxKeys.h"
#include "Platform/linux/LinuxLights.h"
#include "Platform/linux/LinuxLogin.h"
#include "Platform/linux/LinuxMedia.h"
#include "Platform/linux/LinuxRadios.h"
#include "Platform/linux/LinuxSound.h"
#include "Platform/linux/LinuxTools.h"
#include "Platform/runtime/MainQueue.h"

namespace platform::linux {

namespace {

// The services `install` made, kept for the process where the leak check sees them.
std::atomic<LinuxServices*> linuxServicesKept{nullptr};

// The notice on the main queue, a line said again within the pause dropped (a dial turned on a
// missing control would say it at every notch).
Notice servicesNotice(Notice sink) {
    struct Said {
        std::mutex mutex;
        std::map<std::string, std::chrono::steady_clock::time_point> at;
    };
    // Copies of the returned notice share this one record, so the same line coming from two
    // services counts as a repeat.
    auto said = std::make_shared<Said>();
    return [sink = std::move(sink), said](const std::string& line) {
        const auto now = std::chrono::steady_clock::now();
        {
            std::lock_guard lock(said->mutex);
            auto last = said->at.find(line);
            if (last != said->at.end() &&
                now - last->second <
                    std::chrono::duration<double>(LinuxServices::kRepeatSeconds))
                return;
            // Stored just when the line passes, so the pause runs from the last one shown: said at
            // 0 s, 1.5 s and 2.5 s, it passes at 0 and 2.5.
            said->at[line] = now;
        }
        if (sink) MainQueue::async([sink, line] { sink(line); });
    };
}

}  // namespace

LinuxServices::LinuxServices(Notice notice)
    : notice_(servicesNotice(std::move(notice))),
      sound_(std::make_unique<LinuxSound>()),
      media_(std::make_unique<LinuxMedia>(notice_)),
      login_(std::make_unique<LinuxLogin>(notice_)),
      lights_(std::make_unique<LinuxLights>(*login_)),
      desktop_(std::make_unique<LinuxDesktop>(notice_)),
      radios_(std::make_unique<LinuxRadios>()) {}

LinuxServices::~LinuxServices() = default;

LinuxServices& LinuxServices::install(Notice notice) {
    auto* services = new LinuxServices(std::move(notice));
    linuxServicesKept.store(services);
    services->sound_->install();
    services->lights_->install();
    (new LinuxAppearance(*services->desktop_))->install();
    EventPost::install(new LinuxKeys(&EventPost::shared(), *services->sound_, *services->media_,
                                     *services->login_, services->notice_));
    Process::install(new LinuxTools(Process::shared(), *services->radios_, *services->desktop_));
    return *services;
}

}  // namespace platform::linux
