/*
 * Turns one typed code point into a Key and decides how many columns it takes. keyForCharacter
 * first picks out the codes with a key of their own, then the other C0 controls, and lets
 * characterWidth settle the rest, so printable means a width of 0 or more. Nothing is stored
 * between calls, but width and upper case depend on the C library's locale.
 */
#include "console/key.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <cwctype>

#include "console/utf8.h"

namespace triviast {

namespace {

// The format characters (Unicode's Cf), which the C library counts as zero columns
// like a combining mark, but which draw nothing: a name must not hold them.
struct Range {
    char32_t first;
    char32_t last;
};
constexpr std::array<Range, 21> formatCharacters{{
    {0xAD, 0xAD},       {0x600, 0x605},     {0x61C, 0x61C},     {0x6DD, 0x6DD},     {0x70F, 0x70F},
    {0x890, 0x891},     {0x8E2, 0x8E2},     {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

bool isFormatCharacter(char32_t c) {
    for (const Range& range : formatCharacters)
        if (c >= range.first && c <= range.last) return true;
    return false;
}

constexpr char32_t escapeCharacter = 0x1B;
constexpr char32_t deleteCharacter = 0x7F;

}  // namespace

int characterWidth(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return 1;
    // These are sorted out before wcwidth is asked: a format character would come back as 0 and
    // pass for a combining mark. What is still below 0xA0 here is a control, since printable ASCII
    // has returned.
    if (c < 0xA0 || c > utf8::largestCodePoint || utf8::isSurrogate(c) || isFormatCharacter(c)) return -1;
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    return width < 0 ? -1 : std::min(width, 2);
}

Key keyForCharacter(char32_t c) {
    switch (c) {
        case U'\r':
        case U'\n':
            return plainKey(KeyKind::Enter);
        case U'\b':
        case deleteCharacter:
            return plainKey(KeyKind::Backspace);
        case U'\t':
            return plainKey(KeyKind::Tab);
        case escapeCharacter:
            return plainKey(KeyKind::Escape);
        default:
            break;
    }
    // Tab, Enter, Backspace and Esc have returned above; 0x15, say, becomes a Control key holding
    // 0x15.
    if (c < 0x20) return controlKey(static_cast<unsigned char>(c));
    return characterWidth(c) >= 0 ? characterKey(c) : plainKey(KeyKind::Unprintable);
}

int keyColumns(const Key& key) {
    return key.hasCharacter() ? characterWidth(key.character) : -1;
}

Key upperCaseKey(Key key) {
    if (key.hasCharacter())
        key.character = static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(key.character)));
    return key;
}

}  // namespace triviast
