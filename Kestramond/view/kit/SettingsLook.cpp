/*
 * Gives out the two kinds of shared colour: one tone that adapts to the appearance, and an accent
 * looked up by action-kind name in a fixed table, with a fallback for names the table lacks.
 */
#include "Kestramond/view/kit/SettingsLook.h"

#include <utility>

#include "KestramondCore/model/ActionType.h"

namespace kestramond {

using platform::drawing::Color;

const Color& SettingsLook::contentTone() {
    static const Color tone =
        Color::dynamic(Color::windowBackground, Color::white(39.0 / 255), "KestramondSettingsContent");
    return tone;
}

Color SettingsLook::hue(std::string_view type) {
    // "switch" is the editor's one entry for the three switch-to-app kinds.
    static const std::pair<std::string_view, const Color*> table[] = {
        {"hotkey", &Color::indigo},   {"appHotkey", &Color::indigo}, {"paste", &Color::orange},
        {"launch", &Color::blue},     {ActionType::switchGroupTag, &Color::teal},      {"appContext", &Color::teal},
        {"appSystem", &Color::teal},  {"url", &Color::cyan},         {"file", &Color::blue},
        {"shell", &Color::gray},      {"applescript", &Color::gray}, {"shortcut", &Color::pink},
        {"sequence", &Color::purple}, {"window", &Color::green},     {"layout", &Color::mint},
        {"system", &Color::gray},     {"dial", &Color::orange},      {"submenu", &Color::blue},
    };
    // Answered outside the table because the table stores pointers to lasting named colours, while
    // this grey is a temporary made for the call.
    if (type == "notion") return Color::white(0.85);
    // Compared in table order, so if a name were entered twice the first entry would win.
    for (const auto& [name, color] : table)
        if (name == type) return *color;
    return Color::secondary;
}

}  // namespace kestramond
