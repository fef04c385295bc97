// libFuzzer target: the key decoder fed any bytes, in reads and pauses that the
// input chooses. What must hold for every input:
//   - a key carries a character only if it is one a screen cell can show (never a
//     C0 or C1 control, DEL or ESC), a Control key its byte, any other key 0;
//   - never more keys than bytes, at least one key for any bytes, and after the
//     timeout nothing waits: a letter then is that letter; the same when the
//     C library decodes the characters (as in a locale other than UTF-8);
//   - the same bytes as the payload of a terminal string (OSC, DCS, APC, in 7 or 8
//     bits, ended by BEL, ESC \ or ST), or as the values of an X10 mouse report,
//     are one Special key and nothing else.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen.h"
#include "terminal_codec/key_decoder.h"

namespace {

using triviast::Key;
using triviast::KeyDecoder;
using triviast::KeyKind;

void require(bool holds) {
    if (!holds) std::abort();
}

void checkKey(const Key& key) {
    if (key.kind == KeyKind::Control) {
        require(key.character < 0x20 && key.character != 0x1B);
        return;
    }
    if (!key.hasCharacter()) {
        require(key.character == 0);
        return;
    }
    const char32_t c = key.character;
    require(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F));
    require(triviast::characterWidth(c) >= 0);
}

std::size_t drain(KeyDecoder& decoder) {
    std::size_t count = 0;
    while (decoder.hasKey()) {
        checkKey(decoder.takeKey());
        ++count;
    }
    return count;
}

void requireAtRest(KeyDecoder& decoder);

// The bytes in reads: each read's first byte says its length and the pause after it.
void decodeInReads(std::string_view input, triviast::CharacterSet set) {
    KeyDecoder decoder;
    decoder.setCharacterSet(set);
    std::size_t fed = 0;
    std::size_t keys = 0;
    for (std::size_t at = 0; at < input.size();) {
        const auto steer = static_cast<unsigned char>(input[at++]);
        const std::string_view read = input.substr(at, 1 + steer % 16);
        at += read.size();
        fed += read.size();
        decoder.feed(read);
        decoder.elapse((steer >> 4) * 5);
        keys += drain(decoder);
        require(decoder.keysReady() == 0);
    }
    decoder.elapse(triviast::escapeTimeoutMilliseconds);
    keys += drain(decoder);
    require(keys <= fed);
    require((keys == 0) == (fed == 0));
    requireAtRest(decoder);
}

void requireAtRest(KeyDecoder& decoder) {
    require(decoder.millisecondsUntilTimeout() == -1);
    decoder.feed('x');
    require(decoder.keysReady() == 1);
    require(decoder.takeKey() == triviast::characterKey(U'x'));
}

// Exactly one Special key from these bytes, once the timeout has passed.
void requireOneSpecial(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.elapse(triviast::escapeTimeoutMilliseconds);
    require(decoder.keysReady() == 1);
    require(decoder.takeKey() == triviast::plainKey(KeyKind::Special));
    requireAtRest(decoder);
}

}  // namespace

// Widths come from the C library's tables, as in the game: a UTF-8 locale.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    decodeInReads(input, triviast::CharacterSet::Utf8);
    decodeInReads(input, triviast::CharacterSet::Locale);

    // The same bytes inside a string, cleaned of what would end it early.
    std::string payload;
    for (const char c : input.substr(0, triviast::maxStringBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != 0x1B && byte != 0x07 && byte != 0x9C) payload += c;
    }
    static constexpr std::string_view openers[] = {"\x1B]", "\x1BP", "\x1B_", "\x1BX",
                                                   "\x9D",  "\x90",  "\x9F"};
    static constexpr std::string_view enders[] = {"\x07", "\x1B\\", "\x9C", ""};
    const std::string_view opener = openers[size % std::size(openers)];
    const std::string_view ender = enders[(size / 7) % std::size(enders)];
    requireOneSpecial(std::string(opener) + payload + std::string(ender));

    // Three values of a mouse report: bytes from 0x20 up.
    if (size >= 3) {
        std::string report = "\x1B[M";
        for (std::size_t i = 0; i < 3; ++i)
            report += static_cast<char>(data[i] < 0x20 ? data[i] + 0x20 : data[i]);
        requireOneSpecial(report);
    }
    return 0;
}
