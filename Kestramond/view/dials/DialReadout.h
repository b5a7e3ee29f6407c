#pragma once

// What a dial shows in its middle and which level it reads: turn faces, an app's volume, the
// machine's volume, display or keyboard brightness, or just its icon. The dial panel, the corner
// dials and the ring's dial pills read it alike.

#include <optional>
#include <string>

namespace kestramond {

struct DialReadout {
    enum class Kind { faces, appVolume, volume, brightness, keyboardLight, icon };
    Kind kind = Kind::icon;
    std::string cw;                   // faces: the clockwise text
    std::string ccw;                  // faces: the counter-clockwise text
    std::optional<std::string> rest;  // faces: the resting mark
    std::string app;                  // appVolume: the bundle identifier

    static const DialReadout volume;
    static const DialReadout brightness;
    static const DialReadout keyboardLight;

    // From a dial's two targets, its app and its `dialTurnFace`.
    static DialReadout of(const std::string& cw, const std::string& ccw,
                          const std::optional<std::string>& app,
                          const std::optional<std::string>& face);
    // The level read now; none for faces and icons, or when the system has none. Any thread.
    std::optional<double> currentLevel() const;
    // The system levels from a cache at most 0.5 s old, refreshed off the main thread (one
    // refresh per level at a time); other readouts read at once. Main thread.
    std::optional<double> glanceLevel() const;
    bool isLevel() const;
    std::string name() const;
    bool operator==(const DialReadout&) const = default;
};

}  // namespace kestramond
