#pragma once
// One key press as the game sees it. Escape sequences, function keys and pastes
// are decoded before they get here, so a key is never a raw terminal byte.

#include <cstdint>

namespace triviast {

enum class KeyKind : std::uint8_t {
    Character,  // a printable character, in `character`: one or two columns wide, or a combining mark
    Enter,      // CR or LF
    Backspace,  // DEL (0x7F) or BS (0x08)
    Tab,
    Escape,       // a lone Esc
    Control,      // any other control byte, in `character` (Ctrl-U is 0x15)
    Special,      // a whole escape sequence: arrows, function keys, Alt with a key, paste markers
    Unprintable,  // a valid character that cannot be shown in cells (a control, a format character)
    Invalid,      // a byte that is not valid UTF-8
};

struct Key {
    KeyKind kind = KeyKind::Invalid;
    char32_t character = 0;  // for KeyKind::Character, and a Control key's byte; 0 for any other

    [[nodiscard]] constexpr bool hasCharacter() const { return kind == KeyKind::Character; }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

constexpr Key characterKey(char32_t c) {
    return Key{KeyKind::Character, c};
}
constexpr Key plainKey(KeyKind kind) {
    return Key{kind, 0};
}
constexpr Key controlKey(unsigned char byte) {
    return Key{KeyKind::Control, byte};
}

// Upper case for the keys the game accepts as letters; other characters pass unchanged.
constexpr char32_t upperCase(char32_t c) {
    return (c >= U'a' && c <= U'z') ? c - U'a' + U'A' : c;
}

}  // namespace triviast
