#include "Kestramond/config/SettingsEnums.h"

namespace kestramond {

std::string_view settingsLabel(NavScheme value) {
    switch (value) {
        case NavScheme::arrows:
            return "Arrow keys";
        case NavScheme::wasd:
            return "WASD";
        case NavScheme::hjkl:
            return "HJKL (vim)";
        case NavScheme::ijkl:
            return "IJKL";
    }
    return {};
}

std::string_view settingsLabel(TriggerMode value) {
    switch (value) {
        case TriggerMode::toggle:
            return "Tap to toggle";
        case TriggerMode::hold:
            return "Hold & release to select";
        case TriggerMode::smart:
            return "Smart (tap or hold)";
    }
    return {};
}

std::string_view settingsLabel(MenuPosition value) {
    switch (value) {
        case MenuPosition::cursor:
            return "At cursor";
        case MenuPosition::screenCenter:
            return "Screen center";
    }
    return {};
}

std::string_view settingsLabel(ConfirmHoldDuration value) {
    switch (value) {
        case ConfirmHoldDuration::fast:
            return "Fast (0.5s)";
        case ConfirmHoldDuration::medium:
            return "Medium (1s)";
        case ConfirmHoldDuration::slow:
            return "Slow (2s)";
    }
    return {};
}

std::string_view settingsLabel(ConfirmStyle value) {
    switch (value) {
        case ConfirmStyle::hold:
            return "Hold to confirm (ring fill)";
        case ConfirmStyle::submenu:
            return "Confirm / Cancel sub-menu";
        case ConfirmStyle::inline_:
            return "Confirm / Cancel beside the pill";
    }
    return {};
}

std::string_view settingsLabel(FlickRequireConfirmBehavior value) {
    switch (value) {
        case FlickRequireConfirmBehavior::confirmSubmenu:
            return "Show Confirm / Cancel";
        case FlickRequireConfirmBehavior::refuse:
            return "Don't fire — require precise aim";
    }
    return {};
}

std::string_view settingsLabel(SelectionStyle value) {
    switch (value) {
        case SelectionStyle::precise:
            return "Strict aim";
        case SelectionStyle::wedge:
            return "Aim + Flick";
    }
    return {};
}

std::string_view settingsLabel(SliceCardIconStyle value) {
    switch (value) {
        case SliceCardIconStyle::solid:
            return "Solid color";
        case SliceCardIconStyle::glass:
            return "Glass (Liquid Glass)";
    }
    return {};
}

std::string_view settingsLabel(EchoStyle value) {
    switch (value) {
        case EchoStyle::none:
            return "Nothing";
        case EchoStyle::pulse:
            return "Pulse";
    }
    return {};
}

std::string_view settingsLabel(SwitcherIconScale) {
    return {};
}

std::string_view settingsLabel(SubmenuAutoOpenSpeed value) {
    switch (value) {
        case SubmenuAutoOpenSpeed::fast:
            return "Fast (0.5s)";
        case SubmenuAutoOpenSpeed::medium:
            return "Medium (0.7s)";
        case SubmenuAutoOpenSpeed::slow:
            return "Slow (1.0s)";
        case SubmenuAutoOpenSpeed::manual:
            return "Manual (click only)";
    }
    return {};
}

}  // namespace kestramond
