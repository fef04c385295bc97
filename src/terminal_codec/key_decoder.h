#pragma once
// Turns the bytes a terminal sends for key presses into keys. It is fed bytes and
// told how much time has passed, and hands out whole keys; it does no I/O, so the
// terminal console and the tests drive it alike.
//
// One press gives one key, and what the terminal sends of its own gives none:
//   - an escape sequence of a key (ESC [ ... final, ESC O x, the Linux console's
//     ESC [ [ x, Alt with a key as ESC x) is one Special key; none of its bytes
//     comes out on its own. A sequence cut short (by the timeout, by a byte that
//     cannot go on it) is one Special key too, unless it already shows that it is
//     a report;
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
//     passes with no further byte: then it is an Escape key. An ESC right before
//     an 8-bit control is alone too: an Escape key, then the control;
//
// Reports are never keys: the decoder gives nothing at all for
//   - a terminal's string (OSC ESC ], DCS ESC P, SOS ESC X, PM ESC ^, APC ESC _,
//     their 8-bit forms, and in UTF-8 those forms encoded as characters), whatever
//     its length: a clipboard's 10 KB OSC 52 reply as much as a colour. It ends
//     with BEL, ST (ESC \, or the 8-bit ST where that byte is a control and not
//     inside a character of the payload) or a cancel (CAN, SUB, also right after
//     an ESC of the payload). An ESC that starts anything else ends it too, and
//     that sequence is decoded as it comes. No payload is kept and nothing of it
//     is counted, so no length ends a string: only the timeout does, counted from
//     its last byte, as for any sequence. A reply arriving in pieces, each within
//     the timeout of the one before, is swallowed whole; a string never ended
//     takes a key typed after it only if it comes within the timeout of the byte
//     before, and the first pause as long as the timeout ends it. Other 8-bit
//     controls in the payload are payload. The 7-bit opener alone, ended by the
//     timeout or an ESC before any payload, is Alt with its key: one Special key;
//   - focus in and out (ESC [ I, ESC [ O, without parameters);
//   - a mouse report: SGR (ESC [ < ... M or m), the urxvt form (ESC [ Pb;Px;Py M)
//     and X10 (ESC [ M and three bytes, each of them two in the UTF-8 form; a
//     control byte cuts it short, and counts);
//   - the bracketed-paste markers ESC [ 200 ~ and ESC [ 201 ~ (the text pasted
//     between them types as keys);
//   - a cursor position report, ESC [ row ; col R: any ESC [ ... R with
//     parameters, so that modified F3 (ESC [ 1 ; m R), which cannot be told from a
//     report of a cursor in row 1, gives no key either (unmodified F3 is ESC O R
//     or ESC [ 13 ~, a key as ever);
//   - device attributes (ESC [ ? ... c, ESC [ > ... c), status reports
//     (ESC [ ... n), mode reports (ESC [ ? ... $ y, ESC [ ... $ y) and window
//     reports (ESC [ ... t);
//   - any ESC [ sequence with a private marker (<, =, > or ?) first, which no key
//     sends: the forms above and every other reply of that shape;
//
// 8-bit controls: a byte 0x80..0x9F that is no part of a character is a C1
// control. In UTF-8 that is the raw byte outside a character and the control
// encoded as a character (C2 80 to C2 9F); in the locale's set, a byte that no
// character starts with there (the C library refuses it alone, or reads it as
// U+0080..U+009F: in C and ISO-8859-1, not EUC-JP's leads 8E and 8F). CSI (9B)
// and SS3 (8F) start their sequences as ESC [ and ESC O do, and the string
// openers (90 DCS, 98 SOS, 9D OSC, 9E PM, 9F APC) start strings; ST (9C) ends a
// string (outside one it gives no key; ESC \ there is Alt with \). Any other
// C1 control gives no key, but in UTF-8 a raw byte that starts no sequence (9C
// among them) is a stray piece of UTF-8, one Invalid key as any other.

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

// The character set keys arrive in: UTF-8 (the usual case, decoded here) or the
// one of the C library's current locale.
enum class CharacterSet : std::uint8_t { Utf8, Locale };

class KeyDecoder {
public:
    void setCharacterSet(CharacterSet set);
    void feed(std::string_view bytes);
    void feed(unsigned char byte);
    // Time passed since the last byte (or the last call). Once an unfinished
    // sequence has waited escapeTimeoutMilliseconds it becomes a key (a lone Esc,
    // a sequence cut short), or ends as nothing (a string, a report).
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
    void afterEscape(unsigned char byte);
    void startCsi();
    void csiByte(unsigned char byte);
    [[nodiscard]] bool csiIsReport(unsigned char final) const;
    void startUtf8(unsigned char lead, bool alt);
    void utf8Byte(unsigned char byte);
    void c1Control(unsigned char code);
    void startString(bool afterEscape);
    void stringByte(unsigned char byte);
    [[nodiscard]] bool endsLocaleString(unsigned char byte);
    void endString(bool asAltKey);
    void mouseByte(unsigned char byte);
    void startMultibyte(unsigned char byte, bool alt);
    void multibyteStep(unsigned char byte);
    void emitMultibyte(wchar_t wide);
    void endMultibyte();
    void multibyteInvalid();
    void emit(Key key) { keys_.push_back(key); }
    void toGround() {
        state_ = State::Ground;
        alt_ = false;
    }
    void complete();  // what waits becomes its key, or nothing (the timeout passed)

    State state_ = State::Ground;
    bool alt_ = false;  // the character being decoded followed an ESC
    // The CSI sequence so far: whether anything came after its introducer, whether
    // that began with a private marker (< = > ?), its last intermediate byte and
    // its first parameter bytes (up to csiParameters_'s size; one more says longer).
    bool sequenceHasBody_ = false;
    bool csiPrivate_ = false;
    unsigned char csiIntermediate_ = 0;
    std::array<char, 4> csiParameters_{};
    std::size_t csiParameterCount_ = 0;
    int continuationsLeft_ = 0;
    unsigned char lowest_ = 0x80;  // allowed range of the next continuation byte
    unsigned char highest_ = 0xBF;
    char32_t codePoint_ = 0;
    // The string so far: opened by ESC and a character (Alt with it, until a payload
    // byte comes); inside a character of its payload: in UTF-8 the continuation bytes
    // owed (after C2, whose 9C is ST), in the locale's set the C library's state.
    bool stringAfterEscape_ = false;
    int stringContinuations_ = 0;
    bool stringAfterC2_ = false;
    bool stringInCharacter_ = false;
    std::mbstate_t stringCharacter_{};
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
