#pragma once

// The haptic editor: composes one moment's trackpad pattern as a short list of taps. Every edit
// normalises the list, hands it at once to whoever opened the editor, and plays it: there is no
// save and no cancel, what the user feels is what is stored. One window and one model for the
// life of the process; opening it for another moment re-aims both. Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/HapticPattern.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class HapticEditorModel : public platform::ui::ObservableObject {
public:
    template <class T>
    using Published = platform::ui::Published<T>;
    using Commit = std::function<void(const std::vector<HapticStep>&)>;

    Published<HapticFeel> feel{this, HapticFeel::tick};
    Published<std::vector<HapticStep>> steps{this};
    Published<std::int64_t> selected{this, 0};
    // The lab's two dials: never stored anywhere, kept while the process lives.
    Published<double> labA{this, 0};
    Published<double> labB{this, 0};
    Commit commit;

    // Takes the moment and its steps as they are (not normalised), selects the first step and
    // replaces the commit action. Neither commits nor plays.
    void aim(HapticFeel moment, std::vector<HapticStep> list, Commit action);
    // The tail of every edit: normalise, keep the selection in range, commit, and play when asked.
    void changed(bool feelIt);
    void setPulse(std::int32_t pulse);
    // After the last step: its pulse (or the moment's own), 80 ms later; refused at six steps.
    void addStep();
    // Refused for the only step.
    void deleteSelected();
    // The moment's own single pulse.
    void resetToApp();
    // One of the presets, from its first step.
    void choosePreset(std::size_t index);
    // The wait slider while it moves (no commit, no play), and when it is let go.
    void dragWait(double value);
    void waitDragEnded();
    // The selected step's pulse once with the lab's two values; nothing is stored.
    void tryLab();
    bool selectionValid() const;

    // "1 tap", or "3 taps · 140 ms".
    std::string summary() const;
    // A pattern as one line of words: "Light tap → 70 ms → Medium tap".
    static std::string sentence(const std::vector<HapticStep>& steps);
};

struct HapticEditorRoot {
    HapticEditorModel* model = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class HapticEditor : public platform::WindowDelegate {
public:
    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.hapticEditorSnapshot";

    static HapticEditor& shared();

    // Aims the model at the moment and brings the window to the front, making it on the first
    // call; every edit reaches `commit` with the whole new list.
    void show(HapticFeel moment, std::vector<HapticStep> steps, HapticEditorModel::Commit commit);
    void windowWillClose(platform::Window&) override {}
    static void observeSnapshotProbe();
    // Renders a fresh editor on the `fire` moment with "Rising", its second step selected, into
    // "feel-haptic-editor.png" in the caches folder; the path, once written.
    static std::optional<std::filesystem::path> writeSnapshot();

    HapticEditorModel& model() { return model_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    HapticEditorModel model_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
