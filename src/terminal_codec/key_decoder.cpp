#include "terminal_codec/key_decoder.h"

#include <algorithm>

#include "console/screen.h"
#include "console/utf8.h"

namespace triviast {

namespace {

constexpr unsigned char escapeByte = 0x1B;
constexpr unsigned char bellByte = 0x07;
constexpr unsigned char stringTerminator = 0x9C;  // ST in 8 bits; ESC \ in 7

// What follows ESC to open a string: OSC, DCS, SOS, PM, APC.
constexpr bool opensString(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == 'X' || byte == '^' || byte == '_';
}
// How many continuation bytes a UTF-8 lead byte announces; 0 for any other byte.
constexpr int continuationsOf(unsigned char byte) {
    return std::max(utf8::sequenceLength(byte) - 1, 0);
}

constexpr bool isParameterOrIntermediate(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x3F;
}
constexpr bool isFinal(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}
constexpr bool isUtf8Lead(unsigned char byte) {
    return utf8::sequenceLength(byte) > 1;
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
        case State::LinuxFunction:
        case State::Ss3:
        case State::String:
        case State::StringEscape:
        case State::Mouse:
            emit(plainKey(KeyKind::Special));
            break;
        case State::Utf8:
            emit(plainKey(alt_ ? KeyKind::Special : KeyKind::Invalid));
            break;
        case State::Multibyte:
            endMultibyte();
            return;
    }
    state_ = State::Ground;
    alt_ = false;
}

void KeyDecoder::setCharacterSet(CharacterSet set) {
    characterSet_ = set;
    multibyte_ = std::mbstate_t{};
}

namespace {

constexpr std::size_t incomplete = static_cast<std::size_t>(-2);
constexpr std::size_t invalid = static_cast<std::size_t>(-1);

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
    if (byte < 0x20 || byte == 0x7F) {
        // A control byte is never part of a character: what came before it ends.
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
            if (byte == '[') {
                state_ = State::Csi;
                sequenceHasBody_ = false;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else if (opensString(byte)) {
                startString();
            } else if (byte == escapeByte) {
                // Esc pressed twice: the first is alone, the second waits for what follows.
                emit(plainKey(KeyKind::Escape));
            } else if (characterSet_ == CharacterSet::Locale && byte >= 0x80) {
                startMultibyte(byte, true);
            } else if (isUtf8Lead(byte)) {
                startUtf8(byte, true);
            } else {
                // Alt with a key: a printable or control byte, DEL, or a byte that is not UTF-8.
                emit(plainKey(KeyKind::Special));
                state_ = State::Ground;
            }
            return;

        case State::Csi:
            if (byte == '[' && !sequenceHasBody_) {
                state_ = State::LinuxFunction;  // ESC [ [ x, the Linux console's F1 to F5
                return;
            }
            if (isParameterOrIntermediate(byte)) {
                sequenceHasBody_ = true;
                return;
            }
            if (byte == 'M' && !sequenceHasBody_) {
                state_ = State::Mouse;  // ESC [ M: an X10 mouse report's three bytes follow
                mouseBytesLeft_ = 3;
                mouseAfterLead_ = false;
                return;
            }
            emit(plainKey(KeyKind::Special));
            state_ = State::Ground;
            // A byte that cannot belong to the sequence ends it and counts by itself.
            if (!isFinal(byte)) ground(byte);
            return;

        case State::LinuxFunction:
        case State::Ss3:
            if (state_ == State::Ss3 && byte >= '0' && byte <= '9') return;  // ESC O 5 A and the like
            if (state_ == State::Ss3 && byte == ';') return;
            emit(plainKey(KeyKind::Special));
            state_ = State::Ground;
            if (!isFinal(byte)) ground(byte);
            return;

        case State::String:
            stringByte(byte);
            return;

        case State::StringEscape:
            emit(plainKey(KeyKind::Special));
            state_ = State::Ground;
            if (byte == '\\') return;  // ST: the end of the string
            // Cut off by a new sequence: the string was one key, the ESC starts the next.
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
            if (byte < lowest_ || byte > highest_) {
                // The character is cut short: what came of it is one broken piece.
                emit(plainKey(alt_ ? KeyKind::Special : KeyKind::Invalid));
                state_ = State::Ground;
                alt_ = false;
                ground(byte);
                return;
            }
            codePoint_ = utf8::addContinuation(codePoint_, byte);
            lowest_ = utf8::ByteRange{}.lowest;
            highest_ = utf8::ByteRange{}.highest;
            if (--continuationsLeft_ > 0) return;
            emit(alt_ ? plainKey(KeyKind::Special) : keyForCharacter(codePoint_));
            state_ = State::Ground;
            alt_ = false;
            codePoint_ = 0;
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
        startMultibyte(byte, false);
    } else if (byte < 0x7F) {
        emit(keyForCharacter(byte));
    } else if (isUtf8Lead(byte)) {
        startUtf8(byte, false);
    } else if (!controlFunction(byte)) {
        emit(plainKey(KeyKind::Invalid));  // a stray continuation, another C1, or F5..FF
    }
}

// The 8-bit forms of CSI, SS3 and the string openers; false for any other byte.
bool KeyDecoder::controlFunction(unsigned char byte) {
    if (byte == 0x9B) {
        state_ = State::Csi;
        sequenceHasBody_ = false;
    } else if (byte == 0x8F) {
        state_ = State::Ss3;
    } else if (byte == 0x90 || byte == 0x98 || byte == 0x9D || byte == 0x9E || byte == 0x9F) {
        startString();
    } else {
        return false;
    }
    return true;
}

void KeyDecoder::startString() {
    state_ = State::String;
    stringBytes_ = 0;
    stringContinuations_ = 0;
}

void KeyDecoder::stringByte(unsigned char byte) {
    if (byte == escapeByte) {
        state_ = State::StringEscape;
        return;
    }
    bool ends = byte == bellByte;
    if (stringContinuations_ > 0 && utf8::isContinuation(byte)) {
        --stringContinuations_;  // a piece of a character in the payload, whatever its value
    } else {
        stringContinuations_ = continuationsOf(byte);
        ends = ends || byte == stringTerminator;
    }
    if (ends || ++stringBytes_ > maxStringBytes) {
        emit(plainKey(KeyKind::Special));
        state_ = State::Ground;
    }
}

// Each of the three values is one byte from 0x20 up, or in the UTF-8 form a lead
// byte and its continuation. A control byte cannot be one: the report was cut short.
void KeyDecoder::mouseByte(unsigned char byte) {
    const bool continuation = mouseAfterLead_ && utf8::isContinuation(byte);
    mouseAfterLead_ = false;
    if (!continuation) {
        if (mouseBytesLeft_ == 0 || byte < 0x20) {
            emit(plainKey(KeyKind::Special));
            state_ = State::Ground;
            ground(byte);
            return;
        }
        --mouseBytesLeft_;
        mouseAfterLead_ = utf8::sequenceLength(byte) == 2;
    }
    if (mouseBytesLeft_ == 0 && !mouseAfterLead_) {
        emit(plainKey(KeyKind::Special));
        state_ = State::Ground;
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

}  // namespace triviast
