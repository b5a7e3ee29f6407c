#pragma once

// The live log: a small floating panel in the lower right that shows the last lines of the
// diagnostic log whose tag is one of fourteen channels, fed by the log's live hook. A click folds
// it into a round chip and back; it can be dragged anywhere and remembers where it was
// ("LiveLogOrigin"). Main thread only.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/NotificationCenter.h"

namespace kestramond {

// The panel's content in both forms: a plain layer-backed view that tells a click (a release
// with the window moved less than 2 points on both axes) from a drag of the window.
class LiveLogClickView : public platform::LayerView {
public:
    using LayerView::LayerView;
    std::function<void()> onClick;
    platform::Point originAtDown;

    void mouseDown(platform::Point p) override;
    void mouseUp(platform::Point p) override;
};

class LiveLog : public std::enable_shared_from_this<LiveLog> {
public:
    static constexpr std::size_t kMaxLines = 14;
    static constexpr const char* kOriginKey = "LiveLogOrigin";
    static constexpr const char* kWaiting = "live log — waiting…";
    static constexpr platform::Size kExpandedSize{470, 190};
    static constexpr platform::Size kChipSize{44, 44};
    static constexpr platform::WindowLevel kLevel = 103;
    static const std::array<std::string_view, 14> channels;

    static LiveLog& shared();
    LiveLog() = default;
    ~LiveLog();
    LiveLog(const LiveLog&) = delete;
    LiveLog& operator=(const LiveLog&) = delete;

    // The only entry from outside: on installs the hook and shows the panel, off clears the hook,
    // hides the panel and forgets the lines (the panel, its place and the fold stay).
    void sync(bool enabled);

    // The channel of a log line: the text between its first "] [" and the next "]"; none when the
    // line has no such tag or the tag is not a channel.
    static std::optional<std::string_view> channelOf(std::string_view line);

    // Read-outs.
    const std::shared_ptr<platform::Panel>& panel() const { return panel_; }
    const std::shared_ptr<platform::Label>& textField() const { return textField_; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool isCollapsed() const { return isCollapsed_; }

private:
    void ingest(const std::string& line);
    void show();
    void render();
    void installExpandedContent();
    void installChipContent();
    void installContent();
    void toggleFold();

    std::shared_ptr<platform::Panel> panel_;
    std::shared_ptr<platform::Label> textField_;
    std::vector<std::string> lines_;
    bool isCollapsed_ = false;
    bool hookInstalled_ = false;
    std::optional<platform::NotificationCenter::Token> moveObserver_;
};

}  // namespace kestramond
