#include "Platform/x11/X11Keyboard.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <string>

#include "Platform/freedesktop/XkbKeys.h"

namespace platform::x11 {

using freedesktop::XkbKeys;

namespace {

// Appends the UTF-16 units of the UTF-8 text in `bytes` to `key`, as many as fit.
void keyboardAppendText(Keyboard::Key& key, const char* bytes, int length, std::uint32_t symbol) {
    // Control with a letter carries the letter, as it does to the windows' typing: the keys the
    // tap passes on while it holds the keyboard (an editor over the open ring) reach a field.
    std::array<char, 8> own{};
    std::u16string text;
    XkbKeys::appendUtf16(XkbKeys::pressText({bytes, static_cast<std::size_t>(length)}, symbol, own),
                         text, key.text.size() - key.textLength);
    for (char16_t unit : text) key.text[key.textLength++] = unit;
}

}  // namespace

std::unique_ptr<Keyboard> Keyboard::load(xcb_connection_t* connection) {
    std::unique_ptr<Keyboard> made(new Keyboard);
    if (!made->xkb_.open(connection)) return nullptr;
    made->readModifiers();
    return made;
}

void Keyboard::readModifiers() {
    xkb_keymap* keymap = xkb_.keymap();
    shift_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
    lock_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CAPS);
    control_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_CTRL);
    alt_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_ALT);
    super_ = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_LOGO);
}

std::uint64_t Keyboard::flags() const {
    auto on = [this](std::uint32_t index) {
        return index != XKB_MOD_INVALID &&
               xkb_state_mod_index_is_active(xkb_.state(), index, XKB_STATE_MODS_EFFECTIVE) > 0;
    };
    std::uint64_t flags = 0;
    if (on(shift_)) flags |= XkbKeys::kShiftFlag;
    if (on(lock_)) flags |= XkbKeys::kCapsLockFlag;
    if (on(control_)) flags |= XkbKeys::kControlFlag;
    if (on(alt_)) flags |= XkbKeys::kOptionFlag;
    if (on(super_)) flags |= XkbKeys::kCommandFlag;
    return flags;
}

std::optional<std::uint16_t> Keyboard::codeOf(std::uint8_t xKeyCode, std::uint32_t symbol,
                                              bool& modifier) {
    modifier = false;
    if (auto code = XkbKeys::modifierKeyCode(symbol)) {
        modifier = true;
        return code;
    }
    if (auto code = XkbKeys::symbolKeyCode(symbol)) return code;
    return XkbKeys::keyCode(xKeyCode);
}

std::vector<std::uint8_t> Keyboard::xKeysOf(std::uint16_t keyCode) const {
    std::vector<std::uint8_t> keys;
    bool modifier = false;
    for (xkb_keycode_t x = xkb_keymap_min_keycode(xkb_.keymap());
         x <= xkb_keymap_max_keycode(xkb_.keymap()) && x < 256; ++x) {
        // The key's own symbol, whatever modifiers are down now.
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(xkb_.keymap(), x, 0, 0, &symbols);
        const std::uint32_t symbol = count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
        if (codeOf(static_cast<std::uint8_t>(x), symbol, modifier) == keyCode)
            keys.push_back(static_cast<std::uint8_t>(x));
    }
    return keys;
}

Keyboard::Key Keyboard::key(std::uint8_t xKeyCode, bool down, bool repeat) {
    Key key;
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(xkb_.state(), xKeyCode);
    key.keyCode = codeOf(xKeyCode, symbol, key.modifier);
    key.repeat = down && repeat;
    if (down && !key.modifier) {
        // The text the key types with the modifiers held before it.
        char bytes[16];
        const int length = xkb_state_key_get_utf8(xkb_.state(), xKeyCode, bytes, sizeof bytes);
        if (length > 0 && static_cast<std::size_t>(length) < sizeof bytes)
            keyboardAppendText(key, bytes, length, symbol);
    }
    if (!key.repeat) {
        if (down && down_.test(xKeyCode)) xkb_state_update_key(xkb_.state(), xKeyCode, XKB_KEY_UP);
        xkb_state_update_key(xkb_.state(), xKeyCode, down ? XKB_KEY_DOWN : XKB_KEY_UP);
        down_.set(xKeyCode, down);
    }
    key.flags = flags();
    return key;
}

bool Keyboard::takeKeymapNotice(const xcb_generic_event_t& event) {
    bool changed = false;
    if (!xkb_.isNotice(event, changed)) return false;
    // The keys held are forgotten with the old state: releases of them do no harm.
    if (changed && xkb_.reload()) readModifiers();
    return true;
}

}  // namespace platform::x11
