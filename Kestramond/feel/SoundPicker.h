#pragma once

// The sound picker: one small window in which the user chooses one cue's sound among its default,
// the built-in voices it offers and every kit sound (the user's own and the sound folders). Any
// row plays without changing anything; clicking a row's name keeps it: the choice is saved at
// once, the caller is told, and the cue plays as now configured. The window stays open, made on
// the first show and reused for every cue. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KestramondCore/cues/SoundCue.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// One pickable sound.
struct SoundPickerEntry {
    std::string id;  // the voice's raw value, "kit:" and the sound's name, or "default"
    std::string title;
    std::optional<std::string> stored;  // what keeping it writes; none: the cue's default
    bool operator==(const SoundPickerEntry&) const = default;
};

// One group of rows; its `total` counts its rows under the search, also while folded.
struct SoundPickerSection {
    std::string title;  // empty for the untitled first section, which has no header
    int total = 0;
    bool folds = false;
    bool open = true;
    std::vector<SoundPickerEntry> entries;  // none while folded
    bool operator==(const SoundPickerSection&) const = default;
};

class SoundPickerModel : public platform::ui::ObservableObject {
public:
    template <class T>
    using Published = platform::ui::Published<T>;
    using OnPick = std::function<void(std::optional<std::string>)>;

    static constexpr const char* kBuiltIn = "Built in";
    static constexpr const char* kMySounds = "My sounds";

    Published<SoundCue> cue{this, SoundCue::openMenu};
    Published<std::string> search{this};
    Published<std::optional<std::string>> picked{this};
    Published<std::set<std::string>> collapsed{this};
    OnPick onPick;

    // A fresh choosing state for the cue: the search cleared, the current pick read (a folder-less
    // kit name shown under its folder), every kit group folded but the user's own and the pick's.
    void aim(SoundCue target, OnPick callback);
    // The rows to show, computed afresh from the cue, the search and the folds.
    std::vector<SoundPickerSection> sections() const;
    void toggle(const std::string& title);
    // Plays the sound for the cue once; stores nothing.
    void play(const std::optional<std::string>& stored);
    // Makes it the cue's sound (saved), tells `onPick`, and plays the cue.
    void keep(const std::optional<std::string>& stored);

    // A kit sound's row title: its last path component, "-" and "_" as spaces, the first
    // character upper-cased.
    static std::string kitTitle(std::string_view name);
};

struct SoundPickerRoot {
    SoundPickerModel* model = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class SoundPicker : public platform::WindowDelegate {
public:
    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.soundPickerSnapshot";

    static SoundPicker& shared();

    // Aims the model at the cue (the previous caller's callback is dropped) and brings the window
    // to the front, making it on the first call.
    void show(SoundCue cue, SoundPickerModel::OnPick onPick);
    // Closing only hides the window.
    void windowWillClose(platform::Window&) override {}
    // Developer builds: a distributed notification renders the picker into the caches folder.
    static void observeSnapshotProbe();
    // Renders a fresh picker for `openMenu` (the built-in voices and the user's sounds folded)
    // into "feel-picker.png" in the caches folder; the path, once written.
    static std::optional<std::filesystem::path> writeSnapshot();

    SoundPickerModel& model() { return model_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    SoundPickerModel model_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
