#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "Kestramond/app/CrashReporter.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/TerminationSignals.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/ProcessTable.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "ShellFixture.h"

namespace kestramond {
namespace {

namespace fs = std::filesystem;
using platform::sim::AlertShown;
using platform::sim::MailDraftComposed;

// Helpers around the one shared reporter. Time moves only when a test moves it, so delays and time
// stamps can be compared exactly.
class CrashReporterTest : public testing::ShellFixture {
protected:
    CrashReporter& reporter() { return CrashReporter::shared(); }
    fs::path flag() { return reporter().flagURL(); }
    double now() { return clock().now().secondsSince1970; }
    // A flag under this process's own pid that exists before the launch stands for a run that
    // never reached appWillTerminate. The assertion ends only this helper when it fails, not the
    // test that called it.
    void leaveFlagBehind() { ASSERT_TRUE(platform::Files::write(flag(), "")); }
    // Counts the alerts since the journal was last cleared, so a loop must clear it before each
    // case.
    std::size_t prompts() { return journal().effects<AlertShown>().size(); }
    // Aligns the manual clock's date with the file system's, so file dates can be compared.
    void useRealDate() {
        auto real = std::chrono::system_clock::now().time_since_epoch();
        clock().setNow(platform::Date{std::chrono::duration<double>(real).count()});
    }
    // Back-dates the file by ageSeconds against the real file clock, which is why a test comparing
    // ages calls useRealDate first. The cast is needed because a duration in double seconds does
    // not convert implicitly to the file clock's own tick.
    void writeAged(const fs::path& file, const std::string& text, double ageSeconds) {
        ASSERT_TRUE(platform::Files::write(file, text));
        fs::last_write_time(file, fs::file_time_type::clock::now() -
                                      std::chrono::duration_cast<fs::file_time_type::duration>(
                                          std::chrono::duration<double>(ageSeconds)));
    }
};

TEST_F(CrashReporterTest, FlagLivesInTheCachesFolder) {
    EXPECT_EQ(flag(), platform::Paths::caches() / ("running-com.kestramond.app-" +
                                                   std::to_string(desktop().ownPid()) + ".flag"));
    reporter().appDidLaunch();
    EXPECT_TRUE(fs::exists(flag()));
    // The process table may have no start time for this pid; the flag is then expected to be empty
    // instead of holding a number.
    const auto self = platform::ProcessTable::shared().info(desktop().ownPid());
    EXPECT_EQ(platform::Files::read(flag()).bytes,
              self && self->startTime ? std::to_string(*self->startTime) : std::string())
        << "the flag holds its copy's start";
    advance(10);
    EXPECT_EQ(prompts(), 0u);  // a first launch has nothing to report
    reporter().appWillTerminate();
    EXPECT_FALSE(fs::exists(flag()));
    reporter().appWillTerminate();  // already gone: nothing happens
}

// This test verifies each copy keeps a flag of its own: another copy still running keeps its
// flag through this copy's launch and clean quit and is no crash; a flag of a copy that is gone
// (no such pid, the pid since taken by a later program, the one flag older versions shared) is
// a crash, removed at the launch.
TEST_F(CrashReporterTest, EachCopyHasItsOwnFlag) {
    // A flag counts as a live copy's only if its pid is running and the start time it holds
    // matches. Pid 4242 started at 777 and its flag says 777, so it stays. Pid 4343 is running
    // too, but started at 900 while the flag says 600, so the writer is gone and the flag is a
    // crash.
    const fs::path folder = flag().parent_path();
    const auto flagOf = [&](pid_t pid) {
        return folder / (CrashReporter::flagPrefix() + std::to_string(pid) + ".flag");
    };
    platform::ProcessInfo other;
    other.pid = 4242;
    other.executablePath = "/usr/bin/kestramond";
    other.owner = ::getuid();
    other.startTime = 777;
    desktop().addProcess(other);
    platform::ProcessInfo reused = other;
    reused.pid = 4343;
    reused.startTime = 900;
    desktop().addProcess(reused);
    struct Case {
        const char* name;
        fs::path flag;
        std::string holds;
        bool crash;
    };
    const Case cases[] = {
        {"another copy running", flagOf(4242), "777", false},
        {"a copy that is gone", flagOf(4141), "500", true},
        {"a pid taken by a later program", flagOf(4343), "600", true},
        {"the one flag of older versions", folder / "running-com.kestramond.app.flag", "", true},
    };
    for (const Case& c : cases) {
        journal().clear();
        // Without this the stamp from one crash case would hold back the prompt of the next for a
        // day.
        platform::UserDefaults::standard().remove(CrashReporter::kPromptAtKey);
        desktop().queueAlertAnswer(platform::ModalResponses::alertSecondButton);  // Not Now
        ASSERT_TRUE(platform::Files::write(c.flag, c.holds)) << c.name;
        reporter().appDidLaunch();
        advance(3);
        EXPECT_EQ(prompts(), c.crash ? 1u : 0u) << c.name;
        EXPECT_EQ(fs::exists(c.flag), !c.crash) << c.name;
        reporter().appWillTerminate();
        EXPECT_FALSE(fs::exists(flag())) << c.name;
        EXPECT_EQ(fs::exists(c.flag), !c.crash) << c.name << ": this copy's quit leaves it";
        // The running copy's flag survives both launch and quit, so it has to be removed here or
        // it would still be there in the next case.
        fs::remove(c.flag);
    }
}

// This test verifies when an unclean exit is offered as a report: more than 24 hours after the
// last prompt was scheduled, 2 seconds after launch, and the stamp is written at scheduling.
TEST_F(CrashReporterTest, PromptAfterUncleanExitAtMostOncePerDay) {
    // The limit is strict: at 86,400 seconds, exactly 24 hours, there is still no prompt, and one
    // second more allows it.
    struct Case {
        const char* name;
        std::optional<double> lastPromptAgo;
        bool prompts;
    } cases[] = {
        {"never prompted", std::nullopt, true},
        {"exactly a day ago", 86'400, false},
        {"a day and a second ago", 86'401, true},
        {"an hour ago", 3'600, false},
    };
    for (const auto& c : cases) {
        journal().clear();
        auto& defaults = platform::UserDefaults::standard();
        if (c.lastPromptAgo)
            defaults.set(CrashReporter::kPromptAtKey, now() - *c.lastPromptAgo);
        else
            defaults.remove(CrashReporter::kPromptAtKey);
        leaveFlagBehind();
        // Taken before the clock moves. The alert comes two seconds later, so comparing the stamp
        // with this value shows that it holds the launch time and not the time of the alert.
        const double launchedAt = now();
        desktop().queueAlertAnswer(platform::ModalResponses::alertSecondButton);  // Not Now

        reporter().appDidLaunch();
        // 1.9 seconds is just short of the delay and the next 0.1 completes the 2 seconds, which
        // pins the alert to that moment.
        advance(1.9);
        EXPECT_EQ(prompts(), 0u) << c.name;
        advance(0.1);
        EXPECT_EQ(prompts(), c.prompts ? 1u : 0u) << c.name;
        if (c.prompts) {
            EXPECT_EQ(defaults.doubleValue(CrashReporter::kPromptAtKey), launchedAt) << c.name;
        }
        EXPECT_TRUE(journal().effects<MailDraftComposed>().empty()) << c.name;
        EXPECT_TRUE(fs::exists(flag())) << c.name;
        // No alert used up the queued answer, so it is taken back; otherwise it would be left over
        // for a later case.
        if (!c.prompts) desktop().takeAlertAnswer();
    }
}

TEST_F(CrashReporterTest, SendReportOpensAMailDraftWithTheReportAttached) {
    leaveFlagBehind();
    // The first button is Send Report and the second Not Now, in the order of the button list
    // checked below.
    desktop().queueAlertAnswer(platform::ModalResponses::alertFirstButton);
    reporter().appDidLaunch();
    advance(2);

    auto alerts = journal().effects<AlertShown>();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageText, "Kestramond quit unexpectedly");
    EXPECT_EQ(alerts[0].informativeText,
              "Last time Kestramond didn't shut down cleanly. You can send Robin a report — it opens as "
              "an email draft with the diagnostic file attached, so you see exactly what is shared "
              "before sending.");
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Send Report…", "Not Now"}));
    EXPECT_EQ(journal().effects<platform::sim::OwnAppActivated>().size(), 1u);

    auto drafts = journal().effects<MailDraftComposed>();
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(drafts[0].recipients, std::vector<std::string>{"reports@kestramond.invalid"});
    EXPECT_EQ(drafts[0].subject, "Kestramond crash report (1.0.0)");
    EXPECT_EQ(drafts[0].body,
              "Hi Robin,\n\nsomething went wrong with Kestramond — the diagnostic file is attached.\n\n"
              "What I was doing when it happened:\n(please describe here)\n");
    ASSERT_EQ(drafts[0].attachments.size(), 1u);
    fs::path report = drafts[0].attachments[0];
    EXPECT_EQ(report.parent_path(), *platform::Paths::privateTemporary());
    // The name carries the clock's whole seconds. The clock has not moved since the report was
    // written, so now() still gives the same number.
    EXPECT_EQ(report.filename(),
              "Kestramond-report-" + std::to_string(static_cast<long long>(now())) + ".txt");
    // The text is compared whole. With no crash record on disk its section is left out, heading
    // included, while the log section stays and says that there is no log.
    EXPECT_EQ(platform::Files::read(report).bytes,
              "Kestramond crash report\n"
              "Reporter: Robin Example\n"
              "Version:  1.0.0 (kestramond-main)\n"
              "macOS:    Version 26.1 (Build 25B78)\n"
              "Hardware: Mac16,12\n"
              "Date:     2026-03-02 09:30:02 +0000\n"
              "\n===== Recent app log =====\n(no log)\n");
}

TEST_F(CrashReporterTest, ReportHoldsTheNewestRecentCrashRecordAndTheLogTail) {
    useRealDate();
    fs::path records = home() / "Library/Logs/DiagnosticReports";
    fs::create_directories(records);
    // Record b wins as the newest of the program's own at 60 seconds. The Finder record is newer
    // still, at 10 seconds, but its name belongs to another program.
    writeAged(records / "Kestramond-a.ips", "older but recent", 3600);
    writeAged(records / "Kestramond-b.ips", std::string(25'000, 'x') + "tail", 60);
    writeAged(records / "Kestramond-c.ips", "three days old", 259'300);
    writeAged(records / "Finder-d.ips", "another program's", 10);
    desktop().hardwareModel.reset();

    fs::create_directories(platform::Paths::caches());
    std::string log;
    // Each line is followed by a blank one. Blank lines do not count towards the tail, so its 300
    // lines run from 701 to 1000.
    for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\n\n";
    ASSERT_TRUE(platform::Files::write(platform::Paths::caches() / "debug.log", log));

    std::string report = reporter().buildReport("bug");
    EXPECT_TRUE(report.starts_with("Kestramond bug report\n"));
    EXPECT_NE(report.find("Hardware: unknown\n"), std::string::npos);
    // The record is cut to its first 20,000 characters: of the 25,000 only those remain, and the
    // closing word is gone.
    EXPECT_NE(report.find("\n\n===== Latest crash record =====\n" + std::string(20'000, 'x') +
                          "\n\n===== Recent app log =====\nline 701\nline 702\n"),
              std::string::npos);
    EXPECT_TRUE(report.ends_with("line 999\nline 1000\n"));
    EXPECT_EQ(report.find("line 700\n"), std::string::npos);
}

TEST_F(CrashReporterTest, LogTailDropsBlankLinesAndReadsOnlyUtf8) {
    fs::create_directories(platform::Paths::caches());
    auto log = platform::Paths::caches() / "debug.log";
    ASSERT_TRUE(platform::Files::write(log, "a\n\nb\n\n\nc"));
    EXPECT_EQ(reporter().logTail(300), "a\nb\nc");
    // Blank lines are dropped before counting; otherwise the last two lines would be an empty one
    // and c.
    EXPECT_EQ(reporter().logTail(2), "b\nc");
    // The byte c3 opens a two-byte UTF-8 sequence, but 28 cannot continue it. One such error makes
    // the whole log count as absent.
    ASSERT_TRUE(platform::Files::write(log, std::string("\xc3\x28", 2)));
    EXPECT_EQ(reporter().logTail(300), "(no log)");
}

TEST_F(CrashReporterTest, MailBodies) {
    // Only a truly empty message gets the template. Other text is kept untrimmed and followed by
    // the signature line with the version.
    struct Case {
        const char* name;
        std::string message;
        std::string body;
    } cases[] = {
        {"empty message: the template", "",
         "Hi Robin,\n\nsomething went wrong with Kestramond — the diagnostic file is attached.\n\n"
         "What I was doing when it happened:\n(please describe here)\n"},
        {"one space counts", " ", " \n\n— sent from Kestramond 1.0.0"},
        {"a message", "It froze.\n\nTwice.", "It froze.\n\nTwice.\n\n— sent from Kestramond 1.0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(reporter().mailBody(c.message), c.body) << c.name;
}

// This test verifies the fallback when no mail account can take the draft: the file is revealed
// only when it was to be attached, and the body is on the pasteboard either way.
TEST_F(CrashReporterTest, WithoutAMailAccountTheFileIsRevealedAndTheBodyCopied) {
    desktop().mailAccountConfigured = false;
    // False goes first on purpose: both passes use the same file name because the clock stands
    // still, so in the other order the existence check could be met by the file from the attaching
    // pass.
    for (bool include : {false, true}) {
        journal().clear();
        reporter().composeReport("idea", "More dials", include);
        EXPECT_TRUE(journal().effects<MailDraftComposed>().empty());
        EXPECT_EQ(journal().effects<platform::sim::FilesRevealed>().size(), include ? 1u : 0u);
        EXPECT_EQ(desktop().pasteboardText, "More dials\n\n— sent from Kestramond 1.0.0");
        auto file = CrashReporter::reportFile();
        ASSERT_TRUE(file);
        EXPECT_TRUE(fs::exists(*file));  // written even when not attached
    }
    EXPECT_EQ(loggedCount("[REPORT] no Mail account — file revealed, text copied"), 2u);

    journal().clear();
    desktop().mailServiceAvailable = false;
    reporter().composeReport("bug", "", true);
    EXPECT_EQ(journal().effects<platform::sim::FilesRevealed>().size(), 1u);
}

TEST_F(CrashReporterTest, ReportsWithinOneSecondShareTheFile) {
    // The file name changes only once a second, so the second report overwrites the first and both
    // drafts point to the later text. The subject still follows each report's own kind.
    reporter().composeReport("bug", "first", true);
    reporter().composeReport("other", "second", true);
    auto drafts = journal().effects<MailDraftComposed>();
    ASSERT_EQ(drafts.size(), 2u);
    EXPECT_EQ(drafts[0].attachments, drafts[1].attachments);
    EXPECT_TRUE(platform::Files::read(drafts[1].attachments[0]).bytes.starts_with("Kestramond other report"));
    EXPECT_EQ(drafts[1].subject, "Kestramond other report (1.0.0)");
}

TEST_F(CrashReporterTest, TerminationSignalsRemoveTheFlagAndExitCleanly) {
    // Being stopped by either signal counts as a clean quit. A flag left behind here would make
    // the next launch report a crash.
    for (int signal : {SIGTERM, SIGINT}) {
        reporter().appDidLaunch();
        ASSERT_TRUE(fs::exists(flag()));
        platform::TerminationSignals::deliver(signal);
        EXPECT_FALSE(fs::exists(flag())) << signal;
        EXPECT_EQ(platform::Application::shared().exitStatus(), 0) << signal;
    }
}

}  // namespace
}  // namespace kestramond
