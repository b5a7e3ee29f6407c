/*
 * Answers key translation from one fixed table of US keys, indexed by virtual key code.
 * `translate` picks a column from the modifier state, and the German layout reads the same table
 * with two codes exchanged. The result has three forms a caller must tell apart: no value when the
 * layout has no key data or the code is 128 or more, an empty string when the key types nothing by
 * itself, and otherwise one UTF-16 unit.
 */
#include "Platform/sim/SimKeyboardLayouts.h"

#include <array>
#include <string_view>

namespace platform::sim {

namespace {

// US keys by virtual key code: plain, shifted, with option. '\0' types nothing; '~' in the option
// column marks a dead key.
struct SimKey {
    char16_t plain, shifted, option;
};

const std::array<SimKey, 128>& usKeys() {
    static const std::array<SimKey, 128> keys = [] {
        std::array<SimKey, 128> k{};
        auto set = [&](int code, char16_t plain, char16_t shifted, char16_t option = 0) {
            k[static_cast<std::size_t>(code)] = {plain, shifted, option};
        };
        const std::u16string_view letters = u"asdfhgzxcv";
        // Lower-case ASCII minus 32 is the capital: 'a' is 97, 'A' is 65. The string follows the
        // key codes, so 'h' is 4 and 'g' is 5.
        for (int i = 0; i < 10; ++i) set(i, letters[i], letters[i] - 32);
        set(11, u'b', u'B');
        const std::u16string_view row = u"qweryt";
        for (int i = 0; i < 6; ++i) set(12 + i, row[i], row[i] - 32);
        set(18, u'1', u'!', u'\u00a1');
        set(19, u'2', u'@');
        set(20, u'3', u'#');
        set(21, u'4', u'$');
        set(22, u'6', u'^');
        set(23, u'5', u'%');
        set(24, u'=', u'+');
        set(25, u'9', u'(');
        set(26, u'7', u'&');
        set(27, u'-', u'_');
        set(28, u'8', u'*');
        set(29, u'0', u')');
        set(30, u']', u'}');
        set(31, u'o', u'O');
        set(32, u'u', u'U', u'~');
        set(33, u'[', u'{');
        set(34, u'i', u'I', u'~');
        set(35, u'p', u'P');
        set(36, u'\r', u'\r');
        set(37, u'l', u'L');
        set(38, u'j', u'J');
        set(39, u'\'', u'"');
        set(40, u'k', u'K');
        set(41, u';', u':');
        set(42, u'\\', u'|');
        set(43, u',', u'<');
        set(44, u'/', u'?');
        set(45, u'n', u'N', u'~');
        set(46, u'm', u'M');
        set(47, u'.', u'>');
        set(48, u'\t', u'\t');
        set(49, u' ', u' ');
        set(50, u'`', u'~', u'~');
        // These edits come after the loops because `set` replaces the whole entry and would put
        // the option column back to 0.
        k[14].option = u'~';      // option-e
        k[5].option = u'\u00a9';  // option-g: ©
        set(83, u'1', u'1');      // keypad 1
        return k;
    }();
    return keys;
}

}  // namespace

SimKeyboardLayouts::~SimKeyboardLayouts() {
    if (installed_) KeyboardLayouts::install(nullptr);
}

void SimKeyboardLayouts::install() {
    KeyboardLayouts::install(this);
    installed_ = true;
}

bool SimKeyboardLayouts::hasUnicodeData() const {
    return current_ && (*current_ == kUS || *current_ == kGerman);
}

std::optional<std::u16string> SimKeyboardLayouts::translate(std::uint16_t keyCode,
                                                            std::uint32_t modifierState) const {
    ++translations_;
    if (!hasUnicodeData() || keyCode >= 128) return std::nullopt;
    // The table has z at 6 and y at 16, so code 16 under German reads entry 6 and types z.
    if (*current_ == kGerman && (keyCode == 6 || keyCode == 16)) keyCode = keyCode == 6 ? 16 : 6;
    const SimKey& key = usKeys()[keyCode];
    char16_t unit = 0;
    if (modifierState == 0) {
        unit = key.plain;
    } else if (modifierState == kShiftState) {
        unit = key.shifted;
    } else if (modifierState == kOptionState) {
        // The marker counts in the option column alone: shift with code 50 still types a real '~'.
        if (key.option == u'~') return std::u16string{};
        unit = key.option;
    } else if (modifierState == (kShiftState | kOptionState)) {
        unit = keyCode == 40 ? u'\uf8ff' : 0;  // shift-option-k: the maker's logo
    }
    if (unit == 0) return std::u16string{};
    return std::u16string(1, unit);
}

}  // namespace platform::sim
