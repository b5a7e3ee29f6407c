#include "Platform/x11/X11Typing.h"

#include "Platform/x11/X11XkbProtocol.h"
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/foundation/Text.h"
#include "Platform/runtime/Clock.h"
#include "Platform/freedesktop/XkbKeys.h"

namespace platform::x11 {

using freedesktop::XkbKeys;

namespace {

// The locale whose compose table applies: the first of LC_ALL, LC_CTYPE and LANG that is set.
std::string typingLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "C";
}

void typingSetText(Event& event, const char* utf8, xkb_keysym_t symbol) {
    // Control with a letter carries the key's own character, as a shortcut reads it.
    std::array<char, 8> own{};
    const std::string_view text = XkbKeys::pressText(utf8, symbol, own);
    std::u16string units;
    for (const auto& character : text::characters16(text)) units += character;
    // Return, Tab, Escape and the deletes carry none.
    if (units.size() == 1 && (units[0] < 0x20 || units[0] == 0x7F)) units.clear();
    for (char16_t unit : units) {
        if (event.textLength == Event::kMaxText) break;
        event.text[event.textLength++] = unit;
    }
}

}  // namespace

std::unique_ptr<Typing> Typing::load(xcb_connection_t* connection) {
    std::unique_ptr<Typing> made(new Typing);
    if (!made->xkb_.open(connection)) return nullptr;
    // Auto-repeat as presses alone, with no release between them.
    const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_discard_reply(connection, xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                           detectable, detectable, 0, 0, 0)
                                      .sequence);
    return made;
}

void Typing::prepareCompose() {
    if (composeLoaded_) return;
    composeLoaded_ = true;
    // A locale without a table of its own (C, POSIX) composes as the UTF-8 one does.
    const std::string locale = typingLocale();
    composeTable_ = xkb_compose_table_new_from_locale(xkb_.context(), locale.c_str(),
                                                      XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (!composeTable_)
        composeTable_ = xkb_compose_table_new_from_locale(xkb_.context(), "C.UTF-8",
                                                          XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (composeTable_) compose_ = xkb_compose_state_new(composeTable_, XKB_COMPOSE_STATE_NO_FLAGS);
}

Typing::~Typing() {
    if (compose_) xkb_compose_state_unref(compose_);
    if (composeTable_) xkb_compose_table_unref(composeTable_);
}

std::uint64_t Typing::flagsOf(std::uint16_t state) {
    std::uint64_t flags = 0;
    if (state & XkbKeys::kShiftMask) flags |= XkbKeys::kShiftFlag;
    if (state & XkbKeys::kLockMask) flags |= XkbKeys::kCapsLockFlag;
    if (state & XkbKeys::kControlMask) flags |= XkbKeys::kControlFlag;
    if (state & XkbKeys::kMod1Mask) flags |= XkbKeys::kOptionFlag;
    if (state & XkbKeys::kMod4Mask) flags |= XkbKeys::kCommandFlag;
    return flags;
}

Event Typing::key(const xcb_key_press_event_t& x, bool down) {
    const bool repeat = down && down_.test(x.detail);
    down_.set(x.detail, down);
    Event event;
    event.timestamp = Clock::shared().uptime();
    event.flags = flagsOf(x.state);
    // The modifiers and the layout group as the event carries them (the group in bits 13 and 14).
    const xkb_mod_mask_t mods = x.state & 0xFF;
    const xkb_layout_index_t group = (x.state >> 13) & 0x3;
    xkb_state_update_mask(xkb_.state(), mods, 0, 0, 0, 0, group);
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(xkb_.state(), x.detail);
    if (auto code = XkbKeys::modifierKeyCode(symbol)) {
        // The flags after the change: the event's mask is the one before it.
        event.type = EventType::flagsChanged;
        event.keyCode = *code;
        const std::uint64_t flag = XkbKeys::flagOfModifierKey(*code);
        event.flags = down ? (event.flags | flag) : (event.flags & ~flag);
        return event;
    }
    event.type = down ? EventType::keyDown : EventType::keyUp;
    if (auto code = XkbKeys::symbolKeyCode(symbol))
        event.keyCode = *code;
    else if (auto at = XkbKeys::keyCode(x.detail))
        event.keyCode = *at;
    event.autorepeat = repeat ? 1 : 0;
    if (!down) return event;
    prepareCompose();
    if (compose_ && xkb_compose_state_feed(compose_, symbol) == XKB_COMPOSE_FEED_ACCEPTED) {
        switch (xkb_compose_state_get_status(compose_)) {
            case XKB_COMPOSE_COMPOSING:
                return event;  // under way: the key types nothing yet
            case XKB_COMPOSE_COMPOSED: {
                char bytes[64];
                const int length = xkb_compose_state_get_utf8(compose_, bytes, sizeof bytes);
                xkb_compose_state_reset(compose_);
                if (length > 0 && static_cast<std::size_t>(length) < sizeof bytes)
                    typingSetText(event, bytes, symbol);
                return event;
            }
            case XKB_COMPOSE_CANCELLED:
                xkb_compose_state_reset(compose_);
                return event;  // the sequence and its last key type nothing
            case XKB_COMPOSE_NOTHING:
                break;
        }
    }
    char bytes[64];
    const int length = xkb_state_key_get_utf8(xkb_.state(), x.detail, bytes, sizeof bytes);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof bytes)
        typingSetText(event, bytes, symbol);
    return event;
}

bool Typing::takeNotice(const xcb_generic_event_t& event) {
    bool changed = false;
    if (!xkb_.isNotice(event, changed)) return false;
    if (changed && xkb_.reload() && compose_) xkb_compose_state_reset(compose_);
    return true;
}

}  // namespace platform::x11
