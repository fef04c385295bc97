/*
 * Plays the keyboard, speaker and clock for a game under test, and reads screens back for its
 * checks. Only waitUntil moves the time that now() reports; the time of day moves with it and also
 * on each read. Scripted keys wait in keys_, while keys meant for a wait pass from duringNextWait_
 * to typedDuringWait_ when that wait begins, and nextKey empties the latter first.
 */
#include "support/test_device.h"

#include <algorithm>

#include "terminal_codec/key_decoder.h"

namespace triviast {

namespace {

std::deque<Key> decoded(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    // Tells the decoder that the escape timeout has run out, so an ESC it still holds becomes a
    // key before the keys are collected.
    decoder.elapse(escapeTimeoutMilliseconds);
    std::deque<Key> keys;
    while (decoder.hasKey()) keys.push_back(decoder.takeKey());
    return keys;
}

}  // namespace

void TestDevice::type(std::string_view bytes) {
    for (const Key& key : decoded(bytes)) pushKey(key);
}

void TestDevice::typeDuringNextWait(std::string_view bytes) {
    for (const Key& key : decoded(bytes)) duringNextWait_.push_back(key);
}

void TestDevice::present(const Screen& screen, const Meaning& meaning) {
    ++presents_;
    shown_ = screen;
    told_ = meaning;
}

TypedKey TestDevice::nextKey() {
    if (!typedDuringWait_.empty()) {
        // Such a key keeps the time its wait began, whereas a scripted key is stamped with the
        // moment it is asked for.
        const TypedKey key = typedDuringWait_.front();
        typedDuringWait_.pop_front();
        return key;
    }
    if (keys_.empty()) throw KeyScriptRanDry();
    const ScriptedKey scripted = keys_.front();
    keys_.pop_front();
    return {scripted.key, now(), scripted.repeated};
}

void TestDevice::play(Note note) {
    if (note.milliseconds <= 0) return;
    // A note starts when the one before it ends, or now if that is already past. At 100 ms with
    // nothing laid, two notes of 50 ms run 100 to 150 and 150 to 200, and the clock itself stays
    // at 100.
    const std::uint64_t start = std::max(laidEndMilliseconds_, elapsedMilliseconds());
    laidEndMilliseconds_ = start + static_cast<std::uint64_t>(note.milliseconds);
    // A rest has moved the laid end, and so delays the next note, but logs no event.
    if (note.frequency <= 0) return;
    tones_.push_back({ToneEvent::Kind::Start, note.frequency, start});
    tones_.push_back({ToneEvent::Kind::Stop, 0, laidEndMilliseconds_});
}

void TestDevice::waitUntil(Deadline deadline) {
    const Moment start = now();
    // A deadline already passed is no wait: the keys held for the next wait stay held.
    if (deadline.passedAt(start)) return;
    for (const Key& key : duringNextWait_) typedDuringWait_.push_back({key, start});
    duringNextWait_.clear();
    const auto step = static_cast<std::uint64_t>(std::chrono::nanoseconds(deadline.leftAt(start)).count());
    elapsedNanoseconds_ += step;
    clockNanoseconds_ += step;
}

// Leaves elapsedNanoseconds_ alone, so reading the time of day brings no deadline nearer and
// shifts no note.
std::uint64_t TestDevice::timeOfDayNanoseconds() {
    // Every read moves the clock on a little, as a real clock would, so that a loop
    // that reseeds from the clock and retries always gets a new seed.
    clockNanoseconds_ += 1'000;
    return clockNanoseconds_;
}

std::vector<std::string> itemTexts(const Meaning& meaning) {
    std::vector<std::string> said;
    for (const MeaningItem& item : meaning.items()) said.emplace_back(meaning.textOf(item));
    return said;
}

std::string trimmedRow(const Screen& screen, int row) {
    std::string text = screen.rowText(row);
    const auto end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool cellsAreShowable(const Screen& screen) {
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.at(column, row);
            const bool tail = cell.character == wideTail;
            // A wide character and its tail are checked from both sides: a tail needs a wide
            // character on its left, and a wide character needs a tail on its right, so it cannot
            // stand in the last column.
            const bool afterHead = column > 1 && characterWidth(screen.at(column - 1, row).character) == 2;
            const int width = tail ? 0 : characterWidth(cell.character);
            if (tail != afterHead) return false;
            if (!tail && width != 1 && width != 2) return false;
            if (width == 2 && (column == screenColumns || screen.at(column + 1, row).character != wideTail))
                return false;
            for (char32_t mark : cell.marks)
                if (mark != 0 && (tail || characterWidth(mark) != 0)) return false;
        }
    }
    return true;
}

std::string TestConsole::dump() const {
    std::string text;
    for (int r = 1; r <= screenRows; ++r) {
        text += trimmedRow(console.screen(), r);
        // Blank rows stay as empty lines, so line n of the dump is row n.
        if (r < screenRows) text += '\n';
    }
    return text;
}

}  // namespace triviast
