// What the phone is shown: the "welcome" message with its title, pills, sizes and hub, and the
// pushes that keep it current.

#include <algorithm>
#include <set>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/actions/CustomIconCache.h"
#include "Kestramond/actions/FaviconCache.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/ConfigNotifications.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/phone/PhoneRemote.h"
#include "Kestramond/view/HubGlyphs.h"
#include "Kestramond/view/KestramondMark.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/Base64.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/ui/HostingView.h"
#include "Platform/windows/WindowList.h"

namespace kestramond {
namespace {

using json = nlohmann::json;

constexpr double kPhoneIconSide = 64;
constexpr double kPhoneMarkScale = 3;
// Seconds between looks at what lies under the cursor while the phone shows the compass.
constexpr double kPhoneCompassWatchInterval = 0.5;

// A picture drawn into a fresh 64-point square, copying rather than blending, as base64 PNG.
std::optional<std::string> phoneIconPNG(const platform::drawing::Image& image) {
    platform::drawing::RenderSurface surface({kPhoneIconSide, kPhoneIconSide}, 1);
    auto& context = surface.context();
    context.save();
    context.setBlendMode(platform::drawing::BlendMode::copy);
    context.drawImage(image, {0, 0, kPhoneIconSide, kPhoneIconSide});
    context.restore();
    auto png = surface.image("phone icon").pngData();
    if (!png) return std::nullopt;
    return platform::base64Encoded(*png);
}

// Takes the label from the same source as compassLayout(), so an opened menu is titled like the
// lane that led to it.
std::string phoneLaneLabel(const std::string& lane, const RadialConfig& config) {
    return RingHand::compassPillIdentity(lane, config, std::nullopt, std::nullopt).second;
}

bool phoneIsFolder(const SliceConfig& pill) {
    return pill.actionType.value_or("") == "submenu";
}

}  // namespace

// Called by shared() on first use and again after a reset. Both handlers are delivered on the main
// queue, where menu_ and folderPath_ are changed.
void PhoneRemote::observe() {
    // The token is kept so that resetForTest() can remove this observer; otherwise the next
    // observe() would add a second one and each change would be pushed twice.
    configObserver_ = platform::NotificationCenter::default_().addObserver(
        std::string(ConfigNotifications::configDidChange),
        [this](const platform::Notification&) { configChanged(); },
        platform::NotificationCenter::Delivery::mainQueue);
    // The workspace's centre belongs to the desktop of the run: it goes with it.
    platform::Workspace::shared().notificationCenter().addObserver(
        platform::kWorkspaceDidActivateApplicationNotification,
        [this](const platform::Notification&) { appActivated(); },
        platform::NotificationCenter::Delivery::mainQueue);
}

// Builds the phone's whole picture afresh from menu_, folderPath_ and the configuration. It reads
// main-thread state, so it is called there and the finished message is handed to the queue.
json PhoneRemote::welcomeMessage() {
    json message = json::object();
    message["t"] = "welcome";
    json layout = menu_.isCompass() ? compassLayout() : layoutSnapshot();
    message["menu"] = menuName(menu_);
    message["layout"] = std::move(layout);
    message["appearance"] = appearanceSnapshot();
    message["hub"] = hubSnapshot();
    // The compass is 0, an open menu 1, and each folder adds one: two folders deep gives 3.
    message["depth"] = menu_.isCompass() ? 0 : static_cast<int>(folderPath_.size()) + 1;
    return message;
}

void PhoneRemote::pushCurrentMenu(const Connection& connection) {
    // Noted before the message is built, because compassLayout() fades lanes by it and
    // compassWatchTick() later compares against it.
    if (menu_.isCompass()) lastCompassTarget_ = appUnderCursor();
    reply(welcomeMessage(), connection);
    // Menu changes end in this push, which is what starts the cursor watch on entering the compass
    // and stops it on leaving.
    syncCompassWatch();
}

// The message is built here on the main thread, but the phone is looked up on the queue at sending
// time, so one that left in between gets nothing. The compass lanes keep the fading of the last
// noted target, as the cursor is not asked here.
void PhoneRemote::configChanged() {
    json message = welcomeMessage();
    queue_->async([this, message = std::move(message)] {
        if (!paired_) return;
        send(message, paired_);
        DebugLog::write("[PHONE] layout re-pushed (config change)");
    });
}

void PhoneRemote::appActivated() {
    // Taken through the locked getter, as the queue may change the paired phone meanwhile; the
    // copy keeps the connection alive for the push.
    Connection phone = paired();
    if (!phone) return;
    const std::string* key = menu_.key();
    // Just these two views depend on the active app: the compass may fade lanes differently, and
    // the window menu's hub shows the front app's icon.
    if (menu_.isCompass() || (key && *key == MenuStoreKey::window)) pushCurrentMenu(phone);
}

json PhoneRemote::layoutSnapshot() {
    const std::vector<SliceConfig> pills = currentSlices();
    // seats[i] belongs to pills[i]. fire() builds the same table to turn a swipe back into a pill,
    // so the two calls must keep the same arguments.
    const std::vector<int> seats = DualList::slotTable(pills, kSeats);
    json layout = json::array();
    for (std::size_t i = 0; i < pills.size(); ++i) {
        const SliceConfig& pill = pills[i];
        json entry = {{"slot", seats[i]}, {"label", pill.label}, {"icon", pill.icon}};
        if (auto image = iconPNGBase64(pill)) entry["img"] = *image;
        if (phoneIsFolder(pill)) entry["circle"] = true;
        if (pill.glyphColor && !pill.glyphColor->empty()) entry["glyph"] = *pill.glyphColor;
        layout.push_back(std::move(entry));
    }
    return layout;
}

// Up to four lanes go on seats 0, 2, 4 and 6, and the dials on seat 3. navigate() reads seats by
// the same rule, so a change here needs one there.
json PhoneRemote::compassLayout() const {
    const RadialConfig& config = ConfigManager::shared().config();
    json layout = json::array();
    for (std::size_t i = 0; i < 4 && i < config.compassOrder.size(); ++i) {
        const std::string& lane = config.compassOrder[i];
        auto [icon, label] =
            RingHand::compassPillIdentity(lane, config, std::nullopt, std::nullopt);
        if (icon == "kestramond.appmark") icon = "square.grid.2x2";
        json entry = {{"slot", 2 * static_cast<int>(i)}, {"label", label}, {"icon", icon}};
        // Judged by the noted target, not a new look at the cursor, so what the phone shows agrees
        // with what compassWatchTick() compares. The window lane needs an app there; the context
        // lane also needs pills set up for that app.
        bool faded = false;
        if (lane == "window") faded = !lastCompassTarget_;
        if (lane == "context")
            faded = !lastCompassTarget_ ||
                    config.startSlices(MenuStoreKey::context(*lastCompassTarget_)).empty();
        if (faded) entry["faded"] = true;
        layout.push_back(std::move(entry));
    }
    json dials = {{"slot", 3}, {"label", "Dials"}, {"icon", "dial.medium"}, {"circle", true}};
    // Dials keep their seat even when there are none; the fading matches the inert answer
    // navigate() gives.
    if (dialSlices(config).empty()) dials["faded"] = true;
    layout.push_back(std::move(dials));
    return layout;
}

json PhoneRemote::appearanceSnapshot() {
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    return {{"pill", look.pillSize}, {"orbit", look.orbitRadius}, {"corner", look.pillCornerRadius},
            {"hub", look.hubSize},   {"icon", look.iconSize},     {"label", look.labelSize}};
}

// The open folder wins over the menu it lies in, then compass and dials, then the kind of the
// menu's key.
json PhoneRemote::hubSnapshot() {
    if (auto folder = currentFolder())
        return {{"text", folder->label.empty() ? std::string("•") : folder->label}};
    if (menu_.isCompass()) return {{"icon", "safari"}};
    if (menu_.isDials()) return {{"icon", "dial.medium"}};
    // Dereferenced without a check, so the compass and the dials must have returned above.
    const std::string& key = *menu_.key();
    const std::optional<RingKind> kind = MenuStoreKey::ringKind(key);
    if (kind == RingKind::context) {
        // With no bundle id in the key or no icon for the app, this falls through to the scope
        // symbol.
        if (auto bundleId = MenuStoreKey::bundleId(key))
            if (auto image = appIconPNG(*bundleId)) return {{"img", *image}};
        return {{"icon", "scope"}};
    }
    if (kind == RingKind::apps) {
        // Drawn once and kept until a reset. A failed drawing leaves the field empty, so it is
        // tried again at the next push, and the hub goes out as an empty object.
        if (!appMarkPNG_) appMarkPNG_ = markPNG(platform::ui::View(AppStoreMark{kPhoneIconSide}));
        return appMarkPNG_ ? json{{"img", *appMarkPNG_}} : json::object();
    }
    if (kind == RingKind::window) {
        // The front app, not the one under the cursor; this is why appActivated() pushes the
        // window menu again.
        auto front = platform::Workspace::shared().frontmostApplication();
        if (front && front->bundleIdentifier)
            if (auto image = appIconPNG(*front->bundleIdentifier)) return {{"img", *image}};
        return {{"icon", "macwindow"}};
    }
    if (!rosettePNG_) rosettePNG_ = markPNG(platform::ui::View(KestramondMark{kPhoneIconSide}));
    return rosettePNG_ ? json{{"img", *rosettePNG_}} : json::object();
}

// The folder is found through menu_ and folderPath_, not through the argument, so the answer fits
// when `menu` is menu_, as the callers here pass it.
std::string PhoneRemote::menuName(const PhoneMenu& menu) const {
    if (auto folder = currentFolder()) return folder->label.empty() ? "•" : folder->label;
    if (menu.isCompass()) return "Compass";
    if (menu.isDials()) return "Dials";
    const RadialConfig& config = ConfigManager::shared().config();
    const std::string& key = *menu.key();
    // A key of no known kind is treated as compass, which has no case of its own and so gives
    // "Menu".
    switch (MenuStoreKey::ringKind(key).value_or(RingKind::compass)) {
        case RingKind::universal:
            return phoneLaneLabel("main", config);
        case RingKind::window:
            return phoneLaneLabel("window", config);
        case RingKind::apps:
            return phoneLaneLabel("switcher", config);
        case RingKind::context: {
            // The name comes from a running copy of the app, the first that has one; when the app
            // is not running the title is "Context".
            if (auto bundleId = MenuStoreKey::bundleId(key))
                for (const auto& app : platform::Workspace::shared().runningApplications(*bundleId))
                    if (app.localizedName) return *app.localizedName;
            return "Context";
        }
        default:
            return "Menu";
    }
}

// Walks folderPath_ from the menu's top list down, by id, in the configuration as it is now. The
// result is a copy the caller may keep while the configuration changes.
std::vector<SliceConfig> PhoneRemote::currentSlices() const {
    const RadialConfig& config = ConfigManager::shared().config();
    std::vector<SliceConfig> list;
    if (menu_.isDials())
        list = dialSlices(config);
    else if (const std::string* key = menu_.key())
        list = config.startSlices(*key);
    for (const platform::Uuid& id : folderPath_) {
        auto found = std::find_if(list.begin(), list.end(),
                                  [&id](const SliceConfig& pill) { return pill.id == id; });
        // A folder may have been removed since the phone opened it. The walk then stops at the
        // last list reached: with path A, B and B deleted, the pills of A are given. The path
        // itself is not shortened.
        if (found == list.end() || !found->children) break;
        // The children live inside an element of `list`, so they are copied out before `list` is
        // replaced; assigning them directly would destroy the source during the assignment.
        std::vector<SliceConfig> children = *found->children;
        list = std::move(children);
    }
    return list;
}

// The same walk as currentSlices(), keeping the folder rather than its pills. It gives the deepest
// folder still found, or none when no folder is open or the first id is gone.
std::optional<SliceConfig> PhoneRemote::currentFolder() const {
    if (folderPath_.empty()) return std::nullopt;
    const RadialConfig& config = ConfigManager::shared().config();
    std::vector<SliceConfig> list;
    if (menu_.isDials())
        list = dialSlices(config);
    else if (const std::string* key = menu_.key())
        list = config.startSlices(*key);
    std::optional<SliceConfig> folder;
    for (const platform::Uuid& id : folderPath_) {
        auto found = std::find_if(list.begin(), list.end(),
                                  [&id](const SliceConfig& pill) { return pill.id == id; });
        if (found == list.end()) break;
        // Copied before `list` is replaced on the next line, since `found` points into it.
        folder = *found;
        list = folder->children.value_or(std::vector<SliceConfig>{});
    }
    return folder;
}

// Gathers the dials of the universal and window menus, at any folder depth, into one flat list.
// Both navigate() and compassLayout() test this list for emptiness, so the faded seat and the
// inert reply agree.
std::vector<SliceConfig> PhoneRemote::dialSlices(const RadialConfig& config) {
    std::vector<SliceConfig> dials;
    std::set<std::string> seen;
    // The lambda is handed itself as `self`, because a lambda held in an auto variable cannot name
    // itself in its own initializer.
    const auto visit = [&](const SliceConfig& pill, const auto& self) -> void {
        if (pill.actionType.value_or("") == "dial") {
            // Two dials with the same label, hotkey and script are one, and the first met is kept.
            // The separator keeps fields apart: "ab" with "c" would otherwise equal "a" with "bc".
            std::string identity =
                pill.label + '\x01' + pill.hotkey + '\x01' + pill.script.value_or("");
            if (seen.insert(std::move(identity)).second) {
                SliceConfig copy = pill;
                // The seat was chosen within the dial's own menu; dials from several menus could
                // claim the same one here.
                copy.slot.reset();
                dials.push_back(std::move(copy));
            }
        }
        if (pill.children)
            for (const SliceConfig& child : *pill.children) self(child, self);
    };
    config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        if (ref.menu == MenuStoreKey::universal || ref.menu == MenuStoreKey::window)
            for (const SliceConfig& pill : pills) visit(pill, visit);
        return false;
    });
    return dials;
}

