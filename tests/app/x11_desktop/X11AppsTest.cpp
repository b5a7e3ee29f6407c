// Apps on a real X server with openbox: an app pill launches the program of a desktop entry
// written for the test, which then runs among the apps with its name and icon and comes to the
// front; quitting it ends it. Links open with xdg-open, given as one argument, and so does a
// revealed file's folder where no file manager answers on a session bus; without xdg-open the
// failure is reported.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/session/PillDispatch.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/sim/Desktop.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11StartupNotice.h"
#include "Platform/x11/X11Workspace.h"
#include "tests/app/x11_desktop/X11DesktopFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppsEntryId = "kestramond-test-pill";

// Sets an environment variable for one test, putting back what was there.
class AppsEnvironment {
public:
    AppsEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~AppsEnvironment() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    AppsEnvironment(const AppsEnvironment&) = delete;
    AppsEnvironment& operator=(const AppsEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

void appsWrite(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Another program of the desktop that shows launch feedback: it reads every launch message
// broadcast on the screen.
class AppsStartupListener {
public:
    explicit AppsStartupListener(const std::string& display) {
        std::string error;
        connection_ = platform::x11::Connection::open(display, error);
        EXPECT_TRUE(connection_) << error;
        if (!connection_) return;
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_->raw(), connection_->root(), XCB_CW_EVENT_MASK,
                                     &mask);
        connection_->sync();
    }
    // The messages received so far, parsed.
    const std::vector<platform::x11::StartupMessage>& messages() {
        if (!connection_) return messages_;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_->raw())) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE)
                if (auto text = reader_.take(
                        *connection_, *reinterpret_cast<xcb_client_message_event_t*>(event)))
                    if (auto message = platform::x11::parseStartupMessage(*text))
                        messages_.push_back(*message);
            std::free(event);
        }
        return messages_;
    }
    // The message of `kind` about launch `id`, once it came.
    std::optional<platform::x11::StartupMessage> find(const std::string& kind, const std::string& id) {
        for (const auto& message : messages())
            if (message.kind == kind && message.fields.count("ID") && message.fields.at("ID") == id)
                return message;
        return std::nullopt;
    }

private:
    std::unique_ptr<platform::x11::Connection> connection_;
    platform::x11::StartupMessageReader reader_;
    std::vector<platform::x11::StartupMessage> messages_;
};

class X11AppsTest : public X11DesktopFixture {};

