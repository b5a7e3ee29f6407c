#pragma once

// The Linux desktop's own services behind the system pills and dials, for whichever real
// desktop backs the screens (X11 or Wayland): the sound server (libpulse) as the audio port, the
// media players (MPRIS), the light controls (sysfs and logind, UPower), the appearance and do
// not disturb of the desktop's own settings, its overview, logind's lock and NetworkManager's
// Wi-Fi. `install` puts them in front of the ports installed before it: the audio and light
// ports are replaced, the event poster, the process runner and the window server's private calls
// keep the ones before for everything else. Nothing connects before it is first asked.

#include <memory>

#include "Platform/linux/LinuxNotice.h"

namespace platform::linux {

class LinuxSound;
class LinuxMedia;
class LinuxLogin;
class LinuxLights;
class LinuxDesktop;
class LinuxRadios;

class LinuxServices {
public:
    // `notice` is what a pill that cannot act says to the user; it is called on the main queue,
    // and the same line is not said again within `kRepeatSeconds`.
    static constexpr double kRepeatSeconds = 2;

    // Installs every service, for the life of the process. Main thread, once the desktop's own
    // backends are in place.
    static LinuxServices& install(Notice notice);

    LinuxSound& sound() { return *sound_; }
    LinuxMedia& media() { return *media_; }
    LinuxLogin& login() { return *login_; }
    LinuxLights& lights() { return *lights_; }
    LinuxDesktop& desktop() { return *desktop_; }
    LinuxRadios& radios() { return *radios_; }

    // What `install` makes, without installing it (tests install the parts they drive).
    explicit LinuxServices(Notice notice);
    ~LinuxServices();
    LinuxServices(const LinuxServices&) = delete;
    LinuxServices& operator=(const LinuxServices&) = delete;

    // The notice once it went through the main queue and the repeat filter.
    const Notice& notice() const { return notice_; }

private:
    Notice notice_;
    std::unique_ptr<LinuxSound> sound_;
    std::unique_ptr<LinuxMedia> media_;
    std::unique_ptr<LinuxLogin> login_;
    std::unique_ptr<LinuxLights> lights_;
    std::unique_ptr<LinuxDesktop> desktop_;
    std::unique_ptr<LinuxRadios> radios_;
};

}  // namespace platform::linux
