/*
 * Checks UTF-8 decoding and encoding against hand-written byte tables, then against each other
 * over the whole code point range. The tables pin the exact bytes at the length boundaries and the
 * malformed forms, which a round trip alone could not do, since matching mistakes in both
 * directions would cancel out. A few checks run in the compiler, so a failure there stops the
 * build.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace triviast {
namespace {

struct DecodeCase {
    const char* what;
    // A literal holding a NUL needs an explicit length, or the view would end before it. A hex
    // escape takes in every hex digit that follows, so a byte followed by the letter A is written
    // as two adjacent literals.
    std::string_view bytes;
    // NUL also decodes to 0, so only valid tells it from a broken piece.
    char32_t character;  // 0 for a broken piece
    std::size_t length;
    bool valid;
};

// Each case decodes the front of its bytes: a character and the bytes it takes, or
// a broken piece of one byte.
const std::vector<DecodeCase> decodeCases{
    {"ASCII", "A", U'A', 1, true},
    {"NUL", std::string_view("\0", 1), 0, 1, true},
    {"the last of one byte", "\x7F", 0x7F, 1, true},
    {"the first of two bytes", "\xC2\x80", 0x80, 2, true},
    {"two bytes", "\xC3\xA9", U'\u00E9', 2, true},
    {"the last of two bytes", "\xDF\xBF", 0x7FF, 2, true},
    {"the first of three bytes", "\xE0\xA0\x80", 0x800, 3, true},
    {"three bytes", "\xE6\x97\xA5", U'\u65E5', 3, true},
    {"just below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
    {"just above the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
    {"the last of three bytes", "\xEF\xBF\xBF", 0xFFFF, 3, true},
    {"the first of four bytes", "\xF0\x90\x80\x80", 0x10000, 4, true},
    {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4, true},
    {"the largest code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
    {"only the first character is taken", "ab", U'a', 1, true},
    {"overlong two-byte lead C0", "\xC0\x80", 0, 1, false},
    {"overlong two-byte lead C1", "\xC1\xBF", 0, 1, false},
    {"overlong three bytes", "\xE0\x9F\xBF", 0, 1, false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 1, false},
    {"the first surrogate", "\xED\xA0\x80", 0, 1, false},
    {"the last surrogate", "\xED\xBF\xBF", 0, 1, false},
    {"just past U+10FFFF", "\xF4\x90\x80\x80", 0, 1, false},
    {"a lead past F4", "\xF5\x80\x80\x80", 0, 1, false},
    {"FF", "\xFF", 0, 1, false},
    {"a continuation alone", "\x80", 0, 1, false},
    {"cut after the lead", "\xC3", 0, 1, false},
    {"cut in three bytes", "\xE6\x97", 0, 1, false},
    {"cut in four bytes", "\xF0\x9F\x98", 0, 1, false},
    {"a lead then ASCII",
     "\xC3"
     "A",
     0, 1, false},
    {"a lead then another lead", "\xE6\xC3\xA9", 0, 1, false},
    {"a bad last continuation",
     "\xF0\x9F\x98"
     "A",
     0, 1, false},
};

TEST(Utf8, DecodesTheFrontCharacterOrOneBrokenByte) {
    for (const DecodeCase& c : decodeCases) {
        // A broken piece has length 1 even when more bytes of the sequence are present, so a
        // caller stepping by length loses nothing readable: in E6 C3 A9 only E6 is broken, and C3
        // A9 can still be read next as U+00E9.
        const utf8::Decoded decoded = utf8::decodeFront(c.bytes);
        EXPECT_EQ(decoded.character, c.character) << c.what;
        EXPECT_EQ(decoded.length, c.length) << c.what;
        EXPECT_EQ(decoded.valid, c.valid) << c.what;
    }
}

TEST(Utf8, EncodesEveryLengthAndDecodesBack) {
    struct EncodeCase {
        char32_t character;
        std::string_view bytes;
    };
    // The values sit on both sides of each change of length: 7F takes one byte and 80 two, 7FF two
    // and 800 three, FFFF three and 10000 four.
    const std::vector<EncodeCase> cases{
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(utf8::encode(c.character).view(), c.bytes)
            << std::hex << static_cast<unsigned>(c.character);
        EXPECT_EQ(utf8::encodedLength(c.character), static_cast<int>(c.bytes.size()))
            << std::hex << static_cast<unsigned>(c.character);
        // The leading x shows that appending keeps what the string already holds.
        std::string appended = "x";
        appendUtf8(appended, c.character);
        EXPECT_EQ(appended, "x" + std::string(c.bytes));
        // Decodes the table's bytes rather than the encoder's output, so a fault in one direction
        // cannot hide one in the other.
        const utf8::Decoded back = utf8::decodeFront(c.bytes);
        EXPECT_TRUE(back.valid);
        EXPECT_EQ(back.character, c.character);
    }
}

// Every code point but the surrogates goes there and back, and its lead byte
// announces the length it has.
TEST(Utf8, EveryCodePointRoundTrips) {
    for (char32_t c = 0; c <= utf8::largestCodePoint; ++c) {
        // Surrogates have no valid UTF-8 form, so they cannot make the round trip.
        if (utf8::isSurrogate(c)) continue;
        const utf8::Encoded encoded = utf8::encode(c);
        const utf8::Decoded decoded = utf8::decodeFront(encoded.view());
        ASSERT_TRUE(decoded.valid) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(decoded.character, c);
        ASSERT_EQ(decoded.length, encoded.size);
        // Plain char may be signed, and a lead byte such as C3 would then be negative without the
        // cast.
        ASSERT_EQ(utf8::sequenceLength(static_cast<unsigned char>(encoded.bytes[0])),
                  static_cast<int>(encoded.size));
    }
}

// FixedText decodes its constant texts at compile time.
static_assert(utf8::decodeFront("\xE6\x97\xA5").character == U'\u65E5');
static_assert(utf8::encode(U'\u00E9').view() == "\xC3\xA9");
// These bytes would spell D800, the first surrogate: D shifted left by 12 bits, plus 20 hex
// shifted left by 6.
static_assert(!utf8::decodeFront("\xED\xA0\x80").valid);

}  // namespace
}  // namespace triviast
