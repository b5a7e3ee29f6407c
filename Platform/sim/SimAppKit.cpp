/*
 * Answers the program's AppKit-side services (screens, workspace, dialogs, pasteboard, mail,
 * pointer, window server and screen capture) from one simulated Desktop. Queries read the
 * desktop's fields, while calls that act on the outside world change the desktop, add a typed
 * effect to its journal, or do both. install() puts this object into the services' global slots
 * and the destructor empties them. Completions run later from the main queue, and screenshots can
 * be held back under shotsMutex_ until they are answered one by one. The desktop measures y
 * upwards, but window and capture rectangles measure it down from the top of the first screen, so
 * several methods flip it.
 */
#include "Platform/sim/SimAppKit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/Cursor.h"
#include "Platform/appkit/InstanceChannel.h"
#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimScreenPicture.h"

namespace platform::sim {

namespace {

constexpr const char* kProgramName = "Kestramond";

// The desktop's records use an empty string for a value that is not there; the running-application
// record uses nullopt.
std::optional<std::string> present(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

RunningApplication fromDesktop(const RunningApp& app) {
    return {app.pid,
            present(app.bundleIdentifier),
            present(app.localizedName),
            present(app.bundlePath),
            present(app.executablePath),
            app.activationPolicy,
            app.hidden};
}

// Another instance of this program, as the list of running applications shows it.
RunningApplication simPeerApplication(const ProcessInfo& peer) {
    // The folder that holds the executable serves as the bundle path: /a/b/prog gives /a/b.
    const std::filesystem::path exe(peer.executablePath);
    return {peer.pid, Bundle::main().identifier(), std::string(kProgramName),
            exe.parent_path().string(), peer.executablePath};
}

}  // namespace

// An object that was never installed leaves the slots alone. Most slots are cleared only while
// they still point here, so an object installed later keeps them. The workspace, pasteboard,
// system information and pointer slots are cleared whatever they hold, so install a replacement
// after this object is destroyed, not before.
SimAppKit::~SimAppKit() {
    if (!installed_) return;
    if (ScreenSource::installed() == this) ScreenSource::install(nullptr);
    Workspace::install(nullptr);
    if (DialogAnswers::installed() == this) DialogAnswers::install(nullptr);
    Pasteboard::install(nullptr);
    if (MailComposer::installed() == this) MailComposer::install(nullptr);
    if (ProcessActivities::installed() == this) ProcessActivities::install(nullptr);
    SystemInfo::install(nullptr);
    Pointer::install(nullptr);
    if (WindowServer::installed() == this) WindowServer::install(nullptr);
    if (&ScreenCapture::shared() == this) ScreenCapture::install(nullptr);
    if (&WindowImages::shared() == this) WindowImages::install(nullptr);
    if (SymbolBundle::installed() == this) SymbolBundle::install(nullptr);
}

void SimAppKit::install() {
    // The destructor reads this flag to know that there are slots to empty. The slots receive a
    // plain pointer to this object, so they must not be used once it is gone.
    installed_ = true;
    ScreenSource::install(this);
    Workspace::install(this);
    DialogAnswers::install(this);
    Pasteboard::install(this);
    MailComposer::install(this);
    ProcessActivities::install(this);
    SystemInfo::install(this);
    Pointer::install(this);
    WindowServer::install(this);
    ScreenCapture::install(this);
    WindowImages::install(this);
    SymbolBundle::install(this);
}

std::vector<Screen> SimAppKit::screens() const {
    std::vector<Screen> all;
    screens(all);
    return all;
}

void SimAppKit::screens(std::vector<Screen>& out) const {
    // Emptying the vector first lets a caller pass the same one again and reuse its storage.
    out.clear();
    for (const auto& s : desktop_.screens()) {
        // A screen without an id gets its one-based place: a third screen with id 0 is reported as
        // display 3. localizedName() applies the same rule, so the two must change together.
        auto id = s.displayID ? s.displayID : static_cast<std::uint32_t>(out.size() + 1);
        out.push_back({s.frame, s.visibleFrame, s.scale, id, s.maximumFramesPerSecond, s.safeAreaTop});
    }
}

Point SimAppKit::pointerLocation() const { return desktop_.pointer(); }

std::string SimAppKit::localizedName(std::uint32_t displayID) const {
    std::uint32_t place = 0;
    for (const auto& s : desktop_.screens()) {
        // Screens that have their own id are counted too, which keeps the place equal to
        // out.size() + 1 in screens().
        ++place;
        if ((s.displayID ? s.displayID : place) == displayID) return s.localizedName;
    }
    return {};
}

std::vector<RunningApplication> SimAppKit::runningApplications() const {
    std::vector<RunningApplication> apps;
    for (const auto& app : desktop_.runningApps()) apps.push_back(fromDesktop(app));
    // Other instances of this program are real processes; the process table finds them.
    for (const auto& peer : InstanceChannel::peers()) {
        // A process that the desktop already lists under this pid would otherwise appear twice.
        if (desktop_.app(peer.pid)) continue;
        apps.push_back(simPeerApplication(peer));
    }
    return apps;
}

std::optional<RunningApplication> SimAppKit::application(pid_t pid) const {
    // One process looked up: the session's context asks at every open, and the whole process
    // table costs milliseconds to read.
    if (const auto app = desktop_.app(pid)) return fromDesktop(*app);
    // The desktop's record wins over the real process, the same preference that
    // runningApplications() shows.
    if (auto peer = InstanceChannel::peer(pid)) return simPeerApplication(*peer);
    return std::nullopt;
}

std::optional<RunningApplication> SimAppKit::frontmostApplication() const {
    auto front = desktop_.frontApp();
    if (!front) return std::nullopt;
    return fromDesktop(*front);
}

bool SimAppKit::terminate(const RunningApplication& app) {
    bool delivered = false;
    if (desktop_.app(app.processIdentifier)) {
        delivered = true;
        // Journaled before the app is ended, so the request stands ahead of anything that
        // terminate() itself records.
        desktop_.journal().record(QuitRequested{app.processIdentifier,
                                                app.bundleIdentifier.value_or(""), true});
        desktop_.terminate(app.processIdentifier);
        return true;
    }
    // The pid is not on the desktop, so the request goes out to a real process. Its outcome is
    // journaled even when delivery failed, then returned.
    delivered = InstanceChannel::requestQuit(app.processIdentifier);
    desktop_.journal().record(
        QuitRequested{app.processIdentifier, app.bundleIdentifier.value_or(""), delivered});
    return delivered;
}

bool SimAppKit::activate(const RunningApplication& app) {
    // Activating this program is just journaled; the desktop is not asked to change its front app.
    if (app.processIdentifier == desktop_.ownPid()) {
        desktop_.journal().record(OwnAppActivated{});
        return true;
    }
    auto running = desktop_.app(app.processIdentifier);
    // An app in this set reports success without being brought forward, which lets a caller meet
    // an activation that was accepted but had no effect.
    if (running && desktop_.ignoresActivation.contains(running->bundleIdentifier))
        return running.has_value();
    return desktop_.activate(app.processIdentifier);
}

bool SimAppKit::launchApplication(const std::string& bundleIdentifier) {
    // An app that is already running is brought forward instead of being launched a second time.
    for (const auto& app : desktop_.runningApps())
        if (app.bundleIdentifier == bundleIdentifier) return desktop_.activate(app.pid);
    auto installed = desktop_.installedApps.find(bundleIdentifier);
    if (installed == desktop_.installedApps.end()) return false;
    RunningApp app = installed->second;
    // The installed record is copied with pid 0, and the pid in the record that launch() returns
    // is the one to activate.
    app.pid = 0;
    return desktop_.activate(desktop_.launch(app).pid);
}

bool SimAppKit::openURL(const std::string& url) {
    desktop_.journal().record(URLOpened{url});
    // The journal entry is written whether or not the default browser is running; windows open
    // only if it is running and has a plan.
    openPlannedWindows(desktop_.defaultBrowser);
    return true;
}

void SimAppKit::activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) {
    FilesRevealed revealed;
    for (const auto& f : files) revealed.paths.push_back(f.string());
    desktop_.journal().record(std::move(revealed));
    openPlannedWindows("com.apple.finder");
}

bool SimAppKit::openFile(const std::filesystem::path& file) {
    desktop_.journal().record(FileOpened{file.string()});
    std::error_code error;
    // The overload with an error code does not throw: a missing path simply counts as no
    // directory. The result is true either way.
    if (std::filesystem::is_directory(file, error)) openPlannedWindows("com.apple.finder");
    return true;
}

// Nothing is launched here. Without a plan, or without a running app of this identifier, the call
// does nothing; otherwise the first matching app gets the planned windows.
void SimAppKit::openPlannedWindows(const std::string& bundleIdentifier) {
    auto plan = desktop_.appPlans.find(bundleIdentifier);
    if (plan == desktop_.appPlans.end()) return;
    for (const auto& app : desktop_.runningApps())
        if (app.bundleIdentifier == bundleIdentifier) {
            desktop_.openWindowsLater(app.pid, plan->second.windowsOnOpen);
            return;
        }
}

bool SimAppKit::reduceMotion() const { return desktop_.reduceMotion; }
bool SimAppKit::secureEventInputEnabled() const { return desktop_.secureInputEnabled; }
bool SimAppKit::hearsLoneTaps() const { return desktop_.loneTapsHeard; }

NotificationCenter& SimAppKit::notificationCenter() { return desktop_.workspaceNotifications(); }

ModalResponse SimAppKit::answerAlert(Alert& alert, bool sheet) {
    auto answer = desktop_.takeAlertAnswer();
    // With no prepared answer the last button is chosen: three buttons give alertFirstButton + 2.
    // The empty check keeps size() - 1 from wrapping around, so an alert without buttons answers
    // alertFirstButton.
    ModalResponse response = answer.value_or(
        ModalResponses::alertFirstButton +
        static_cast<ModalResponse>(alert.buttons().empty() ? 0 : alert.buttons().size() - 1));
    desktop_.journal().record(
        AlertShown{alert.messageText, alert.informativeText, alert.buttons(), sheet, response});
    return response;
}

std::optional<std::vector<std::filesystem::path>> SimAppKit::answerFilePanel(
    SavePanel& panel, bool open) {
    auto answer = desktop_.takeFilePanelAnswer();
    std::optional<std::vector<std::filesystem::path>> chosen;
    // A prepared answer with no files counts as a cancel, just like no answer.
    if (answer && !answer->empty()) chosen = *answer;
    // The cast gives null for a panel that is not an open panel, and both open-panel flags are
    // then journaled as false.
    const auto* openPanel = dynamic_cast<const OpenPanel*>(&panel);
    // The set-up record goes in ahead of the FilePanelShown record for the same panel, so a reader
    // of the journal meets them in that order.
    desktop_.journal().record(FilePanelSetUp{
        open, panel.title(), panel.allowedContentTypes,
        openPanel && openPanel->allowsMultipleSelection,
        openPanel && openPanel->canChooseDirectories,
        panel.directoryURL ? panel.directoryURL->string() : std::string(), panel.level()});
    desktop_.journal().record(FilePanelShown{open, panel.nameFieldStringValue, chosen.has_value()});
    return chosen;
}

std::optional<std::string> SimAppKit::answerAccessoryText(const Alert&) {
    return desktop_.takeAlertText();
}

void SimAppKit::clearContents() {
    desktop_.copyToPasteboard(std::nullopt);
    desktop_.journal().record(PasteboardWritten{});
}

void SimAppKit::setString(const std::string& text) {
    desktop_.pasteboardText = text;
    // The count rises even when the text is unchanged, so code that compares changeCount() values
    // notices each call.
    ++desktop_.pasteboardChangeCount;
    desktop_.journal().record(PasteboardWritten{text});
}

std::optional<std::string> SimAppKit::string() const { return desktop_.pasteboardText; }
int SimAppKit::changeCount() const { return desktop_.pasteboardChangeCount; }
std::optional<std::string> SimAppKit::readURL() const { return desktop_.pasteboardURL; }
std::vector<std::string> SimAppKit::fileURLs() const { return desktop_.pasteboardFiles; }

bool SimAppKit::available() const { return desktop_.mailServiceAvailable; }

// The items themselves are not examined: the answer depends on the mail service being there and an
// account being set up.
bool SimAppKit::canPerform(const std::vector<SharingItem>&) const {
    return desktop_.mailServiceAvailable && desktop_.mailAccountConfigured;
}

void SimAppKit::perform(const MailDraft& draft) {
    MailDraftComposed composed{draft.recipients, draft.subject, {}, {}};
    for (const auto& item : draft.items) {
        // Text items are joined with no separator, so "a" followed by "b" gives the body "ab".
        // Anything else must be a path, because std::get throws on another kind.
        if (const auto* text = std::get_if<std::string>(&item))
            composed.body += *text;
        else
            composed.attachments.push_back(std::get<std::filesystem::path>(item).string());
    }
    desktop_.journal().record(std::move(composed));
}

std::uint64_t SimAppKit::begin(std::uint64_t options, const std::string& reason) {
    // Ids come from a counter of this object, so each begin() gets a fresh one that end() can
    // later be matched to in the journal.
    std::uint64_t id = nextActivity_++;
    desktop_.journal().record(ActivityBegun{id, options, reason});
    return id;
}

void SimAppKit::end(std::uint64_t id) { desktop_.journal().record(ActivityEnded{id}); }

std::string SimAppKit::operatingSystemVersionString() const {
    return desktop_.operatingSystemVersion;
}
OperatingSystemVersion SimAppKit::operatingSystemVersion() const {
    return desktop_.operatingSystemVersionNumbers;
}
std::string SimAppKit::fullUserName() const { return desktop_.userFullName; }
std::optional<std::string> SimAppKit::hardwareModel() const { return desktop_.hardwareModel; }
bool SimAppKit::isProcessTrusted() const { return desktop_.accessibilityTrusted; }
bool SimAppKit::appearanceIsDark() const { return desktop_.darkMode.load(); }

Point SimAppKit::location() const { return desktop_.pointer(); }

void SimAppKit::associateMouseAndCursorPosition(bool connected) {
    desktop_.pointerAssociated = connected;
    desktop_.journal().record(PointerAssociated{connected});
}

void SimAppKit::deactivateOwnApplication() { desktop_.journal().record(OwnAppDeactivated{}); }

void SimAppKit::beep() { desktop_.journal().record(Beeped{}); }

void SimAppKit::orderFrontCharacterPalette() {
    desktop_.journal().record(CharacterViewerOpened{});
}

// A name with no file and a file that does not parse look the same to the caller: both give
// nullopt, and the parser's exception goes no further.
std::optional<Json> SimAppKit::propertyList(std::string_view fileName) const {
    const auto file = desktop_.glyphBundleFiles.find(std::string(fileName));
    if (file == desktop_.glyphBundleFiles.end()) return std::nullopt;
    try {
        return parseJson(file->second);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The point given measures y down from the top of the first screen. With that top at 900, a y of
// 100 is stored as 800. The journal keeps the point as it was given.
void SimAppKit::warp(Point displayPoint) {
    const auto& screens = desktop_.screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    desktop_.setPointer({displayPoint.x, top - displayPoint.y});
    desktop_.journal().record(PointerWarped{displayPoint});
}

std::optional<int> SimAppKit::setLocalEventsSuppressionInterval(double seconds) {
    // Without a value the interval was not stored; a value is the status of a call that took
    // place.
    if (desktop_.localSuppressionMissing) return std::nullopt;
    desktop_.localSuppressionInterval = seconds;
    return 0;
}

void SimAppKit::setArrowCursor() { desktop_.journal().record(ArrowCursorSet{}); }
void SimAppKit::setCursor(const Cursor& cursor) {
    desktop_.journal().record(CursorImageSet{cursor.image.description});
}

}  // namespace platform::sim

namespace platform::sim {

std::optional<bool> SimAppKit::cursorVisible() const { return desktop_.cursorVisible.load(); }

std::vector<WindowInfo> SimAppKit::foreignWindows() const { return desktop_.foreignWindows; }

std::optional<drawing::Image> SimAppKit::windowListImage(Rect displayRect, double scale) const {
    if (displayRect.isEmpty()) return std::nullopt;
    // Raised after the empty check, so requests for an empty rectangle are not counted.
    ++desktop_.windowListImagesTaken;
    return screenPicture(desktop_, displayRect, scale);
}

bool SimAppKit::preflightAccess() {
    // Each check is counted, whatever the answer, so a reader can tell how often access was asked
    // about.
    ++desktop_.screenCapturePreflights;
    return desktop_.screenCaptureAllowed;
}

// Exactly one of content and error is set. The two flags are ignored, and the display sizes are
// the frames' points cut to whole numbers.
void SimAppKit::shareableContent(bool, bool, ContentCompletion completion) {
    std::optional<ShareableContent> content;
    std::optional<std::string> error;
    if (desktop_.screenCaptureAllowed) {
        content.emplace();
        for (const Screen& s : screens())
            content->displays.push_back({s.displayID, static_cast<int>(s.frame.width()),
                                         static_cast<int>(s.frame.height())});
    } else {
        error = "The user declined screen capture";
    }
    // The values are captured by copy because the locals are gone when the queue runs this.
    MainQueue::async([completion, content, error] { completion(content, error); });
}

void SimAppKit::captureImage(std::uint32_t displayID, int width, int height, bool,
                             ImageCompletion completion) {
    std::optional<drawing::Image> image;
    std::optional<std::string> error;
    const auto all = screens();
    const double top = all.empty() ? 0 : all.front().frame.maxY();
    bool hold = false;
    {
        std::lock_guard lock(shotsMutex_);
        hold = holdShots_;
        // A display can be set to show another one: with an entry 1 to 2, a shot of display 1 is
        // taken from display 2. This happens before the screen is looked up, so an entry naming an
        // unknown display leads to the error below.
        if (auto shown = shotShows_.find(displayID); shown != shotShows_.end())
            displayID = shown->second;
    }
    auto screen = std::find_if(all.begin(), all.end(),
                               [displayID](const Screen& s) { return s.displayID == displayID; });
    // Refused access is tested first, so it is reported even when the display or the size is also
    // wrong.
    if (!desktop_.screenCaptureAllowed)
        error = "The user declined screen capture";
    else if (screen == all.end() || width <= 0 || height <= 0)
        error = "no such display";
    else
        image = screenPicture(desktop_,
                              {screen->frame.minX(), top - screen->frame.maxY(),
                               screen->frame.width(), screen->frame.height()},
                              width / screen->frame.width());
    // The picture is already drawn at this point, so a held shot shows the desktop as it was when
    // asked for, not when answered.
    auto answer = [completion, image, error] { completion(image, error); };
    if (hold) {
        std::lock_guard lock(shotsMutex_);
        heldShots_.push_back(std::move(answer));
        return;
    }
    MainQueue::async(std::move(answer));
}

void SimAppKit::holdScreenshots(bool hold) {
    std::lock_guard lock(shotsMutex_);
    // Turning this off affects later shots; those already held wait for answerScreenshot().
    holdShots_ = hold;
}

std::size_t SimAppKit::heldScreenshots() const {
    std::lock_guard lock(shotsMutex_);
    return heldShots_.size();
}

// Shots can be answered in any order. Each removal moves the later ones down: after index 0 is
// answered, the former index 1 is index 0. An index past the end is ignored.
void SimAppKit::answerScreenshot(std::size_t index) {
    std::function<void()> answer;
    {
        std::lock_guard lock(shotsMutex_);
        if (index >= heldShots_.size()) return;
        answer = std::move(heldShots_[index]);
        heldShots_.erase(heldShots_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Queued after the lock is released, so shotsMutex_ is not held while the main queue is
    // entered.
    MainQueue::async(std::move(answer));
}

void SimAppKit::setScreenshotShows(std::uint32_t display, std::uint32_t shown) {
    std::lock_guard lock(shotsMutex_);
    // Zero means no replacement, so it removes the entry and the display shows itself again.
    if (shown)
        shotShows_[display] = shown;
    else
        shotShows_.erase(display);
}

WindowListCopy SimAppKit::foreignWindowEntries(std::uint32_t options,
                                               std::uint32_t relativeTo) const {
    // nullopt stands for a list that could not be read, which differs from a list with no windows.
    if (desktop_.windowListUnreadable.load()) return std::nullopt;
    auto entries = filteredForeignEntries(options, relativeTo);
    // Edits are found by window number and run after the filter, so they cannot bring back a
    // window that was left out. Entries without a number have nothing to be looked up by and pass
    // unchanged.
    for (auto& entry : entries) {
        if (!entry || !entry->number) continue;
        auto edit = desktop_.windowListEdits.find(static_cast<int>(*entry->number));
        if (edit != desktop_.windowListEdits.end()) edit->second(entry);
    }
    return entries;
}

}  // namespace platform::sim

namespace platform::sim {

bool SimAppKit::reduceTransparency() const { return desktop_.reduceTransparency; }

void SimAppKit::open(const std::string& url, bool activates, OpenCompletion completion) {
    // A prepared error stops the journal entry as well, so the journal holds just the URLs that
    // opened. Unlike openURL(), this opens no planned windows.
    std::optional<std::string> error = desktop_.openURLError;
    if (!error) desktop_.journal().record(URLOpened{url, activates});
    if (completion) MainQueue::async([completion, error] { completion(error); });
}

namespace {

constexpr std::string_view kFileScheme = "file://";

std::string appURL(const std::string& bundlePath) { return std::string(kFileScheme) + bundlePath + "/"; }

}  // namespace

std::optional<std::string> SimAppKit::urlForApplication(const std::string& bundleIdentifier) const {
    auto installed = desktop_.installedApps.find(bundleIdentifier);
    if (installed != desktop_.installedApps.end() && !installed->second.bundlePath.empty())
        return appURL(installed->second.bundlePath);
    for (const auto& app : desktop_.runningApps())
        if (app.bundleIdentifier == bundleIdentifier && !app.bundlePath.empty())
            return appURL(app.bundlePath);
    return std::nullopt;
}

bool SimAppKit::openApplication(const std::string& url) {
    auto matches = [&](const RunningApp& app) {
        return !app.bundlePath.empty() && appURL(app.bundlePath) == url;
    };
    std::optional<RunningApp> target;
    for (const auto& app : desktop_.runningApps())
        if (matches(app)) {
            target = app;
            break;
        }
    // The installed apps are searched only when no running app matched, so a running one is not
    // launched twice.
    if (!target) {
        for (const auto& [id, app] : desktop_.installedApps)
            if (matches(app)) {
                RunningApp launched = app;
                launched.pid = 0;
                target = desktop_.launch(launched);
                break;
            }
    }
    if (!target) return false;
    // An app that ignores activation still counts as opened: it may have been launched, but it
    // stays behind.
    if (!desktop_.ignoresActivation.contains(target->bundleIdentifier))
        desktop_.activate(target->pid);
    return true;
}

bool SimAppKit::isProcessTrustedWithPrompt(bool prompt) {
    // As the system: a trusted process is never prompted.
    if (prompt && !desktop_.accessibilityTrusted) desktop_.journal().record(AccessibilityPromptShown{});
    return desktop_.accessibilityTrusted;
}

std::optional<Point> SimAppKit::eventLocation() const {
    if (desktop_.eventCreationFails) return std::nullopt;
    // This is the pointer in display coordinates, whereas location() returns it in the desktop's
    // own.
    return desktop_.pointerInDisplaySpace();
}

drawing::Image SimAppKit::iconForFile(const std::string&) const {
    ++iconForFileCalls_;
    // The path plays no part: each file gets the same flat square, 64 pixels at scale 2, which is
    // 32 points a side.
    drawing::Bitmap pixels(64, 64);
    std::fill(pixels.pixels.begin(), pixels.pixels.end(), 0xFF3D7BD9u);
    return drawing::Image::fromBitmap(std::move(pixels), 2, "file icon");
}

drawing::Image SimAppKit::iconForFileAt(const std::string& path, int pixels) const {
    // iconForFile() does its own counting, so this branch returns before the increment and one
    // request is counted once.
    if (!desktop_.iconsAtSize) return iconForFile(path);
    ++iconForFileCalls_;
    return desktop_.iconsAtSize(path, pixels);
}

}  // namespace platform::sim

namespace platform::sim {

bool SimAppKit::hasWindowImage() { return !desktop_.windowImagesMissing.load(); }

bool SimAppKit::hasDisplayImage() { return !desktop_.displayImagesMissing.load(); }

std::optional<drawing::Image> SimAppKit::displayImage(std::uint32_t display, const Rect& rect) {
    if (!hasDisplayImage()) return std::nullopt;
    bool known = false;
    // The ids are taken from screens(), so a display known just by its place is accepted too.
    for (const Screen& screen : screens()) known = known || screen.displayID == display;
    const int width = static_cast<int>(std::lround(rect.width()));
    const int height = static_cast<int>(std::lround(rect.height()));
    if (!known || width <= 0 || height <= 0) return std::nullopt;
    const auto rgba = desktop_.displayFill.resolved(drawing::ColorScheme::light);
    const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    // The picture is one flat colour at scale 1. The rectangle gives its size; where it lies on
    // the display makes no difference.
    drawing::Bitmap out(width, height);
    std::fill(out.pixels.begin(), out.pixels.end(),
              0xFFu << 24 | byte(rgba.r) << 16 | byte(rgba.g) << 8 | byte(rgba.b));
    return drawing::Image::fromBitmap(std::move(out), 1, "display");
}

std::optional<drawing::Image> SimAppKit::windowImage(std::uint32_t id, std::uint32_t options,
                                                     const Rect& rect) {
    if (!hasWindowImage()) return std::nullopt;
    // Counted ahead of the failure checks below, so a request that fails there still adds one.
    ++desktop_.windowImagesTaken;
    // The null rectangle asks for the whole window and has to pass; another rectangle with no
    // width or height is refused.
    if (desktop_.windowImageFails.load() ||
        (!rect.isNull() && (rect.width() <= 0 || rect.height() <= 0)))
        return std::nullopt;
    const auto& screens = desktop_.screens();
    const double top = screens.empty() ? 0 : screens.front().frame.maxY();
    // The scale is that of the first screen, or 1 when the caller asks for nominal resolution or
    // there are no screens.
    const double scale = (options & kWindowImageNominalResolution) || screens.empty()
                             ? 1
                             : screens.front().scale;
    // The window's own picture, and its bounds in the server's coordinates.
    std::optional<drawing::Image> picture;
    Rect bounds;
    drawing::Color fill;
    std::optional<Desktop::WindowPaint> paint;
    for (const Window* w : Application::shared().windows()) {
        if (w->windowNumber() != static_cast<int>(id)) continue;
        const Rect f = w->frame();
        // The frame is flipped to count from the top: with top at 900, a window whose frame
        // reaches up to 700 gets a y of 200.
        bounds = Rect(f.minX(), top - f.maxY(), f.width(), f.height());
        picture = renderWindowContent(*w, scale);
    }
    // No window of this program has the number, so a simulated foreign window is looked for. It
    // has no content to render, just a fill colour and perhaps a paint description.
    if (!picture) {
        const WindowInfo* found = nullptr;
        for (const auto& window : desktop_.foreignWindows)
            if (window.number == static_cast<int>(id)) found = &window;
        if (!found) return std::nullopt;
        bounds = found->bounds;
        fill = found->fill;
        if (auto at = desktop_.windowPaints.find(found->number); at != desktop_.windowPaints.end())
            paint = at->second;
    }
    // The null rectangle: the window's own bounds.
    const Rect area = rect.isNull() ? bounds : rect;
    // Points become pixels by rounding to the nearest: 100.4 points at scale 2 is 200.8, so 201
    // pixels.
    const int width = static_cast<int>(std::lround(area.width() * scale));
    const int height = static_cast<int>(std::lround(area.height() * scale));
    if (width <= 0 || height <= 0) return std::nullopt;
    drawing::Bitmap out(width, height);
    // Packs alpha, red, green and blue from the top byte down, with the colours multiplied by
    // alpha. White at alpha 0.5 becomes 0x80808080, since 127.5 rounds to 128.
    const auto premultiplied = [](const drawing::Color& c) {
        const auto rgba = c.resolved(drawing::ColorScheme::light);
        const auto byte = [](double v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
        };
        return byte(rgba.a) << 24 | byte(rgba.r * rgba.a) << 16 | byte(rgba.g * rgba.a) << 8 |
               byte(rgba.b * rgba.a);
    };
    const std::uint32_t painted = picture ? 0 : premultiplied(fill);
    const std::uint32_t black = 0xFF000000u;
    // A window with no paint counts as drawn and takes its plain fill. A document is black until
    // the clock reaches drawsFrom, and a paint of another kind stays black.
    const bool drawn = !paint || (paint->kind == Desktop::WindowPaint::Kind::document &&
                                  Clock::shared().uptime() >= paint->drawsFrom);
    const std::uint32_t bar = premultiplied(drawing::Color::rgb(0.92, 0.92, 0.94));
    const std::uint32_t ink = premultiplied(drawing::Color::rgb(0.25, 0.27, 0.3));
    // The pixel's centre, in the server's coordinates, then in the window's pixels. Whether a
    // centre lies in the bounds, and which pixel of the picture it reads, depend on its column
    // and its row apart: both are worked out once per column and once per row.
    struct Axis {
        double at;
        bool inside;
        int pixel;
    };
    const auto axis = [&](int i, double min, double boundsMin, double boundsMax) {
        // The half picks the pixel's centre: at scale 2, pixel 0 samples 0.25 points after the
        // start and pixel 1 samples 0.75.
        const double at = min + (i + 0.5) / scale;
        // The far edge is outside, so neighbouring areas do not share a centre. The flag is needed
        // besides the pixel: a centre 0.25 points before the bounds at scale 2 gives -0.5, which
        // the cast turns into a valid-looking 0.
        return Axis{at, at >= boundsMin && at < boundsMax,
                    static_cast<int>((at - boundsMin) * scale)};
    };
    std::vector<Axis> columns(static_cast<std::size_t>(width));
    for (int column = 0; column < width; ++column)
        columns[column] = axis(column, area.minX(), bounds.minX(), bounds.maxX());
    const drawing::Bitmap* source = picture ? picture->bitmap.get() : nullptr;
    const int sourceWidth = picture ? picture->pixelWidth() : 0;
    const int sourceHeight = picture ? picture->pixelHeight() : 0;
    for (int row = 0; row < height; ++row) {
        const Axis r = axis(row, area.minY(), bounds.minY(), bounds.maxY());
        // Rows and columns outside the window are skipped and keep what the new bitmap holds.
        if (!r.inside) continue;
        std::uint32_t* line = out.pixels.data() + static_cast<std::size_t>(row) * width;
        if (picture) {
            // The picture's size need not equal the bounds times the scale exactly, so the row
            // here and the column below are checked against the picture itself before reading.
            if (!source || r.pixel < 0 || r.pixel >= sourceHeight) continue;
            const std::uint32_t* from =
                source->pixels.data() + static_cast<std::size_t>(r.pixel) * source->width;
            for (int column = 0; column < width; ++column) {
                const Axis& c = columns[column];
                if (c.inside && c.pixel >= 0 && c.pixel < sourceWidth) line[column] = from[c.pixel];
            }
            continue;
        }
        for (int column = 0; column < width; ++column) {
            const Axis& c = columns[column];
            if (!c.inside) continue;
            std::uint32_t& p = line[column];
            if (!paint) {
                p = painted;
            } else if (!drawn) {
                p = black;
            } else {
                // A title bar 28 points high, then lines of text 9 points high every 24.
                const double wy = r.at - bounds.minY(), wx = c.at - bounds.minX();
                // Text lies 28 to 37 points down, then 52 to 61, and so on. In a window 500 points
                // wide it runs from 20 to 400. Above 28 the remainder is negative and passes the
                // test, so the title bar must be chosen first below.
                const bool text =
                    std::fmod(wy - 28, 24) < 9 && wx > 20 && wx < bounds.width() * 0.8;
                p = wy < 28 ? bar : text ? ink : painted;
            }
        }
    }
    return drawing::Image::fromBitmap(std::move(out), scale,
                                      "window " + std::to_string(id) + " picture");
}

}  // namespace platform::sim

namespace platform::sim {

void SimAppKit::openApplication(const std::string& url, const OpenConfiguration& configuration,
                                OpenApplicationCompletion completion) {
    // An installed app with this URL is preferred; the running ones are consulted only while
    // nothing has been found.
    std::optional<RunningApp> installed;
    for (const auto& [id, app] : desktop_.installedApps)
        if (!app.bundlePath.empty() && appURL(app.bundlePath) == url) installed = app;
    for (const auto& app : desktop_.runningApps())
        if (!installed && !app.bundlePath.empty() && appURL(app.bundlePath) == url)
            installed = app;
    if (!installed) {
        // Even this failure is reported through the queue, so a completion does not run before
        // openApplication() has returned.
        if (completion)
            MainQueue::async([completion] {
                completion(std::nullopt, std::string("The application cannot be found."));
            });
        return;
    }
    // The plan is copied now, so later changes to appPlans do not affect a launch already under
    // way.
    const AppPlan plan = desktop_.appPlans.count(installed->bundleIdentifier)
                             ? desktop_.appPlans.at(installed->bundleIdentifier)
                             : AppPlan{};
    // Capturing this pointer keeps the delayed block from going through this object. The desktop
    // itself must still exist when the block runs.
    Desktop* desktop = &desktop_;
    const std::string bundleIdentifier = installed->bundleIdentifier;
    RunningApp launchable = *installed;
    MainQueue::asyncAfter(plan.answerAfter, [=] {
        // A refusal comes after the same delay as a success, and nothing is launched, hidden or
        // activated.
        if (plan.refuses) {
            if (completion) completion(std::nullopt, plan.refusal);
            return;
        }
        // Looked up when the answer is due, not when the call was made, so an app that started
        // during the delay is reused.
        std::optional<RunningApp> running;
        for (const auto& app : desktop->runningApps())
            if (app.bundleIdentifier == bundleIdentifier) {
                running = app;
                break;
            }
        if (!running) {
            RunningApp app = launchable;
            app.pid = 0;
            // A new app starts out hidden, while one already running is hidden by setHidden()
            // below and opens no launch windows.
            app.hidden = configuration.hides;
            running = desktop->launch(app);
            desktop->openWindowsLater(running->pid, plan.windowsOnLaunch);
        } else if (configuration.hides) {
            desktop->setHidden(running->pid, true);
        }
        if (configuration.activates && !desktop->ignoresActivation.contains(bundleIdentifier))
            desktop->activate(running->pid);
        // Read again because hiding or activating may have changed the record; the earlier copy
        // serves if the app is gone by then.
        const auto now = desktop->app(running->pid);
        if (completion) completion(fromDesktop(now.value_or(*running)), std::nullopt);
    });
}

void SimAppKit::unhide(const RunningApplication& app) {
    // A false result ends the call here, so the journal has no AppUnhidden for it.
    if (!desktop_.setHidden(app.processIdentifier, false)) return;
    desktop_.journal().record(
        AppUnhidden{app.processIdentifier, app.bundleIdentifier.value_or("")});
}

bool SimAppKit::keepsDefaultApplications() const {
    return desktop_.defaultApplications.has_value();
}

std::optional<std::string> SimAppKit::defaultApplication(ApplicationRole role) const {
    // A missing table and a role without an entry both give nullopt; keepsDefaultApplications()
    // tells them apart.
    if (!desktop_.defaultApplications) return std::nullopt;
    const auto it = desktop_.defaultApplications->find(role);
    if (it == desktop_.defaultApplications->end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> SimAppKit::urlForApplicationToOpen(const std::string& url) const {
    // An address with "://" goes to the default browser whatever its scheme, while one like
    // mailto:someone gets no application. The result is also empty if the browser's own URL cannot
    // be found.
    if (url.find("://") == std::string::npos) return std::nullopt;
    return urlForApplication(desktop_.defaultBrowser);
}

namespace {

std::string simAppKitBundlePath(const std::string& urlOrPath) {
    std::string path = urlOrPath;
    if (path.starts_with(kFileScheme)) path = path.substr(kFileScheme.size());
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::optional<std::string> SimAppKit::bundleIdentifierAt(const std::string& urlOrPath) const {
    const std::string path = simAppKitBundlePath(urlOrPath);
    for (const auto& [id, app] : desktop_.installedApps)
        if (app.bundlePath == path) return app.bundleIdentifier;
    for (const auto& app : desktop_.runningApps())
        if (app.bundlePath == path) return app.bundleIdentifier;
    // A path that belongs to no simulated app is left to the base class, which gets the text as
    // given.
    return Workspace::bundleIdentifierAt(urlOrPath);
}

std::optional<std::string> SimAppKit::bundleInfoString(const std::string& urlOrPath,
                                                       const std::string& key) const {
    const std::string path = simAppKitBundlePath(urlOrPath);
    // A simulated app knows its identifier and its name. For another key, or an empty name, the
    // answer is nullopt, and the base class is not asked because the path was already matched.
    const auto answer = [&](const RunningApp& app) -> std::optional<std::string> {
        if (key == "CFBundleIdentifier") return app.bundleIdentifier;
        if ((key == "CFBundleDisplayName" || key == "CFBundleName") && !app.localizedName.empty())
            return app.localizedName;
        return std::nullopt;
    };
    for (const auto& [id, app] : desktop_.installedApps)
        if (app.bundlePath == path) return answer(app);
    for (const auto& app : desktop_.runningApps())
        if (app.bundlePath == path) return answer(app);
    return Workspace::bundleInfoString(urlOrPath, key);
}

}  // namespace platform::sim
