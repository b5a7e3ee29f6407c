#pragma once

// Feel Studio, the "Sound & Feel" window: every sound cue and every haptic feel, one row each, in
// cards, with the master sound switch and volume above and "Reset everything" below. The rows
// read `FeelStudioModel` and call it; they hold nothing but a chip's hover. One window for the
// life of the process: each showing reloads the model from the configuration. Main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/feel/FeelStudioModel.h"
#include "Platform/appkit/Window.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace kestramond {

// A level or volume as the page shows it: "%lld %" of value × 100, halves away from zero.
std::string percentText(double value);

// The reset and try buttons of a row: the reset keeps its 18 points but is invisible and
// disabled while the row is not tuned.
std::vector<platform::ui::View> rowTools(bool tuned, std::function<void()> reset,
                                         std::function<void()> play);

struct SoundTuneRow {
    SoundCue cue;
    FeelStudioModel* model = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct HapticTuneRow {
    HapticFeel feel;
    FeelStudioModel* model = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

// One built-in tap of a haptic row: selected when it is the feel's current one, dotted when it
// is the feel's default.
struct PulseChip {
    std::string name;
    bool kept = false;
    bool isDefault = false;
    std::function<void()> keep;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

struct FeelStudioRoot {
    FeelStudioModel* model = nullptr;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

class FeelStudio : public platform::WindowDelegate {
public:
    static constexpr const char* kSnapshotNotification = "com.kestramond.dev.feelStudioSnapshot";
    static constexpr double kWidth = 920;
    static constexpr double kHeight = 720;

    static FeelStudio& shared();

    // Reloads the model and brings the window to the front, making it on the first call.
    void show();
    // Closing only hides the window.
    void windowWillClose(platform::Window&) override {}
    static void observeSnapshotProbe();
    // Renders a fresh page of the current configuration into "feel-studio.png" in the caches
    // folder; the path, once written.
    static std::optional<std::filesystem::path> writeSnapshot();

    FeelStudioModel& model() { return model_; }
    const std::shared_ptr<platform::Window>& window() const { return window_; }
    const std::shared_ptr<platform::ui::HostingView>& host() const { return host_; }

private:
    FeelStudioModel model_;
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ui::HostingView> host_;
};

}  // namespace kestramond
