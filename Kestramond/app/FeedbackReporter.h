#pragma once

// The "Report a Bug" form: a one-line summary, optional details and an optional name, filed as
// one HTTPS POST to the feedback relay with the version, the system, the channel and the log's
// tail. When the relay does not answer 200 the same report goes out as a mail draft through the
// crash reporter. The relay's app token is a setting ("feedbackAppToken", defaulting to the
// shipped value) that is sent only in the request's "x-app-token" header. Main thread only.

#include <memory>
#include <string>
#include <string_view>

#include "Platform/appkit/Views.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/Http.h"

namespace kestramond {

class FeedbackReporter : public platform::WindowDelegate,
                         public std::enable_shared_from_this<FeedbackReporter> {
public:
    static constexpr const char* kNameKey = "feedbackReporterName";
    static constexpr const char* kAppTokenKey = "feedbackAppToken";
    // The relay endpoint; the request goes to exactly this URL.
    static constexpr std::string_view kRelayURL = "https://feedback.kestramond.invalid";
    static constexpr std::string_view kDefaultAppToken = "Kq7RtX2mWp9LzB4nVc6HsJ8dFg3YaE5u";
    static constexpr double kTimeout = 15;
    static constexpr double kCloseDelay = 1.2;
    static constexpr std::size_t kLogTailLines = 200;

    static constexpr const char* kIdleText =
        "Version, macOS and the recent app log are attached automatically.";
    static constexpr const char* kRefusedText = "Please describe what happened in one line.";
    static constexpr const char* kSendingText = "Sending…";
    static constexpr const char* kSentText = "Sent — thank you!";
    static constexpr const char* kFallbackText =
        "Couldn't reach the server — opening an email instead.";

    static FeedbackReporter& shared();

    // Builds the panel on the first call, then brings the same panel back.
    void show();
    // The send button's action.
    void send();
    // The last 200 non-empty lines of the diagnostic log, or empty text.
    static std::string recentLog();
    // The relay's app token: the setting, or the shipped value when it is unset or empty.
    static std::string appToken();
    // The request a send makes for these values (public for tests).
    static platform::HttpRequest relayRequest(const std::string& summary,
                                              const std::string& description,
                                              const std::string& reporter);

    void windowWillClose(platform::Window&) override {}

    // Read-outs; empty until the panel is built.
    const std::shared_ptr<platform::Panel>& panel() const { return panel_; }
    const std::shared_ptr<platform::TextField>& summaryField() const { return summaryField_; }
    const std::shared_ptr<platform::TextView>& detailView() const { return detailView_; }
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }

private:
    void buildPanel();
    void finish(const platform::HttpResult& result, const std::string& summary);
    void setStatus(const char* text, platform::drawing::Color color);

    std::shared_ptr<platform::Panel> panel_;
    std::shared_ptr<platform::TextField> summaryField_;
    std::shared_ptr<platform::TextView> detailView_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::Button> sendButton_;
    std::shared_ptr<platform::Label> statusLabel_;
};

}  // namespace kestramond
