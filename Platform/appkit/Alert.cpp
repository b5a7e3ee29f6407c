#include "Platform/appkit/Alert.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "Platform/appkit/Application.h"
#include "Platform/runtime/MainQueue.h"

namespace platform {

namespace {

std::atomic<DialogAnswers*> installedAnswers{nullptr};

// The size of a standard alert: a fixed width, and a height that grows with its texts.
constexpr double kAlertWidth = 420;
constexpr double kAlertBaseHeight = 120;
constexpr double kCharactersPerLine = 60;
constexpr double kLineHeight = 16;

ModalResponse unanswered(const Alert& alert) {
    // Nobody answers: the dialog ends as its last button (usually Cancel) would end it.
    if (alert.buttons().size() <= 1) return ModalResponses::alertFirstButton;
    return ModalResponses::alertFirstButton + static_cast<ModalResponse>(alert.buttons().size()) - 1;
}

}  // namespace

DialogAnswers* DialogAnswers::installed() { return installedAnswers.load(); }
void DialogAnswers::install(DialogAnswers* answers) { installedAnswers.store(answers); }

Alert::Alert() : window_(Rect(0, 0, kAlertWidth, kAlertBaseHeight), StyleMask::titled, BackingStore::buffered, true) {}

void Alert::layout() {
    double characters = static_cast<double>(messageText.size() + informativeText.size());
    double lines = std::max(1.0, characters / kCharactersPerLine);
    Rect frame = window_.frame();
    frame.size.height = kAlertBaseHeight + lines * kLineHeight;
    window_.setFrame(frame, false);
}

ModalResponse Alert::runModal() {
    if (buttons_.empty()) addButton("OK");
    DialogAnswers* answers = DialogAnswers::installed();
    if (!answers) return unanswered(*this);
    if (accessoryTextField)
        if (auto typed = answers->answerAccessoryText(*this)) accessoryTextField->text = *typed;
    return answers->answerAlert(*this, false);
}

void Alert::beginSheetModal(Window& host, std::function<void(ModalResponse)> completion) {
    if (buttons_.empty()) addButton("OK");
    host.beginSheet(window_, std::move(completion));
    DialogAnswers* answers = DialogAnswers::installed();
    ModalResponse response = answers ? answers->answerAlert(*this, true) : unanswered(*this);
    // The user answers later, on a turn of the main loop of its own; by then the host or the
    // alert may be gone, so both are looked up by their window numbers.
    MainQueue::async([hostNumber = host.windowNumber(), sheetNumber = window_.windowNumber(),
                      response] {
        Window* host = nullptr;
        Window* sheet = nullptr;
        for (Window* w : Application::shared().windows()) {
            if (w->windowNumber() == hostNumber) host = w;
            if (w->windowNumber() == sheetNumber) sheet = w;
        }
        if (host && sheet) host->endSheet(*sheet, response);
    });
}

SavePanel::SavePanel()
    : Panel(Rect(0, 0, 640, 420), StyleMask::titled | StyleMask::resizable, BackingStore::buffered,
            true) {}

ModalResponse SavePanel::runModal() { return answer(); }

ModalResponse SavePanel::answer() {
    DialogAnswers* answers = DialogAnswers::installed();
    auto chosen = answers ? answers->answerFilePanel(*this, false) : std::nullopt;
    if (!chosen || chosen->empty()) return ModalResponses::cancel;
    url_ = chosen->front();
    return ModalResponses::ok;
}

void SavePanel::begin(std::function<void(ModalResponse)> completion) {
    beginCompletion_ = std::move(completion);
    // Looked up by number on that turn: the panel may be gone by then.
    MainQueue::async([number = windowNumber()] {
        SavePanel* panel = nullptr;
        for (Window* w : Application::shared().windows())
            if (w->windowNumber() == number) panel = dynamic_cast<SavePanel*>(w);
        if (!panel) return;
        const ModalResponse response = panel->answer();
        panel->orderOut();
        // The completion may release the panel: nothing of it is touched after.
        if (auto done = std::exchange(panel->beginCompletion_, nullptr)) done(response);
    });
}

ModalResponse OpenPanel::runModal() { return answer(); }

ModalResponse OpenPanel::answer() {
    DialogAnswers* answers = DialogAnswers::installed();
    auto chosen = answers ? answers->answerFilePanel(*this, true) : std::nullopt;
    if (!chosen || chosen->empty()) return ModalResponses::cancel;
    urls_ = *chosen;
    url_ = chosen->front();
    return ModalResponses::ok;
}

}  // namespace platform
