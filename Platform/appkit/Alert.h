#pragma once

// The system's standard dialogs: alerts, save panels and open panels, run modally or as sheets.
// The answers come from the backend (on the simulated desktop, the answers a test queued).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/appkit/Window.h"

namespace platform {

enum class AlertStyle { warning = 0, informational = 1, critical = 2 };

class Alert {
public:
    Alert();

    std::string messageText;
    std::string informativeText;
    AlertStyle alertStyle = AlertStyle::warning;

    void addButton(std::string title) { buttons_.push_back(std::move(title)); }

    // A text field shown under the texts (the accessory view): its size, its placeholder, and
    // the text in it, which holds what the user typed once the alert ends.
    struct AccessoryTextField {
        Size size;
        std::string placeholder;
        std::string text;
    };
    std::optional<AccessoryTextField> accessoryTextField;
    // The titles in the order added; the first answers `alertFirstButton`, the next ones count up.
    const std::vector<std::string>& buttons() const { return buttons_; }

    // Sizes the alert's window for its texts.
    void layout();
    Window& window() { return window_; }

    ModalResponse runModal();
    // Hangs the alert from `host` as a sheet; `completion` receives the answer.
    void beginSheetModal(Window& host, std::function<void(ModalResponse)> completion);

private:
    std::vector<std::string> buttons_;
    Panel window_;
};

class SavePanel : public Panel {
public:
    SavePanel();
    std::string className() const override { return "NSSavePanel"; }

    std::string nameFieldStringValue;
    std::vector<std::string> allowedContentTypes;
    std::optional<std::filesystem::path> directoryURL;
    // The chosen file after an OK answer.
    std::optional<std::filesystem::path> url() const { return url_; }

    virtual ModalResponse runModal();
    // Shows the panel without a modal run: the user answers on a later turn of the main loop,
    // the panel orders out, and `completion` runs there with the answer (`url()` set on OK).
    // Nothing runs when the panel is gone before the answer.
    void begin(std::function<void(ModalResponse)> completion);

protected:
    // Asks the installed answers and keeps the chosen files.
    virtual ModalResponse answer();
    std::optional<std::filesystem::path> url_;

private:
    std::function<void(ModalResponse)> beginCompletion_;
};

class OpenPanel : public SavePanel {
public:
    std::string className() const override { return "NSOpenPanel"; }
    bool canChooseFiles = true;
    bool canChooseDirectories = false;
    bool allowsMultipleSelection = false;
    const std::vector<std::filesystem::path>& urls() const { return urls_; }

    ModalResponse runModal() override;

protected:
    ModalResponse answer() override;

private:
    std::vector<std::filesystem::path> urls_;
};

// The port that answers dialogs.
class DialogAnswers {
public:
    virtual ~DialogAnswers() = default;
    // `sheet` tells whether the alert hangs from a window. A backend that shows the alert may
    // fill its window and set its accessory field's text.
    virtual ModalResponse answerAlert(Alert& alert, bool sheet) = 0;
    // The chosen files, or none for Cancel. A backend that shows the panel may fill its window.
    virtual std::optional<std::vector<std::filesystem::path>> answerFilePanel(SavePanel& panel,
                                                                             bool open) = 0;
    // What the user typed into the alert's accessory text field; none: left as it was.
    virtual std::optional<std::string> answerAccessoryText(const Alert&) { return std::nullopt; }

    static DialogAnswers* installed();
    static void install(DialogAnswers* answers);
};

}  // namespace platform
