/*
 * Hands one fixed haptic and one fixed sound onward, keeping no state.
 */
#include "Kestramond/feel/EditFeedback.h"

#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"

namespace kestramond {

void EditFeedback::play() {
    Haptics::feel(HapticFeel::snap);
    NavThud::play(SoundCue::edit);
}

}  // namespace kestramond
