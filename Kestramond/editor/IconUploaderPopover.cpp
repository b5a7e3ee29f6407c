/*
 * Shows a small form that takes an image either as a file, picked or dropped, or from a typed
 * address. The form does not handle the image itself: it passes the request to its callbacks and
 * closes through `onClose`. The chosen mode decides which section is built and what Save does. A
 * load leaves the main thread for the callback and comes back to it before it touches the view
 * state, where it ends in a close or an error text.
 */
#include "Kestramond/editor/IconUploaderPopover.h"

#include <limits>
#include <utility>

#include "Platform/foundation/Text.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontDesign;
using platform::drawing::FontWeight;
using Mode = IconUploaderPopover::Mode;

ui::View IconUploaderPopover::body(ui::Context& ctx) const {
    const ui::StateRef<bool> isTargeted = ctx.state<bool>("isTargeted", false);
    const ui::StateRef<std::string> imageURLString = ctx.state<std::string>("imageURLString", "");
    const ui::StateRef<bool> urlLoading = ctx.state<bool>("urlLoading", false);
    const ui::StateRef<std::optional<std::string>> urlError =
        ctx.state<std::optional<std::string>>("urlError", std::nullopt);
    // `initialMode` is just the starting value of this state; from then on the segmented picker
    // writes it.
    const ui::StateRef<Mode> mode = ctx.state<Mode>("mode", initialMode);

    // Copies, because the closures run after this call returns and must not reach back into this
    // struct.
    const auto close = onClose;
    const auto load = onLoadFromURL;
    auto loadFromURL = [imageURLString, urlLoading, urlError, load, close] {
        // Trimmed here as well as in `save`, since Return in the field calls this directly. A
        // blank address does nothing and leaves the form open.
        const std::string address(platform::text::trimSpacesAndTabs(imageURLString.get()));
        if (address.empty()) return;
        // The old error has to go first: the link section prefers an error to the progress row, so
        // a retry would otherwise keep showing the last failure while it downloads.
        urlError.set(std::nullopt);
        // Raised before the work is queued. The flag disables the field and Save, which is what
        // holds back a second load; this function does not check it.
        urlLoading.set(true);
        platform::GlobalQueue::async(
            platform::QualityOfService::userInitiated,
            [address, load, close, urlLoading, urlError] {
                // Runs on a background queue, so a slow load does not freeze the window, and
                // `onLoadFromURL` must be fit to be called off the main thread. A missing callback
                // counts as a failed load.
                const bool ok = load && load(address);
                platform::MainQueue::async([ok, close, urlLoading, urlError] {
                    // Lowered for success and failure alike, so after an error the field can be
                    // edited and the load tried again.
                    urlLoading.set(false);
                    if (ok) {
                        if (close) close();
                    } else {
                        urlError.set(std::string(kLoadError));
                    }
                });
            });
    };
    auto save = [mode, imageURLString, loadFromURL, close] {
        // The mode is read when Save is pressed. Link mode with an address starts a load, and the
        // form stays until the result arrives. Link mode with blanks, or upload mode with an
        // address left over in the field, simply closes.
        if (mode.get() == Mode::link &&
            !platform::text::trimSpacesAndTabs(imageURLString.get()).empty()) {
            loadFromURL();
            return;
        }
        if (close) close();
    };

    ui::View section;
    if (mode.get() == Mode::link) {
        // Stays an empty view when there is neither an error nor a load.
        ui::View below;
        if (urlError.get())
            below = ui::Text(*urlError.get())
                        .font(Font::system(11))
                        .foreground(Color::red)
                        .tag("urlError");
        else if (urlLoading.get())
            below = ui::HStack(
                {ui::ProgressView().controlSize(ui::ControlSize::small),
                 ui::Text("Downloading…").font(Font::system(11)).foreground(Color::secondary)},
                6);
        section = ui::VStack(
            {ui::Text("Paste an image URL (PNG, JPG, SVG, etc.). The image will be downloaded and "
                      "saved locally.")
                 .font(Font::system(12))
                 .foreground(Color::secondary)
                 .lineLimit(3)
                 .multilineTextAlignment(ui::TextAlignment::leading),
             ui::TextField("https://example.com/logo.png", imageURLString.binding())
                 .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                 .font(Font::system(13, FontWeight::regular, FontDesign::monospaced))
                 .disabled(urlLoading.get())
                 // Return loads and goes no further (the default button would close).
                 .onKeyPress([loadFromURL](const ui::KeyPress& key) {
                     if (key.keyCode != ui::keys::returnKey) return ui::KeyPressResult::ignored;
                     // Return is consumed even when the field is blank, so there it leaves the
                     // form open, whereas clicking Save closes it.
                     loadFromURL();
                     return ui::KeyPressResult::handled;
                 })
                 .tag("imageURL"),
             below},
            8, ui::HorizontalAlignment::leading);
    } else {
        // Set through the binding given to `onDrop` below, so the colours, label and outline
        // follow a drag over the zone.
        const bool targeted = isTargeted.get();
        const ui::RoundedRectangle zone{6, ui::Corners::continuous};
        platform::drawing::StrokeStyle dashed = ui::strokeWidth(1.5);
        // Dashes of 5 with gaps of 4. The outline is drawn during a drag; otherwise an empty view
        // takes its place in the stack.
        dashed.dash = {5, 4};
        const auto pick = onPickFile;
        const auto drop = onDrop;
        ui::View face =
            ui::ZStack({ui::fill(zone, targeted ? Color::accent.opacity(0.15)
                                                : Color::primary.opacity(0.06)),
                        targeted ? ui::strokeBorder(zone, Color::accent, dashed) : ui::View{},
                        ui::HStack({ui::Symbol("photo")
                                        .font(Font::system(14))
                                        .foreground(targeted ? Color::accent : Color::secondary),
                                    ui::Text(targeted ? "Drop to upload" : "Upload an image")
                                        .font(Font::system(13))
                                        .foreground(Color::primary)},
                                   8)})
                .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), 38, 38, 38);
        section = ui::VStack(
            {ui::Text("Drag an image here, or click to browse.")
                 .font(Font::system(12))
                 .foreground(Color::secondary),
             ui::Button(face,
                        [pick, close] {
                            // The picker callback runs first, and the form closes once it returns,
                            // whether or not a file was chosen, as no result is looked at.
                            if (pick) pick();
                            if (close) close();
                        })
                 .buttonStyle(ui::ButtonStyle::plain)
                 .focusable(false)
                 .onDrop({ui::DropItem::Kind::fileURL}, isTargeted.binding(),
                         [drop, close](const std::vector<ui::DropItem>& items, platform::Point) {
                             // A refused drop, or a missing `onDrop`, gives false and keeps the
                             // form open for another try. The same result tells the drag system
                             // whether the drop was accepted.
                             const bool taken = drop && drop(items);
                             if (taken && close) close();
                             return taken;
                         })
                 .animation(ui::Animation::easeInOut(0.12), targeted)
                 .tag("dropZone")},
            8, ui::HorizontalAlignment::leading);
    }

    // Switching modes swaps the section but keeps the address and any error, since both live in
    // this view's state and not in the section. A load in progress also carries on.
    ui::View picker =
        ui::Picker(
            "", mode.binding(),
            std::vector<std::pair<Mode, ui::PickerOption>>{
                {Mode::upload,
                 {std::string(title(Mode::upload)), std::string(rawValue(Mode::upload)), {}, {}}},
                {Mode::link,
                 {std::string(title(Mode::link)), std::string(rawValue(Mode::link)), {}, {}}}})
            .pickerStyle(ui::PickerStyle::segmented)
            .labelsHidden()
            .tag("mode");
    // During a load Save is disabled in both modes, while Cancel stays enabled; it closes the form
    // and sends no signal to the load.
    ui::View buttons = ui::HStack({ui::Button("Cancel",
                                              [close] {
                                                  if (close) close();
                                              })
                                       .keyboardShortcut(ui::KeyboardShortcut::cancelAction)
                                       .tag("cancel"),
                                   ui::Spacer(),
                                   ui::Button("Save", save)
                                       .buttonStyle(ui::ButtonStyle::borderedProminent)
                                       .keyboardShortcut(ui::KeyboardShortcut::defaultAction)
                                       .disabled(urlLoading.get())
                                       .tag("save")});
    // Width is fixed at 320 and height is left open, so the form can grow for the error or
    // progress row.
    return ui::VStack({ui::Text("Add image").font(Font::system(15, FontWeight::semibold)), picker,
                       section, buttons},
                      14, ui::HorizontalAlignment::leading)
        .padding(16)
        .frame(320, std::nullopt);
}

}  // namespace kestramond