TEST_F(X11AppsTest, AnAppPillLaunchesTheEntrysProgramWhichRunsWithItsIconAndQuits) {
    const fs::path data = home() / "data";
    AppsEnvironment dataHome("XDG_DATA_HOME", data.string());
    appsWrite(data / "applications" / (std::string(kAppsEntryId) + ".desktop"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Pill Test\n"
              "Exec=xmessage -name kmpill -geometry 300x200+50+50 \"Pill \\\\$HOME test\" %U\n"
              "Icon=kestramond-test-pill\n"
              "StartupWMClass=kmpill\n");
    // A plain red icon in the hicolor theme.
    platform::drawing::Bitmap red(48, 48);
    std::fill(red.pixels.begin(), red.pixels.end(), 0xFFFF0000u);
    ASSERT_TRUE(platform::drawing::Image::fromBitmap(red, 1).writePng(
        data / "icons/hicolor/48x48/apps/kestramond-test-pill.png"));

    auto& workspace = platform::Workspace::shared();
    const auto installed = workspace.installedApplications();
    ASSERT_TRUE(installed);
    EXPECT_NE(std::find(installed->begin(), installed->end(),
                        platform::InstalledApplication{kAppsEntryId, "Pill Test"}),
              installed->end());
    std::vector<std::string> launched;
    AppsStartupListener feedback(display());
    workspace.notificationCenter().addObserver(
        platform::kWorkspaceDidLaunchApplicationNotification,
        [&](const platform::Notification& notice) {
            launched.push_back(
                notice.value<std::string>(platform::kWorkspaceApplicationBundleKey).value_or(""));
        });

    PillDispatch::launchOrFocus(kAppsEntryId);
    ASSERT_TRUE(waitUntil([&] { return !workspace.runningApplications(kAppsEntryId).empty(); },
                          kDeadline));
    const auto launch = x11().workspace().lastLaunch();
    ASSERT_TRUE(launch);
    // Quoted words stay whole, their escapes undone, nothing expanded; the empty %U goes.
    EXPECT_EQ(launch->argv, (std::vector<std::string>{"xmessage", "-name", "kmpill", "-geometry",
                                                      "300x200+50+50", "Pill $HOME test"}));
    EXPECT_EQ(launch->startupId.rfind("Kestramond-", 0), 0u);
    // The desktop was told of the launch, and told it is over once the window showed.
    ASSERT_TRUE(waitUntil([&] { return feedback.find("new", launch->startupId).has_value(); },
                          kDeadline));
    EXPECT_EQ(feedback.find("new", launch->startupId)->fields,
              (std::map<std::string, std::string>{
                  {"ID", launch->startupId},
                  {"NAME", "Pill Test"},
                  {"SCREEN", "0"},
                  {"BIN", "xmessage"},
                  {"ICON", "kestramond-test-pill"},
                  {"DESKTOP", "0"},
                  {"WMCLASS", "kmpill"},
                  {"APPLICATION_ID",
                   (data / "applications" / (std::string(kAppsEntryId) + ".desktop")).string()}}));
    EXPECT_TRUE(waitUntil([&] { return feedback.find("remove", launch->startupId).has_value(); },
                          kDeadline));
    const auto app = workspace.runningApplications(kAppsEntryId).front();
    EXPECT_EQ(app.localizedName, std::optional<std::string>("Pill Test"));
    EXPECT_EQ(AppName::display(kAppsEntryId), "Pill Test");
    EXPECT_TRUE(waitUntil([&] { return !launched.empty(); }, kDeadline));
    EXPECT_EQ(launched, std::vector<std::string>{kAppsEntryId});
    EXPECT_TRUE(waitUntil(
        [&] {
            auto front = workspace.frontmostApplication();
            return front && front->processIdentifier == app.processIdentifier;
        },
        kDeadline));
    auto icon = AppIconCache::icon(kAppsEntryId);
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->bitmap);
    const auto centre = icon->bitmap->color(icon->bitmap->width / 2, icon->bitmap->height / 2);
    EXPECT_GT(centre.r, 0.9);
    EXPECT_LT(centre.g, 0.1);

    // A second pick brings the running one forward rather than starting another.
    PillDispatch::launchOrFocus(kAppsEntryId);
    settle();
    EXPECT_EQ(workspace.runningApplications(kAppsEntryId).size(), 1u);

    EXPECT_TRUE(workspace.terminate(app));
    EXPECT_TRUE(waitUntil(
        [&] {
            return workspace.runningApplications(kAppsEntryId).empty() &&
                   ::kill(app.processIdentifier, 0) != 0;
        },
        kDeadline));
}

// A read of the windows the server answers too late (held up here by SIGSTOP, as a loaded
// machine holds it up now and then) changes nothing: no running app seems to quit and launch
// again, and the read is made again once the server answers.
TEST_F(X11AppsTest, AWindowListTheServerAnswersLateChangesNoRunningApp) {
    const xcb_window_t shown = showMessage("kmlate", 60, 60, 200, 100);
    ASSERT_NE(shown, 0u);
    pid_t pid = 0;
    for (const auto& window : x11().workspace().foreignWindows())
        if (window.number == static_cast<int>(shown)) pid = window.ownerPid;
    ASSERT_NE(pid, 0);
    auto& workspace = x11().workspace();
    ASSERT_TRUE(waitUntil([&] { return workspace.applicationOwning(pid).has_value(); }, kDeadline));
    settle();
    std::vector<std::string> heard;
    for (const char* name : {platform::kWorkspaceDidLaunchApplicationNotification,
                             platform::kWorkspaceDidTerminateApplicationNotification})
        workspace.notificationCenter().addObserver(
            name, [&heard, name](const platform::Notification&) { heard.push_back(name); });

    ASSERT_EQ(::kill(serverPid(), SIGSTOP), 0);
    workspace.refresh();
    ::kill(serverPid(), SIGCONT);
    EXPECT_TRUE(workspace.applicationOwning(pid)) << "the app seems gone";
    EXPECT_TRUE(workspace.owesRefresh());
    EXPECT_TRUE(waitUntil([&] { return !workspace.owesRefresh(); }, kDeadline))
        << "the read is not made again";
    EXPECT_TRUE(workspace.applicationOwning(pid));
    EXPECT_EQ(heard, std::vector<std::string>{});
}

