/*
 * Turns typed text or a click on a grid cell into one emoji string written to a binding, after
 * which the picker dismisses itself. The body reads the field's text from view state on each pass
 * and hands it to `filtered`, which picks the sections to draw. The field, the prominent button
 * and the grid cells all end in the same two steps, setting the selection and then dismissing. The
 * static helpers share nothing but the section table.
 */
#include "Kestramond/editor/EmojiPicker.h"

#include <utility>

#include "Platform/appkit/Application.h"
#include "Platform/foundation/Text.h"
#include "Platform/ui/Containers.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::drawing::Color;
using platform::drawing::Font;
using platform::drawing::FontWeight;
using EmojiSection = EmojiPicker::Section;

const std::vector<EmojiSection>& EmojiPicker::sections() {
    // Built on the first call and never deleted, so the returned reference stays valid for the
    // rest of the process, static destruction included. Some emoji sit in two sections: 📍 is in
    // Work and in Navigation, so a selection of 📍 highlights two cells.
    static const auto* all = new std::vector<EmojiSection>{
        {"Work", {"📁", "📂", "🗂️", "📊",      "📈",      "📉",       "📋",       "📌", "📍", "📎",
                  "📐", "📏", "✅",       "☑️", "✏️", "📝",       "📓",       "📔", "📕", "📗",
                  "📘", "📙", "📚",       "📖",      "🔖",      "🗒️", "🗓️", "📅", "📆"}},
        {"Tech", {"💻", "⌨️", "🖱️", "🖥️", "🖨️", "💾", "💿", "📱", "⚙️",
                  "🔧", "🔨",      "🛠️", "🔌",       "🔋",       "📡", "📶", "📲", "🔍",
                  "🔎", "🔒",      "🔓",       "🔑",       "🗝️", "🔔", "🔕"}},
        {"Media", {"🎬", "🎥", "📹",    "📷",    "📸",    "🎞️", "📽️", "🎨", "🎭",
                   "🎪", "🎤", "🎧",    "🎵",    "🎶",       "🎼",       "🎹",       "🎸", "🥁",
                   "🎺", "🎻", "🪕", "🪗", "🎙️", "📻",       "📺"}},
        {"Navigation",
         {"🏠", "🏡",    "🏢", "🏬", "🏪",       "🏫", "🏥", "🚗", "🚕",       "🚙", "🚌", "🚎",   "✈️",
          "🚀", "🛸", "🚁", "⛵", "🛥️", "🌍", "🌎", "🌏", "🗺️", "📍", "📌", "🧭"}},
        {"Communication",
         {"💬",      "💭", "🗨️", "🗯️", "📞", "☎️", "📟", "📠", "📧", "📨", "📩",
          "✉️", "📤", "📥",       "📭",       "📬", "📫",      "📮", "🔔", "📣", "📢"}},
        {"Symbols", {"⭐", "🌟",    "✨", "💫",       "💥",    "🔥",    "💯",    "❤️", "💔", "💖",
                     "💡", "⚡",    "🎯", "🏆",       "🥇", "🥈", "🥉", "🎉",      "🎊", "🎁",
                     "🎀", "🪄", "🔮", "👁️", "✋",    "👍",    "👎",    "👏",      "🙌", "🤝"}},
        {"Creative",
         {"🖌️", "🖍️", "🖊️", "🖋️", "✒️", "🪶", "📐", "📏", "🎨", "🖼️",
          "🪞", "🧵", "🧶", "🪡", "🧷", "🎭", "🎪", "🪩", "🎀"}},
        {"Faces", {"😀",    "😃",    "😄",    "😁",    "😆",    "😅",    "🤣", "😂",    "🙂", "🙃",
                   "😉",    "😊",    "😇",    "🥰", "😍",    "🤩", "😘",    "😗",    "😚",    "😙",
                   "🥲", "😋",    "😛",    "😜",    "🤪", "😝",    "🤑", "🤗", "🤭", "🫢",
                   "🫣", "🤫", "🤔", "🫡", "🤐", "🤨", "😐",    "😑",    "😶"}},
    };
    return *all;
}

bool EmojiPicker::startsWithEmoji(std::string_view text) {
    const std::optional<char32_t> first = platform::text::firstScalar(text);
    // The bound of 127 is needed because Unicode gives the digits, # and * the Emoji property too:
    // "5" is scalar 53 and is turned down here. Text without a first scalar gives false.
    return first && *first > 127 && platform::text::isEmoji(*first);
}

std::optional<std::string> EmojiPicker::typedEmoji(std::string_view typed) {
    const std::string_view trimmed = platform::text::trimWhitespace(typed);
    if (!startsWithEmoji(trimmed)) return std::nullopt;
    // Taking a whole character and not one scalar keeps variation selectors and joined sequences
    // together. A field holding " ✈️ trip" gives "✈️" with its selector, not the bare first
    // scalar.
    return platform::text::prefixCharacters(trimmed, 1);
}

std::vector<EmojiSection> EmojiPicker::filtered(std::string_view typed) {
    // Words do not search the table: "rocket" begins with scalar 114, so it falls through to a
    // copy of the full list.
    if (const std::optional<std::string> pasted = typedEmoji(typed)) return {{"Pasted", {*pasted}}};
    return sections();
}

