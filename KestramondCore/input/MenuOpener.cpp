#include "KestramondCore/input/MenuOpener.h"

#include <cstdio>

namespace kestramond {

bool MenuOpener::operator==(const MenuOpener& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
        case Kind::key:
            return keyID == o.keyID;
        case Kind::chord:
            return keyCode == o.keyCode && flags == o.flags;
        case Kind::hyperFingers:
            return fingers == o.fingers;
        case Kind::pad:
        case Kind::other:
            return true;
    }
    return true;
}

std::string MenuOpener::source() const {
    switch (kind) {
        case Kind::key:
            return "control";
        case Kind::hyperFingers:
            return "hyper";
        case Kind::pad:
            return "pad";
        case Kind::chord:
        case Kind::other:
            return "hotkey";
    }
    return "hotkey";
}

std::optional<std::string> MenuOpener::modifierID() const {
    if (kind == Kind::key) return keyID;
    return std::nullopt;
}

std::string MenuOpener::logName() const {
    switch (kind) {
        case Kind::key:
            return keyID;
        case Kind::chord: {
            char hex[17];
            std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(flags));
            return "chord kc=" + std::to_string(keyCode) + " flags=" + hex;
        }
        case Kind::hyperFingers:
            return "Caps Lock + " + std::to_string(fingers) + " fingers";
        case Kind::pad:
            return "four-finger pad";
        case Kind::other:
            return "other";
    }
    return "other";
}

}  // namespace kestramond
