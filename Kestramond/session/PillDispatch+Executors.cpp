// The pill kinds the dispatch runs itself: shell commands, links and paths, Shortcuts,
// AppleScript, Notion pages, files shown in the file browser, pasted text, and the two focus
// helpers of the undo window. Each starts its work and returns at once; failures go to the
// console.

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/FiringHelpers.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/windows/WindowManager.h"
#include "Platform/appkit/Pasteboard.h"
#include "Platform/foundation/AppleScript.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Console.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/Process.h"
#include "Platform/foundation/Text.h"
#include "Platform/foundation/Url.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr const char* kShell = "/bin/zsh";
constexpr const char* kOpen = "/usr/bin/open";
// Where a bare Notion page name is looked up on the web.
constexpr const char* kNotionWebHost = "www.notion.so";
// Leaves a moment between filling the pasteboard and the keys that make the front app read it.
constexpr double kPasteKeysAfter = 0.04;
// Counted from the paste keys, so Return follows about 0.16 s after the text was put on the
// pasteboard.
constexpr double kReturnAfterPaste = 0.12;
constexpr double kFocusTimeout = 0.2;
constexpr double kRestoreAfterLaunch = 0.2;

std::string executorTrimmed(std::string_view text) {
    return std::string(platform::text::trimWhitespaceAndNewlines(text));
}

// `from` must not be empty, since an empty text is found at every position and the loop would not
// end.
std::string replacingAll(std::string text, std::string_view from, std::string_view to) {
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

}  // namespace

// The command goes to the shell as one argument, so pipes, quotes and variables are interpreted
// there. Only a failure to start is reported; the command's output and exit status aren't looked
// at.
void PillDispatch::runShell(std::string_view command) {
    std::string text = executorTrimmed(command);
    if (text.empty()) return;
    if (auto error = platform::Process::shared().start({kShell, {"-c", text}}))
        platform::Console::write("Kestramond: shell run failed: " + *error);
}

// The error arrives in the callback after this has returned, so a caller can't learn from it
// whether the link opened.
void PillDispatch::openAsync(const std::string& url) {
    platform::Workspace::shared().open(url, false, [](const std::optional<std::string>& error) {
        if (error) platform::Console::write("Kestramond: open failed: " + *error);
    });
}

void PillDispatch::runShortcut(std::string_view name) {
    std::string text = executorTrimmed(name);
    // Checked before encoding, so bytes that aren't valid text never become part of the link.
    if (text.empty() || !platform::text::isValidUtf8(text)) return;
    // Everything outside the unreserved characters is encoded, so a name holding "&" or "=" stays
    // one query value.
    std::string link = "shortcuts://run-shortcut?name=" + platform::url::percentEncode(text);
    if (!platform::url::isValid(link)) return;
    openAsync(link);
}

void PillDispatch::runAppleScript(std::string_view source) {
    std::string text = executorTrimmed(source);
    if (text.empty()) return;
    // Executing a script blocks until it ends, so it is kept off the main thread. The block owns
    // its copy of the text, because the view passed in may not outlive the call.
    platform::GlobalQueue::async(platform::QualityOfService::userInitiated, [text] {
        auto script = platform::AppleScript::make(text);
        if (!script) return;
        if (auto error = script->execute())
            platform::Console::write("Kestramond: AppleScript error: " +
                                     platform::AppleScript::describe(*error));
    });
}

void PillDispatch::openURL(std::string_view text) {
    std::string link = executorTrimmed(text);
    if (link.empty()) return;
    // A leading "/" or "~" marks a path on disk, which becomes a file URL; anything else must
    // already be a complete link, as no scheme is added.
    if (link[0] == '/' || link[0] == '~') {
        // Only the first character is replaced: "~/Documents" becomes the home folder followed by
        // "/Documents".
        if (link[0] == '~') link = platform::Paths::home().string() + link.substr(1);
        std::error_code ec;
        // With the error code a missing or unreadable path simply counts as not a folder, and the
        // open goes ahead and reports any failure itself.
        bool folder = std::filesystem::is_directory(link, ec);
        openAsync(platform::url::fileURL(std::filesystem::path(link).lexically_normal(), folder));
        return;
    }
    if (!platform::url::isValid(link)) return;
    openAsync(link);
}

