#pragma once

// The choice settings of the configuration. Each is stored as its case name, matched exactly
// (letter case included); what an unknown name does depends on the key that holds it.

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

enum class NavScheme { arrows, wasd, hjkl, ijkl };
enum class TriggerMode { toggle, hold, smart };
enum class MenuPosition { cursor, screenCenter };
enum class ConfirmHoldDuration { fast, medium, slow };
enum class ConfirmStyle { hold, submenu, inline_ };
enum class FlickRequireConfirmBehavior { confirmSubmenu, refuse };
enum class SelectionStyle { precise, wedge };
enum class SliceCardIconStyle { solid, glass };
enum class EchoStyle { none, pulse };
enum class SwitcherIconScale { small, medium, full };
enum class SubmenuAutoOpenSpeed { fast, medium, slow, manual };

// The label the settings window shows for a case; empty where a choice has no picker.
std::string_view settingsLabel(NavScheme value);
std::string_view settingsLabel(TriggerMode value);
std::string_view settingsLabel(MenuPosition value);
std::string_view settingsLabel(ConfirmHoldDuration value);
std::string_view settingsLabel(ConfirmStyle value);
std::string_view settingsLabel(FlickRequireConfirmBehavior value);
std::string_view settingsLabel(SelectionStyle value);
std::string_view settingsLabel(SliceCardIconStyle value);
std::string_view settingsLabel(EchoStyle value);
std::string_view settingsLabel(SwitcherIconScale value);
std::string_view settingsLabel(SubmenuAutoOpenSpeed value);

// Every case of a tabled enum, in its stored order.
template <platform::TabledEnum E>
constexpr auto allCases() {
    constexpr auto& entries = platform::EnumTable<E>::entries;
    std::array<E, entries.size()> out{};
    for (std::size_t i = 0; i < entries.size(); ++i) out[i] = entries[i].first;
    return out;
}

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::NavScheme> {
    using E = kestramond::NavScheme;
    static constexpr std::array entries{std::pair{E::arrows, std::string_view{"arrows"}},
                                        std::pair{E::wasd, std::string_view{"wasd"}},
                                        std::pair{E::hjkl, std::string_view{"hjkl"}},
                                        std::pair{E::ijkl, std::string_view{"ijkl"}}};
};

template <>
struct platform::EnumTable<kestramond::TriggerMode> {
    using E = kestramond::TriggerMode;
    static constexpr std::array entries{std::pair{E::toggle, std::string_view{"toggle"}},
                                        std::pair{E::hold, std::string_view{"hold"}},
                                        std::pair{E::smart, std::string_view{"smart"}}};
};

template <>
struct platform::EnumTable<kestramond::MenuPosition> {
    using E = kestramond::MenuPosition;
    static constexpr std::array entries{
        std::pair{E::cursor, std::string_view{"cursor"}},
        std::pair{E::screenCenter, std::string_view{"screenCenter"}}};
};

template <>
struct platform::EnumTable<kestramond::ConfirmHoldDuration> {
    using E = kestramond::ConfirmHoldDuration;
    static constexpr std::array entries{std::pair{E::fast, std::string_view{"fast"}},
                                        std::pair{E::medium, std::string_view{"medium"}},
                                        std::pair{E::slow, std::string_view{"slow"}}};
};

template <>
struct platform::EnumTable<kestramond::ConfirmStyle> {
    using E = kestramond::ConfirmStyle;
    static constexpr std::array entries{std::pair{E::hold, std::string_view{"hold"}},
                                        std::pair{E::submenu, std::string_view{"submenu"}},
                                        std::pair{E::inline_, std::string_view{"inline"}}};
};

template <>
struct platform::EnumTable<kestramond::FlickRequireConfirmBehavior> {
    using E = kestramond::FlickRequireConfirmBehavior;
    static constexpr std::array entries{
        std::pair{E::confirmSubmenu, std::string_view{"confirmSubmenu"}},
        std::pair{E::refuse, std::string_view{"refuse"}}};
};

template <>
struct platform::EnumTable<kestramond::SelectionStyle> {
    using E = kestramond::SelectionStyle;
    static constexpr std::array entries{std::pair{E::precise, std::string_view{"precise"}},
                                        std::pair{E::wedge, std::string_view{"wedge"}}};
};

template <>
struct platform::EnumTable<kestramond::SliceCardIconStyle> {
    using E = kestramond::SliceCardIconStyle;
    static constexpr std::array entries{std::pair{E::solid, std::string_view{"solid"}},
                                        std::pair{E::glass, std::string_view{"glass"}}};
};

template <>
struct platform::EnumTable<kestramond::EchoStyle> {
    using E = kestramond::EchoStyle;
    static constexpr std::array entries{std::pair{E::none, std::string_view{"none"}},
                                        std::pair{E::pulse, std::string_view{"pulse"}}};
};

template <>
struct platform::EnumTable<kestramond::SwitcherIconScale> {
    using E = kestramond::SwitcherIconScale;
    static constexpr std::array entries{std::pair{E::small, std::string_view{"small"}},
                                        std::pair{E::medium, std::string_view{"medium"}},
                                        std::pair{E::full, std::string_view{"full"}}};
};

template <>
struct platform::EnumTable<kestramond::SubmenuAutoOpenSpeed> {
    using E = kestramond::SubmenuAutoOpenSpeed;
    static constexpr std::array entries{std::pair{E::fast, std::string_view{"fast"}},
                                        std::pair{E::medium, std::string_view{"medium"}},
                                        std::pair{E::slow, std::string_view{"slow"}},
                                        std::pair{E::manual, std::string_view{"manual"}}};
};
