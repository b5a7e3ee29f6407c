/*
 * Shows an alert in its own window and blocks the caller in a nested run loop until one answer is
 * stored. Buttons, keys, the close button and the loop's own exit checks all write through one
 * closure to a shared optional, and the first write wins. Before the loop the code picks a parent,
 * builds and places the content, and hooks in a delegate and a key monitor; after it, these are
 * undone and the earlier key window is brought back if it still exists.
 */
#include "Platform/ui/AlertDialogs.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "Platform/appkit/Application.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"
#include "Platform/ui/HostingView.h"
#include "Platform/ui/View.h"

namespace platform::ui {

namespace {

constexpr double kAlertsWidth = 420;
constexpr double kAlertsPadding = 20;
constexpr double kAlertsIconSide = 48;
// How far below its parent's top edge a dialog's top edge goes.
constexpr double kAlertsBelowTop = 32;
// The key codes that answer a dialog.
constexpr std::uint16_t kAlertsReturn = 36, kAlertsEnter = 76, kAlertsEscape = 53;
// How long one turn of the dialog's loop waits for the desktop at most.
constexpr double kAlertsTurn = 0.5;

// Lets a plain closure serve as a view: its body is whatever make returns for the context.
struct AlertsBody {
    std::function<ui::View(ui::Context&)> make;
    ui::View body(ui::Context& ctx) const { return make(ctx); }
};

// Looks the pointer up by address without following it, so it can be asked about a window that was
// destroyed while the dialog ran. Null gives false.
bool alertsLive(const Window* window) {
    if (!window) return false;
    const auto& all = Application::shared().windows();
    return std::find(all.begin(), all.end(), window) != all.end();
}

}  // namespace

// Restores the earlier answers only while this object is still the installed one; an object
// installed later keeps its place.
AlertDialogs::~AlertDialogs() {
    if (installed_ && DialogAnswers::installed() == this) DialogAnswers::install(previous_);
}

// The installed answers must be read first, as the next call replaces them.
void AlertDialogs::install() {
    previous_ = DialogAnswers::installed();
    DialogAnswers::install(this);
    installed_ = true;
}

// The match is exact, and the first one wins: Save, Cancel, Delete gives 1, while Yes, No gives 1
// by being last. An empty list gives 0, which answerAlert makes a valid index by adding an OK
// button beforehand.
std::size_t AlertDialogs::cancelButton(const std::vector<std::string>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == "Cancel") return i;
    return buttons.empty() ? 0 : buttons.size() - 1;
}

// With y pointing up, the origin is the bottom edge, so the height is taken off the top. A parent
// whose maxY is 700 and height 600 puts the top of a 200-high dialog at 668 and its origin at 468.
// A parent only 40 high lowers the top by 20 instead of 32.
Rect AlertDialogs::placement(Size size, const std::optional<Rect>& parent, const Rect& screen) {
    Rect at;
    at.size = size;
    if (parent) {
        at.origin.x = parent->midX() - size.width / 2;
        const double top = parent->maxY() - std::min(kAlertsBelowTop, parent->height() / 2);
        at.origin.y = top - size.height;
    } else {
        at.origin.x = screen.midX() - size.width / 2;
        at.origin.y = screen.midY() - size.height / 2;
    }
    // Wholly on the screen where it fits.
    at.origin.x = std::clamp(at.origin.x, screen.minX(), std::max(screen.minX(), screen.maxX() - size.width));
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires. A dialog larger than the screen therefore starts at the screen's minimum edge.
    at.origin.y = std::clamp(at.origin.y, screen.minY(), std::max(screen.minY(), screen.maxY() - size.height));
    return at;
}

