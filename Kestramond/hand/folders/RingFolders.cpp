/*
 * Gives callers narrow ways to change single pieces of the folder, layer and window card state
 * without reaching the fields, and hands the object out through the session as a port.
 */
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RingPorts.h"
#include "KestramondCore/input/RingKeys.h"

namespace kestramond {

RingFolders::RingFolders(RingSession& session) : RingPart(session) {}

RingFolders::~RingFolders() = default;

void RingFolders::setFlipFrozen(bool frozen) {
    flipFrozen_ = frozen;
}

// Replaces the previous callback without calling it; an empty function clears it.
void RingFolders::setSatCloseDone(std::function<void()> done) {
    satCloseDone_ = std::move(done);
}

void RingFolders::clearSubmenuPath() {
    submenuPath_.clear();
}

void RingFolders::armWindowSurvey() {
    windowCard_.surveyArmed = true;
}

void RingFolders::endKeyboardLockWatch() {
    ++layerChange_.keyboardLockSerial;
    layerChange_.keyboardLocked = false;
}

// Passing no id ends the hold.
void RingFolders::setCardSwipeHeld(std::optional<platform::Uuid> id) {
    windowCard_.swipeHeld = id;
}

void RingFolders::forgetHoverOpenSkip() {
    folderState_.hoverOpenSkipID.reset();
}

void RingFolders::setOpenRingKeys(RingKeys::LayerKeys codes) {
    layerChange_.openRingKeys = std::move(codes);
}

// The session's own objects reach this object through its port.
FoldersPort& RingSession::foldersPort() const {
    // RingFolders derives from FoldersPort, so callers see only the port's interface.
    return ringFolders();
}

}  // namespace kestramond
