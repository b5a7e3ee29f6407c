/*
 * Draws a two-line choice tile and formats stored days for its caption. `body` picks text, tile
 * and outline colours from `selected` and the `PanelOnDevBlue` flag that an enclosing developer
 * card puts in the environment. It prints `caption` as it stands, so a caller that wants a
 * readable day passes the text through `day` first.
 */
#include "Kestramond/panel/BigChoiceButton.h"

#include <array>
#include <charconv>
#include <limits>

#include "Kestramond/panel/DevCardInk.h"
#include "Platform/ui/Controls.h"

namespace kestramond {

namespace ui = platform::ui;

namespace {

// The digit check comes first because `from_chars` alone would take a minus sign, and would read
// "1x" as 1 and still report success.
bool bigChoiceNumber(std::string_view text, int& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return std::from_chars(text.data(), text.data() + text.size(), out).ec == std::errc{};
}

}  // namespace

std::string BigChoiceButton::day(const std::string& iso) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // February is given 29 days so that the range check below lets the 29th through; the leap year
    // test then decides.
    static constexpr std::array<int, 12> lengths{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
    int year = 0, month = 0, date = 0;
    const std::string_view text(iso);
    if (!bigChoiceNumber(text.substr(0, 4), year) || !bigChoiceNumber(text.substr(5, 2), month) ||
        !bigChoiceNumber(text.substr(8, 2), date))
        return iso;
    if (month < 1 || month > 12 || date < 1 || date > lengths[static_cast<std::size_t>(month - 1)])
        return iso;
    // By this rule "2000-02-29" becomes "29 Feb 2000", while "1900-02-29" is given back unchanged.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && date == 29 && !leap) return iso;
    // Going through integers drops the leading zero: "2024-03-05" gives "5 Mar 2024".
    return std::to_string(date) + " " + months[static_cast<std::size_t>(month - 1)] + " " +
           std::to_string(year);
}

ui::View BigChoiceButton::body(ui::Context& ctx) const {
    const bool onBlue = ctx.env().get<PanelOnDevBlue>();
    const ui::Color devBlue = ui::Color::rgb(0.05, 0.3, 0.78);
    const ui::Color text = !selected ? ui::Color::primary : onBlue ? devBlue : ui::Color::white(1);
    const ui::Color tile = !selected ? ui::Color::primary.opacity(0.08)
                           : onBlue  ? ui::Color::white(1)
                                     : ui::Color::accent;
    const ui::Color outline = selected ? ui::Color::clear : ui::Color::primary.opacity(0.25);
    const ui::RoundedRectangle shape{14, ui::Corners::continuous};
    // The frame widens before the background is added, so fill, border and click area all cover
    // the full width.
    ui::View label =
        ui::VStack(
            {ui::Text(title).font(ui::Font::system(15, ui::FontWeight::bold)),
             ui::Text(caption).font(ui::Font::system(11, ui::FontWeight::medium)).opacity(0.8)},
            3)
            .foreground(text)
            .flexFrame(std::nullopt, std::nullopt, std::numeric_limits<double>::infinity(), 56,
                       std::nullopt, std::nullopt)
            .background(ui::fill(shape, tile))
            .overlay(ui::strokeBorder(shape, outline, ui::strokeWidth(1)))
            .contentShape(shape);
    return ui::Button(std::move(label), action)
        .buttonStyle(ui::ButtonStyle::plain)
        .focusable(false);
}

}  // namespace kestramond