ModalResponse AlertDialogs::answerAlert(Alert& alert, bool sheet) {
    auto& app = Application::shared();
    Window& dialog = alert.window();
    std::vector<std::string> buttons = alert.buttons();
    if (buttons.empty()) buttons.push_back("OK");
    // Whose dialog it is: the window it hangs from, else the key window.
    Window* parent = nullptr;
    // A sheet's parent is found by asking each window what is attached to it. If none names this
    // dialog, parent stays null and the dialog is placed on the screen alone.
    if (sheet) {
        for (Window* w : app.windows())
            if (w != &dialog && w->attachedSheet() == &dialog) parent = w;
    } else if (Window* key = app.keyWindow(); key && key != &dialog && key->isVisible()) {
        parent = key;
    }
    // Taken before the dialog becomes key, so that focus can go back to this window at the end.
    Window* keyBefore = app.keyWindow();

    // Shared because the button actions, the close handler, the key monitor and answer_ all need
    // the same slot.
    auto answer = std::make_shared<std::optional<ModalResponse>>();
    const std::size_t cancel = cancelButton(buttons);
    auto answerWith = [answer](std::size_t index) {
        if (!*answer)
            *answer = ModalResponses::alertFirstButton + static_cast<ModalResponse>(index);
    };
    // Edits collect here while the dialog is up; the alert's own field is written only after the
    // loop.
    auto typed = std::make_shared<std::string>(
        alert.accessoryTextField ? alert.accessoryTextField->text : std::string());
    auto fieldFocused = std::make_shared<bool>(true);


    // The view closure below captures by value, so it works from these copies each time the body
    // is built, not from the alert.
    const std::string message = alert.messageText;
    const std::string informative = alert.informativeText;
    const std::optional<Alert::AccessoryTextField> accessory = alert.accessoryTextField;
    const drawing::Image icon = app.applicationIconImage();
    auto host = std::make_shared<HostingView>(View(AlertsBody{[=](Context&) {
        std::vector<View> texts{Text(message).font(Font::system(13, FontWeight::bold))};
        if (!informative.empty()) texts.push_back(Text(informative).font(Font::system(11)));
        const double infinity = std::numeric_limits<double>::infinity();
        std::vector<View> rows{HStack({Picture(icon).resizable().aspectRatio(1).frame(kAlertsIconSide, kAlertsIconSide),
                                       VStack(std::move(texts), 6, HorizontalAlignment::leading)
                                           .multilineTextAlignment(TextAlignment::leading)
                                           .fixedSize(false, true)
                                           .flexFrame(0, std::nullopt, infinity, std::nullopt,
                                                      std::nullopt, std::nullopt,
                                                      Alignment::topLeading())},
                                      14, VerticalAlignment::top)};
        if (accessory)
            rows.push_back(
                TextField(accessory->placeholder,
                          Binding<std::string>([typed] { return *typed; },
                                               [typed](std::string text) { *typed = std::move(text); }))
                    .focused(Binding<bool>([fieldFocused] { return *fieldFocused; },
                                           [fieldFocused](bool on) { *fieldFocused = on; }))
                    .frame(accessory->size.width > 0 ? std::optional<double>(accessory->size.width)
                                                     : std::nullopt,
                           std::nullopt));
        // The first button on the right, drawn as the default.
        std::vector<View> row{Spacer()};
        // Testing before the decrement stops the unsigned index from wrapping at zero. Three
        // buttons are added as 2, 1, 0, and i inside the loop is the index the button answers
        // with.
        for (std::size_t i = buttons.size(); i-- > 0;) {
            View button = Button(buttons[i], [answerWith, i] { answerWith(i); })
                              .buttonStyle(i == 0 ? ButtonStyle::borderedProminent
                                                  : ButtonStyle::bordered)
                              .tag("alert " + buttons[i]);
            row.push_back(button);
        }
        rows.push_back(HStack(std::move(row), 8));
        return VStack(std::move(rows), 16, HorizontalAlignment::leading)
            .padding(kAlertsPadding)
            .frame(kAlertsWidth, std::nullopt);
    }}));

    std::optional<Rect> over;
    if (parent) over = parent->frame();
    // Each later source overrides the one before: the dialog's own frame, the main screen, then
    // the screen holding the parent's centre. That centre is tested against the full frame, but
    // placement uses the visible one.
    Rect screen = dialog.frame();
    if (auto main = Screen::main()) screen = main->visibleFrame;
    for (const Screen& s : Screen::screens())
        if (over && s.frame.contains(over->center())) screen = s.visibleFrame;
    const Size fit = host->fittingSize();
    if (dialog.title().empty()) dialog.setTitle(message);
    dialog.setContentView(host);
    dialog.setFrame(placement(Size(kAlertsWidth, fit.height), over, screen), false);
    // The closer set below is a local object, so the earlier delegate has to be back in place
    // before this function returns.
    WindowDelegate* delegateBefore = dialog.delegate();
    // The desktop's close button answers as Escape does.
    DialogCloser closer([answerWith, cancel] { answerWith(cancel); });
    dialog.setDelegate(&closer);

    // Return and Escape answer it wherever the focus is in it.
    const EventMonitor::Token keys = EventMonitor::addLocalMonitor(
        eventMaskFor(EventType::keyDown),
        [&dialog, answerWith, cancel](const Event& event) -> std::optional<Event> {
            // Keys meant for another window pass through unchanged. Returning nullopt swallows the
            // event, so a focused text field does not also receive the Return or Escape.
            if (Application::shared().keyWindow() != &dialog) return event;
            if (event.keyCode == kAlertsReturn || event.keyCode == kAlertsEnter) {
                answerWith(0);
                return std::nullopt;
            }
            if (event.keyCode == kAlertsEscape) {
                answerWith(cancel);
                return std::nullopt;
            }
            return event;
        });

    beginModal(dialog.windowNumber(), parent ? parent->windowNumber() : 0);
    running_ = &alert;
    answer_ = answer;
    dialog.makeKeyAndOrderFront();
    while (!*answer) {
        // A desktop gone or a program quitting answers as Escape would.
        if (desktopGone() || app.isTerminating() || !dialog.isVisible()) {
            answerWith(cancel);
            break;
        }
        // The time limit makes the checks above run again even when no event arrives, so a lost
        // desktop is noticed without input.
        RunLoop::main().runOnce(kAlertsTurn);
    }
    running_ = nullptr;
    answer_.reset();
    endModal();
    EventMonitor::removeMonitor(keys);
    dialog.setDelegate(delegateBefore);
    dialog.orderOut();
    dialog.setContentView(nullptr);
    // The liveness test must come first: it rejects null and destroyed windows before isVisible is
    // called on the pointer.
    if (alertsLive(keyBefore) && keyBefore != &dialog && keyBefore->isVisible())
        keyBefore->makeKeyAndOrderFront();
    // Written back whichever button was chosen, the cancel one included.
    if (alert.accessoryTextField) alert.accessoryTextField->text = *typed;
    // The loop ends only once a value is stored, so the optional is never empty here.
    return **answer;
}

}  // namespace platform::ui
