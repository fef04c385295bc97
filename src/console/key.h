#pragma once
// One key press as the game sees it. Escape sequences, function keys and pastes
// are decoded before they get here, so a key is never a raw terminal byte.

#include <cstdint>

namespace triviast {

enum class KeyKind : std::uint8_t {
    Character,  // a printable character, in `character`
    Enter,      // CR or LF
    Backspace,  // DEL (0x7F) or BS (0x08)
    Tab,
    Escape,       // a lone Esc
    Control,      // any other control byte
    Special,      // a whole escape sequence: arrows, function keys, Alt with a key, paste markers
    Unprintable,  // a valid character that does not take exactly one screen column
    Invalid,      // a byte that is not valid UTF-8
};

struct Key {
    KeyKind kind = KeyKind::Invalid;
    char32_t character = 0;  // set only for KeyKind::Character

    [[nodiscard]] constexpr bool hasCharacter() const { return kind == KeyKind::Character; }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

constexpr Key characterKey(char32_t c) {
    return Key{KeyKind::Character, c};
}
constexpr Key plainKey(KeyKind kind) {
    return Key{kind, 0};
}

// Whether a code point may stand in one cell of the screen. Only characters that
// every terminal draws one column wide: printable ASCII and the Latin, Greek and
// Cyrillic letters. Anything else (controls, combining marks, wide characters)
// would shift or garble the columns after it.
constexpr bool isCellCharacter(char32_t c) {
    if (c >= 0x20 && c <= 0x7E) return true;
    if (c >= 0xA1 && c <= 0x24F) return c != 0xAD;  // not the soft hyphen
    if (c >= 0x370 && c <= 0x3FF)
        return c != 0x378 && c != 0x379 && !(c >= 0x380 && c <= 0x383) && c != 0x38B && c != 0x38D &&
               c != 0x3A2;
    if (c >= 0x400 && c <= 0x482) return true;
    if (c >= 0x48A && c <= 0x52F) return true;
    return false;
}

// Upper case for the keys the game accepts as letters; other characters pass unchanged.
constexpr char32_t upperCase(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
}

}  // namespace triviast
