// libFuzzer target: the key decoder fed any bytes, in reads and pauses that the
// input chooses. What must hold for every input:
//   - a key carries a character only if it is one a screen cell can show (never a
//     C0 or C1 control, DEL or ESC), a Control key its byte, any other key 0;
//   - never more keys than bytes, and after the timeout nothing waits: a letter
//     then is that letter; the same when the C library decodes the characters (as
//     in a locale other than UTF-8);
//   - the same bytes as the payload of a terminal string (OSC, DCS, APC, in 7 or 8
//     bits or as UTF-8, ended by BEL, ESC \, ST or a cancel, or by nothing), or as
//     the values of an X10 mouse report, give no key at all;
//   - reports and strings of every form the decoder knows, back to back with no
//     printable byte between them, their numbers and payloads taken from the
//     input, in reads and pauses within the timeout that the input chooses, give
//     no key: in UTF-8, and in the C locale's set, where the 8-bit controls are
//     bytes of their own.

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
    requireAtRest(decoder);
}

void requireAtRest(KeyDecoder& decoder) {
    require(decoder.millisecondsUntilTimeout() == -1);
    decoder.feed('x');
    require(decoder.keysReady() == 1);
    require(decoder.takeKey() == triviast::characterKey(U'x'));
}

// No key at all from these bytes, once the timeout has passed.
void requireNoKey(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.elapse(triviast::escapeTimeoutMilliseconds);
    require(decoder.keysReady() == 0);
    requireAtRest(decoder);
}

// Reads the input a byte at a time, 0 once it is used up.
class Reader {
public:
    explicit Reader(std::string_view input) : input_(input) {}
    [[nodiscard]] bool done() const { return at_ >= input_.size(); }
    unsigned char next() { return done() ? 0 : static_cast<unsigned char>(input_[at_++]); }
    // A number for a parameter: mostly small, sometimes long.
    std::string number() {
        const unsigned char byte = next();
        return std::to_string(byte < 200 ? byte % 100 : byte * 1000 + next());
    }

private:
    std::string_view input_;
    std::size_t at_ = 0;
};

// What a payload may not hold: the bytes that would end its string.
bool endsAString(unsigned char byte) {
    return byte == 0x1B || byte == 0x07 || byte == 0x18 || byte == 0x1A || byte == 0x9C;
}

// Reports and strings, each chosen and filled from the input. In UTF-8 the 8-bit
// controls come as bytes and as characters (C2 9B); in the C locale as bytes.
std::string reportsFrom(Reader& in, bool utf8) {
    static constexpr std::string_view csiForms[] = {"\x1B[", "\x9B", "\xC2\x9B"};
    static constexpr std::string_view openers[] = {
        "\x1B]", "\x1BP", "\x1BX",    "\x1B^",    "\x1B_",    "\x9D",     "\x90",    "\x98",
        "\x9E",  "\x9F",  "\xC2\x9D", "\xC2\x90", "\xC2\x98", "\xC2\x9E", "\xC2\x9F"};
    static constexpr std::string_view terminators[] = {"\x07", "\x1B\\", "\x9C", "\x18", "\x1A", "\xC2\x9C"};
    const std::size_t forms = utf8 ? 3 : 2;
    std::string out;
    while (!in.done() && out.size() < 16384) {
        const unsigned char choice = in.next();
        const std::string csi(csiForms[in.next() % forms]);
        switch (choice % 14) {
            case 0:
                out += csi + (in.next() % 2 == 0 ? "I" : "O");
                break;
            case 1:
                out += csi + "<" + in.number() + ";" + in.number() + ";" + in.number() +
                       (in.next() % 2 == 0 ? "M" : "m");
                break;
            case 2:
                out += csi + in.number() + ";" + in.number() + ";" + in.number() + "M";
                break;
            case 3:
                out += csi + (in.next() % 2 == 0 ? "200~" : "201~");
                break;
            case 4:
                out += csi + in.number() + ";" + in.number() + "R";
                break;
            case 5:
                out += csi + (in.next() % 2 == 0 ? "?" : ">") + in.number() + ";" + in.number() + "c";
                break;
            case 6:
                out += csi + (in.next() % 2 == 0 ? "?" : "") + in.number() + "n";
                break;
            case 7:
                out += csi + (in.next() % 2 == 0 ? "?" : "") + in.number() + ";" + in.number() + "$y";
                break;
            case 8:
                out += csi + in.number() + ";" + in.number() + ";" + in.number() + "t";
                break;
            case 9: {
                // X10: three values from 0x20 up; one that starts a UTF-8 character
                // of two bytes has its second, so that the next report's first byte
                // is not taken for the end of the value (the decoder reads the UTF-8
                // form in any set).
                out += csi + "M";
                for (int value = 0; value < 3; ++value) {
                    const unsigned char byte = in.next();
                    if (byte >= 0xC2 && byte <= 0xDF) {
                        out += static_cast<char>(byte);
                        out += static_cast<char>(0x80 | (in.next() & 0x3F));
                    } else {
                        out += static_cast<char>(byte < 0x20 ? byte + 0x20 : byte);
                    }
                }
                break;
            }
            default: {
                // A string: its opener, at least one payload byte (ESC and an opener
                // alone would be Alt with a key), any bytes that do not end it, and
                // its terminator.
                const std::size_t opener = in.next() % (utf8 ? std::size(openers) : 10);
                out += openers[opener];
                out += 'x';
                const std::size_t length = in.next();
                for (std::size_t i = 0; i < length && !in.done(); ++i) {
                    const unsigned char byte = in.next();
                    if (!endsAString(byte)) out += static_cast<char>(byte);
                }
                // A UTF-8 character left open would take an 8-bit ST for its own byte.
                out += 'x';
                out += terminators[in.next() % (utf8 ? std::size(terminators) : 5)];
                break;
            }
        }
    }
    return out;
}

