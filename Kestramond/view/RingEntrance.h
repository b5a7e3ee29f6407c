// How the ring's pills come out of the hub: 1 while the system asks for reduced motion, else the
// stored "kestramond.entranceMode" as it is (0 when absent), read once and cached until a new
// value is remembered.

#pragma once

namespace kestramond {

struct RingEntrance {
    static constexpr const char* kEntranceModeKey = "kestramond.entranceMode";
    static constexpr const char* kStaticEntranceNotification = "com.kestramond.staticEntrance";

    static int entranceMode();
    // Caches `mode` and stores it for later launches.
    static void remember(int mode);
};

}  // namespace kestramond
