/*
 * Shows the feedback form and hands what was entered to CrashReporter, which turns it into a mail
 * draft. The view keeps the kind, the message and the diagnostics choice in the context's state,
 * and both Cancel and Send end in onDone, which the controller ties to finish. The controller
 * holds the window and its host from show until the window closes. finish and windowWillClose both
 * empty these pointers, so the next show builds a new window.
 */
#include "Kestramond/app/FeedbackWindowController.h"

#include <limits>

#include "Kestramond/app/CrashReporter.h"
#include "Kestramond/log/BuildInfo.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/Text.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SharedInstance.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Corners;
using platform::drawing::Font;
using platform::drawing::FontWeight;

namespace {

constexpr double kFeedbackInfinity = std::numeric_limits<double>::infinity();
constexpr double kFeedbackCaption = 10;

// White space and line breaks off both ends.
bool feedbackWindowBlank(const std::string& text) {
    // True for empty text and for text made up only of these characters: a space and a line feed
    // are blank, while a space and "a" are not.
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

std::string feedbackWindowLower(const std::string& text) {
    std::string out = text;
    // Changes ASCII capitals only, so "Bug" becomes "bug" and the bytes of multi-byte UTF-8
    // characters stay as they are.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

ui::View FeedbackView::body(ui::Context& ctx) const {
    // The starting value must match one of the kinds exactly, or no chip is drawn as selected.
    auto kind = ctx.state<std::string>("kind", "Bug");
    auto message = ctx.state<std::string>("message", "");
    auto includeDiagnostics = ctx.state<bool>("includeDiagnostics", true);
    const ui::RoundedRectangle chipShape{8, Corners::continuous};
    const ui::RoundedRectangle editorShape{10, Corners::continuous};

    ui::View header =
        ui::VStack({ui::Text("Send feedback").font(Font::system(16, FontWeight::semibold)),
                    ui::Text("Goes to " + std::string(BuildInfo::kSupportAddress) +
                             " as an email draft — you see everything before it sends.")
                        .font(Font::system(kFeedbackCaption))
                        .foreground(Color::secondary)
                        .fixedSize(false, true)},
                   4, ui::HorizontalAlignment::leading);

    std::vector<ui::View> chips;
    for (const std::string& k : kinds) {
        const bool selected = kind.get() == k;
        // The unbounded maximum width lets each chip stretch, so that together they fill the row.
        ui::View label =
            ui::Text(k)
                .font(Font::system(13, selected ? FontWeight::semibold : FontWeight::regular))
                .flexFrame(std::nullopt, std::nullopt, kFeedbackInfinity, std::nullopt,
                           std::nullopt, std::nullopt)
                .padding(platform::EdgeInsets{8, 0, 8, 0})
                .background(ui::fill(chipShape, selected ? Color::accent.opacity(0.22)
                                                         : Color::primary.opacity(0.06)))
                .contentShape(chipShape);
        // The action copies both the state handle and the kind's text, so it does not depend on
        // the loop variable or on this view value.
        chips.push_back(ui::Button(label, [kind, k] { kind.set(k); }).tag("kind " + k));
    }

    // The placeholder lies over the editor and goes as soon as the message holds any character. A
    // message of a single space therefore hides it, yet Send stays disabled.
    ui::View editor = ui::TextEditor(message.binding())
                          .font(Font::system(13))
                          .padding(8)
                          .frame(std::nullopt, 150)
                          .background(ui::fill(editorShape, Color::primary.opacity(0.06)))
                          .overlay(ui::when(message.get().empty(),
                                            [] {
                                                // Takes no clicks, so a click on the placeholder
                                                // reaches the editor beneath it.
                                                return ui::Text(kPlaceholder)
                                                    .font(Font::system(13))
                                                    .foreground(Color::tertiary)
                                                    .padding(platform::EdgeInsets{16, 13, 16, 13})
                                                    .allowsHitTesting(false);
                                            }),
                                   ui::Alignment::topLeading());

    ui::View diagnostics = ui::Toggle(
        includeDiagnostics.binding(),
        ui::VStack({ui::Text("Include diagnostics").font(Font::system(13)),
                    ui::Text("App version, macOS, Mac model and the recent app log — attached "
                             "as a plain text file you can read.")
                        .font(Font::system(kFeedbackCaption))
                        .foreground(Color::secondary)
                        .fixedSize(false, true)},
                   2, ui::HorizontalAlignment::leading));

    // The buttons hold their own copy, as they can be pressed after this view value is gone. It is
    // called without a check and must not be empty.
    auto onDone = this->onDone;
    ui::View cancel = ui::Button("Cancel", [onDone] { onDone(); })
                          .keyboardShortcut(ui::KeyboardShortcut::cancelAction);
    // Send's action and its disabled test share these copies, so the message that is sent is the
    // same one that was tested for being blank.
    const std::string kindNow = kind.get();
    const std::string messageNow = message.get();
    const bool diagnosticsNow = includeDiagnostics.get();
    ui::View send = ui::Button("Send…",
                               [onDone, kindNow, messageNow, diagnosticsNow] {
                                   // The draft is composed before onDone, because onDone closes
                                   // and releases the window that this button belongs to.
                                   CrashReporter::shared().composeReport(
                                       feedbackWindowLower(kindNow), messageNow, diagnosticsNow);
                                   onDone();
                               })
                        .buttonStyle(ui::ButtonStyle::borderedProminent)
                        .disabled(feedbackWindowBlank(messageNow))
                        .keyboardShortcut(ui::KeyboardShortcut::defaultAction);

    return ui::VStack({header, ui::HStack(chips, 8), editor, diagnostics,
                       ui::HStack({cancel, ui::Spacer(), send})},
                      14, ui::HorizontalAlignment::leading)
        .padding(20)
        .frame(kWidth, std::nullopt);
}

FeedbackWindowController& FeedbackWindowController::shared() {
    return platform::SharedInstance<FeedbackWindowController>::get(
        "FeedbackWindowController", [] { return new FeedbackWindowController; });
}

void FeedbackWindowController::show() {
    // The pointer is set only while the form is open, so calling show again brings the open window
    // forward with its text instead of building a second one.
    if (!window_) {
        window_ = std::make_shared<platform::Window>(
            platform::Rect(0, 0, FeedbackView::kWidth, 300),
            platform::StyleMask::titled | platform::StyleMask::closable |
                platform::StyleMask::fullSizeContentView,
            platform::BackingStore::buffered, false);
        host_ = ui::hostInWindow(*window_, FeedbackView([this] { finish(); }));
        window_->setTitle("Send Feedback");
        window_->setLevel(platform::WindowLevels::floating);
        // Added to the window's existing behavior instead of replacing it. The window comes to the
        // Space in use and does not pull the user back to the one where it was opened.
        window_->setCollectionBehavior(window_->collectionBehavior() |
                                       platform::CollectionBehavior::moveToActiveSpace);
        // Makes the title bar's close button reach windowWillClose, which releases the window when
        // finish is not involved.
        window_->setDelegate(this);
        window_->center();
    }
    window_->makeKeyAndOrderFront();
    platform::Application::shared().activate(true);
}

void FeedbackWindowController::finish() {
    // The window may go away under the action that called this; keep it until the end.
    auto window = window_;
    // Closing can call windowWillClose before it returns. That empties window_ and host_, and the
    // two resets below then have nothing left to do.
    if (window) window->close();
    window_.reset();
    host_.reset();
}

void FeedbackWindowController::windowWillClose(platform::Window&) {
    // Released after this turn: the close may come from inside the window's own content.
    auto window = std::move(window_);
    // Moving leaves both members null at once, so a show that comes before the queued block runs
    // builds a new window.
    auto host = std::move(host_);
    // The block is empty because its captures do the work: they hold the window and the host until
    // the main queue runs it, after the current call has unwound.
    platform::MainQueue::async([window, host] {});
}

}  // namespace kestramond
