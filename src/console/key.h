#pragma once
// One key press as the game sees it, and what a typed character is. Escape
// sequences, function keys and pastes are decoded before they get here, so a key
// is never a raw terminal byte. Whether a character is printable, how many
// columns it takes and its upper case are decided here alone, for every device.

#include <cstdint>

#include "console/moment.h"

namespace triviast {

enum class KeyKind : std::uint8_t {
    Character,  // a printable character, in `character`: one or two columns wide, or a combining mark
    Enter,      // CR or LF
    Backspace,  // DEL (0x7F) or BS (0x08)
    Tab,
    Escape,       // a lone Esc
    Control,      // any other control byte, in `character` (Ctrl-U is 0x15)
    Special,      // a whole escape sequence of a key: arrows, function keys, Alt with a key
    Unprintable,  // a valid character that cannot be shown in cells (a control, a format character)
    Invalid,      // a byte that is not valid UTF-8
};

struct Key {
    KeyKind kind = KeyKind::Invalid;
    char32_t character = 0;  // for KeyKind::Character, and a Control key's byte; 0 for any other

    [[nodiscard]] constexpr bool hasCharacter() const { return kind == KeyKind::Character; }
    friend constexpr bool operator==(const Key&, const Key&) = default;
};

// A key as a device hands it over: with when it was typed, on the monotonic clock
// (console/moment.h), so that the console can tell what was typed while it waited.
struct TypedKey {
    Key key;
    Moment typedAt;
    // Sent again by the keyboard's repeat while the key is held (where the device
    // can tell): it counts only on the screen where the key went down.
    bool repeated = false;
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

// The key that one character typed on its own gives: CR and LF are Enter, DEL
// and BS Backspace, Tab, ESC Escape, any other C0 control a Control key with its
// byte; a character that a cell can show (one or two columns wide, or a combining
// mark) a Character key; anything else (a C1 control, a format character, a
// surrogate, what is beyond Unicode or the locale's set) Unprintable.
Key keyForCharacter(char32_t c);

// How many columns a character takes as the terminal draws it, from the C library's
// tables for the locale (wcwidth; a UTF-8 locale is the usual case): 1 or 2; 0 for a
// combining mark, drawn on the character before it; -1 for what cannot be shown in
// cells at all (controls, format characters, what the locale's set lacks).
int characterWidth(char32_t c);

// The columns a key's character takes (as characterWidth); -1 for a key without one.
int keyColumns(const Key& key);

// The key with its letter upper-cased, for the screens that take letters: by the
// C library's case mapping for the locale, so that a refused é shows as É. Other
// keys pass unchanged.
Key upperCaseKey(Key key);

}  // namespace triviast