TEST_F(X11AppsTest, ALaunchThatCannotStartOrShowsNoWindowIsReported) {
    const fs::path data = home() / "data";
    AppsEnvironment dataHome("XDG_DATA_HOME", data.string());
    appsWrite(data / "applications/kestramond-test-missing.desktop",
              "[Desktop Entry]\nType=Application\nName=Missing\nExec=kestramond-no-such-program\n");
    appsWrite(data / "applications/kestramond-test-windowless.desktop",
              "[Desktop Entry]\nType=Application\nName=Windowless\nExec=true\n");
    auto& workspace = platform::Workspace::shared();
    struct Answer {
        std::optional<platform::RunningApplication> app;
        std::optional<std::string> error;
    };
    auto openEntry = [&](const std::string& id, std::optional<Answer>& answer) {
        const auto url = workspace.urlForApplication(id);
        ASSERT_TRUE(url) << id;
        workspace.openApplication(*url, {}, [&answer](const auto& app, const auto& error) {
            answer = Answer{app, error};
        });
    };
    std::optional<Answer> missing, windowless;
    openEntry("kestramond-test-missing", missing);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->app);
    EXPECT_EQ(missing->error, std::optional<std::string>(
                                  "kestramond-test-missing: kestramond-no-such-program is not "
                                  "installed"));
    EXPECT_FALSE(workspace.launchApplication("kestramond-test-missing"));
    EXPECT_FALSE(workspace.launchApplication("kestramond-test-not-there"));

    openEntry("kestramond-test-windowless", windowless);
    EXPECT_FALSE(windowless) << "answered before its app could show a window";
    advance(platform::x11::X11Workspace::kLaunchSeconds + 1);
    ASSERT_TRUE(windowless);
    EXPECT_FALSE(windowless->app);
    EXPECT_EQ(windowless->error, std::optional<std::string>(
                                     "kestramond-test-windowless showed no window within 20 s"));
}

TEST_F(X11AppsTest, LinksAndFoldersOpenWithXdgOpenAsOneArgumentAndItsAbsenceIsReported) {
    const fs::path bin = home() / "bin";
    const fs::path seen = home() / "opened.txt";
    appsWrite(bin / "xdg-open", "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + seen.string() +
                                    ".part'\nmv '" + seen.string() + ".part' '" +
                                    seen.string() + "'\n");
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string url = "https://example.com/a b?c=$(touch x);d";
    {
        AppsEnvironment path("PATH", bin.string() + ":/usr/bin:/bin");
        EXPECT_TRUE(platform::Workspace::shared().openURL(url));
        ASSERT_TRUE(waitUntil([&] { return fs::exists(seen); }, kDeadline));
        std::ifstream in(seen);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "1|" + url + "|");

        // No file manager on a session bus: revealing a file opens its folder.
        AppsEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (home() / "no-bus").string());
        fs::remove(seen);
        fs::create_directories(home() / "docs");
        std::ofstream(home() / "docs/report.txt") << "x";
        platform::Workspace::shared().activateFileViewerSelecting({home() / "docs/report.txt"});
        ASSERT_TRUE(waitUntil([&] { return fs::exists(seen); }, kDeadline));
        std::ifstream folder(seen);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(folder)),
                              std::istreambuf_iterator<char>()),
                  "1|" + (home() / "docs").string() + "|");
    }
    AppsEnvironment path("PATH", (home() / "empty").string());
    std::optional<std::optional<std::string>> answer;
    platform::Workspace::shared().open(url, true, [&](const std::optional<std::string>& error) {
        answer = error;
    });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::optional<std::string>("xdg-open is not installed"));
    EXPECT_FALSE(platform::Workspace::shared().openURL(url));
}

