#pragma once

// While an action recording runs, a small dark panel hangs in the top-right corner of the
// pointer's screen and lists what was seen so far: one row per chord or app switch under a
// "Recording" header. It never takes focus or clicks, shows on every space, grows with its rows
// up to 220 points, and leaves 1.4 s after the recording stops unless a new one began.

#include <memory>
#include <string>
#include <vector>

#include "Platform/appkit/Window.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct RecordedRow {
    platform::Uuid id;
    std::string kind;  // "hotkey" or "launch"
    std::string title;
    std::string detail;
    bool operator==(const RecordedRow&) const = default;
};

class RecordingHUDModel : public platform::ui::ObservableObject {
public:
    platform::ui::Published<std::vector<RecordedRow>> rows{this};
    platform::ui::Published<bool> running{this, false};
};

class RecordingHUD {
public:
    static constexpr double kWidth = 260;
    static constexpr double kMaxHeight = 220;
    static constexpr double kRowHeight = 34;
    static constexpr double kBaseHeight = 44;
    static constexpr double kInset = 18;
    static constexpr double kLingers = 1.4;

    static RecordingHUD& shared();

    // Main thread: rows emptied, running, the panel placed and ordered front.
    void show();
    // Any thread: the row joins on the main queue and the panel is placed again.
    void add(RecordedRow row);
    // Main thread: stopped at once; the panel goes 1.4 s later unless a recording started again.
    void stop();

    static double height(std::size_t rows);

    RecordingHUDModel& model() { return *model_; }
    // None before the first show.
    platform::Panel* panel() { return panel_.get(); }

private:
    RecordingHUD() = default;
    void place();

    std::shared_ptr<RecordingHUDModel> model_ = std::make_shared<RecordingHUDModel>();
    std::unique_ptr<platform::Panel> panel_;
};

struct RecordingHUDView {
    std::shared_ptr<RecordingHUDModel> model;
    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