// The first matching case decides, with no second try: a url pill set to use its favicon gets no
// picture when the cache has none, even if it names an icon file. Without a picture the phone is
// still sent the icon name.
std::optional<std::string> PhoneRemote::iconPNGBase64(const SliceConfig& pill) {
    const std::string kind = pill.actionType.value_or("");
    std::optional<platform::drawing::Image> image;
    if (kind == "url" && pill.useFavicon && pill.script) {
        image = FaviconCache::shared().icon(*pill.script);
    } else if (!pill.icon.empty() && pill.icon.front() == '/') {
        image = CustomIconCache::icon(pill.icon);
    } else if (kind == "launch" && pill.icon.empty() && pill.bundleId) {
        // Returned directly, as appIconPNG() already gives encoded text and keeps it for the next
        // push.
        return appIconPNG(*pill.bundleId);
    }
    if (!image) return std::nullopt;
    return phoneIconPNG(*image);
}

// Keeps finished pictures by bundle id until a reset, so an icon is scaled and encoded once.
// Failures are not stored and are tried again at the next call.
std::optional<std::string> PhoneRemote::appIconPNG(const std::string& bundleId) {
    if (auto cached = appIconCache_.find(bundleId); cached != appIconCache_.end())
        return cached->second;
    auto icon = AppIconCache::icon(bundleId);
    if (!icon) return std::nullopt;
    auto png = phoneIconPNG(*icon);
    if (png) appIconCache_[bundleId] = *png;
    return png;
}