void PillDispatch::revealInFinder(const std::filesystem::path& path, bool isDirectory) {
    std::vector<std::string> arguments;
    // With "-R" the file is shown selected in its folder; a directory is passed without it, so it
    // opens itself.
    if (!isDirectory) arguments.push_back("-R");
    arguments.push_back(path.string());
    auto error = platform::Process::shared().start({kOpen, arguments});
    // Normally the work ends here. What follows runs only when the tool couldn't be started, and
    // keeps the same split: a directory is opened, a file is selected in its folder.
    if (!error) return;
    platform::Console::write("Kestramond: open failed (" + *error +
                             ") — falling back to NSWorkspace");
    if (isDirectory)
        platform::Workspace::shared().openURL(platform::url::fileURL(path, true));
    else
        platform::Workspace::shared().activateFileViewerSelecting({path});
}

void PillDispatch::openNotion(std::string_view page, NotionOpenIn where) {
    std::string text = executorTrimmed(page);
    if (text.empty()) return;
    std::string link;
    if (text.starts_with("notion://"))
        link = replacingAll(text, "notion://", "https://");
    else if (text.find("://") != std::string::npos)
        link = text;
    else
        link = std::string("https://") + kNotionWebHost + "/" + text;
    if (!platform::url::isValid(link)) {
        DebugLog::write([&] { return "[NOTION] unparseable page '" + text + "'"; });
        return;
    }
    DebugLog::write(
        [&] { return "[NOTION] open " + std::string(platform::enumName(where)) + ": " + link; });
    switch (where) {
        case NotionOpenIn::appTab:
            // The web link is given to the app by name, so it doesn't go to the default browser.
            if (auto error = platform::Process::shared().start({kOpen, {"-a", "Notion", link}}))
                platform::Console::write("Kestramond: notion open failed: " + *error);
            break;
        case NotionOpenIn::appReplace: {
            // Back to the app's own scheme, which makes the system pass the link to the app.
            std::string appLink = replacingAll(link, "https://", "notion://");
            if (platform::url::isValid(appLink)) openAsync(appLink);
            break;
        }
        case NotionOpenIn::browser:
            openAsync(link);
            break;
    }
}

// Replaces what was on the pasteboard and doesn't put it back. The keys go to whatever is in front
// when the timer fires, so the target must already be there or on its way.
void PillDispatch::pasteText(const std::string& text, bool thenReturn) {
    // Comes before the clearing, so an empty pill leaves the user's pasteboard untouched.
    if (text.empty()) return;
    auto& pasteboard = platform::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(text);
    // Keys typed meanwhile, which a desktop may hand on itself, wait for the paste's.
    platform::MainQueue::asyncAfter(kPasteKeysAfter, [thenReturn,
                                                      posting = platform::EventPost::postsComing()] {
        // Command+V, or what the desktop's program in focus pastes with.
        KeySender::send(platform::Pasteboard::general().pasteShortcut());
        if (thenReturn)
            platform::MainQueue::asyncAfter(kReturnAfterPaste, [] { KeySender::send("return"); });
    });
}

// Remembers where the focus is, so `restoreFocus` can return to it. Empty when no app with a
// bundle id is in front or when it is our own, as there is then nothing to go back to. The window
// inside the result may be empty even though the app is known.
std::optional<PillDispatch::FocusCapture> PillDispatch::focusNow() {
    auto front = platform::Workspace::shared().frontmostApplication();
    if (!front || !front->bundleIdentifier ||
        *front->bundleIdentifier == platform::Bundle::main().identifier())
        return std::nullopt;
    auto app = platform::AxElement::application(front->processIdentifier);
    app.setMessagingTimeout(kFocusTimeout);
    auto window = app.copyAttribute("AXFocusedWindow").as<platform::AxElement>();
    return FocusCapture{*front->bundleIdentifier, window};
}

// Takes the most exact way available: the remembered window, else nothing when the app is already
// in front, else the app as a whole. `then` may be empty.
void PillDispatch::restoreFocus(const std::string& bundleId,
                                const std::optional<platform::AxElement>& window,
                                std::function<void()> then) {
    if (window) {
        WindowManager::focus(*window, window->pid(), bundleId, "undo window's hotkey",
                             std::move(then));
        return;
    }
    if (fire::isFrontmost(bundleId)) {
        // Queued and not called directly, so `then` doesn't run inside the caller's own call even
        // when there is nothing to restore.
        platform::MainQueue::async([then = std::move(then)] {
            if (then) then();
        });
        return;
    }
    launchOrFocus(bundleId);
    // A fixed delay, not proof that the app came forward; `then` runs after it in either case.
    platform::MainQueue::asyncAfter(kRestoreAfterLaunch, [then = std::move(then)] {
        if (then) then();
    });
}

}  // namespace kestramond
