#pragma once

// The one floating panel that plays a gesture film beside a row of the side panel while the
// pointer rests on the row, and the helpers that build a film from the live configuration (the
// user's ring sizes, commit style, keys and direction keys) for the popup, the film cards and the
// developer snapshot probe. Every show and hide moves `generation`; a fade-out orders the panel
// out only if nothing came after it. One shared instance; main thread.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/tours/GestureDemoView.h"
#include "KestramondCore/guides/GestureDemo.h"
#include "Platform/appkit/Window.h"
#include "Platform/geometry/Rect.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

class OverlayPanel;
struct RadialConfig;

class GestureDemoPopup {
public:
    static constexpr platform::WindowLevel kLevel = 102;
    static constexpr double kFadeIn = 0.14;
    static constexpr double kFadeOut = 0.1;

    static GestureDemoPopup& shared();

    // Shows the film of `kind` beside `row` (screen coordinates) of the window framed
    // `panelFrame`, kept inside `screen` (that screen's visible frame); a new show restarts the
    // film.
    void show(GestureDemo::Kind kind, const platform::Rect& row, const platform::Rect& panelFrame,
              const platform::Rect& screen);
    // Fades the popup out; nothing when nothing is on show.
    void hide();

    // In a developer build, renders every film at its telling moments into the caches folder on
    // the developer notification.
    static void observeSnapshotProbe();
    // The images of every film, both variants, in `folder`; the summary line of each variant.
    static std::vector<std::string> writeSnapshots(const std::filesystem::path& folder);
    // The film times the probe captures for one film.
    static std::vector<double> captureTimes(const GestureDemo& demo);

    // Films from the live configuration.
    static GestureDemo::Ring ring(const RadialConfig& config);
    static GestureDemo film(GestureDemo::Kind kind, bool fireOnRelease);
    static std::string keyId(GestureDemo::Kind kind);
    static std::vector<std::string> dirLabels();
    static GestureDemoView::HyperCap hyperCap();
    static std::string shortcutText();
    // A film view of `kind` with every input read from the configuration but its clock.
    static GestureDemoView view(GestureDemo::Kind kind, std::string keyId, bool fireOnRelease,
                                double width);

    const OverlayPanel* panel() const { return panel_.get(); }
    platform::ui::HostingView* host() const { return host_.get(); }
    int generation() const { return generation_; }
    // The id of the film on show; none when hidden or hiding.
    const std::optional<std::string>& showing() const { return showing_; }

private:
    GestureDemoPopup() = default;
    OverlayPanel& ensurePanel();

    std::shared_ptr<OverlayPanel> panel_;
    std::shared_ptr<platform::ui::HostingView> host_;
    int generation_ = 0;
    std::optional<std::string> showing_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
