#pragma once

// Stand-in for the dial panel until the dials are built: what a dial shows in the middle of its
// face (its readout) with the level it reads, and the panel's frame the event tap asks about.
// System levels come from `systemLevels`, which tests set; each read is recorded.

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/actions/AppVolume.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct DialController {
    // What a dial shows in its middle and which level it reads.
    struct Readout {
        enum class Kind { faces, appVolume, volume, brightness, keyboardLight, icon };
        Kind kind = Kind::icon;
        std::string cw;                   // faces: the clockwise text
        std::string ccw;                  // faces: the counter-clockwise text
        std::optional<std::string> rest;  // faces: the resting mark
        std::string app;                  // appVolume: the bundle identifier

        static const Readout volume;
        static const Readout brightness;
        static const Readout keyboardLight;

        // From a dial's two targets, its app and its turn face.
        static Readout of(const std::string& cw, const std::string& ccw,
                          const std::optional<std::string>& app,
                          const std::optional<std::string>& face) {
            if (face == "direction") return {Kind::faces, "\u21bb", "\u21ba", std::nullopt, {}};
            const auto starts = [](const std::string& s, const char* p) {
                return s.rfind(p, 0) == 0;
            };
            const auto has = [&](const char* p) {
                return cw.find(p) != std::string::npos || ccw.find(p) != std::string::npos;
            };
            if (starts(cw, "app:volume") || starts(ccw, "app:volume")) {
                if (app && !app->empty()) return {Kind::appVolume, {}, {}, std::nullopt, *app};
                return {};
            }
            if (has("sys:volume")) return volume;
            if (has("sys:brightness")) return brightness;
            if (has("sys:keyboardLight")) return keyboardLight;
            // The real one turns each target into its face glyph; the texts stand for them here.
            if (!cw.empty() && !ccw.empty()) return {Kind::faces, cw, ccw, std::nullopt, {}};
            return {};
        }

        // The level behind the readout, read now; none for faces and icons, or when unknown.
        std::optional<double> currentLevel() const {
            StandInCalls::record("DialController.currentLevel " + name());
            switch (kind) {
                case Kind::appVolume: {
                    const auto& levels = AppVolume::shared().levels();
                    auto at = levels.find(app);
                    return at == levels.end() ? 1.0 : at->second;
                }
                case Kind::volume:
                case Kind::brightness:
                case Kind::keyboardLight: {
                    auto at = systemLevels().find(name());
                    if (at == systemLevels().end()) return std::nullopt;
                    return at->second;
                }
                default:
                    return std::nullopt;
            }
        }
        // The last known level (which starts the readout's background refresh in the real one).
        std::optional<double> glanceLevel() const {
            StandInCalls::record("DialController.glanceLevel " + name());
            if (kind == Kind::volume || kind == Kind::brightness || kind == Kind::keyboardLight) {
                auto at = systemLevels().find(name());
                if (at == systemLevels().end()) return std::nullopt;
                return at->second;
            }
            return currentLevel();
        }
        std::string name() const {
            static constexpr const char* names[] = {"faces",      "appVolume",     "volume",
                                                    "brightness", "keyboardLight", "icon"};
            return names[static_cast<int>(kind)];
        }
        bool operator==(const Readout&) const = default;
    };

    static std::optional<double> glanceLevel(const Readout& readout) {
        return readout.glanceLevel();
    }
    // The system levels the readouts find, by readout name ("volume"...); set by tests.
    static std::map<std::string, double>& systemLevels() {
        static auto& levels = *[] {
            auto* made = new std::map<std::string, double>;
            platform::ResetHooks::add("DialController.systemLevels", [made] { made->clear(); });
            return made;
        }();
        return levels;
    }

    // The open dial face's frame in screen coordinates, empty when none is open; the tap reads
    // it from its thread.
    static platform::Rect faceFrameForTap() {
        std::lock_guard lock(tapFrame().mutex);
        return tapFrame().frame;
    }
    static void setFaceFrameForTap(platform::Rect frame) {
        std::lock_guard lock(tapFrame().mutex);
        tapFrame().frame = frame;
    }
    // Whether the dial keys reach the dial from a point (screen coordinates): here, the face
    // grown by its own size on every side.
    static bool swipeReaches(platform::Point point) {
        platform::Rect face = faceFrameForTap();
        if (face.isEmpty()) return false;
        return face.insetBy(-face.size.width, -face.size.height).contains(point);
    }
    static DialController& shared() {
        static DialController& instance = *new DialController;
        return instance;
    }
    void close() { StandInCalls::record("DialController.close"); }
    // Dragging the dial panel by its face (main thread): the press, each move, the release.
    void beginDrag(platform::Point at) {
        StandInCalls::record("DialController.beginDrag " + std::to_string(int(at.x)) + "," +
                             std::to_string(int(at.y)));
    }
    void dragTo(platform::Point to) {
        StandInCalls::record("DialController.dragTo " + std::to_string(int(to.x)) + "," +
                             std::to_string(int(to.y)));
    }
    void dragEnded(bool clicked) {
        StandInCalls::record(std::string("DialController.dragEnded clicked=") +
                             (clicked ? "1" : "0"));
    }
    void keyTurn(int steps) {
        StandInCalls::record("DialController.keyTurn " + std::to_string(steps));
    }

private:
    struct TapFrame {
        std::mutex mutex;
        platform::Rect frame;
    };
    static TapFrame& tapFrame() {
        static TapFrame& shared = *[] {
            auto* made = new TapFrame;
            platform::ResetHooks::add("DialController.faceFrameForTap", [made] {
                std::lock_guard lock(made->mutex);
                made->frame = {};
            });
            return made;
        }();
        return shared;
    }
};

inline const DialController::Readout DialController::Readout::volume{
    DialController::Readout::Kind::volume, {}, {}, std::nullopt, {}};
inline const DialController::Readout DialController::Readout::brightness{
    DialController::Readout::Kind::brightness, {}, {}, std::nullopt, {}};
inline const DialController::Readout DialController::Readout::keyboardLight{
    DialController::Readout::Kind::keyboardLight, {}, {}, std::nullopt, {}};

}  // namespace kestramond
