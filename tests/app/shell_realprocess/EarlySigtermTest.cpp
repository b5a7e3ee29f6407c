// A SIGTERM early in a first launch, in a real process on a temporary HOME: as soon as the process
// exists, while its libraries initialise, at its first console line, once its running flag is
// written, and at its launch line with a thread a library started as it loaded (keeping the signal
// mask it inherited, or taking every signal). Each waits for its moment, never for a time.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/testing/ChildProgram.h"
#include "Platform/testing/EnvironmentChanges.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;

class EarlySigtermTest : public platform::testing::PlatformFixture {
protected:
    static constexpr double kDeadline = 60;  // sanitizers on a busy machine are slow
};

// This test verifies that the program quits as it says (one console line, exit status 0, the
// running flag gone, so the next launch sees no crash) whenever the signal comes once the
// program's own code runs, whatever threads a library started; one sent before that (the
// loader still at work) ends it before it wrote anything.
TEST_F(EarlySigtermTest, AFirstLaunchEndedEarlyQuitsCleanlyAndLeavesNoRunningFlag) {
    enum class Moment { spawned, whileLoading, firstLine, flagWritten, launched };
    enum class Library { none, keepsMask, takesSignals };
    struct Case {
        const char* name;
        Moment moment;
        Library library;
    };
    const std::vector<Case> cases = {
        {"as soon as it exists", Moment::spawned, Library::none},
        {"while its libraries initialise", Moment::whileLoading, Library::keepsMask},
        {"at its first console line", Moment::firstLine, Library::none},
        {"once its running flag is written", Moment::flagWritten, Library::none},
        {"at its launch line, a library's thread keeping its mask", Moment::launched,
         Library::keepsMask},
        {"at its launch line, a library's thread taking every signal", Moment::launched,
         Library::takesSignals},
    };
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    for (const Case& c : cases) {
        // A home of its own: each is a first launch.
        const fs::path home = this->home() / c.name;
        fs::create_directories(home);
        std::optional<platform::testing::ChildProgram> started;
        {
            // Set for the programs started meanwhile, as they were again afterwards.
            platform::testing::EnvironmentChanges environment;
            environment.set("HOME", home.string());
            if (c.library != Library::none) {
                environment.set("LD_PRELOAD", KESTRAMOND_THREAD_AT_LOAD);
                // The sanitizers' runtime is not the first library any more.
                environment.set("ASAN_OPTIONS", asan + ":verify_asan_link_order=0");
            }
            if (c.library == Library::takesSignals)
                environment.set("KESTRAMOND_THREAD_TAKES_SIGNALS", "1");
            if (c.moment == Moment::whileLoading) environment.set("KESTRAMOND_SIGTERM_AT_LOAD", "1");
            started.emplace(KESTRAMOND_EXECUTABLE, home, "early");
        }
        platform::testing::ChildProgram& program = *started;
        ASSERT_GT(program.pid(), 0) << c.name;
        const fs::path flag = home / (".cache/Kestramond/running-com.kestramond.app-" +
                                      std::to_string(program.pid()) + ".flag");
        const auto said = [&](const std::string& line) {
            return program.err().find(line) != std::string::npos;
        };
        bool reached = true;
        switch (c.moment) {
            case Moment::spawned:
            case Moment::whileLoading:  // the library sends it
                break;
            case Moment::firstLine:
                reached = waitUntil([&] { return !program.err().empty(); }, kDeadline);
                break;
            case Moment::flagWritten:
                reached = waitUntil([&] { return fs::exists(flag); }, kDeadline);
                break;
            case Moment::launched:
                reached = waitUntil([&] { return said("Kestramond: Launched."); }, kDeadline);
                break;
        }
        ASSERT_TRUE(reached) << c.name << "\n" << program.err();
        if (c.moment != Moment::whileLoading) {
            ASSERT_TRUE(program.signal(SIGTERM)) << c.name;
        }
        ASSERT_TRUE(waitUntil([&] { return program.ended(); }, kDeadline)) << c.name;
        EXPECT_FALSE(fs::exists(flag)) << c.name << ": the next launch would report a crash";
        if (c.moment == Moment::spawned && !program.exitStatus()) {
            // Still in the loader: the default action, before a line or the flag was written.
            EXPECT_EQ(program.err(), "") << c.name;
            continue;
        }
        EXPECT_EQ(program.exitStatus(), 0) << c.name << "\n" << program.err();
        EXPECT_TRUE(said("Kestramond: Quitting on SIGTERM.\n")) << c.name << "\n" << program.err();
    }
}

}  // namespace
}  // namespace kestramond
