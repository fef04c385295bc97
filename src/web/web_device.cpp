/*
 * Connects the game's console to the page through imported C functions: screens and notes go out,
 * keys and times come in. A screen and its meaning are packed into 32-bit words and text bytes,
 * compared with what was last sent, and sent only when something differs. Notes are rendered in
 * pieces and queued at a running sample position, which rests advance without sending anything.
 * That position and the time at which the laid notes end are kept between calls, so notes have to
 * be laid in playing order.
 */
#include "web/web_device.h"

#include <algorithm>

// page.js
extern "C" {
// The cells (pageWords of them), the cursor, and the meaning as packMeaning packs it.
void triviast_present(const std::uint32_t* cells, int cursorColumn, int cursorRow, const std::uint32_t* words,
                      int wordCount, const char* text, int textBytes);
std::uint32_t triviast_next_key();
// When the key triviast_next_key last gave was typed, by performance.now().
double triviast_key_typed_at();
void triviast_sleep(int milliseconds, double timelineSamples);
void triviast_queue_samples(const std::int16_t* samples, int count, double timelineSamples);
// Milliseconds until the place is heard by the audio clock; less than 0 without one.
double triviast_heard_in_milliseconds(double timelineSamples);
double triviast_now_milliseconds();
double triviast_time_of_day_milliseconds();
void triviast_ended(int status);
void triviast_again();
}

namespace triviast {

// The kind is masked to seven bits, so the repeat flag in bit 28 never reaches it. A kind outside
// the listed ones leaves the switch and becomes Invalid.
Key keyFromPage(std::uint32_t code) {
    const auto kind = static_cast<KeyKind>(code >> 21U & 0x7FU);
    const auto character = static_cast<char32_t>(code & 0x1FFFFFU);
    switch (kind) {
        case KeyKind::Character:
            return keyForCharacter(character);
        case KeyKind::Enter:
        case KeyKind::Backspace:
        case KeyKind::Tab:
        case KeyKind::Escape:
        case KeyKind::Control:
        case KeyKind::Special:
        case KeyKind::Unprintable:
            return plainKey(kind);
        case KeyKind::Invalid:
            break;
    }
    return plainKey(KeyKind::Invalid);
}

Moment momentFromPage(double milliseconds) {
    return Moment(
        std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(milliseconds)));
}

// The counts come before what they count, so the reader can find where each item ends. Nothing is
// checked against the buffers' sizes: the meaning must keep within its own maxima.
void packMeaning(const Meaning& meaning, PackedMeaning& packed) {
    std::uint32_t* word = packed.words.data();
    char* text = packed.text.data();
    const auto put = [&word](auto n) { *word++ = static_cast<std::uint32_t>(n); };
    put(meaning.prompt);
    put(meaning.lineColumns);
    put(meaning.screenNumber);
    put(meaning.items().size());
    const std::u32string_view keys = meaning.keys.view();
    put(keys.size());
    for (const char32_t key : keys) put(key);
    for (const MeaningItem& item : meaning.items()) {
        put(item.choice);
        put(item.number);
        put(item.pieceCount);
        put(item.cellCount);
        for (const MeaningPiece& piece : meaning.piecesOf(item)) {
            // Colour 7 on background 1 with 5 bytes of text gives 7 + 16 + 1280 = 1303.
            put((piece.colour & 0xFU) | (piece.background & 0x7U) << 4U |
                static_cast<unsigned>(piece.length) << 8U);
            const std::string_view words = meaning.textOf(piece);
            text = std::copy(words.begin(), words.end(), text);
        }
        // Column and width get eight bits each, so both must stay below 256: row 2, column 5,
        // width 10 packs as 0x2050A.
        for (const CellSpan& span : meaning.cellsOf(item))
            put(static_cast<unsigned>(span.row) << 16U | static_cast<unsigned>(span.column) << 8U |
                static_cast<unsigned>(span.columns));
    }
    packed.wordCount = static_cast<std::size_t>(word - packed.words.data());
    packed.textBytes = static_cast<std::size_t>(text - packed.text.data());
}

// Only the used part counts: packing does not clear the buffers, so words of an earlier, longer
// meaning may remain beyond it.
bool PackedMeaning::operator==(const PackedMeaning& other) const {
    return wordCount == other.wordCount && textBytes == other.textBytes &&
           std::equal(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(wordCount),
                      other.words.begin()) &&
           std::equal(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(textBytes),
                      other.text.begin());
}

