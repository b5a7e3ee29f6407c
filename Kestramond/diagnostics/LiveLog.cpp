/*
 * Keeps the newest log lines of the listed channels and draws them in a floating panel that is
 * either a text box or a chip. Switching on through `sync` sets the log's hook and shows the
 * panel; lines then pass through `ingest`, which filters and trims, and `render`, which rewrites
 * the label. `textField_` is set while the box is up and empty under the chip, so lines keep
 * collecting there undrawn. The hook, the move observer and the click callbacks hold weak
 * pointers, so a `shared_ptr` must own the log before it is switched on.
 */
#include "Kestramond/diagnostics/LiveLog.h"

#include <cmath>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/PointText.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

using platform::Point;
using platform::Rect;
namespace drawing = platform::drawing;
using drawing::Color;

const std::array<std::string_view, 14> LiveLog::channels = {
    "PADTAP", "MARK",    "COMPASS",    "CROSSING", "EXECUTE", "LIFECYCLE", "GUARD",
    "SWITCH", "CTRLKEY", "FLICK-FIRE", "TRANSIT",  "SMART",   "HOVER",     "SPACE"};

namespace {

// The pointer itself lives on the heap and is not destroyed at exit, so the panel is not torn down
// among other statics. A reset only empties it, and the next `shared` builds a new log.
std::shared_ptr<LiveLog>& liveLogInstance() {
    static auto& instance = *new std::shared_ptr<LiveLog>;
    return instance;
}

}  // namespace

void LiveLogClickView::mouseDown(Point p) {
    // The window's origin is kept rather than `p`: the panel moves with a drag on its background,
    // so only the window's place tells a drag from a click.
    originAtDown = window() ? window()->frame().origin : Point{};
    LayerView::mouseDown(p);
}

void LiveLogClickView::mouseUp(Point p) {
    const auto keep = shared_from_this();  // the click replaces the panel's content
    if (auto* w = window()) {
        const Point now = w->frame().origin;
        // Both limits are strict: a window that went from x 100 to 101.5 still counts as clicked,
        // one that went to 102 was dragged.
        if (std::abs(now.x - originAtDown.x) < 2 && std::abs(now.y - originAtDown.y) < 2 &&
            onClick) {
            // Calling a copy keeps the callable alive through its own call, even if `onClick` is
            // reassigned meanwhile.
            auto click = onClick;
            click();
        }
    }
    LayerView::mouseUp(p);
}

LiveLog& LiveLog::shared() {
    auto& instance = liveLogInstance();
    if (!instance) {
        instance = std::make_shared<LiveLog>();
        platform::ResetHooks::add("LiveLog", [] {
            DebugLog::setOnLine(nullptr);
            liveLogInstance().reset();
        });
    }
    return *instance;
}

LiveLog::~LiveLog() {
    if (moveObserver_) platform::NotificationCenter::default_().removeObserver(*moveObserver_);
}

// For "[12:00] [MARK] x" the first "] [" is at 6, so the tag runs from 9 up to the bracket at 13
// and reads "MARK". Later tags are not tried. The result views the channel table, not `line`, so
// it may outlive the line.
std::optional<std::string_view> LiveLog::channelOf(std::string_view line) {
    const std::size_t open = line.find("] [");
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t start = open + 3;
    const std::size_t close = line.find(']', start);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = line.substr(start, close - start);
    for (std::string_view channel : channels)
        if (channel == tag) return channel;
    return std::nullopt;
}

void LiveLog::sync(bool enabled) {
    if (enabled) {
        // A weak pointer, so the log's hook does not keep this object alive once `liveLogInstance`
        // lets go of it.
        std::weak_ptr<LiveLog> weak = weak_from_this();
        DebugLog::setOnLine([weak](const std::string& line) {
            if (auto self = weak.lock()) self->ingest(line);
        });
        hookInstalled_ = true;
        show();
        return;
    }
    // Only the hook this window set: the log has no other live reader in the program, but a
    // test's capture must not be cut off by a configuration with the window off.
    if (hookInstalled_) DebugLog::setOnLine(nullptr);
    hookInstalled_ = false;
    if (panel_) panel_->orderOut();
    lines_.clear();
}

