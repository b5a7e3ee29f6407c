#pragma once

// Stand-in for the folder strips until they are built: no strip is opened by the ring, so the
// session written at quit is the empty list (under "stripSession", as the strips store it);
// restores, display changes and the warm-up are recorded. The strips tests put up are kept in
// `visible`, whose content `replaceContent` changes.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/strips/DirectoryStrip.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace platform::ui {
class NativeView;
}

namespace kestramond {

class FolderStripController {
public:
    static constexpr const char* kSessionKey = "stripSession";

    // The phases of a press on a strip's capsule.
    enum class PressPhase { began, moved, ended };

    // What a visible strip shows: a folder's pills, or a directory's files.
    struct Shown {
        SliceConfig folder;
        std::optional<std::vector<DirectoryStrip::Entry>> entries;
    };

    static FolderStripController& shared() {
        static FolderStripController& instance = *[] {
            auto* made = new FolderStripController;
            platform::ResetHooks::add("FolderStripController", [made] {
                made->visible.clear();
                made->pendingTear.reset();
                made->ghostRiding = false;
            });
            return made;
        }();
        return instance;
    }

    // A visible strip of that folder's id takes the new content when it differs from what it
    // shows; whether it changed.
    bool replaceContent(const SliceConfig& folder,
                        const std::optional<std::vector<DirectoryStrip::Entry>>& entries) {
        auto at = visible.find(folder.id);
        if (at == visible.end()) return false;
        if (at->second.folder == folder && at->second.entries == entries) return false;
        at->second = Shown{folder, entries};
        return true;
    }

    void restoreSession() { StandInCalls::record("FolderStripController.restoreSession"); }
    void screensChanged() { StandInCalls::record("FolderStripController.screensChanged"); }
    void prewarm() { StandInCalls::record("FolderStripController.prewarm"); }
    // Rebuilds the open strips from the live configuration; none is ever open here.
    void refresh() { StandInCalls::record("FolderStripController.refresh"); }
    // Whether a visible strip has the pointer inside it; the event tap asks from its thread.
    bool pointerInsideAStrip() const { return false; }
    // Some visible strip has the pointer inside it (any thread); never here.
    static bool anyStripFocused() { return false; }
    // The tear-off of a strip: follow, finish, cancel (main thread).
    void tearMoved(platform::Point to) {
        StandInCalls::record("FolderStripController.tearMoved " + std::to_string(int(to.x)) + "," +
                             std::to_string(int(to.y)));
    }
    // The pointer moved (screen point, y up); no strip is open to follow it.
    void pointerMoved(platform::Point to) {
        StandInCalls::record("FolderStripController.pointerMoved " + std::to_string(int(to.x)) +
                             "," + std::to_string(int(to.y)));
    }
    // The timing run's flip of a visible strip to its alternative layer (forward) and back: the
    // view it animates on, none while no strip is open (never here).
    platform::ui::NativeView* perfFlip(bool) { return nullptr; }
    bool perfFlipMoving() const { return false; }
    void tearEnded() { StandInCalls::record("FolderStripController.tearEnded"); }
    void tearCancelled() { StandInCalls::record("FolderStripController.tearCancelled"); }
    // A folder torn off the ring becomes a strip at `at`; recorded.
    void show(const SliceConfig& folder, platform::Point at, const std::optional<std::string>& app,
              const std::string& lane, platform::Point from, bool restored, bool inHand) {
        StandInCalls::record("FolderStripController.show " + folder.label + " at " +
                             std::to_string(long(at.x)) + "," + std::to_string(long(at.y)) +
                             " app=" + app.value_or("nil") + " lane=" + lane + " from " +
                             std::to_string(long(from.x)) + "," + std::to_string(long(from.y)) +
                             (restored ? " restored" : "") + (inHand ? " inHand" : ""));
    }
    // Whether that folder's strip is open and visible.
    bool isShowing(const platform::Uuid& folderID) const { return visible.contains(folderID); }
    // Briefly flashes that open strip; recorded.
    void flash(const platform::Uuid& folderID) {
        StandInCalls::record("FolderStripController.flash " + folderID.toString());
    }
    // A strip torn off the ring, born in the hand at `at`: recorded, held as the pending tear.
    struct PendingTear {
        SliceConfig folder;
        platform::Point at;
    };
    void beginTear(const SliceConfig& folder, const std::optional<std::string>& app,
                   const std::string& lane, platform::Point at,
                   const std::optional<std::string>& windowsOf,
                   const std::optional<std::string>& dirOf,
                   const std::optional<std::vector<DirectoryStrip::Entry>>& dirEntries) {
        StandInCalls::record("FolderStripController.beginTear " + folder.label + " app=" +
                             app.value_or("nil") + " lane=" + lane + " at " +
                             std::to_string(long(at.x)) + "," + std::to_string(long(at.y)) +
                             " windowsOf=" + windowsOf.value_or("nil") +
                             " dirOf=" + dirOf.value_or("nil") + " entries=" +
                             std::to_string(dirEntries ? long(dirEntries->size()) : -1L));
        pendingTear = PendingTear{folder, at};
        ghostRiding = false;
    }
    std::optional<PendingTear> pendingTear;
    // The pending tear's strip rides the hand on its own.
    bool ghostRiding = false;
    void writeSession() {
        StandInCalls::record("FolderStripController.writeSession");
        platform::UserDefaults::standard().set(kSessionKey, std::string("[]"));
    }

    // Tests: the visible strips by folder id.
    std::unordered_map<platform::Uuid, Shown> visible;
};

}  // namespace kestramond