TEST_F(X11AppsTest, ATerminalEntryRunsInTheUsersTerminalAsAnArgumentVector) {
    const fs::path data = home() / "data";
    AppsEnvironment dataHome("XDG_DATA_HOME", data.string());
    AppsEnvironment terminal("TERMINAL", "xterm");
    appsWrite(data / "applications/kestramond-test-term.desktop",
              "[Desktop Entry]\nType=Application\nName=Term Tool\nTerminal=true\n"
              "StartupNotify=false\nExec=sleep \"30\" %f\n");
    auto& workspace = platform::Workspace::shared();
    AppsStartupListener feedback(display());
    std::optional<std::optional<platform::RunningApplication>> answer;
    workspace.openApplication(*workspace.urlForApplication("kestramond-test-term"), {},
                              [&](const auto& app, const auto& error) {
                                  EXPECT_FALSE(error) << *error;
                                  answer = app;
                              });
    const auto launch = x11().workspace().lastLaunch();
    ASSERT_TRUE(launch);
    ASSERT_FALSE(launch->argv.empty());
    EXPECT_EQ(fs::path(launch->argv.front()).filename(), "xterm");
    EXPECT_EQ(std::vector<std::string>(launch->argv.begin() + 1, launch->argv.end()),
              (std::vector<std::string>{"-e", "sleep", "30"}));
    EXPECT_EQ(launch->startupId, "") << "the entry takes no part in launch feedback";
    // Answered with the terminal once its window shows, though its class is not the entry's.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, kDeadline));
    ASSERT_TRUE(*answer);
    const platform::RunningApplication app = **answer;
    EXPECT_GT(app.processIdentifier, 0);
    EXPECT_TRUE(feedback.messages().empty());
    // Quit once it is in front, its window ready for requests.
    EXPECT_TRUE(waitUntil(
        [&] {
            auto front = workspace.frontmostApplication();
            return front && front->processIdentifier == app.processIdentifier;
        },
        kDeadline));
    EXPECT_TRUE(workspace.terminate(app));
    EXPECT_TRUE(waitUntil([&] { return ::kill(app.processIdentifier, 0) != 0; }, kDeadline));

    // No terminal at all: the launch is refused, saying why.
    const fs::path bin = home() / "bin";
    appsWrite(bin / "sleep", "#!/bin/sh\n");
    fs::permissions(bin / "sleep", fs::perms::owner_all);
    AppsEnvironment path("PATH", bin.string());
    AppsEnvironment noChoice("TERMINAL", "");
    std::optional<std::string> refused;
    workspace.openApplication(*workspace.urlForApplication("kestramond-test-term"), {},
                              [&](const auto&, const auto& error) { refused = error.value_or(""); });
    EXPECT_EQ(refused, std::optional<std::string>("kestramond-test-term: no terminal is installed "
                                                  "to run sleep"));
}

TEST_F(X11AppsTest, TheWindowsOfAProgramsSeveralProcessesAreOneApp) {
    // Two processes of one program (the same WM_CLASS), and another program.
    const xcb_window_t first = showMessage("kmgroup", 100, 100, 300, 150);
    const xcb_window_t second = showMessage("kmgroup", 500, 100, 300, 150);
    const xcb_window_t other = showMessage("kmother", 100, 400, 300, 150);
    ASSERT_TRUE(first && second && other);
    auto& workspace = platform::Workspace::shared();
    const auto one = listed(first), two = listed(second), three = listed(other);
    ASSERT_TRUE(one && two && three);
    EXPECT_EQ(one->ownerPid, two->ownerPid);
    EXPECT_NE(one->ownerPid, three->ownerPid);
    std::optional<platform::RunningApplication> group;
    int apps = 0;
    for (const auto& app : workspace.runningApplications()) {
        if (app.bundleIdentifier != std::optional<std::string>("Xmessage")) continue;
        ++apps;
        if (app.processIdentifier == one->ownerPid) group = app;
    }
    EXPECT_EQ(apps, 2);
    ASSERT_TRUE(group);

    // Each window's own process brings the app to the front, and the app acts on both.
    EXPECT_TRUE(workspace.activate(*group));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto front = workspace.frontmostApplication();
            return front && front->processIdentifier == group->processIdentifier;
        },
        kDeadline));
    EXPECT_TRUE(workspace.hide(*group));
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto a = listed(first), b = listed(second);
            return a && b && !a->onScreen && !b->onScreen;
        },
        kDeadline));
    EXPECT_TRUE(listed(other)->onScreen);
    workspace.unhide(*group);
    EXPECT_TRUE(waitUntil([&] { return listed(first)->onScreen && listed(second)->onScreen; },
                          kDeadline));
    EXPECT_TRUE(workspace.terminate(*group));
    EXPECT_TRUE(waitUntil([&] { return !listed(first) && !listed(second); }, kDeadline));
    EXPECT_TRUE(listed(other));
}

}  // namespace
}  // namespace kestramond