void WebDevice::present(const Screen& screen, const Meaning& meaning) {
    std::array<std::uint32_t, pageWords> cells{};
    std::transform(screen.cells.begin(), screen.cells.end(), cells.begin(), packedCell);
    auto marks = cells.begin() + screen.cells.size();
    for (const Cell& cell : screen.cells)
        marks = std::transform(cell.marks.begin(), cell.marks.end(), marks,
                               [](char32_t mark) { return static_cast<std::uint32_t>(mark); });
    // Column 81 is past the last column: the cursor shows on the last cell.
    const int column = std::min(screen.cursorColumn, screenColumns);
    // Packed into the spare buffer, so the shown meaning stays intact for the comparison. The two
    // swap roles only when the page is redrawn.
    PackedMeaning& packed = meaning_[1 - shownMeaning_];
    packMeaning(meaning, packed);
    if (drawn_ && cells == shown_ && column == shownColumn_ && screen.cursorRow == shownRow_ &&
        packed == meaning_[shownMeaning_])
        return;
    shown_ = cells;
    shownColumn_ = column;
    shownRow_ = screen.cursorRow;
    drawn_ = true;
    shownMeaning_ = 1 - shownMeaning_;
    triviast_present(shown_.data(), shownColumn_, shownRow_, packed.words.data(),
                     static_cast<int>(packed.wordCount), packed.text.data(),
                     static_cast<int>(packed.textBytes));
}

TypedKey WebDevice::nextKey() {
    // Fetched first, because the typing time asked for next belongs to the key last given.
    const std::uint32_t code = triviast_next_key();
    return {keyFromPage(code), momentFromPage(triviast_key_typed_at()), (code & pageKeyRepeated) != 0};
}

void WebDevice::waitUntil(Deadline deadline) {
    triviast_sleep(millisecondsIn(deadline.leftAt(now())), timelineSamples_);
}

Moment WebDevice::now() {
    return momentFromPage(triviast_now_milliseconds());
}

void WebDevice::play(Note note) {
    if (note.milliseconds <= 0) return;
    // A note follows those still playing, or starts now if they have ended: with notes laid until
    // 1000 ms, a 200 ms note ends at 1200 when laid at 400, but at 1700 when laid at 1500.
    laidEnd_ = std::max(laidEnd_, now()) + std::chrono::milliseconds(note.milliseconds);
    if (note.frequency <= 0) {
        timelineSamples_ += static_cast<double>(note.milliseconds) * ToneRenderer::samplesPerMillisecond;
        return;
    }
    renderer_.startTone(note.frequency);
    constexpr int piece =
        static_cast<int>(std::tuple_size_v<decltype(rendered_)>) / ToneRenderer::samplesPerMillisecond;
    // A piece is at most 50 ms, what rendered_ holds: 120 ms goes out as 50, 50 and 20. Each piece
    // overwrites the one before.
    for (int left = note.milliseconds; left > 0; left -= piece)
        queue(renderer_.render(std::min(left, piece), rendered_));
    queue(renderer_.stopTone());
}

Moment WebDevice::heardAt() {
    const double left = triviast_heard_in_milliseconds(timelineSamples_);
    if (left < 0) return laidEnd_;
    return now() + std::chrono::duration_cast<Duration>(std::chrono::duration<double, std::milli>(left));
}

std::uint64_t WebDevice::timeOfDayNanoseconds() {
    return static_cast<std::uint64_t>(triviast_time_of_day_milliseconds() * 1e6);
}

void WebDevice::queue(std::span<const std::int16_t> samples) {
    if (samples.empty()) return;
    // The position sent is that of the first sample; advancing it afterwards by the count makes
    // the next piece join without a gap.
    triviast_queue_samples(samples.data(), static_cast<int>(samples.size()), timelineSamples_);
    timelineSamples_ += static_cast<double>(samples.size());
}

void WebDevice::finish(const Screen& last, const Meaning& meaning, int status) {
    present(last, meaning);
    triviast_ended(status);
}

void WebDevice::awaitNextGame() {
    // The first key without the repeat flag ends the wait and is used up here.
    while ((triviast_next_key() & pageKeyRepeated) != 0) {
    }
    triviast_again();
}

}  // namespace triviast
