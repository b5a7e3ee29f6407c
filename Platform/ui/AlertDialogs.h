#pragma once

// The program's alerts drawn by the view kit, for a real desktop: each shows in the alert's own
// titled window, placed over the window it belongs to (the window it hangs from as a sheet, else
// the key window), or free-standing in the middle of the main screen when it has none. Its
// texts, its accessory text field and its buttons (the first one rightmost) are drawn by the
// view kit; Return answers the first button, Escape and the desktop's close button the cancel
// one (the button titled "Cancel", else the last). The answer returns once given: the main loop
// turns meanwhile. A desktop makes the dialog modal in its own way (`beginModal`), and a desktop
// that goes away answers it as Escape would. Open and save panels are the portal's or, without
// one, `freedesktop::FilePanelDialog`.
// Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/appkit/Alert.h"
#include "Platform/appkit/Window.h"
#include "Platform/geometry/Rect.h"

namespace platform::ui {

// A dialog's window's delegate while the dialog waits for its answer: the desktop's close button
// gives `onClose` and leaves the window up (the dialog orders it out once answered).
class DialogCloser final : public WindowDelegate {
public:
    explicit DialogCloser(std::function<void()> onClose) : onClose_(std::move(onClose)) {}
    bool windowShouldClose(Window&) override {
        onClose_();
        return false;
    }

private:
    std::function<void()> onClose_;
};

class AlertDialogs : public DialogAnswers {
public:
    AlertDialogs() = default;
    ~AlertDialogs() override;
    AlertDialogs(const AlertDialogs&) = delete;
    AlertDialogs& operator=(const AlertDialogs&) = delete;

    // Puts it in place of the installed answers, which the desktop may hand what it does not
    // answer (`previous`); the destructor puts them back.
    void install();
    // The alert shown now; none between alerts.
    const Alert* running() const { return running_; }
    // Whether the alert shown now has its answer (it goes once the turn that took it ends).
    bool answered() const { return answer_ && answer_->has_value(); }

    // The button Escape answers: the one titled "Cancel", else the last.
    static std::size_t cancelButton(const std::vector<std::string>& buttons);
    // Where a dialog of `size` goes: centred over `parent` a little below its top, else in the
    // middle of `screen` (global coordinates, y up).
    static Rect placement(Size size, const std::optional<Rect>& parent, const Rect& screen);

    // DialogAnswers
    ModalResponse answerAlert(Alert& alert, bool sheet) override;

protected:
    // Window `number` is a modal dialog of window `owner` (0: of none) until `endModal`.
    virtual void beginModal(int /*number*/, int /*owner*/) {}
    virtual void endModal() {}
    // Whether the desktop went away (the dialog can no longer be answered there).
    virtual bool desktopGone() const { return false; }
    DialogAnswers* previous() const { return previous_; }

private:
    DialogAnswers* previous_ = nullptr;
    bool installed_ = false;
    const Alert* running_ = nullptr;
    std::shared_ptr<const std::optional<ModalResponse>> answer_;
};

}  // namespace platform::ui