// The reports in reads within the timeout, then the timeout: no key, and at rest.
void requireNoKeyInReads(std::string_view bytes, Reader& steering, triviast::CharacterSet set) {
    KeyDecoder decoder;
    decoder.setCharacterSet(set);
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned char steer = steering.next();
        const std::string_view read = bytes.substr(at, 1 + steer % 64);
        at += read.size();
        decoder.feed(read);
        decoder.elapse((steer >> 6) * (triviast::escapeTimeoutMilliseconds - 1) / 3);
        require(!decoder.hasKey());
    }
    decoder.elapse(triviast::escapeTimeoutMilliseconds);
    require(!decoder.hasKey());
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

    // The same bytes inside a string, cleaned of what would end it early, of
    // any length: no key.
    std::string payload;
    for (const char c : input) {
        if (!endsAString(static_cast<unsigned char>(c))) payload += c;
    }
    static constexpr std::string_view openers[] = {"\x1B]", "\x1BP", "\x1B_", "\x1BX",
                                                   "\x9D",  "\x90",  "\x9F",  "\xC2\x9D"};
    static constexpr std::string_view enders[] = {"\x07", "\x1B\\", "\x9C", "\xC2\x9C", "\x18", ""};
    const std::string_view opener = openers[size % std::size(openers)];
    const std::string_view ender = enders[(size / 7) % std::size(enders)];
    const std::string string = std::string(opener) + payload + std::string(ender);
    if (payload.empty() && ender.empty() && opener.size() == 2 && opener[0] == '\x1B') {
        // ESC and an opener alone: Alt with that key, one Special key.
        KeyDecoder decoder;
        decoder.feed(string);
        decoder.elapse(triviast::escapeTimeoutMilliseconds);
        require(decoder.keysReady() == 1 && decoder.takeKey() == triviast::plainKey(KeyKind::Special));
        requireAtRest(decoder);
    } else {
        requireNoKey(string);
    }

    // Three values of a mouse report: bytes from 0x20 up.
    if (size >= 3) {
        std::string report = "\x1B[M";
        for (std::size_t i = 0; i < 3; ++i)
            report += static_cast<char>(data[i] < 0x20 ? data[i] + 0x20 : data[i]);
        requireNoKey(report);
    }

    // Reports and strings of every form, filled from the input.
    Reader forUtf8(input);
    const std::string utf8Reports = reportsFrom(forUtf8, true);
    Reader steering(input);
    requireNoKeyInReads(utf8Reports, steering, triviast::CharacterSet::Utf8);
    std::setlocale(LC_CTYPE, "C");
    Reader forC(input);
    const std::string cReports = reportsFrom(forC, false);
    Reader steeringC(input);
    requireNoKeyInReads(cReports, steeringC, triviast::CharacterSet::Locale);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    return 0;
}