// The panel and its observer are made once and reused; the content is rebuilt on every call, which
// is why `render` has to run last to refill the new label.
void LiveLog::show() {
    if (!panel_) {
        panel_ = std::make_shared<platform::Panel>(
            Rect(0, 0, kExpandedSize.width, kExpandedSize.height),
            platform::StyleMask::nonactivatingPanel, platform::BackingStore::buffered, false);
        panel_->setOpaque(false);
        panel_->setClearBackground(true);
        panel_->setHasShadow(false);
        panel_->setIgnoresMouseEvents(false);
        panel_->setMovableByWindowBackground(true);
        panel_->setLevel(kLevel);
        panel_->setCollectionBehavior(platform::CollectionBehavior::canJoinAllSpaces |
                                      platform::CollectionBehavior::transient |
                                      platform::CollectionBehavior::fullScreenAuxiliary);
        const int number = panel_->windowNumber();
        std::weak_ptr<LiveLog> weak = weak_from_this();
        moveObserver_ = platform::NotificationCenter::default_().addObserver(
            platform::kWindowDidMoveNotification,
            [weak, number](const platform::Notification& note) {
                auto self = weak.lock();
                if (!self || !self->panel_) return;
                // The notification is heard for other windows too; the number keeps their moves
                // from overwriting this panel's stored origin.
                if (note.value<std::int64_t>("window") != std::int64_t{number}) return;
                platform::UserDefaults::standard().set(
                    kOriginKey, platform::stringFromPoint(self->panel_->frame().origin));
            },
            platform::NotificationCenter::Delivery::mainQueue);
    }
    // A re-show keeps the fold: the content and the size follow `isCollapsed`.
    installContent();
    const platform::Size size = isCollapsed_ ? kChipSize : kExpandedSize;
    if (panel_->frame().size != size) panel_->setFrame(Rect(panel_->frame().origin, size), true);

    // A stored origin wins. Otherwise, with a visible area from x 0 to 1440, the left edge lands
    // at 1440 - 470 - 12 = 958. With neither a stored origin nor a screen, the panel stays where
    // it is.
    if (auto stored = platform::UserDefaults::standard().string(kOriginKey)) {
        panel_->setFrameOrigin(platform::pointFromString(*stored));
    } else if (auto screen = platform::Screen::main()) {
        const Rect visible = screen->visibleFrame;
        panel_->setFrameOrigin({visible.maxX() - kExpandedSize.width - 12, visible.minY() + 150});
    }
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
    render();
}

void LiveLog::installContent() {
    if (isCollapsed_)
        installChipContent();
    else
        installExpandedContent();
}

void LiveLog::installExpandedContent() {
    if (!panel_) return;
    auto view =
        std::make_shared<LiveLogClickView>(Rect(0, 0, kExpandedSize.width, kExpandedSize.height));
    // A strong pointer here would close a ring of owners: log, panel, view, callback and log
    // again.
    std::weak_ptr<LiveLog> weak = weak_from_this();
    view->onClick = [weak] {
        if (auto self = weak.lock()) self->toggleFold();
    };
    view->layer().backgroundColor = Color::black.opacity(0.78);
    view->layer().cornerRadius = 10;

    auto label = std::make_shared<platform::Label>(kWaiting, Rect(10, 8, 450, 174));
    label->font =
        drawing::Font::system(9, drawing::FontWeight::regular, drawing::FontDesign::monospaced);
    label->textColor = Color::white(1, 0.88);
    label->maximumNumberOfLines = static_cast<int>(kMaxLines);
    label->lineBreakMode = platform::LineBreakMode::truncatingTail;
    view->addSubview(label);

    textField_ = label;
    panel_->setContentView(view);
}

void LiveLog::installChipContent() {
    if (!panel_) return;
    auto view = std::make_shared<LiveLogClickView>(Rect(0, 0, kChipSize.width, kChipSize.height));
    std::weak_ptr<LiveLog> weak = weak_from_this();
    view->onClick = [weak] {
        if (auto self = weak.lock()) self->toggleFold();
    };
    view->layer().backgroundColor = Color::black.opacity(0.88);
    view->layer().cornerRadius = 22;
    view->layer().borderColor = Color::white(1, 0.15);
    view->layer().borderWidth = 0.5;

    auto image = std::make_shared<platform::ImageView>(Rect(12, 12, 20, 20));
    image->symbolName = "text.alignleft";
    image->accessibilityDescription = "live log";
    image->symbolFont = drawing::Font::system(14, drawing::FontWeight::semibold);
    image->contentTintColor = Color::rgb(0.2, 0.85, 0.35, 1);
    view->addSubview(image);

    // Without a label `render` returns at once, while `ingest` goes on storing lines for the next
    // unfold.
    textField_.reset();
    panel_->setContentView(view);
}

void LiveLog::toggleFold() {
    if (!panel_) return;
    isCollapsed_ = !isCollapsed_;
    const Rect old = panel_->frame();
    installContent();
    const platform::Size size = isCollapsed_ ? kChipSize : kExpandedSize;
    // The right and bottom edges stay put: a box at x 958 ends at 1428, so the chip starts at
    // 1384, and unfolding brings it back to 958.
    panel_->setFrame(Rect(old.maxX() - size.width, old.minY(), size.width, size.height), true);
    render();
}

void LiveLog::ingest(const std::string& line) {
    // Filtering comes before storing, so lines of other tags cannot push channel lines out.
    if (!channelOf(line)) return;
    lines_.push_back(line);
    // Drops from the front: with 15 lines stored, the end minus 14 is the second line, so just the
    // oldest goes.
    if (lines_.size() > kMaxLines)
        lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(kMaxLines));
    render();
}

void LiveLog::render() {
    if (!textField_) return;
    if (lines_.empty()) {
        textField_->setStringValue(kWaiting);
        return;
    }
    std::string text;
    for (const std::string& line : lines_) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    textField_->setStringValue(std::move(text));
}

}  // namespace kestramond
