/*
 * Each setter changes one field of the shared lab's store and then saves it. The switch and chord
 * setters post their notification last, so an observer that reads the store in response finds the
 * new value in memory.
 */
#include "Kestramond/settings/GestureLabSection.h"

#include "Kestramond/triggers/GestureLab.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

namespace {

void gestureLabChanged() {
    platform::NotificationCenter::default_().post(HotkeyManager::gestureLabChanged);
}

}  // namespace

void GestureLabSection::setEnabled(bool enabled) {
    GestureLab& lab = GestureLab::shared();
    lab.store.enabled.store(enabled);
    lab.save();
    gestureLabChanged();
}

void GestureLabSection::setChord(const std::string& chord) {
    GestureLab& lab = GestureLab::shared();
    lab.store.chord = chord;
    lab.save();
    gestureLabChanged();
}

// Posts nothing, unlike the two setters above.
void GestureLabSection::setSectors(std::int64_t sectors) {
    GestureLab& lab = GestureLab::shared();
    lab.store.sectors.store(sectors);
    lab.save();
}

}  // namespace kestramond
