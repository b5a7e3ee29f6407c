#pragma once

// The radios on the system bus: Wi-Fi through NetworkManager (its wireless devices and the
// `WirelessEnabled` switch) and Bluetooth through BlueZ (the first adapter's `Powered`). Each
// call waits for the bus at most its deadline and says why it failed in `why` ("NetworkManager
// is not running", …). Any thread but the main one.

#include <optional>
#include <string>

#include "Platform/linux/LinuxBus.h"

namespace platform::linux {

class LinuxRadios {
public:
    static constexpr double kSeconds = Bus::kCallSeconds * 2 + 0.5;

    // The interface name of NetworkManager's first Wi-Fi device; none without one (`why` empty)
    // or without NetworkManager.
    std::optional<std::string> wifiDevice(std::string& why);
    std::optional<bool> wifiEnabled(std::string& why);
    bool setWifiEnabled(bool on, std::string& why);

    std::optional<bool> bluetoothPowered(std::string& why);
    bool setBluetoothPowered(bool on, std::string& why);

private:
    Bus bus_{Bus::Kind::system};
};

}  // namespace platform::linux