ui::View EmojiPicker::body(ui::Context& ctx) const {
    const ui::StateRef<std::string> typed = ctx.state<std::string>("typed", "");
    const ui::EnvironmentValues env = ctx.env();
    // The binding and the environment are copied into the closures below, which run on later
    // events, after this call has returned.
    const ui::Binding<std::string> chosen = selection;
    // Sets the selection to the field's emoji, if it starts with one, and closes.
    auto commitTypedIfEmoji = [typed, chosen, env] {
        // Reads the field at the moment of the action, not the text of the last pass. Without a
        // leading emoji nothing is set and the picker stays open.
        if (const std::optional<std::string> emoji = typedEmoji(typed.get())) {
            chosen.set(*emoji);
            env.dismiss();
        }
    };

    // One snapshot feeds both the button and the sections of this pass. With a blank before 🚀,
    // `filtered` trims and shows the Pasted section, while the button stays away.
    const std::string text = typed.get();
    std::vector<ui::View> header{
        ui::Text("Pick an emoji").font(Font::system(13, FontWeight::semibold)),
        ui::HStack({ui::TextField("Type or paste an emoji…", typed.binding())
                        .textFieldStyle(ui::TextFieldStyle::roundedBorder)
                        .onSubmit(commitTypedIfEmoji)
                        .tag("emojiField"),
                    ui::Button(ui::Symbol("face.smiling"),
                               [] { platform::Application::shared().orderFrontCharacterPalette(); })
                        .help("Open the macOS Character Viewer (⌘⌃Space).")
                        .tag("characterViewer")},
                   8),
    };
    // The button looks at the text as typed, blanks included.
    if (startsWithEmoji(text))
        header.push_back(
            ui::Button(
                ui::HStack(
                    {ui::Text(platform::text::prefixCharacters(text, 1)).font(Font::system(18)),
                     ui::Text("Use this emoji")},
                    6),
                commitTypedIfEmoji)
                .buttonStyle(ui::ButtonStyle::borderedProminent)
                .controlSize(ui::ControlSize::small)
                .tag("useEmoji"));

    const std::string current = chosen.get();
    std::vector<ui::View> blocks;
    for (const EmojiSection& section : filtered(text)) {
        // The grid receives `cell` as a callback and may call it after the loop, when the vector
        // returned by `filtered` is gone, so each closure owns a copy of its section's emoji.
        const std::vector<std::string> emoji = section.emoji;
        auto cell = [emoji, current, chosen, env](int i) {
            const std::string& e = emoji[static_cast<std::size_t>(i)];
            // The highlight compares whole strings, so a selection that lacks the variation
            // selector of the table's entry is not marked.
            return ui::Button(ui::Text(e)
                                  .font(Font::system(22))
                                  .frame(32, 32)
                                  .background(ui::fill(
                                      ui::RoundedRectangle{6, ui::Corners::continuous},
                                      e == current ? Color::accent.opacity(0.25) : Color::clear)),
                              [chosen, env, e] {
                                  // `e` is a reference into the cell closure's vector, but the
                                  // capture copies the string, so the action does not depend on
                                  // that closure living on.
                                  chosen.set(e);
                                  env.dismiss();
                              })
                .buttonStyle(ui::ButtonStyle::plain)
                .help(e)
                .tag("emoji:" + e);
        };
        // Eight columns of 34 with seven gaps of 4 take 300 points, and the 8-point insets bring
        // that to 316, inside the picker's width of 320. A wider column or gap needs a new
        // `kSize`.
        blocks.push_back(
            ui::VStack({ui::Text(section.title)
                            .font(Font::system(11, FontWeight::semibold))
                            .foreground(Color::secondary)
                            .padding(platform::EdgeInsets{0, 12, 0, 12}),
                        ui::LazyVGrid(std::vector<ui::GridItem>(8, ui::GridItem::fixed(34, 4)),
                                      static_cast<int>(emoji.size()), cell, 4)
                            .padding(platform::EdgeInsets{0, 8, 0, 8})},
                       6, ui::HorizontalAlignment::leading));
    }
    const int count = static_cast<int>(blocks.size());
    // The row callback holds its own copy of the blocks, as the lazy stack can ask for rows after
    // this function returns.
    ui::View list =
        ui::ScrollView(ui::LazyVStack(
                           count, [blocks](int i) { return blocks[static_cast<std::size_t>(i)]; },
                           12, ui::HorizontalAlignment::leading)
                           .padding(platform::EdgeInsets{10, 0, 10, 0}));
    // The header sits outside the scroll view, so the field stays in reach while sections scroll.
    // The fixed frame keeps the picker's size when the list shrinks to one section. `header` is
    // moved from here and must not be used afterwards.
    return ui::VStack(
               {ui::VStack(std::move(header), 8, ui::HorizontalAlignment::leading).padding(12),
                ui::Divider(), list},
               0)
        .frame(kSize.width, kSize.height);
}

}  // namespace kestramond
