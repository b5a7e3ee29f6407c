#pragma once

// Stand-in for the dial readouts until the dials are built: reading a glance level records the
// read (which starts the readout's background refresh in the real one) and answers the last known
// level, none yet.

#include <mutex>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/geometry/Rect.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

struct DialController {
    enum class Readout { volume, brightness, keyboardLight };

    static double glanceLevel(Readout readout) {
        static constexpr const char* names[] = {"volume", "brightness", "keyboardLight"};
        StandInCalls::record(std::string("DialController.glanceLevel ") +
                             names[static_cast<int>(readout)]);
        return 0;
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

}  // namespace kestramond
