/*
 * Keeps Feel Studio's working copy of the sound and haptic settings and writes changes back to the
 * shared configuration. An operation changes a published value first, then saveConfig copies the
 * live configuration, replaces the matching fields and saves the result; where a cue or feel plays
 * as a sample, it plays after the save. dragLevel and the picker's callback change the model
 * without saving. reload has to run before any operation that saves, because until then the
 * collections are empty and a save would write them over the stored ones.
 */
#include "Kestramond/feel/FeelStudioModel.h"

#include <algorithm>
#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Platform/foundation/Text.h"

namespace kestramond {

namespace {

// Both ends are exclusive: a dragged 1.01 counts as 1 and loses its entry, while exactly 0.98 is
// stored.
constexpr double kFeelStudioSnapLow = 0.98;
constexpr double kFeelStudioSnapHigh = 1.02;

// A row's switch: off puts the id in the set of what is switched off, on takes it out.
void feelStudioSwitch(platform::ui::Published<std::set<std::string>>& off, const std::string& id,
                      bool on) {
    off.modify([&](auto& ids) {
        if (on)
            ids.erase(id);
        else
            ids.insert(id);
    });
}

}  // namespace

template <class Change>
void FeelStudioModel::saveConfig(Change&& change) {
    // Starts from the live configuration on every save, so settings outside this model keep their
    // current values.
    RadialConfig copy = ConfigManager::shared().config();
    change(copy);
    ConfigManager::shared().save(std::move(copy));
}

void FeelStudioModel::reload() {
    const RadialConfig& c = ConfigManager::shared().config();
    soundsOn = c.soundsEnabled;
    volume = c.soundVolume;
    cuesOff = c.soundCuesOff;
    cueVoice = c.soundCueVoice;
    cueLevel = c.soundCueLevel;
    hapticPattern = c.hapticPattern;
    feelsOff = c.hapticFeelsOff;
}

// ---- Sounds ------------------------------------------------------------------------------------

void FeelStudioModel::setCueOn(SoundCue cue, bool on) {
    feelStudioSwitch(cuesOff, std::string(cue.id()), on);
    saveConfig([this](RadialConfig& c) { c.soundCuesOff = cuesOff(); });
    if (on) NavThud::audition(cue, false);
}

double FeelStudioModel::level(SoundCue cue) const {
    const double* stored = cue.stored(cueLevel());
    // The finite test comes first because clamping does not remove a NaN. A stored 3.5 shows as 2,
    // -1 as 0, and NaN or no entry as 1.
    if (!stored || !std::isfinite(*stored)) return 1;
    return static_cast<double>(static_cast<float>(std::clamp(*stored, 0.0, 2.0)));
}

std::string FeelStudioModel::voiceTitle(SoundCue cue) const {
    const std::string* stored = cue.stored(cueVoice());
    // A view into the model's own string, so the map must not change before the title is made.
    const std::optional<std::string_view> picked =
        stored ? std::optional<std::string_view>(*stored) : std::nullopt;
    if (auto name = SoundCue::kitPick(picked)) return SoundPickerModel::kitTitle(*name);
    return std::string(NavThud::resolvedVoice(cue, picked).title());
}

void FeelStudioModel::chooseVoice(SoundCue cue) {
    // The picker's callback may come after the model is gone, so it checks this token before
    // touching `this`.
    std::weak_ptr<bool> alive = alive_;
    const std::string id(cue.id());
    // Without a kept choice the entry is erased, which puts the cue back on its own voice and
    // keeps the map free of blanks.
    SoundPicker::shared().show(cue, [this, alive, id](std::optional<std::string> kept) {
        if (!alive.lock()) return;
        cueVoice.modify([&](auto& voices) {
            if (kept)
                voices[id] = *kept;
            else
                voices.erase(id);
        });
    });
}

// Looks up the cue's own id alone, so a level taken over from a parent cue does not count as
// tuned.
bool FeelStudioModel::isTuned(SoundCue cue) const {
    const std::string id(cue.id());
    return cueVoice().contains(id) || cueLevel().contains(id);
}

void FeelStudioModel::reset(SoundCue cue) {
    const std::string id(cue.id());
    cueVoice.modify([&](auto& voices) { voices.erase(id); });
    cueLevel.modify([&](auto& levels) { levels.erase(id); });
    saveConfig([this](RadialConfig& c) {
        c.soundCueVoice = cueVoice();
        c.soundCueLevel = cueLevel();
    });
    NavThud::audition(cue, false);
}

void FeelStudioModel::dragLevel(SoundCue cue, double value) {
    const std::string id(cue.id());
    cueLevel.modify([&](auto& levels) {
        if (value > kFeelStudioSnapLow && value < kFeelStudioSnapHigh)
            levels.erase(id);
        else
            levels[id] = value;
    });
}

void FeelStudioModel::levelDragEnded(SoundCue cue) {
    saveConfig([this](RadialConfig& c) { c.soundCueLevel = cueLevel(); });
    NavThud::audition(cue, false);
}

void FeelStudioModel::setSoundsOn(bool on) {
    soundsOn = on;
    saveConfig([on](RadialConfig& c) { c.soundsEnabled = on; });
}

void FeelStudioModel::volumeDragEnded() {
    saveConfig([this](RadialConfig& c) { c.soundVolume = volume(); });
    NavThud::audition(SoundCue::hover, true);
}

// ---- Haptics -----------------------------------------------------------------------------------

void FeelStudioModel::setFeelOn(HapticFeel feel, bool on) {
    feelStudioSwitch(feelsOff, std::string(feel.id()), on);
    saveConfig([this](RadialConfig& c) { c.hapticFeelsOff = feelsOff(); });
    if (on) Haptics::feel(feel);
}

std::vector<HapticStep> FeelStudioModel::steps(HapticFeel feel) const {
    auto it = hapticPattern().find(std::string(feel.id()));
    // Null stands for no stored pattern and leaves the feel to supply its default.
    return feel.steps(it == hapticPattern().end() ? nullptr : &it->second);
}

void FeelStudioModel::setSteps(HapticFeel feel, const std::vector<HapticStep>& steps) {
    // The checks below use the sanitized list, so input that cleans down to the default pulse with
    // gap 0 leaves no entry either. isTuned is a plain lookup and relies on this.
    const auto clean = HapticPattern::sanitized(steps);
    const std::vector<HapticStep> fallback{{feel.pulse(), 0}};
    const std::string id(feel.id());
    hapticPattern.modify([&](auto& patterns) {
        if (clean.empty() || clean == fallback)
            patterns.erase(id);
        else
            patterns[id] = clean;
    });
    saveConfig([this](RadialConfig& c) { c.hapticPattern = hapticPattern(); });
}

bool FeelStudioModel::isTuned(HapticFeel feel) const {
    return hapticPattern().contains(std::string(feel.id()));
}

void FeelStudioModel::editPattern(HapticFeel feel) {
    std::weak_ptr<bool> alive = alive_;
    HapticEditor::shared().show(feel, steps(feel),
                                [this, alive, feel](const std::vector<HapticStep>& committed) {
                                    // Going through setSteps gives editor commits the same
                                    // cleaning, erasing and saving as a row's chips.
                                    if (alive.lock()) setSteps(feel, committed);
                                });
}

bool FeelStudioModel::anythingTuned() const {
    return !cueVoice().empty() || !cueLevel().empty() || !hapticPattern().empty() ||
           !cuesOff().empty() || !feelsOff().empty();
}

void FeelStudioModel::resetEverything() {
    cueVoice = std::map<std::string, std::string>{};
    cueLevel = std::map<std::string, double>{};
    hapticPattern = std::map<std::string, std::vector<HapticStep>>{};
    cuesOff = std::set<std::string>{};
    feelsOff = std::set<std::string>{};
    saveConfig([](RadialConfig& c) {
        c.soundCueVoice.clear();
        c.soundCueLevel.clear();
        c.hapticPattern.clear();
        c.soundCuesOff.clear();
        c.hapticFeelsOff.clear();
    });
}

}  // namespace kestramond
