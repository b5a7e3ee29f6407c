#include "Kestramond/edit/EditMode.h"

#include <memory>
#include <vector>

#include "Kestramond/ZonePanel.h"
#include "Kestramond/editor/SystemPanel.h"
#include "Kestramond/menu/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

EditMode::EditMode(RingSession& session) : RingPart(session) {}

EditMode::~EditMode() = default;

// The program's visible floating panels and an open system panel are where the ring lets
// pointer events through; told to the trigger engine now and again once the window system has
// settled.
void EditMode::refreshEditorNoConsumeZone() {
    auto refresh = [this] {
        HotkeyManager* engine = session().hotkeyManager();
        if (!engine) return;
        std::vector<platform::Rect> frames = ZonePanel::visibleFrames();
        if (platform::Window* system = SystemPanel::panel(); system && system->isVisible())
            frames.push_back(system->frame());
        engine->setEditorFrames(std::move(frames));
    };
    refresh();
    platform::MainQueue::async([refresh, alive = weakSelf()] {
        if (!alive.expired()) refresh();
    });
}

void EditMode::forgetLiveEdit() {
    liveEditMode_ = false;
    liveEditPillID_.reset();
}

void EditMode::resetAltReveal() {
    altRevealPending_ = false;
    altRevealStartedAt_ = 0;
    altRevealFoldFrom_.reset();
    altRevealFoldStartedAt_ = 0;
}

void EditMode::forgetEditorFocusLibrary() {
    editorFocusLibraryWasShown_ = false;
}

void EditMode::dropAltLayerLatch() {
    altLayerLatched_ = false;
}

void EditMode::clearRevealedAddSeats() {
    revealedAddSeatSlots_.clear();
}

}  // namespace kestramond
