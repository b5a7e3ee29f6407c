/*
 * Looks up one string setting in the property kept by the window that owns the settings selection.
 * readDesktopSetting finds the owner, fetches the property's bytes and searches the map that
 * parseDesktopSettings builds from them. The parser goes through the bytes once, front to back,
 * with a bounds-checked cursor. Entries carry no total length, so each must be consumed exactly
 * for the next to be read at the right place.
 */
#include "Platform/x11/X11Settings.h"

#include <cstdint>

#include "Platform/x11/X11Connection.h"

namespace platform::x11 {

namespace {

class SettingsReader {
public:
    SettingsReader(const std::string& bytes, bool bigEndian) : bytes_(bytes), big_(bigEndian) {}

    // Compares against what is left instead of adding to `at_`, so a huge count cannot wrap round;
    // the first test keeps the subtraction from going below zero.
    bool has(std::size_t count) const { return at_ <= bytes_.size() && bytes_.size() - at_ >= count; }
    bool skip(std::size_t count) {
        if (!has(count)) return false;
        at_ += count;
        return true;
    }
    std::optional<std::uint32_t> number(int width) {
        if (!has(static_cast<std::size_t>(width))) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < width; ++i) {
            // Takes the most significant byte first in either order: bytes 01 02 give 0x0102 when
            // big-endian, 0x0201 otherwise. The unsigned cast keeps bytes from 0x80 up from being
            // sign-extended.
            const auto byte = static_cast<std::uint8_t>(bytes_[at_ + (big_ ? i : width - 1 - i)]);
            value = value << 8 | byte;
        }
        at_ += static_cast<std::size_t>(width);
        return value;
    }
    // `length` bytes, then padding to a multiple of four.
    std::optional<std::string> text(std::uint32_t length) {
        // A length of 5 consumes 8 bytes, 8 consumes 8 and 0 none. The padding must be present
        // too, even after the last entry.
        const std::size_t padded = (static_cast<std::size_t>(length) + 3) / 4 * 4;
        if (!has(padded)) return std::nullopt;
        std::string value = bytes_.substr(at_, length);
        at_ += padded;
        return value;
    }

private:
    const std::string& bytes_;
    bool big_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string>> parseDesktopSettings(const std::string& bytes) {
    // The 12 header bytes are checked together, so `bytes[0]` exists and the header reads below
    // cannot run short.
    if (bytes.size() < 12) return std::nullopt;
    SettingsReader reader(bytes, bytes[0] != 0);
    reader.skip(4);
    reader.number(4);  // serial
    const auto count = reader.number(4);
    if (!count) return std::nullopt;
    std::map<std::string, std::string> settings;
    // A count larger than the entries present ends in a failed read, which discards the settings
    // already gathered too.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = reader.number(1);
        if (!type || !reader.skip(1)) return std::nullopt;
        const auto nameLength = reader.number(2);
        if (!nameLength) return std::nullopt;
        const auto name = reader.text(*nameLength);
        if (!name || !reader.number(4)) return std::nullopt;  // the serial it last changed at
        switch (*type) {
            case 0:  // an integer
                if (!reader.skip(4)) return std::nullopt;
                break;
            case 1: {
                const auto length = reader.number(4);
                if (!length) return std::nullopt;
                const auto value = reader.text(*length);
                if (!value) return std::nullopt;
                // A name that occurs twice keeps its later value.
                settings[*name] = *value;
                break;
            }
            case 2:  // a colour: four 16-bit channels
                if (!reader.skip(8)) return std::nullopt;
                break;
            // The length of an unknown type's value is not known, so nothing after it could be
            // located.
            default: return std::nullopt;
        }
    }
    return settings;
}

// The deadline is a point in time, so the property read has only what the owner query left of it.
std::optional<std::string> readDesktopSetting(Connection& c, const std::string& name,
                                              WaitClock::time_point deadline) {
    const xcb_atom_t selection = c.atom("_XSETTINGS_S" + std::to_string(c.screenNumber()));
    const xcb_atom_t property = c.atom("_XSETTINGS_SETTINGS");
    if (!selection || !property) return std::nullopt;
    auto owner = waitReply<xcb_get_selection_owner_reply_t>(
        c.raw(), xcb_get_selection_owner(c.raw(), selection), deadline);
    if (!owner || owner->owner == XCB_NONE) return std::nullopt;
    const std::string bytes = readTextProperty(c, owner->owner, property, property, deadline);
    auto settings = parseDesktopSettings(bytes);
    if (!settings) return std::nullopt;
    auto found = settings->find(name);
    if (found == settings->end()) return std::nullopt;
    return found->second;
}

}  // namespace platform::x11
