/*
 * Builds the bug form, posts its contents to the relay and falls back to a mail draft. show builds
 * the panel once, and its button calls send, which checks the summary, stores the name and hands
 * relayRequest's result to the HTTP layer. The reply is passed to finish on the main queue, where
 * the form is either cleared and closed or its text goes to CrashReporter. The button stays
 * disabled between send and finish, so one report is under way at a time.
 */
#include "Kestramond/app/FeedbackReporter.h"

#include <nlohmann/json.hpp>

#include "Kestramond/actions/UpdaterManager.h"
#include "Kestramond/app/CrashReporter.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/SystemInfo.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

using platform::Rect;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

// The pointer is allocated once and never freed, so its destructor does not run at exit. Returning
// a reference lets the reset hook empty the same pointer that shared() fills.
std::shared_ptr<FeedbackReporter>& feedbackReporterInstance() {
    static auto& instance = *new std::shared_ptr<FeedbackReporter>;
    return instance;
}

// Spaces and tabs off both ends; line breaks stay.
std::string feedbackReporterTrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // Text of only spaces and tabs ends here; going on would call substr with a start past the
    // end, which throws.
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // For two spaces, "a b" and a tab, first is 2 and last is 4, so 4 - 2 + 1 = 3 characters
    // remain.
    return text.substr(first, last - first + 1);
}

std::shared_ptr<platform::Label> feedbackReporterHeading(const char* text, Rect frame) {
    auto label = std::make_shared<platform::Label>(text, frame);
    label->font = Font::system(12, FontWeight::semibold);
    return label;
}

}  // namespace

FeedbackReporter& FeedbackReporter::shared() {
    auto& instance = feedbackReporterInstance();
    if (!instance) {
        // Must be owned by a shared_ptr, because send and finish use weak_from_this and
        // shared_from_this. After a reset the next call makes a new reporter.
        instance = std::make_shared<FeedbackReporter>();
        platform::ResetHooks::add("FeedbackReporter", [] { feedbackReporterInstance().reset(); });
    }
    return *instance;
}

std::string FeedbackReporter::recentLog() {
    // An unreadable log becomes empty text, so the request's logTail is still a string.
    return CrashReporter::tailOfLog(kLogTailLines).value_or("");
}

std::string FeedbackReporter::appToken() {
    auto stored = platform::UserDefaults::standard().string(kAppTokenKey);
    if (stored && !stored->empty()) return *stored;
    return std::string(kDefaultAppToken);
}

platform::HttpRequest FeedbackReporter::relayRequest(const std::string& summary,
                                                     const std::string& description,
                                                     const std::string& reporter) {
    const auto v = platform::SystemInfo::shared().operatingSystemVersion();
    // The three system version numbers are joined by dots, and a zero patch is kept: 1, 2 and 0
    // give "1.2.0".
    nlohmann::json body = {
        {"summary", summary},
        {"description", description},
        {"version", UpdaterManager::currentVersion()},
        {"channel", AppPaths::isDevBuild() ? "Dev" : "Radod"},
        {"macos", std::to_string(v.majorVersion) + "." + std::to_string(v.minorVersion) + "." +
                      std::to_string(v.patchVersion)},
        {"logTail", recentLog()},
    };
    // Without a name the key is left out instead of being sent as empty text.
    if (!reporter.empty()) body["reporter"] = reporter;

    platform::HttpRequest request;
    request.method = "POST";
    request.url = std::string(kRelayURL);
    request.headers["Content-Type"] = "application/json";
    request.headers["x-app-token"] = appToken();
    request.timeoutSeconds = kTimeout;
    // dump() throws when any string, the log tail included, is not valid UTF-8. Caught here
    // because send has already disabled the button, and an escaping exception would leave it that
    // way.
    try {
        request.body = body.dump();
    } catch (const nlohmann::json::exception&) {
        request.body.clear();  // text that is not UTF-8: sent without a body
    }
    return request;
}

void FeedbackReporter::show() {
    // The panel outlives its closing, so text that was typed but not sent is still there.
    if (panel_) {
        panel_->makeKeyAndOrderFront();
        return;
    }
    buildPanel();
    panel_->center();
    panel_->makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
}