std::optional<std::string> PhoneRemote::markPNG(const platform::ui::View& view) {
    platform::ui::EnvironmentValues environment;
    // The mark is drawn in white under the dark scheme, whatever the Mac itself is set to.
    environment.colorScheme = platform::drawing::ColorScheme::dark;
    auto image = platform::ui::ImageRenderer::render(
        view.foreground(platform::drawing::Color::white(1)), {}, kPhoneMarkScale, environment);
    if (!image) return std::nullopt;
    auto png = image->pngData();
    if (!png) return std::nullopt;
    return platform::base64Encoded(*png);
}

// Goes through the window list and takes the first ordinary window of another app that contains
// the pointer. The result is none when there is no screen, no list or no such window, or when its
// app has no bundle id.
std::optional<std::string> PhoneRemote::appUnderCursor() {
    auto primary = platform::Screen::primary();
    if (!primary) primary = platform::Screen::main();
    if (!primary) return std::nullopt;
    const platform::Point ns = platform::Pointer::shared().location();
    // The pointer is measured upwards from the bottom and window bounds downwards from the top, so
    // y is flipped on the primary screen: with maxY 1080, a pointer at 200 becomes 880.
    const platform::Point point{ns.x, primary->frame.maxY() - ns.y};
    auto windows = platform::WindowList::copy(platform::kWindowListOptionOnScreenOnly |
                                              platform::kWindowListExcludeDesktopElements);
    if (!windows) return std::nullopt;
    const pid_t own = platform::ProcessTable::shared().currentProcessId();
    for (const auto& entry : *windows) {
        // Layer 0 holds ordinary windows, and a missing layer counts as 0. Other layers, such as
        // menus and panels, would hide the app beneath.
        if (!entry || entry->layer.value_or(0) != 0 || !entry->ownerPid) continue;
        // Our own windows are looked through, so they do not become the target.
        if (*entry->ownerPid == own) continue;
        if (!entry->bounds || !entry->bounds->rect().contains(point)) continue;
        auto app = platform::Workspace::shared().application(static_cast<pid_t>(*entry->ownerPid));
        // The search ends here rather than going on to a window further down, which is covered at
        // this point.
        if (!app) return std::nullopt;
        return app->bundleIdentifier;
    }
    return std::nullopt;
}

// Brings the timer in line with menu_ and the paired phone, and may be called at any time on the
// main thread: after a push, and after the phone has gone.
void PhoneRemote::syncCompassWatch() {
    if (menu_.isCompass() && paired()) {
        // A running timer is left alone, so repeated pushes neither add a second one nor restart
        // its interval.
        if (!compassWatch_.isValid())
            compassWatch_ =
                platform::Timer::scheduled(platform::RunLoop::main(), kPhoneCompassWatchInterval,
                                           true, [this](platform::Timer&) { compassWatchTick(); });
        return;
    }
    compassWatch_.invalidate();
    compassWatch_ = {};
}

// Looks regularly because the cursor can move over another app's window without any app being
// activated. The push happens on a change alone, and it notes the new target, so the next tick is
// quiet again.
void PhoneRemote::compassWatchTick() {
    Connection phone = paired();
    // The phone may have gone on the queue before the main thread got round to stopping the timer.
    if (!phone || !menu_.isCompass()) return;
    if (appUnderCursor() != lastCompassTarget_) pushCurrentMenu(phone);
}

}  // namespace kestramond
