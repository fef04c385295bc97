#pragma once
// UTF-8, the one place its rules live: what a lead byte announces, which
// continuation bytes may follow it (the ranges that keep out overlong forms,
// surrogates and what lies past U+10FFFF), and the encoder. The console's text,
// FixedText and the terminal's key decoder all decode with these pieces.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace triviast::utf8 {

inline constexpr char32_t largestCodePoint = 0x10FFFF;

constexpr bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

constexpr bool isContinuation(unsigned char byte) {
    return (byte & 0xC0U) == 0x80U;
}

// The bytes of a character that starts with this byte: 1 for ASCII, 2 to 4 for a
// lead byte, 0 for a byte that starts none (a continuation, C0, C1, F5 to FF: the
// leads of overlong forms or of what would pass U+10FFFF).
constexpr int sequenceLength(unsigned char lead) {
    return lead < 0x80                    ? 1
           : lead >= 0xC2 && lead <= 0xDF ? 2
           : lead >= 0xE0 && lead <= 0xEF ? 3
           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                          : 0;
}

// The bits of the code point a lead byte of a sequence of that length carries.
constexpr char32_t leadBits(unsigned char lead, int length) {
    return lead & (length == 2 ? 0x1FU : length == 3 ? 0x0FU : 0x07U);
}

constexpr char32_t addContinuation(char32_t codePoint, unsigned char byte) {
    return (codePoint << 6) | (byte & 0x3FU);
}

// The bytes the continuation right after a lead may take. Only these leads narrow
// it; every later continuation is 0x80 to 0xBF.
struct ByteRange {
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
};
constexpr ByteRange secondByteRange(unsigned char lead) {
    if (lead == 0xE0) return {0xA0, 0xBF};  // below is an overlong form
    if (lead == 0xED) return {0x80, 0x9F};  // above are the surrogates
    if (lead == 0xF0) return {0x90, 0xBF};  // overlong
    if (lead == 0xF4) return {0x80, 0x8F};  // past U+10FFFF
    return {};
}

struct Decoded {
    char32_t character = 0;  // 0 when broken
    std::size_t length = 1;  // the bytes it takes; a broken piece is one byte
    bool valid = false;
};

// The character at the front of text (not empty). A byte that starts no character,
// or a lead whose character is cut short or malformed, is a broken piece of one
// byte: what follows it is read afresh.
constexpr Decoded decodeFront(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const int length = sequenceLength(lead);
    if (length == 1) return {lead, 1, true};
    if (length == 0 || text.size() < static_cast<std::size_t>(length)) return {};
    char32_t c = leadBits(lead, length);
    ByteRange allowed = secondByteRange(lead);
    for (std::size_t i = 1; i < static_cast<std::size_t>(length); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < allowed.lowest || byte > allowed.highest) return {};
        c = addContinuation(c, byte);
        allowed = {};
    }
    return {c, static_cast<std::size_t>(length), true};
}

// The bytes of a code point up to U+10FFFF (surrogates are encoded as they come).
constexpr int encodedLength(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

struct Encoded {
    std::array<char, 4> bytes{};
    std::size_t size = 0;
    [[nodiscard]] constexpr std::string_view view() const { return {bytes.data(), size}; }
};

constexpr Encoded encode(char32_t c) {
    Encoded out;
    const int length = encodedLength(c);
    out.size = static_cast<std::size_t>(length);
    constexpr std::array<unsigned, 5> leadMarks{0, 0x00, 0xC0, 0xE0, 0xF0};
    for (int i = length - 1; i > 0; --i) {
        out.bytes[static_cast<std::size_t>(i)] = static_cast<char>(0x80U | (c & 0x3FU));
        c >>= 6;
    }
    out.bytes[0] = static_cast<char>(leadMarks[static_cast<std::size_t>(length)] | c);
    return out;
}

}  // namespace triviast::utf8

namespace triviast {

inline void appendUtf8(std::string& out, char32_t c) {
    out.append(utf8::encode(c).view());
}

}  // namespace triviast
