#include "Platform/x11/X11KeyMapping.h"

#include "Platform/x11/X11XkbProtocol.h"

#include <algorithm>
#include <array>
#include <map>

#include "Platform/freedesktop/XkbKeys.h"
#include "Platform/x11/X11Connection.h"
#include "Platform/x11/X11Shared.h"
#include "Platform/x11/X11Wait.h"

namespace platform::x11 {

using freedesktop::XkbKeys;

namespace {

constexpr const char* kMappingProperty = "_KESTRAMOND_KEY_MAPPING";
constexpr std::uint32_t kMappingVersion = 1;
constexpr std::uint8_t kNoRow = 0xFF;
constexpr int kLockRow = 1;

// One mapped key: the entry, its X key, and what it was before: its symbols and the modifier
// row it stood in.
struct MappedKey {
    KeyMappingEntry entry;
    std::uint8_t xKey = 0;
    std::uint8_t row = kNoRow;
    std::vector<std::uint32_t> symbols;
};

// The property: version, count, then per key source (high, low), destination (high, low), X key,
// row, symbol count and the symbols.
std::vector<MappedKey> mappingRead(Connection& c) {
    std::vector<MappedKey> keys;
    const xcb_atom_t atom = c.atom(kMappingProperty);
    if (!atom) return keys;
    Reply<xcb_get_property_reply_t> reply(replyWithin<xcb_get_property_reply_t>(
        c.raw(), xcb_get_property(c.raw(), 0, c.root(), atom, XCB_ATOM_CARDINAL, 0, 4096)));
    if (!reply || reply->format != 32) return keys;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const std::size_t n = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
    if (n < 2 || v[0] != kMappingVersion) return keys;
    std::size_t at = 2;
    for (std::uint32_t i = 0; i < v[1]; ++i) {
        if (at + 7 > n) return {};
        MappedKey key;
        key.entry.source = (std::uint64_t{v[at]} << 32) | v[at + 1];
        key.entry.destination = (std::uint64_t{v[at + 2]} << 32) | v[at + 3];
        key.xKey = static_cast<std::uint8_t>(v[at + 4]);
        key.row = static_cast<std::uint8_t>(v[at + 5]);
        const std::uint32_t count = v[at + 6];
        at += 7;
        // A key has at most 255 symbols; a list that says otherwise is no list of ours.
        if (count == 0 || count > 255 || (key.row >= 8 && key.row != kNoRow) || at + count > n)
            return {};
        key.symbols.assign(v + at, v + at + count);
        at += count;
        keys.push_back(std::move(key));
    }
    return keys;
}

void mappingWrite(Connection& c, const std::vector<MappedKey>& keys) {
    const xcb_atom_t atom = c.atom(kMappingProperty);
    if (!atom) return;
    if (keys.empty()) {
        xcb_delete_property(c.raw(), c.root(), atom);
        return;
    }
    std::vector<std::uint32_t> v{kMappingVersion, static_cast<std::uint32_t>(keys.size())};
    for (const MappedKey& key : keys) {
        v.insert(v.end(), {static_cast<std::uint32_t>(key.entry.source >> 32),
                           static_cast<std::uint32_t>(key.entry.source),
                           static_cast<std::uint32_t>(key.entry.destination >> 32),
                           static_cast<std::uint32_t>(key.entry.destination), key.xKey, key.row,
                           static_cast<std::uint32_t>(key.symbols.size())});
        v.insert(v.end(), key.symbols.begin(), key.symbols.end());
    }
    xcb_change_property(c.raw(), XCB_PROP_MODE_REPLACE, c.root(), atom, XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(v.size()), v.data());
}

// The symbols of one X key as the server's keymap holds them, with the keymap's width.
std::optional<std::vector<std::uint32_t>> mappingSymbols(Connection& c, std::uint8_t xKey) {
    Reply<xcb_get_keyboard_mapping_reply_t> reply(replyWithin<xcb_get_keyboard_mapping_reply_t>(
        c.raw(), xcb_get_keyboard_mapping(c.raw(), xKey, 1)));
    if (!reply) return std::nullopt;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    return std::vector<std::uint32_t>(
        symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
}

using ModifierRows = std::array<std::vector<std::uint8_t>, 8>;

std::optional<ModifierRows> mappingRows(Connection& c) {
    Reply<xcb_get_modifier_mapping_reply_t> reply(
        replyWithin<xcb_get_modifier_mapping_reply_t>(c.raw(), xcb_get_modifier_mapping(c.raw())));
    if (!reply) return std::nullopt;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(reply.get());
    ModifierRows rows;
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < reply->keycodes_per_modifier; ++i)
            if (std::uint8_t key = keys[row * reply->keycodes_per_modifier + i])
                rows[static_cast<std::size_t>(row)].push_back(key);
    return rows;
}

bool mappingSetRows(Connection& c, const ModifierRows& rows) {
    std::size_t width = 1;
    for (const auto& row : rows) width = std::max(width, row.size());
    std::vector<xcb_keycode_t> keys(8 * width, 0);
    for (std::size_t row = 0; row < 8; ++row)
        std::copy(rows[row].begin(), rows[row].end(), keys.begin() + row * width);
    Reply<xcb_set_modifier_mapping_reply_t> reply(replyWithin<xcb_set_modifier_mapping_reply_t>(
        c.raw(), xcb_set_modifier_mapping(c.raw(), static_cast<std::uint8_t>(width), keys.data())));
    return reply && reply->status == XCB_MAPPING_STATUS_SUCCESS;
}

std::optional<std::uint8_t> mappingLockedMods(Connection& c) {
    // The extension must be set up on this connection before its requests.
    Reply<xcb_xkb_use_extension_reply_t> use(
        replyWithin<xcb_xkb_use_extension_reply_t>(c.raw(), xcb_xkb_use_extension(c.raw(), 1, 0)));
    if (!use || !use->supported) return std::nullopt;
    Reply<xcb_xkb_get_state_reply_t> state(replyWithin<xcb_xkb_get_state_reply_t>(
        c.raw(), xcb_xkb_get_state(c.raw(), XCB_XKB_ID_USE_CORE_KBD)));
    if (!state) return std::nullopt;
    return state->lockedMods;
}

void mappingLock(Connection& c, bool on) {
    xcb_xkb_latch_lock_state(c.raw(), XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK,
                             on ? XCB_MOD_MASK_LOCK : 0, 0, 0, 0, 0, 0);
}

}  // namespace

X11KeyMapping::X11KeyMapping(std::shared_ptr<SharedState> shared) : shared_(std::move(shared)) {}

X11KeyMapping::~X11KeyMapping() {
    if (installed_ && &HidKeyboards::shared() == this) HidKeyboards::install(nullptr);
}

void X11KeyMapping::install() {
    before_ = &HidKeyboards::shared();
    installed_ = true;
    HidKeyboards::install(this);
}

std::vector<KeyMappingEntry> X11KeyMapping::userKeyMapping() const {
    std::vector<KeyMappingEntry> entries;
    shared_->withConnection([&](Connection& c) {
        for (const MappedKey& key : mappingRead(c)) entries.push_back(key.entry);
    });
    return entries;
}

bool X11KeyMapping::setUserKeyMapping(const std::vector<KeyMappingEntry>& mapping) {
    for (const KeyMappingEntry& entry : mapping)
        if (!XkbKeys::xKeyCodeOfUsage(entry.source) || !XkbKeys::symbolOfUsage(entry.destination))
            return false;
    bool done = false;
    shared_->withConnection([&](Connection& c) {
        const std::vector<MappedKey> before = mappingRead(c);
        std::optional<ModifierRows> rows = mappingRows(c);
        if (!rows) return;
        const ModifierRows rowsBefore = *rows;
        std::map<std::uint8_t, std::vector<std::uint32_t>> symbols;  // new symbols by X key
        std::vector<MappedKey> after;
        // Keys no longer mapped, or mapped elsewhere, get back what they were.
        for (const MappedKey& key : before) {
            auto wanted = std::find_if(mapping.begin(), mapping.end(), [&](const auto& entry) {
                return entry.source == key.entry.source;
            });
            if (wanted != mapping.end() && wanted->destination == key.entry.destination) {
                after.push_back(key);
                continue;
            }
            symbols[key.xKey] = key.symbols;
            if (key.row < 8) (*rows)[key.row].push_back(key.xKey);
        }
        // Newly mapped keys take their destination's symbol and leave their modifier.
        bool unlocks = false;
        for (const KeyMappingEntry& entry : mapping) {
            if (std::any_of(after.begin(), after.end(),
                            [&](const MappedKey& key) { return key.entry == entry; }))
                continue;
            MappedKey key;
            key.entry = entry;
            key.xKey = *XkbKeys::xKeyCodeOfUsage(entry.source);
            if (auto restored = symbols.find(key.xKey); restored != symbols.end()) {
                key.symbols = restored->second;
            } else if (auto now = mappingSymbols(c, key.xKey)) {
                key.symbols = *now;
            } else {
                return;
            }
            for (std::size_t row = 0; row < 8; ++row) {
                auto& keys = (*rows)[row];
                if (std::find(keys.begin(), keys.end(), key.xKey) == keys.end()) continue;
                key.row = static_cast<std::uint8_t>(row);
                std::erase(keys, key.xKey);
                unlocks = unlocks || row == kLockRow;
            }
            std::vector<std::uint32_t> mapped(std::max<std::size_t>(key.symbols.size(), 2), 0);
            mapped[0] = mapped[1] = *XkbKeys::symbolOfUsage(entry.destination);
            symbols[key.xKey] = std::move(mapped);
            after.push_back(std::move(key));
        }
        // The modifiers first: the server refuses them while a key they move is held down.
        if (*rows != rowsBefore && !mappingSetRows(c, *rows)) return;
        for (const auto& [xKey, keysyms] : symbols)
            xcb_change_keyboard_mapping(c.raw(), 1, xKey, static_cast<std::uint8_t>(keysyms.size()),
                                        keysyms.data());
        // A Caps Lock mapped away while locked would stay locked with no key to undo it.
        if (unlocks) {
            const std::optional<std::uint8_t> locked = mappingLockedMods(c);
            if (locked && (*locked & XCB_MOD_MASK_LOCK)) mappingLock(c, false);
        }
        mappingWrite(c, after);
        c.sync();
        done = true;
    });
    return done;
}

std::optional<bool> X11KeyMapping::capsLockState() const {
    std::optional<bool> on;
    shared_->withConnection([&](Connection& c) {
        if (const std::optional<std::uint8_t> locked = mappingLockedMods(c))
            on = (*locked & XCB_MOD_MASK_LOCK) != 0;
    });
    return on;
}

bool X11KeyMapping::setCapsLockState(bool on) {
    bool done = false;
    shared_->withConnection([&](Connection& c) {
        if (!mappingLockedMods(c)) return;
        mappingLock(c, on);
        c.sync();
        done = true;
    });
    return done;
}

bool X11KeyMapping::listenAccess() const {
    return before_ && before_->listenAccess();
}

bool X11KeyMapping::requestListenAccess() {
    return before_ && before_->requestListenAccess();
}

int X11KeyMapping::openFnReader(std::function<void(std::int64_t)> onValue) {
    return before_ ? before_->openFnReader(std::move(onValue)) : kNoKeyboardReader;
}

void X11KeyMapping::closeFnReader() {
    if (before_) before_->closeFnReader();
}

}  // namespace platform::x11