void FeedbackReporter::buildPanel() {
    panel_ = std::make_shared<platform::Panel>(
        Rect(0, 0, 440, 360), platform::StyleMask::titled | platform::StyleMask::closable,
        platform::BackingStore::buffered, false);
    panel_->setTitle("Report a Bug");
    panel_->setDelegate(this);

    // Frames are laid out from the bottom edge up: the first heading sits at y = 320 of 360, and
    // the field below it spans 292 to 316, which leaves a gap of 4.
    auto content = std::make_shared<platform::LayerView>(Rect(0, 0, 440, 360));
    content->addSubview(feedbackReporterHeading("What happened? (one line)", {20, 320, 400, 18}));

    summaryField_ = std::make_shared<platform::TextField>(Rect(20, 292, 400, 24));
    summaryField_->placeholderString = "e.g. the folder opened and closed by itself";
    content->addSubview(summaryField_);

    content->addSubview(feedbackReporterHeading("Details (optional)", {20, 262, 400, 18}));
    auto scroll = std::make_shared<platform::ScrollView>(Rect(20, 130, 400, 128));
    scroll->hasVerticalScroller = true;
    scroll->borderType = platform::BorderType::bezel;
    detailView_ = std::make_shared<platform::TextView>(scroll->bounds());
    detailView_->font = Font::system(12);
    detailView_->isRichText = false;
    scroll->setDocumentView(detailView_);
    content->addSubview(scroll);

    content->addSubview(
        feedbackReporterHeading("Your name (optional, remembered)", {20, 100, 400, 18}));
    nameField_ = std::make_shared<platform::TextField>(Rect(20, 72, 400, 24));
    // Filled from the setting that send writes.
    nameField_->setStringValue(platform::UserDefaults::standard().string(kNameKey).value_or(""));
    content->addSubview(nameField_);

    statusLabel_ = std::make_shared<platform::Label>(kIdleText, Rect(20, 44, 400, 18));
    statusLabel_->font = Font::system(11);
    statusLabel_->textColor = Color::secondary;
    content->addSubview(statusLabel_);

    sendButton_ = std::make_shared<platform::Button>("Send Report", Rect(300, 10, 120, 28));
    sendButton_->bezelStyle = platform::BezelStyle::rounded;
    // Return presses this button.
    sendButton_->keyEquivalent = "\r";
    // Captures a bare pointer: the reporter owns the button, so an owning pointer here would form
    // a cycle that keeps both alive.
    sendButton_->action = [this] { send(); };
    content->addSubview(sendButton_);

    panel_->setContentView(content);
}

void FeedbackReporter::setStatus(const char* text, Color color) {
    statusLabel_->setStringValue(text);
    statusLabel_->textColor = color;
}

void FeedbackReporter::send() {
    // buildPanel sets the panel and the fields together, so this one check covers every view used
    // below.
    if (!panel_) return;
    const std::string summary = feedbackReporterTrim(summaryField_->stringValue());
    // Refused before anything is stored or disabled, so the user can fill in the line and press
    // the button again.
    if (summary.empty()) {
        setStatus(kRefusedText, Color::red);
        return;
    }
    const std::string name = feedbackReporterTrim(nameField_->stringValue());
    // Saved before the request, so the name is remembered even if sending fails. A blank name
    // overwrites the remembered one with empty text.
    platform::UserDefaults::standard().set(kNameKey, name);

    sendButton_->isEnabled = false;
    setStatus(kSendingText, Color::secondary);

    // The request may run until its 15-second timeout. A weak pointer does not keep the reporter
    // alive that long, and a reply that comes after a reset is dropped.
    std::weak_ptr<FeedbackReporter> weak = weak_from_this();
    platform::Http::send(relayRequest(summary, detailView_->string(), name),
                         [weak, summary](platform::HttpResult result) {
                             // finish changes views, so it is queued on the main thread whichever
                             // thread delivers the reply.
                             platform::MainQueue::async([weak, summary, result] {
                                 if (auto self = weak.lock()) self->finish(result, summary);
                             });
                         });
}

void FeedbackReporter::finish(const platform::HttpResult& result, const std::string& summary) {
    // All three must hold: a response, status 200 and no error text. A 201 therefore takes the
    // mail path too.
    const bool success = result.response && result.response->status == 200 && result.error.empty();
    sendButton_->isEnabled = true;
    if (success) {
        setStatus(kSentText, Color::green);
        // Cleared so that the reopened form starts empty. The name stays, and on the failure path
        // the text stays as well.
        summaryField_->setStringValue({});
        detailView_->setString({});
        DebugLog::write("[FEEDBACK] report filed");
        // A strong pointer keeps the reporter alive through the 1.2 seconds in which the thank-you
        // text can be read.
        auto self = shared_from_this();
        platform::MainQueue::asyncAfter(kCloseDelay, [self] {
            if (self->panel_) self->panel_->close();
        });
        return;
    }
    setStatus(kFallbackText, Color::orange);
    DebugLog::write("[FEEDBACK] relay unreachable → mail fallback");
    // The summary, a blank line and the details become the mail's message, with diagnostics
    // included.
    CrashReporter::shared().composeReport("bug", summary + "\n\n" + detailView_->string(), true);
}

}  // namespace kestramond
