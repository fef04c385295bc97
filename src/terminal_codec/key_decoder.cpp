#include "terminal_codec/key_decoder.h"

#include <algorithm>

#include "console/screen.h"
#include "console/utf8.h"

namespace triviast {

namespace {

constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char bellByte = 0x07;
constexpr unsigned char cancelByte = 0x18;      // CAN
constexpr unsigned char substituteByte = 0x1A;  // SUB, a cancel too
// The C1 controls the decoder acts on; ESC [, ESC O, ESC \ and the string
// openers in 7 bits.
constexpr unsigned char csi8 = 0x9B;
constexpr unsigned char ss3 = 0x8F;
constexpr unsigned char stringTerminator = 0x9C;

// What follows ESC to open a string: OSC, DCS, SOS, PM, APC.
constexpr bool opensString(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
// The same in 8 bits: OSC, DCS, SOS, PM, APC.
constexpr bool opensString8(unsigned char code) {
    return code == 0x9D || code == 0x90 || code == 0x98 || code == 0x9E || code == 0x9F;
}
constexpr bool isC1(char32_t code) {
    return code >= 0x80 && code <= 0x9F;
}
// The C1 controls that start a sequence of their own.
constexpr bool startsSequence(unsigned char code) {
    return code == csi8 || code == ss3 || opensString8(code);
}
// How many continuation bytes a UTF-8 lead byte announces; 0 for any other byte.
constexpr int continuationsOf(unsigned char byte) {
    return std::max(utf8::sequenceLength(byte) - 1, 0);
}

constexpr bool isParameter(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}
constexpr bool isIntermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool isPrivateMarker(unsigned char byte) {
    return byte >= 0x3C && byte <= 0x3F;  // < = > ?
}
constexpr bool isFinal(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
constexpr bool isUtf8Lead(unsigned char byte) {
    return utf8::sequenceLength(byte) > 1;
}
constexpr bool isCancel(unsigned char byte) {
    return byte == cancelByte || byte == substituteByte;
}

constexpr std::size_t incomplete = static_cast<std::size_t>(-2);
constexpr std::size_t invalid = static_cast<std::size_t>(-1);

// Whether a byte is a C1 control in the locale's character set: one that no
// character starts with there, which the C library refuses alone or reads as a
// C1 character (C, ISO-8859-1; not EUC-JP's leads 8E and 8F, nor Shift_JIS's).
bool isLocaleControl(unsigned char byte) {
    if (!isC1(byte)) return false;
    std::mbstate_t state{};
    wchar_t wide = 0;
    const char piece = static_cast<char>(byte);
    const std::size_t result = std::mbrtowc(&wide, &piece, 1, &state);
    return result == invalid || (result == 1 && isC1(static_cast<char32_t>(wide)));
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char c : bytes) feed(static_cast<unsigned char>(c));
}

void KeyDecoder::feed(unsigned char byte) {
    idleMilliseconds_ = 0;
    const bool lineFeedAfterReturn = afterCarriageReturn_ && byte == '\n';
    afterCarriageReturn_ = false;
    if (lineFeedAfterReturn && state_ == State::Ground) return;
    step(byte);
}

void KeyDecoder::elapse(int milliseconds) {
    if (milliseconds <= 0) return;
    idleMilliseconds_ = idleMilliseconds_ + milliseconds > escapeTimeoutMilliseconds
                            ? escapeTimeoutMilliseconds
                            : idleMilliseconds_ + milliseconds;
    if (idleMilliseconds_ < escapeTimeoutMilliseconds) return;
    afterCarriageReturn_ = false;
    if (state_ != State::Ground) complete();
}

int KeyDecoder::millisecondsUntilTimeout() const {
    if (state_ == State::Ground) return -1;
    return escapeTimeoutMilliseconds - idleMilliseconds_;
}

Key KeyDecoder::takeKey() {
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::complete() {
    switch (state_) {
        case State::Ground:
            return;
        case State::Escape:
            emit(plainKey(KeyKind::Escape));
            break;
        case State::Csi:
            // A sequence cut short is a key, unless its private marker says report.
            if (!csiPrivate_) emit(plainKey(KeyKind::Special));
            break;
        case State::LinuxFunction:
        case State::Ss3:
            emit(plainKey(KeyKind::Special));
            break;
        case State::String:
            endString(stringAfterEscape_);
            return;
        case State::StringEscape:
            // An opener alone, then a lone Esc; or a string whose ST was cut short.
            if (stringAfterEscape_) {
                emit(plainKey(KeyKind::Special));
                emit(plainKey(KeyKind::Escape));
            }
            break;
        case State::Mouse:
            break;  // a mouse report cut short is still no key
        case State::Utf8:
            emit(plainKey(alt_ ? KeyKind::Special : KeyKind::Invalid));
            break;
        case State::Multibyte:
            endMultibyte();
            return;
    }
    toGround();
}

void KeyDecoder::setCharacterSet(CharacterSet set) {
    characterSet_ = set;
    multibyte_ = std::mbstate_t{};
}

namespace {

// Whether some character of the locale's set starts with these bytes and goes on
// past them. The C library may take bytes that cannot continue a character and
// tell only later (GB18030's four-byte form), so this asks it of every next byte.
bool startsLongerCharacter(const unsigned char* bytes, std::size_t count) {
    std::mbstate_t state{};
    for (std::size_t i = 0; i < count; ++i) {
        const char piece = static_cast<char>(bytes[i]);
        if (std::mbrtowc(nullptr, &piece, 1, &state) != incomplete) return false;
    }
    for (int next = 1; next < 256; ++next) {
        std::mbstate_t probe = state;
        const char piece = static_cast<char>(next);
        if (std::mbrtowc(nullptr, &piece, 1, &probe) != invalid) return true;
    }
    return false;
}

}  // namespace

void KeyDecoder::startMultibyte(unsigned char byte, bool alt) {
    state_ = State::Multibyte;
    alt_ = alt;
    multibyte_ = std::mbstate_t{};
    pendingCount_ = 0;
    held_ = false;
    multibyteStep(byte);
}

// One byte of a character in the locale's own set, through the C library, with
// the conversion state kept from byte to byte.
void KeyDecoder::multibyteStep(unsigned char byte) {
    if (byte < 0x20 || byte == 0x7F || (pendingCount_ == 0 && isLocaleControl(byte))) {
        // A control byte is never part of a character: what came before it ends.
        // (A C1 control is one only where no character is under way: inside one it
        // may be a byte of it, as 80 is in Shift_JIS.)
        endMultibyte();
        ground(byte);
        return;
    }
    if (pendingCount_ == pending_.size()) {
        multibyteInvalid();
        ground(byte);
        return;
    }
    pending_[pendingCount_++] = byte;
    // Set apart from any character: the C library leaves it as it is when it only
    // takes the byte in, to give the character it holds once it knows what follows.
    constexpr auto unset = static_cast<wchar_t>(-1);
    wchar_t wide = unset;
    const char piece = static_cast<char>(byte);
    const std::size_t result = std::mbrtowc(&wide, &piece, 1, &multibyte_);
    if (result == incomplete) {
        held_ = false;
        return;
    }
    if (result == invalid) {
        // The bytes that could still be the start of a character are one broken
        // piece; the rest are read again from the first that could not continue it.
        std::array<unsigned char, 16> bytes = pending_;
        const std::size_t count = pendingCount_;
        std::size_t broken = count > 1 ? count - 1 : 1;
        while (broken > 1 && !startsLongerCharacter(bytes.data(), broken)) --broken;
        multibyteInvalid();
        for (std::size_t i = broken; i < count; ++i) step(bytes[i]);
        return;
    }
    if (result == 0 && wide != 0 && wide != unset) {
        // The character held before, given without taking this byte: it starts the next.
        emitMultibyte(wide);
        held_ = false;
        pendingCount_ = 0;
        multibyteStep(byte);
        return;
    }
    pendingCount_ = 0;
    if (wide != unset && result != 0) emitMultibyte(wide);
    held_ = !std::mbsinit(&multibyte_);
    if (!held_) {
        state_ = State::Ground;
        alt_ = false;
    }
}

void KeyDecoder::emitMultibyte(wchar_t wide) {
    emit(alt_ ? plainKey(KeyKind::Special) : keyForCharacter(static_cast<char32_t>(wide)));
    alt_ = false;
}

// The character being decoded ends here: one the C library holds is given, one
// cut short is a broken piece.
void KeyDecoder::endMultibyte() {
    if (held_) {
        wchar_t wide = 0;
        const char none = '\0';
        std::mbrtowc(&wide, &none, 1, &multibyte_);
        if (wide != 0) emitMultibyte(wide);
        multibyte_ = std::mbstate_t{};
        held_ = false;
        pendingCount_ = 0;
        state_ = State::Ground;
        alt_ = false;
        return;
    }
    if (pendingCount_ > 0) {
        multibyteInvalid();
        return;
    }
    state_ = State::Ground;
    alt_ = false;
}

void KeyDecoder::multibyteInvalid() {
    emit(plainKey(alt_ ? KeyKind::Special : KeyKind::Invalid));
    multibyte_ = std::mbstate_t{};
    pendingCount_ = 0;
    held_ = false;
    state_ = State::Ground;
    alt_ = false;
}

void KeyDecoder::step(unsigned char byte) {
    switch (state_) {
        case State::Ground:
            ground(byte);
            return;
        case State::Escape:
            afterEscape(byte);
            return;
        case State::Csi:
            csiByte(byte);
            return;
        case State::LinuxFunction:
        case State::Ss3:
            if (state_ == State::Ss3 && ((byte >= '0' && byte <= '9') || byte == ';')) return;  // ESC O 5 A
            emit(plainKey(KeyKind::Special));
            toGround();
            if (!isFinal(byte)) ground(byte);
            return;
        case State::String:
            stringByte(byte);
            return;
        case State::StringEscape:
            if (byte == '\\' || isCancel(byte)) {
                endString(false);  // ST, or the string cancelled
                return;
            }
            // Cut off by a new sequence: the string ends, the ESC starts the next.
            endString(stringAfterEscape_);
            state_ = State::Escape;
            if (byte != escapeByte) step(byte);
            return;
        case State::Mouse:
            mouseByte(byte);
            return;
        case State::Multibyte:
            multibyteStep(byte);
            return;
        case State::Utf8:
            utf8Byte(byte);
            return;
    }
}

void KeyDecoder::ground(unsigned char byte) {
    if (byte == escapeByte) {
        state_ = State::Escape;
    } else if (byte == '\r') {
        emit(plainKey(KeyKind::Enter));
        afterCarriageReturn_ = true;
    } else if (byte < 0x20 || byte == 0x7F) {
        emit(keyForCharacter(byte));  // LF, Backspace, Tab, another control
    } else if (characterSet_ == CharacterSet::Locale) {
        if (isLocaleControl(byte)) {
            c1Control(byte);
        } else {
            startMultibyte(byte, false);
        }
    } else if (byte < 0x7F) {
        emit(keyForCharacter(byte));
    } else if (isUtf8Lead(byte)) {
        startUtf8(byte, false);
    } else if (startsSequence(byte)) {
        c1Control(byte);
    } else {
        emit(plainKey(KeyKind::Invalid));  // a stray continuation (another C1 byte among them), or F5..FF
    }
}

void KeyDecoder::afterEscape(unsigned char byte) {
    const bool locale = characterSet_ == CharacterSet::Locale;
    if (byte == '[') {
        startCsi();
    } else if (byte == 'O') {
        state_ = State::Ss3;
    } else if (opensString(byte)) {
        startString(true);
    } else if (byte == escapeByte) {
        // Esc pressed twice: the first is alone, the second waits for what follows.
        emit(plainKey(KeyKind::Escape));
    } else if (locale ? isLocaleControl(byte) : startsSequence(byte)) {
        // An 8-bit control after ESC: the Esc was alone, the control is its own.
        emit(plainKey(KeyKind::Escape));
        toGround();
        c1Control(byte);
    } else if (locale && byte >= 0x80) {
        startMultibyte(byte, true);
    } else if (isUtf8Lead(byte)) {
        startUtf8(byte, true);
    } else {
        // Alt with a key: a printable or control byte, DEL, or a byte that is not UTF-8.
        emit(plainKey(KeyKind::Special));
        toGround();
    }
}

void KeyDecoder::startCsi() {
    state_ = State::Csi;
    sequenceHasBody_ = false;
    csiPrivate_ = false;
    csiIntermediate_ = 0;
    csiParameterCount_ = 0;
}

void KeyDecoder::csiByte(unsigned char byte) {
    if (byte == '[' && !sequenceHasBody_) {
        state_ = State::LinuxFunction;  // ESC [ [ x, the Linux console's F1 to F5
        return;
    }
    if (isParameter(byte) || isIntermediate(byte)) {
        if (!sequenceHasBody_) csiPrivate_ = isPrivateMarker(byte);
        sequenceHasBody_ = true;
        if (isIntermediate(byte)) {
            csiIntermediate_ = byte;
        } else if (csiParameterCount_ < csiParameters_.size()) {
            csiParameters_[csiParameterCount_++] = static_cast<char>(byte);
        } else {
            csiParameterCount_ = csiParameters_.size() + 1;  // longer than any it looks at
        }
        return;
    }
    if (byte == 'M' && !sequenceHasBody_) {
        state_ = State::Mouse;  // ESC [ M: an X10 mouse report's three bytes follow
        mouseBytesLeft_ = 3;
        mouseAfterLead_ = false;
        return;
    }
    if (isFinal(byte)) {
        if (!csiIsReport(byte)) emit(plainKey(KeyKind::Special));
        toGround();
        return;
    }
    // A byte that cannot belong to the sequence ends it and counts by itself.
    if (!csiPrivate_) emit(plainKey(KeyKind::Special));
    toGround();
    ground(byte);
}

// Whether the CSI sequence that this byte ends is one the terminal sends of its
// own (key_decoder.h lists them), not a key.
bool KeyDecoder::csiIsReport(unsigned char final) const {
    if (csiPrivate_) return true;  // SGR mouse, device attributes, DEC mode reports...
    const std::string_view parameters(csiParameters_.data(),
                                      std::min(csiParameterCount_, csiParameters_.size()));
    const bool exactly = csiParameterCount_ <= csiParameters_.size() && csiIntermediate_ == 0;
    switch (final) {
        case 'I':  // focus in
        case 'O':  // focus out
            return !sequenceHasBody_;
        case 'M':  // the urxvt mouse report
        case 'R':  // the cursor's position (and modified F3, which looks the same)
            return sequenceHasBody_;
        case '~':  // the bracketed-paste markers
            return exactly && (parameters == "200" || parameters == "201");
        case 'n':  // a status report
        case 't':  // a window report
            return true;
        case 'y':  // a mode report
            return csiIntermediate_ == '$';
        default:
            return false;
    }
}

void KeyDecoder::startUtf8(unsigned char lead, bool alt) {
    state_ = State::Utf8;
    alt_ = alt;
    const int length = utf8::sequenceLength(lead);
    continuationsLeft_ = length - 1;
    codePoint_ = utf8::leadBits(lead, length);
    const utf8::ByteRange second = utf8::secondByteRange(lead);
    lowest_ = second.lowest;
    highest_ = second.highest;
}

void KeyDecoder::utf8Byte(unsigned char byte) {
    if (byte < lowest_ || byte > highest_) {
        // The character is cut short: what came of it is one broken piece.
        emit(plainKey(alt_ ? KeyKind::Special : KeyKind::Invalid));
        toGround();
        ground(byte);
        return;
    }
    codePoint_ = utf8::addContinuation(codePoint_, byte);
    lowest_ = utf8::ByteRange{}.lowest;
    highest_ = utf8::ByteRange{}.highest;
    if (--continuationsLeft_ > 0) return;
    const char32_t character = codePoint_;
    const bool alt = alt_;
    codePoint_ = 0;
    toGround();
    if (isC1(character)) {
        // A C1 control encoded as UTF-8 (C2 9B): as the 8-bit byte; an ESC before it was alone.
        if (alt) emit(plainKey(KeyKind::Escape));
        c1Control(static_cast<unsigned char>(character));
        return;
    }
    emit(alt ? plainKey(KeyKind::Special) : keyForCharacter(character));
}

// A C1 control, from the ground: CSI, SS3 and the string openers start their
// sequences; any other (ST outside a string among them) is no key.
void KeyDecoder::c1Control(unsigned char code) {
    if (code == csi8) {
        startCsi();
    } else if (code == ss3) {
        state_ = State::Ss3;
    } else if (opensString8(code)) {
        startString(false);
    }
}

void KeyDecoder::startString(bool afterEscape) {
    state_ = State::String;
    stringAfterEscape_ = afterEscape;
    stringContinuations_ = 0;
    stringAfterC2_ = false;
    stringInCharacter_ = false;
    stringCharacter_ = std::mbstate_t{};
}

// The string is over: no key, unless it was only ESC and its opener (Alt with it).
void KeyDecoder::endString(bool asAltKey) {
    if (asAltKey) emit(plainKey(KeyKind::Special));
    toGround();
}

void KeyDecoder::stringByte(unsigned char byte) {
    if (byte == escapeByte) {
        state_ = State::StringEscape;
        return;
    }
    if (byte == bellByte || isCancel(byte)) {
        endString(false);
        return;
    }
    stringAfterEscape_ = false;  // a payload: no Alt key, whatever ends it
    if (characterSet_ == CharacterSet::Locale) {
        if (endsLocaleString(byte)) endString(false);
        return;
    }
    bool ends = false;
    if (stringContinuations_ > 0 && utf8::isContinuation(byte)) {
        // A piece of a character in the payload, whatever its value; but U+009C is ST.
        ends = stringAfterC2_ && byte == stringTerminator;
        --stringContinuations_;
        stringAfterC2_ = false;
    } else {
        stringContinuations_ = continuationsOf(byte);
        stringAfterC2_ = byte == 0xC2;
        ends = byte == stringTerminator;
    }
    if (ends) endString(false);
}

// Whether a payload byte in the locale's set is ST: 9C where it is a control, and
// not a byte of a character of the payload (which the C library follows).
bool KeyDecoder::endsLocaleString(unsigned char byte) {
    const bool terminator = byte == stringTerminator && isLocaleControl(byte);
    if (!stringInCharacter_ && terminator) return true;
    const char piece = static_cast<char>(byte);
    std::size_t result = std::mbrtowc(nullptr, &piece, 1, &stringCharacter_);
    if (result == invalid) {
        // The character it was in is broken: the byte is read afresh.
        stringCharacter_ = std::mbstate_t{};
        if (terminator) return true;
        result = std::mbrtowc(nullptr, &piece, 1, &stringCharacter_);
        if (result == invalid) stringCharacter_ = std::mbstate_t{};
    }
    stringInCharacter_ = result == incomplete;
    return false;
}

// Each of the three values is one byte from 0x20 up, or in the UTF-8 form a lead
// byte and its continuation. A control byte cannot be one: the report was cut
// short (still no key), and the byte counts.
void KeyDecoder::mouseByte(unsigned char byte) {
    const bool continuation = mouseAfterLead_ && utf8::isContinuation(byte);
    mouseAfterLead_ = false;
    if (!continuation) {
        if (mouseBytesLeft_ == 0 || byte < 0x20) {
            toGround();
            ground(byte);
            return;
        }
        --mouseBytesLeft_;
        mouseAfterLead_ = utf8::sequenceLength(byte) == 2;
    }
    if (mouseBytesLeft_ == 0 && !mouseAfterLead_) toGround();
}

}  // namespace triviast
