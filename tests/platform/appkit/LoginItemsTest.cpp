#include "Platform/appkit/LoginItems.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Status = LoginItems::Status;

// How a session reads one argument of `Exec=`: the string escapes first, then the quoting, then
// the field codes. Empty when the value is not one quoted argument.
std::string readExecArgument(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        char next = value[++i];
        unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"') return {};
    std::string argument;
    for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (c == '"' || c == '`' || c == '$') return {};  // must have been escaped
        if (c == '\\') c = unescaped[++i];
        else if (c == '%' && unescaped[++i] != '%') return {};  // a field code
        argument += c;
    }
    return argument;
}

class LoginItemsTest : public testing::PlatformFixture {
protected:
    LoginItems item(const fs::path& executable = "/opt/Kestramond/Kestramond") {
        return LoginItems("com.kestramond.app", executable);
    }
};

// This test verifies that any executable path survives the trip through `Exec=`.
TEST_F(LoginItemsTest, TheExecLineQuotesThePathByTheDesktopEntryRules) {
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"plain", "/usr/bin/Kestramond"},
        {"spaces", "/home/robin/My Apps/Kestra mond"},
        {"quotes", "/opt/\"odd\" 'name'/Kestramond"},
        {"shell characters", "/opt/$HOME/`id`/a;b&c|d>e<f*?#()~/Kestramond"},
        {"backslashes", "/opt/back\\slash\\\\two/Kestramond"},
        {"percent signs", "/opt/100%/%f %U/Kestramond"},
        {"tab and newline", "/opt/a\tb\nc/Kestramond"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value = LoginItems::execValue(c.path);
        EXPECT_EQ(value.find('\n'), std::string::npos);
        EXPECT_EQ(readExecArgument(value), c.path);
    }
    EXPECT_EQ(LoginItems::execValue("/opt/My Apps/$x"), "\"/opt/My Apps/\\\\$x\"");
}

// This test verifies the entry's place and content and the status read back from it.
TEST_F(LoginItemsTest, RegisteringWritesAnAutostartEntryThatStartsTheProgram) {
    const fs::path path = home() / ".config/autostart/com.kestramond.app.desktop";
    auto login = item("/opt/My Apps/Kestramond");
    EXPECT_EQ(login.entryPath(), path);
    EXPECT_EQ(login.status(), Status::notRegistered);
    EXPECT_FALSE(login.unregister());  // nothing to remove is no error

    ASSERT_FALSE(login.register_());
    EXPECT_EQ(Files::read(path).bytes,
              "[Desktop Entry]\nType=Application\nName=Kestramond\n"
              "Exec=\"/opt/My Apps/Kestramond\"\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(login.status(), Status::enabled);
    EXPECT_EQ(item("/elsewhere/Kestramond").status(), Status::notFound);
    EXPECT_EQ(item("").status(), Status::notFound);
    EXPECT_EQ(item("").register_(), "the program's executable cannot be found");

    ASSERT_FALSE(login.unregister());
    EXPECT_FALSE(Files::exists(path));

    setenv("XDG_CONFIG_HOME", (home() / "conf").c_str(), 1);
    ASSERT_FALSE(login.register_());
    EXPECT_TRUE(Files::exists(home() / "conf/autostart/com.kestramond.app.desktop"));
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(login.entryPath(), path);
}

TEST_F(LoginItemsTest, AnEntryTheUserSwitchedOffAwaitsApproval) {
    struct Case {
        const char* name;
        const char* lines;
        Status status;
    } cases[] = {
        {"hidden", "Hidden=true\n", Status::requiresApproval},
        {"autostart off", "X-GNOME-Autostart-enabled = false\n", Status::requiresApproval},
        {"switches in another group", "[Desktop Action x]\nHidden=true\n", Status::enabled},
        {"comments and blanks", "# Hidden=true\n\n", Status::enabled},
    };
    auto login = item();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Files::createDirectories(login.entryPath().parent_path());
        Files::write(login.entryPath(), "[Desktop Entry]\nExec=" +
                                            LoginItems::execValue("/opt/Kestramond/Kestramond") +
                                            "\n" + c.lines);
        EXPECT_EQ(login.status(), c.status);
    }
}

TEST_F(LoginItemsTest, FailuresAreDescribedAndLeaveTheEntryAsItWas) {
    auto login = item();
    ASSERT_FALSE(login.register_());
    const std::string before = Files::read(login.entryPath()).bytes;

    FileFaults::inject(FileOperation::read, login.entryPath(), EACCES, 1);
    EXPECT_EQ(login.status(), Status::notFound);

    FileFaults::inject(FileOperation::sync, login.entryPath(), EIO, 1);
    EXPECT_EQ(item("/new/place").register_(),
              "cannot write " + login.entryPath().string() + ": Input/output error");
    EXPECT_EQ(Files::read(login.entryPath()).bytes, before);

    FileFaults::inject(FileOperation::remove, login.entryPath(), EPERM, 1);
    EXPECT_EQ(login.unregister(),
              "cannot remove " + login.entryPath().string() + ": Operation not permitted");
    EXPECT_EQ(login.status(), Status::enabled);

    Files::remove(login.entryPath().parent_path());
    FileFaults::inject(FileOperation::createDirectories, login.entryPath().parent_path(), ENOSPC, 1);
    EXPECT_EQ(login.register_(), "cannot create " + login.entryPath().parent_path().string() +
                                     ": No space left on device");
}

}  // namespace
}  // namespace platform
