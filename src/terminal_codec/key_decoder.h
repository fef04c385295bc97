#pragma once
// Turns the bytes a terminal sends for key presses into keys. It is fed bytes and
// told how much time has passed, and hands out whole keys; it does no I/O, so the
// terminal console and the tests drive it alike.
//
// One press gives one key:
//   - an escape sequence (ESC [ ... final, ESC O x, the Linux console's ESC [ [ x,
//     Alt with a key as ESC x, the bracketed-paste markers ESC [ 200 ~ and
//     ESC [ 201 ~) is one Special key; none of its bytes comes out on its own;
//   - a UTF-8 character is one Character key (one or two columns wide, or a
//     combining mark), or Unprintable when it cannot be shown in cells; each broken
//     piece of UTF-8 (a stray byte, an overlong form, a surrogate, a character cut
//     short) is one Invalid key;
//   - in a locale whose character set is not UTF-8 the printable bytes are that
//     set's characters, decoded by the C library (mbrtowc) the same way: a
//     character cut short by a byte that cannot continue it is one Invalid key,
//     and that byte starts the next key (a control byte always does); the
//     conversion state is kept across the bytes, so that a set whose letters take
//     a tone mark after them (TCVN) gives each letter once it knows what follows,
//     or once the timeout passes;
//   - CR and LF are Enter, and CR LF together is one Enter (a pasted line end);
//   - Esc alone cannot be told from the start of a sequence until a short time
//     passes with no further byte: then it is an Escape key;
//   - a terminal's string (OSC ESC ], DCS ESC P, SOS ESC X, PM ESC ^, APC ESC _,
//     or their 8-bit forms) is one Special key, payload and all. It ends with BEL
//     or ST (ESC \, or 0x9C where that byte is not inside a UTF-8 character of the
//     payload), or is cut off: by the timeout, by an ESC that starts something
//     else (the string is one key, then that sequence another), or after
//     maxStringBytes, so that a string never ended cannot take the keys after it
//     for more than a moment;
//   - a mouse report is one Special key: SGR (ESC [ < ... M or m) and the
//     urxvt form are ordinary sequences; X10 (ESC [ M and three bytes, each of
//     them two in the UTF-8 form) is taken whole, and a control byte cuts it short;
//   - the 8-bit controls: CSI (0x9B) and SS3 (0x8F) start their sequences as
//     ESC [ and ESC O do, the string openers start strings, any other C1 byte
//     (never a piece of a UTF-8 character, which the decoder takes first) is one
//     Invalid key.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <deque>
#include <string_view>

#include "console/key.h"

namespace triviast {

// How long an unfinished sequence waits for its next byte before it counts as
// complete. Long enough for a sequence split by a slow link, short enough not to
// be felt when Esc is pressed alone.
inline constexpr int escapeTimeoutMilliseconds = 60;
// The longest string payload taken whole; far more than any reply a game asks for.
inline constexpr int maxStringBytes = 4096;

// The character set keys arrive in: UTF-8 (the usual case, decoded here) or the
// one of the C library's current locale.
enum class CharacterSet : std::uint8_t { Utf8, Locale };

class KeyDecoder {
public:
    void setCharacterSet(CharacterSet set);
    void feed(std::string_view bytes);
    void feed(unsigned char byte);
    // Time passed since the last byte (or the last call). Once an unfinished
    // sequence has waited escapeTimeoutMilliseconds it becomes a key.
    void elapse(int milliseconds);
    // Milliseconds until an unfinished sequence times out; -1 when none waits.
    [[nodiscard]] int millisecondsUntilTimeout() const;

    [[nodiscard]] bool hasKey() const { return !keys_.empty(); }
    [[nodiscard]] std::size_t keysReady() const { return keys_.size(); }
    // The oldest decoded key; only when hasKey().
    Key takeKey();
    // Forgets the keys decoded so far; a sequence still coming is still decoded.
    void dropKeys() { keys_.clear(); }

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,         // after ESC
        Csi,            // after ESC [, until the final byte
        LinuxFunction,  // after ESC [ [: one more byte ends it
        Ss3,            // after ESC O
        Utf8,           // inside a multi-byte character (after ESC too: Alt with that character)
        String,         // inside an OSC, DCS, SOS, PM or APC string
        StringEscape,   // an ESC inside a string: ST if a backslash follows
        Mouse,          // the three bytes of an X10 mouse report after ESC [ M
        Multibyte,      // inside a character of the locale's set
    };

    void step(unsigned char byte);
    void ground(unsigned char byte);
    void startUtf8(unsigned char lead, bool alt);
    void startString();
    void stringByte(unsigned char byte);
    void mouseByte(unsigned char byte);
    bool controlFunction(unsigned char byte);
    void startMultibyte(unsigned char byte, bool alt);
    void multibyteStep(unsigned char byte);
    void emitMultibyte(wchar_t wide);
    void endMultibyte();
    void multibyteInvalid();
    void emit(Key key) { keys_.push_back(key); }
    void complete();  // what waits becomes its key (the timeout passed)

    State state_ = State::Ground;
    bool sequenceHasBody_ = false;  // a parameter came after ESC [
    bool alt_ = false;              // the character being decoded followed an ESC
    int continuationsLeft_ = 0;
    unsigned char lowest_ = 0x80;  // allowed range of the next continuation byte
    unsigned char highest_ = 0xBF;
    char32_t codePoint_ = 0;
    int stringBytes_ = 0;               // payload bytes of the string so far
    int stringContinuations_ = 0;       // continuation bytes owed to a UTF-8 character in it
    int mouseBytesLeft_ = 0;            // values of the X10 report still to come
    bool mouseAfterLead_ = false;       // the last value was a UTF-8 lead: a continuation may follow
    bool afterCarriageReturn_ = false;  // a LF right after CR is the same Enter
    int idleMilliseconds_ = 0;
    CharacterSet characterSet_ = CharacterSet::Utf8;
    std::mbstate_t multibyte_{};
    // The bytes of the character being decoded in the locale's set.
    std::array<unsigned char, 16> pending_{};
    std::size_t pendingCount_ = 0;
    bool held_ = false;  // the C library holds a whole character, to join a mark that may follow
    std::deque<Key> keys_;
};

}  // namespace triviast
