#pragma once

// The state behind Feel Studio: a working copy of the seven sound-and-haptic settings, and the
// operations its rows and page call. There is no Apply: every operation writes the changed
// collection (the model's whole collection, never a delta) into the configuration at once, so the
// ring uses it from its next moment. Slider drags are the one exception: while a slider moves its
// value lives only here, and it is written when the drag ends. An entry of a per-cue or per-feel
// map exists only while that moment is tuned. Main thread.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/HapticPattern.h"
#include "KestramondCore/cues/SoundCue.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

struct RadialConfig;

class FeelStudioModel : public platform::ui::ObservableObject {
public:
    template <class T>
    using Published = platform::ui::Published<T>;

    Published<bool> soundsOn{this, true};
    Published<double> volume{this, 1.0};
    Published<std::set<std::string>> cuesOff{this};
    Published<std::map<std::string, std::string>> cueVoice{this};
    Published<std::map<std::string, double>> cueLevel{this};
    Published<std::map<std::string, std::vector<HapticStep>>> hapticPattern{this};
    Published<std::set<std::string>> feelsOff{this};

    // All seven from the live configuration, as stored.
    void reload();

    // ---- Sounds ----
    // Saves the switches; a cue turned on plays once.
    void setCueOn(SoundCue cue, bool on);
    // The level a row shows: the stored one (or its parent's) within 0…2, else 1.
    double level(SoundCue cue) const;
    // The voice button's text: a kit sound's name made readable, else the voice's title.
    std::string voiceTitle(SoundCue cue) const;
    // Opens the sound picker; a kept choice lands in `cueVoice` (the picker saved and played).
    void chooseVoice(SoundCue cue);
    bool isTuned(SoundCue cue) const;
    // Back to the cue's own voice and level; saves both and plays the cue.
    void reset(SoundCue cue);
    // A level slider's value while it moves: within 0.98…1.02 it snaps back to no entry.
    void dragLevel(SoundCue cue, double value);
    // A level slider let go: saves the levels and plays the cue.
    void levelDragEnded(SoundCue cue);
    // The master switch: saves it at once; nothing plays.
    void setSoundsOn(bool on);
    // The volume slider let go: saves it and plays the hover cue as a sample.
    void volumeDragEnded();

    // ---- Haptics ----
    // Saves the switches; a feel turned on plays once.
    void setFeelOn(HapticFeel feel, bool on);
    // What the feel plays: its pattern, or its default pulse; never empty.
    std::vector<HapticStep> steps(HapticFeel feel) const;
    // Stores the sanitized list, or removes the entry when it is empty or the default pulse.
    void setSteps(HapticFeel feel, const std::vector<HapticStep>& steps);
    bool isTuned(HapticFeel feel) const;
    // Opens the haptic editor; every edit it commits goes through `setSteps`.
    void editPattern(HapticFeel feel);

    // Any voice, level, pattern or switch of a cue or feel (not the master switch or volume).
    bool anythingTuned() const;
    // Empties all five collections in one save; the master switch and volume stay.
    void resetEverything();

private:
    template <class Change>
    void saveConfig(Change&& change);

    // Callbacks of the picker and the editor hold the model weakly through this.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kestramond
