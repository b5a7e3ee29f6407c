#pragma once

// The desktop services of the application layer on the simulated desktop: screens and the
// pointer, the workspace, dialog answers, the pasteboard, mail drafts, process activities, the
// system's facts and the other programs' windows. Every effect goes to the desktop's journal.
// `install` puts it in place of each port; the destructor takes it out again.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/appkit/ProcessActivity.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/SharingService.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/SymbolBundle.h"
#include "Platform/input/Pointer.h"
#include "Platform/windows/WindowImages.h"
#include "Platform/windows/WindowList.h"

namespace platform::sim {

class Desktop;

class SimAppKit final : public ScreenSource,
                        public Workspace,
                        public DialogAnswers,
                        public Pasteboard,
                        public MailComposer,
                        public ProcessActivities,
                        public SystemInfo,
                        public Pointer,
                        public WindowServer,
                        public ScreenCapture,
                        public WindowImages,
                        public SymbolBundle {
public:
    explicit SimAppKit(Desktop& desktop) : desktop_(desktop) {}
    ~SimAppKit() override;

    // Installs this backend for every port it implements.
    void install();

    // ScreenSource
    std::vector<Screen> screens() const override;
    void screens(std::vector<Screen>& out) const override;
    Point pointerLocation() const override;
    std::string localizedName(std::uint32_t displayID) const override;

    // Workspace: the desktop's apps, then the other instances of this program of this user.
    std::vector<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> application(pid_t pid) const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool terminate(const RunningApplication& app) override;
    bool activate(const RunningApplication& app) override;
    void deactivateOwnApplication() override;
    void beep() override;
    bool launchApplication(const std::string& bundleIdentifier) override;
    bool openURL(const std::string& url) override;
    void activateFileViewerSelecting(const std::vector<std::filesystem::path>& files) override;
    bool openFile(const std::filesystem::path& file) override;
    bool reduceMotion() const override;
    NotificationCenter& notificationCenter() override;
    bool reduceTransparency() const override;
    void open(const std::string& url, bool activates, OpenCompletion completion) override;
    std::optional<std::string> urlForApplication(
        const std::string& bundleIdentifier) const override;
    bool openApplication(const std::string& url) override;
    // As the app's plan says: answered later, refused, launched hidden or without activation,
    // its planned windows appearing after their delays.
    void openApplication(const std::string& url, const OpenConfiguration& configuration,
                         OpenApplicationCompletion completion) override;
    void unhide(const RunningApplication& app) override;
    // Web addresses (any "scheme://"): the desktop's default browser.
    std::optional<std::string> urlForApplicationToOpen(const std::string& url) const override;
    bool keepsDefaultApplications() const override;
    std::optional<std::string> defaultApplication(ApplicationRole role) const override;
    std::optional<std::string> bundleIdentifierAt(const std::string& urlOrPath) const override;
    // An installed or running app's bundle answers its identifier and, for both of its name
    // keys, its localized name.
    std::optional<std::string> bundleInfoString(const std::string& urlOrPath,
                                                const std::string& key) const override;
    // Journaled (`CharacterViewerOpened`).
    void orderFrontCharacterPalette() override;
    // SymbolBundle: the desktop's `glyphBundleFiles`.
    std::optional<Json> propertyList(std::string_view fileName) const override;
    // One fixed picture for every path, or the desktop's `iconsAtSize`; the calls (of both) are
    // counted.
    drawing::Image iconForFile(const std::string& path) const override;
    drawing::Image iconForFileAt(const std::string& path, int pixels) const override;
    int iconForFileCalls() const { return iconForFileCalls_.load(); }

    // DialogAnswers
    ModalResponse answerAlert(Alert& alert, bool sheet) override;
    std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                      bool open) override;
    // The desktop's queued typing.
    std::optional<std::string> answerAccessoryText(const Alert& alert) override;

    // Pasteboard
    void clearContents() override;
    void setString(const std::string& text) override;
    int changeCount() const override;
    std::optional<std::string> readURL() const override;
    std::vector<std::string> fileURLs() const override;
    std::optional<std::string> string() const override;

    // MailComposer
    bool available() const override;
    bool canPerform(const std::vector<SharingItem>& items) const override;
    void perform(const MailDraft& draft) override;

    // ProcessActivities
    std::uint64_t begin(std::uint64_t options, const std::string& reason) override;
    void end(std::uint64_t id) override;

    // SystemInfo
    std::string operatingSystemVersionString() const override;
    OperatingSystemVersion operatingSystemVersion() const override;
    std::string fullUserName() const override;
    std::optional<std::string> hardwareModel() const override;
    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt(bool prompt) override;
    // The desktop's dark flag.
    bool appearanceIsDark() const override;
    // The desktop's secure-input switch.
    bool secureEventInputEnabled() const override;
    // The desktop's switch of lone taps.
    bool hearsLoneTaps() const override;

    // Pointer
    Point location() const override;
    void associateMouseAndCursorPosition(bool connected) override;
    void setArrowCursor() override;
    void setCursor(const Cursor& cursor) override;
    std::optional<Point> eventLocation() const override;
    std::optional<bool> cursorVisible() const override;
    void warp(Point displayPoint) override;
    std::optional<int> setLocalEventsSuppressionInterval(double seconds) override;

    // WindowServer
    std::vector<WindowInfo> foreignWindows() const override;
    // The desktop's picture (SimScreenPicture.h).
    std::optional<drawing::Image> windowListImage(Rect displayRect, double scale) const override;

    // ScreenCapture: permitted when the desktop says so; the displays are its screens.
    bool preflightAccess() override;
    void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                          ContentCompletion completion) override;
    void captureImage(std::uint32_t displayID, int width, int height, bool showsCursor,
                      ImageCompletion completion) override;
    // Screenshots wait for the test to answer them, in any order.
    void holdScreenshots(bool hold);
    std::size_t heldScreenshots() const;
    // Answers the held screenshot at `index` (in request order among those still held).
    void answerScreenshot(std::size_t index);
    // Screenshots of `display` show `shown` (a system that mixes displays up); 0: itself.
    void setScreenshotShows(std::uint32_t display, std::uint32_t shown);
    // With the desktop's unreadable switch and its edits of entries.
    WindowListCopy foreignWindowEntries(std::uint32_t options,
                                        std::uint32_t relativeTo) const override;

    // WindowImages: other programs' windows paint their fill, this program's their content.
    bool hasWindowImage() override;
    std::optional<drawing::Image> windowImage(std::uint32_t id, std::uint32_t options,
                                              const Rect& rect) override;
    // Every display paints the desktop's display fill.
    bool hasDisplayImage() override;
    std::optional<drawing::Image> displayImage(std::uint32_t display, const Rect& rect) override;

private:
    // The running app's windows planned for an open of a page or a folder.
    void openPlannedWindows(const std::string& bundleIdentifier);

    Desktop& desktop_;
    bool installed_ = false;
    mutable std::mutex shotsMutex_;  // screenshots may be asked for on any thread
    bool holdShots_ = false;
    std::vector<std::function<void()>> heldShots_;
    std::map<std::uint32_t, std::uint32_t> shotShows_;
    std::atomic<std::uint64_t> nextActivity_{1};
    mutable std::atomic<int> iconForFileCalls_{0};
};

}  // namespace platform::sim
