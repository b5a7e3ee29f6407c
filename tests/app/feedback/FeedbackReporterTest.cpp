/*
 * Drives the bug report form from typed text to its two outcomes: a POST that the relay answers
 * with 200, or a mail draft for the other answers tried and for a lost network. The tests fill the
 * shared reporter's fields, click its button and run the simulated desktop until idle. The HTTP
 * route, set before the click, decides the outcome; the journal, the log and the user defaults
 * show what happened. The reporter keeps its panel between shows, so text and status left by one
 * send are still there at the next look.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "Kestramond/app/FeedbackReporter.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/foundation/Files.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimBackends.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/WindowSnapshot.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

using platform::HttpResponse;
using platform::sim::HttpRequested;
using platform::sim::MailDraftComposed;

const std::string kRelay(FeedbackReporter::kRelayURL);

class FeedbackReporterTest : public platform::testing::PlatformFixture {
protected:
    // Calls show() on every access, which brings a closed panel back without clearing its fields
    // or status. A test that asks whether the panel has closed must therefore hold on to the
    // returned reference instead of calling form() again.
    FeedbackReporter& form() {
        FeedbackReporter& reporter = FeedbackReporter::shared();
        reporter.show();
        return reporter;
    }
    // Overwrites all three fields, so a name left out here also blanks a remembered one in the
    // form.
    void fill(const std::string& summary, const std::string& details = {},
              const std::string& name = {}) {
        form().summaryField()->setStringValue(summary);
        form().detailView()->setString(details);
        form().nameField()->setStringValue(name);
    }
    // Clicks "Send Report" and lets the relay's answer arrive.
    void sendAndSettle() {
        EXPECT_TRUE(form().sendButton()->performClick());
        runUntilIdle();
    }
    nlohmann::json sentBody() {
        auto requests = journal().effects<HttpRequested>();
        EXPECT_EQ(requests.size(), 1u);
        return requests.empty() ? nlohmann::json{} : nlohmann::json::parse(requests.back().body);
    }
    platform::sim::Journal& journal() { return desktop().journal(); }
};

TEST_F(FeedbackReporterTest, BuildsTheFormOnceAndBringsTheSamePanelBack) {
    // Stored before the first show, so that the form can come up with the name already filled in.
    platform::UserDefaults::standard().set("feedbackReporterName", std::string("Ada"));
    FeedbackReporter& reporter = form();
    auto panel = reporter.panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->title(), "Report a Bug");
    EXPECT_EQ(panel->frame().size, platform::Size(440, 360));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(platform::Application::shared().keyWindow(), panel.get());
    EXPECT_EQ(reporter.nameField()->stringValue(), "Ada");
    EXPECT_EQ(reporter.summaryField()->placeholderString,
              "e.g. the folder opened and closed by itself");
    EXPECT_EQ(reporter.statusLabel()->stringValue(),
              "Version, macOS and the recent app log are attached automatically.");
    EXPECT_EQ(reporter.sendButton()->keyEquivalent, "\r");
    EXPECT_EQ(reporter.sendButton()->frame(), platform::Rect(300, 10, 120, 28));
    reporter.summaryField()->setStringValue("The ring froze");
    platform::testing::snapshotWindowPng(*panel, "reporter");

    // Closing hides the panel but keeps it: the next show brings back the same object with the
    // unsent summary still in it.
    panel->close();
    reporter.show();
    EXPECT_EQ(reporter.panel(), panel);
    EXPECT_EQ(reporter.summaryField()->stringValue(), "The ring froze") << "the fields stay";
}

TEST_F(FeedbackReporterTest, ABlankSummaryIsRefusedAndNothingIsStoredOrSent) {
    for (const char* blank : {"", "   ", "\t \t"}) {
        fill(blank, "details", "Ada");
        sendAndSettle();
        EXPECT_EQ(form().statusLabel()->stringValue(),
                  "Please describe what happened in one line.");
        EXPECT_EQ(form().statusLabel()->textColor, platform::drawing::Color::red);
        EXPECT_TRUE(form().sendButton()->isEnabled);
    }
    // Checked after all three rounds, so none of them may have sent anything; the name was typed
    // each time and still must not be stored.
    EXPECT_TRUE(journal().effects<HttpRequested>().empty());
    EXPECT_FALSE(platform::UserDefaults::standard().string("feedbackReporterName"));
}

TEST_F(FeedbackReporterTest, TheRequestCarriesTheReportAndTheTokenOnlyInItsHeader) {
    testing::LogCapture log;
    // Joined with dots, these three numbers become the macos field, "15.6.0".
    desktop().operatingSystemVersionNumbers = {15, 6, 0};
    http().route("POST", kRelay, HttpResponse{200, "ignored {not json"});
    fill(" \tThe ring froze \t", "  after a flick\n", "  Ada ");
    // Clicks without settling, so that the state between the click and the answer can be seen;
    // sendAndSettle would run past it.
    form().sendButton()->performClick();
    EXPECT_FALSE(form().sendButton()->isEnabled) << "one send at a time";
    EXPECT_EQ(form().statusLabel()->stringValue(), "Sending…");
    runUntilIdle();

    auto requests = journal().effects<HttpRequested>();
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequested& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, kRelay);
    EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
    EXPECT_EQ(request.headers.at("x-app-token"), FeedbackReporter::kDefaultAppToken);
    EXPECT_EQ(FeedbackReporter::relayRequest("s", "", "").timeoutSeconds, 15);

    const auto body = nlohmann::json::parse(request.body);
    EXPECT_EQ(body.at("summary"), "The ring froze") << "spaces and tabs are trimmed";
    EXPECT_EQ(body.at("description"), "  after a flick\n") << "details go as typed";
    EXPECT_EQ(body.at("reporter"), "Ada");
    EXPECT_EQ(body.at("macos"), "15.6.0");
    EXPECT_EQ(body.at("channel"), "Radod");
    EXPECT_EQ(body.at("version"), "1.0.0");
    EXPECT_EQ(body.at("logTail"), "") << "no log file: empty text";
    // The seven are summary, description, reporter, macos, channel, version and logTail, all
    // checked above. The count makes an added field fail here until it is listed too.
    EXPECT_EQ(body.size(), 7u);
    EXPECT_EQ(request.body.find(std::string(FeedbackReporter::kDefaultAppToken)),
              std::string::npos);
    EXPECT_EQ(platform::UserDefaults::standard().string("feedbackReporterName"), "Ada");

    // The token is in no log line and in no window.
    const std::string token(FeedbackReporter::kDefaultAppToken);
    for (const auto& line : log.lines()) EXPECT_EQ(line.find(token), std::string::npos) << line;
    for (auto* view : {static_cast<platform::Label*>(form().statusLabel().get()),
                       static_cast<platform::Label*>(form().summaryField().get()),
                       static_cast<platform::Label*>(form().nameField().get())})
        EXPECT_EQ(view->stringValue().find(token), std::string::npos);
}

TEST_F(FeedbackReporterTest, TheTokenIsASettingAndAnEmptyNameSendsNoReporter) {
    platform::UserDefaults::standard().set("feedbackAppToken", std::string("fromTheSettings"));
    http().route("POST", kRelay, HttpResponse{200, ""});
    // Two spaces trim to nothing: the reporter key is left out of the body rather than sent empty,
    // while the stored name is replaced by empty text.
    fill("Summary", "", "  ");
    sendAndSettle();
    auto requests = journal().effects<HttpRequested>();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].headers.at("x-app-token"), "fromTheSettings");
    EXPECT_FALSE(nlohmann::json::parse(requests[0].body).contains("reporter"));
    EXPECT_EQ(platform::UserDefaults::standard().string("feedbackReporterName"), "");
}

TEST_F(FeedbackReporterTest, ADeveloperBuildSaysDevAndTheTailKeepsTheLast200Lines) {
    platform::Bundle::main().setDeveloperBuild(true);
    std::string text;
    // Blank lines follow the numbered ones but do not count towards the 200, so the tail starts at
    // 250 - 200 + 1 = 51. Counting them would leave room for only about 100 numbered lines.
    for (int i = 1; i <= 250; ++i) text += "line " + std::to_string(i) + "\n\n";
    platform::Files::createDirectories(DebugLog::logFile().parent_path());
    platform::Files::write(DebugLog::logFile(), text);
    const std::string tail = FeedbackReporter::recentLog();
    EXPECT_EQ(tail.substr(0, 9), "line 51\nl");
    EXPECT_EQ(tail.substr(tail.size() - 8), "line 250");
    EXPECT_EQ(nlohmann::json::parse(FeedbackReporter::relayRequest("s", "", "").body).at("channel"),
              "Dev");
}

TEST_F(FeedbackReporterTest, SuccessEmptiesTheFieldsLogsAndClosesThePanelLater) {
    testing::LogCapture log;
    http().route("POST", kRelay, HttpResponse{200, ""});
    fill("The ring froze", "after a flick", "Ada");
    sendAndSettle();

    FeedbackReporter& reporter = form();
    EXPECT_EQ(reporter.statusLabel()->stringValue(), "Sent — thank you!");
    EXPECT_EQ(reporter.statusLabel()->textColor, platform::drawing::Color::green);
    EXPECT_EQ(reporter.summaryField()->stringValue(), "");
    EXPECT_EQ(reporter.detailView()->string(), "");
    EXPECT_TRUE(reporter.sendButton()->isEnabled);
    EXPECT_TRUE(log.contains("[FEEDBACK] report filed"));
    EXPECT_TRUE(journal().effects<MailDraftComposed>().empty());

    // The form() call above showed the panel again, and the delayed close still arrives: it falls
    // between 1.1 and 1.3 s after the send has settled.
    advance(1.1);
    EXPECT_TRUE(reporter.panel()->isVisible());
    advance(0.2);
    EXPECT_FALSE(reporter.panel()->isVisible());

    auto panel = reporter.panel();
    reporter.show();
    EXPECT_EQ(reporter.panel(), panel);
    EXPECT_EQ(reporter.statusLabel()->stringValue(), "Sent — thank you!");
}

TEST_F(FeedbackReporterTest, AnyOtherOutcomeFallsBackToAMailDraftAndKeepsTheFields) {
    // Success means exactly 200 here; even 201 and 204 lead to the mail draft.
    struct Case {
        const char* name;
        std::optional<long> status;  // none: no network
    } cases[] = {{"201", 201}, {"204", 204}, {"500", 500}, {"no network", std::nullopt}};
    for (const auto& c : cases) {
        // A fresh journal and log for each case keep the single draft and the log line from being
        // supplied by an earlier round.
        journal().clear();
        testing::LogCapture log;
        if (c.status)
            http().route("POST", kRelay, HttpResponse{*c.status, ""});
        else
            http().fail("POST", kRelay, "The Internet connection appears to be offline.");
        // The trailing space tells the two uses apart: the field keeps it, while the mail body
        // starts with the trimmed summary.
        fill("The ring froze ", "after a flick", "Ada");
        sendAndSettle();

        FeedbackReporter& reporter = form();
        EXPECT_EQ(reporter.statusLabel()->stringValue(),
                  "Couldn't reach the server — opening an email instead.")
            << c.name;
        EXPECT_EQ(reporter.statusLabel()->textColor, platform::drawing::Color::orange);
        EXPECT_EQ(reporter.summaryField()->stringValue(), "The ring froze ") << c.name;
        EXPECT_TRUE(reporter.sendButton()->isEnabled);
        EXPECT_TRUE(log.contains("[FEEDBACK] relay unreachable → mail fallback")) << c.name;
        auto drafts = journal().effects<MailDraftComposed>();
        ASSERT_EQ(drafts.size(), 1u) << c.name;
        EXPECT_NE(drafts[0].subject.find("bug report"), std::string::npos) << drafts[0].subject;
        // 14 characters of summary, 2 line breaks, 13 of details and 2 more line breaks make 31.
        EXPECT_EQ(drafts[0].body.substr(0, 31), "The ring froze\n\nafter a flick\n\n") << c.name;
        EXPECT_EQ(platform::UserDefaults::standard().string("feedbackReporterName"), "Ada")
            << "the name is remembered also when the send fails";
        // Well past the 1.1 to 1.3 s in which a successful send closes the panel.
        advance(2);
        EXPECT_TRUE(reporter.panel()->isVisible()) << "the panel stays open";
    }
}

TEST_F(FeedbackReporterTest, ReturnInTheFormSendsThroughItsButton) {
    http().route("POST", kRelay, HttpResponse{200, ""});
    // Key events have to reach this application, and fill() has to show the panel first, so that
    // Return (36) finds the form's button, whose key equivalent is that same key.
    input().setDeliverToThisApplication(true);
    fill("From the keyboard");
    input().keyDown(36);
    runUntilIdle();
    EXPECT_EQ(journal().effects<HttpRequested>().size(), 1u);
}

}  // namespace
}  // namespace kestramond
