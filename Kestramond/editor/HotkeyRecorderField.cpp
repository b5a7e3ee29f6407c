/*
 * Draws a one-line box that captures a key press into a bound string. Its handlers share one
 * `recording` flag in view state: a press on the box raises it, and the key handler, focus loss
 * and a notification lower it. Each body pass reads the flag to choose the text, the border and
 * whether the clear button shows. The key handler checks in a set order: Escape, the key's text,
 * the refusal, then the write.
 */
#include "Kestramond/editor/HotkeyRecorderField.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Kestramond/editor/HotkeyDisplay.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/appkit/Application.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;

namespace {

// The key a press types, as a single-key field stores it: its text lower-cased, without spaces.
std::string hotkeyRecorderKey(const ui::KeyPress& press) {
    std::string key;
    // The casts to unsigned char matter: plain char may be signed, and a negative value passed to
    // these functions is undefined. "A" becomes "a", and a press of the space bar becomes an empty
    // string.
    for (char c : press.characters)
        if (!std::isspace(static_cast<unsigned char>(c)))
            key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return key;
}

}  // namespace

ui::View HotkeyRecorderField::body(ui::Context& ctx) const {
    const ui::StateRef<bool> recording = ctx.state<bool>("recording", false);
    const std::string stored = value.get();
    const bool on = recording.get();
    // The prompt wins over the stored key, which is hidden while recording but not erased, so
    // Escape brings it back.
    ui::View shown = on                ? ui::Text(recordingPrompt).foreground(Color::accent)
                     : stored.empty() ? ui::Text(placeholder).foreground(Color::tertiary)
                                      : ui::Text(HotkeyDisplay::format(stored));
    const ui::RoundedRectangle face{5};
    // The height is pinned to 22 and the width stretches, so swapping prompt, placeholder and key
    // does not move the layout around the field.
    ui::View look = shown.font(Font::system(13))
                        .lineLimit(1)
                        .padding(platform::EdgeInsets{3, 6, 3, 6})
                        .flexFrame(0, std::nullopt, std::numeric_limits<double>::infinity(), 22,
                                   22, 22, ui::Alignment::leading())
                        .background(ui::fill(face, Color::textBackground)
                                        .overlay(ui::strokeBorder(
                                            face, on ? Color::accent : Color::primary.opacity(0.2),
                                            ui::strokeWidth(on ? 2 : 1))))
                        .contentShape(ui::Rectangle{});

    ui::ControlInfo info;
    info.kind = ui::ControlInfo::Kind::focusable;
    info.focusable = true;
    info.label = placeholder;
    info.valueText = stored;
    // Acts on the press, not the release. A second click while recording leaves it on, as this is
    // no toggle.
    info.pressed = [recording](bool down) {
        if (down) recording.set(true);
    };
    // Gaining focus alone does not start recording.
    info.focusChanged = [recording](bool focused) {
        if (!focused) recording.set(false);
    };
    const ui::Binding<std::string> target = value;
    const auto refusal = refuses;
    info.keyDown = [recording, target, refusal](const ui::KeyPress& press) {
        // An idle field that still has focus passes keys on instead of swallowing them.
        if (!recording.get()) return ui::KeyPressResult::ignored;
        // Checked before the press is turned into text, so Escape can never be stored as the key.
        if (press.keyCode == ui::keys::escape) {
            recording.set(false);
            return ui::KeyPressResult::handled;
        }
        const std::string key = hotkeyRecorderKey(press);
        // A press that leaves no text, such as space, is passed on and recording continues.
        if (key.empty()) return ui::KeyPressResult::ignored;
        // A refusal returns before the flag is lowered, so the next press gets another try. An
        // empty `refuses` accepts each key.
        if (refusal)
            if (const std::optional<std::string> why = refusal(key)) {
                DebugLog::write("[HOTKEY] refused " + key + " — " + *why);
                platform::Application::shared().beep();
                return ui::KeyPressResult::handled;
            }
        recording.set(false);
        // Recording the key already stored ends without a write, so the binding is not set for
        // nothing.
        if (target.get() != key) target.set(key);
        return ui::KeyPressResult::handled;
    };
    ui::View field = ui::detail::controlNode(std::move(look), std::move(info))
                         .onReceive(cancelRecordingNotification,
                                    [recording](const platform::Notification&) {
                                        recording.set(false);
                                    });
    // The field keeps its place in the tree whether the clear button shows or not, so it keeps
    // the focus while recording starts and stops.
    const ui::Binding<std::string> cleared = value;
    // Hidden while recording. Clearing writes an empty string, after which the next pass shows the
    // placeholder and no button.
    return field.overlay(ui::when(allowsClear && !stored.empty() && !on,
                                  [&] {
                                      return ui::Button(ui::Symbol("xmark.circle.fill")
                                                            .font(Font::system(11))
                                                            .foreground(Color::secondary),
                                                        [cleared] { cleared.set(""); })
                                          .buttonStyle(ui::ButtonStyle::plain)
                                          .tag("clearKey")
                                          .padding(platform::EdgeInsets{0, 0, 0, 5});
                                  }),
                         ui::Alignment::trailing());
}

}  // namespace kestramond
