/*
 * Drives AppDelegate::syncLaunchAtLogin against a login entry kept as a file and judges the result
 * from outside: the status LoginItems reports, the inode of the entry, and the console lines
 * carrying the failure prefix. The first test sets up a starting state and gives it to a fresh
 * delegate; the others send several values to one delegate, because what it does depends on the
 * value it was asked for before. runUntilIdle has to come between a sync and the checks on it.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Kestramond/app/AppDelegate.h"
#include "Platform/appkit/LoginItems.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/sim/Desktop.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

using platform::Files;
using platform::LoginItems;
using Status = LoginItems::Status;

constexpr const char* kFailurePrefix = "Kestramond: Failed to sync launch-at-login: ";

class LaunchAtLoginTest : public testing::ShellFixture {
protected:
    LoginItems service() { return LoginItems::mainApp(); }
    std::filesystem::path entry() { return service().entryPath(); }
    // Tells a rewritten entry from an untouched one even when the text is the same, because a file
    // renamed into place brings its own inode. Empty when there is no entry.
    std::optional<std::uint64_t> inode() {
        auto info = Files::info(entry());
        return info ? std::optional(info->inode) : std::nullopt;
    }
    // An entry the session would run: this program's, another program's, or switched off.
    void writeEntry(const std::string& exec, const std::string& extra = {}) {
        Files::createDirectories(entry().parent_path());
        Files::write(entry(), "[Desktop Entry]\nType=Application\nName=Kestramond\nExec=" + exec +
                                  "\n" + extra);
    }
    // Takes the Exec value from LoginItems itself, so an entry written by hand counts as this
    // program's and differs from a registered one only in the extra lines.
    std::string ownExec() { return LoginItems::execValue(platform::Bundle::main().executablePath()); }
    std::vector<std::string> failures() {
        std::vector<std::string> found;
        for (auto& line : consoleLines())
            if (line.starts_with(kFailurePrefix)) found.push_back(line);
        return found;
    }
};

// This test verifies what one sync does in each state of the login item.
TEST_F(LaunchAtLoginTest, ASyncRegistersOrUnregistersOnlyWhenTheStateDisagrees) {
    enum class Start { none, enabled, switchedOff, otherProgram };
    struct Case {
        const char* name;
        Start start;
        bool enabled;
        Status after;
        bool rewritten;  // the entry was written anew
    } cases[] = {
        {"on, not registered", Start::none, true, Status::enabled, true},
        {"on, already enabled", Start::enabled, true, Status::enabled, false},
        {"on, awaiting the user's approval", Start::switchedOff, true, Status::enabled, true},
        {"on, an entry of another copy", Start::otherProgram, true, Status::enabled, true},
        {"off, never registered", Start::none, false, Status::notRegistered, false},
        {"off, enabled", Start::enabled, false, Status::notRegistered, false},
        {"off, awaiting the user's approval", Start::switchedOff, false, Status::requiresApproval, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, since the cases share one entry path.
        Files::remove(entry());
        switch (c.start) {
            case Start::none: break;
            case Start::enabled: ASSERT_FALSE(service().register_()); break;
            case Start::switchedOff: writeEntry(ownExec(), "Hidden=true\n"); break;
            case Start::otherProgram: writeEntry("\"/opt/elsewhere/Kestramond\""); break;
        }
        // Read after the starting state is in place, so the set-up's own write is not taken for
        // one made by the sync.
        auto before = inode();
        // A new delegate for each case, so that no value remembered from the case before can turn
        // the sync into a no-op.
        AppDelegate delegate;
        delegate.syncLaunchAtLogin(c.enabled);
        runUntilIdle();
        EXPECT_EQ(service().status(), c.after);
        // A removal changes the inode too, from a number to empty, so the entry must also exist to
        // count as rewritten. "off, enabled" ends without an entry and gives false; "on, not
        // registered" goes from empty to a number and gives true.
        EXPECT_EQ(c.rewritten, inode().has_value() && inode() != before);
    }
    // Checked once for all the cases, as the console lines add up over the loop.
    EXPECT_TRUE(failures().empty());
    // No temporary file is left beside the entry.
    EXPECT_EQ(Files::list(entry().parent_path()),
              std::vector<std::string>{entry().filename().string()});
}

TEST_F(LaunchAtLoginTest, OffAndOnAgainUnregistersThenRegisters) {
    AppDelegate delegate;
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    auto first = inode();
    // Without an entry here the comparison after the repeated sync would pass on two empty values.
    ASSERT_TRUE(first);
    delegate.syncLaunchAtLogin(true);  // unchanged: nothing
    runUntilIdle();
    EXPECT_EQ(inode(), first);
    delegate.syncLaunchAtLogin(false);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::notRegistered);
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::enabled);
}

// This test verifies that quick flips end with the last value asked for.
TEST_F(LaunchAtLoginTest, TheLastValueAskedForWins) {
    AppDelegate delegate;
    delegate.syncLaunchAtLogin(true);
    // Follows the first call with no runUntilIdle between them, so the second value arrives before
    // the first has been given time to settle.
    delegate.syncLaunchAtLogin(false);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::notRegistered);
    delegate.syncLaunchAtLogin(true);
    delegate.syncLaunchAtLogin(false);
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::enabled);
}

// This test verifies a refused registration: one console line, and the same value is not tried
// again in this run until it flips and flips back.
TEST_F(LaunchAtLoginTest, AFailureIsReportedOnceAndNotRetriedUntilTheValueFlips) {
    // Registration ends in a rename onto the entry path, so failing that step leaves no entry, and
    // EACCES supplies the "Permission denied" at the end of the line.
    platform::FileFaults::inject(platform::FileOperation::rename, entry(), EACCES);
    AppDelegate delegate;
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    EXPECT_EQ(failures(), std::vector<std::string>{std::string(kFailurePrefix) + "cannot write " +
                                                   entry().string() + ": Permission denied"});
    EXPECT_EQ(service().status(), Status::notRegistered);

    // With the fault gone a new attempt would succeed, so the status staying notRegistered shows
    // that the repeated value was not tried.
    platform::FileFaults::clear();
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::notRegistered);
    delegate.syncLaunchAtLogin(false);
    delegate.syncLaunchAtLogin(true);
    runUntilIdle();
    EXPECT_EQ(service().status(), Status::enabled);
    // Still the one line from the refused rename: neither the skipped repeat nor the successful
    // registration adds another.
    EXPECT_EQ(failures().size(), 1u);

    // The same for the other direction: a removal that fails is reported too, and the entry stays,
    // so the status remains enabled.
    platform::FileFaults::inject(platform::FileOperation::remove, entry(), EBUSY);
    delegate.syncLaunchAtLogin(false);
    runUntilIdle();
    // Looks at the newest line only, because the earlier rename failure is still in the list.
    EXPECT_EQ(failures().back(), std::string(kFailurePrefix) + "cannot remove " +
                                     entry().string() + ": Device or resource busy");
    EXPECT_EQ(service().status(), Status::enabled);
}

}  // namespace
}  // namespace kestramond
