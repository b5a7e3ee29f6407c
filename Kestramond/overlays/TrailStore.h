#pragma once

// The pointer trail's one store: it takes samples as the trail settings, Reduce Motion and the
// kind of ring session allow, ages them on a 40 Hz timer, shows the trail panel on the screen
// the pointer is on and hides it when nothing is left to draw. Observable: every change of the
// samples is published. Times are wall-clock seconds (the glide stamps its own). Main thread.

#include <memory>
#include <optional>

#include "Kestramond/overlays/TrailWindowController.h"
#include "KestramondCore/overlays/TrailBuffer.h"
#include "Platform/appkit/Screen.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class TrailStore : public platform::ui::ObservableObject {
public:
    using Author = TrailSample::Author;
    static constexpr double kAgerInterval = 0.025;

    TrailStore();
    ~TrailStore() override;

    platform::ui::Published<TrailBuffer> buffer{this};
    platform::ui::Published<int> agingTick{this, 0};
    TrailWindowController window;
    // When the ring last closed; none while a session is open.
    std::optional<double> closeStamp;
    bool menuVisible = false;
    bool quietSession = false;

    void menuDidOpen(const std::optional<platform::Screen>& screen, bool openedBySwipe);
    void menuDidClose();
    void syncFeature();
    void beginGlide(platform::Point from, const std::optional<platform::Screen>& screen);
    // `at` none: now.
    void feed(platform::Point point, Author author, std::optional<double> at = std::nullopt);
    void hideIfIdle();

    // Changes the samples in place, published.
    void clearHand();
    void clearAll();

    int pointCount() const { return static_cast<int>(buffer().points.size()); }
    bool agerRunning() const { return ager_.isValid(); }
    // The trail panel is up (ordered in, above the park alpha).
    bool windowShown() const { return window.isShowing(); }
    platform::Rect screenFrame() const { return screenFrame_; }

private:
    void ensureAger();
    void age();
    void showOn(const platform::Screen& screen);

    double lastFeedAt_ = -1e18;
    int runOutRedraws_ = 0;
    platform::Timer ager_;
    platform::Rect screenFrame_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kestramond
