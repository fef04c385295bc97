#pragma once
// The console's device in a web page: the screen model drawn into the page's
// #screen, keys from the page's events stamped with when they came (the page's
// performance.now(), which is the program's monotonic clock there too), tones
// rendered by the tone renderer and played through WebAudio. The page's side is
// page.js; the calls into it that block (a key, a wait) yield to the browser
// through Asyncify. The program's entry builds the console over it.
//
// It is also the console's tone output: each note is rendered whole as it is laid
// and handed over with its place on the timeline, and the page plays it there on
// the audio clock, so that a timer that fires late neither stretches nor cuts a
// note. When the laid notes are heard is the audio clock's to say.

#include <array>
#include <cstdint>
#include <span>

#include "console/device.h"
#include "console/moment.h"
#include "console/tone_output.h"
#include "sound/tone_renderer.h"

namespace triviast {

// The words handed to the page at each present: the packed cells, then marksPerCell
// combining marks a cell (0 where there is none).
inline constexpr std::size_t pageWords = screenColumns * screenRows * (1 + marksPerCell);

// A screen's meaning as the page takes it (page.js reads it back): the words
//   prompt kind, line columns, screen number, item count, key count, the keys;
//   for each item: its choice, its number, piece count, span count, each piece
//   as colour | background << 4 | its text's bytes << 8, each span as
//   row << 16 | column << 8 | columns;
// and the pieces' texts one after the other, UTF-8. Fixed buffers, as large as
// the meaning's own.
struct PackedMeaning {
    std::array<std::uint32_t,
               5 + ChoiceKeys::maxChoiceKeys + 4 * Meaning::maxItems + Meaning::maxPieces + Meaning::maxCells>
        words{};
    std::array<char, Meaning::maxTextBytes> text{};
    std::size_t wordCount = 0;
    std::size_t textBytes = 0;
    bool operator==(const PackedMeaning& other) const;
};
void packMeaning(const Meaning& meaning, PackedMeaning& packed);

class WebDevice final : public ConsoleDevice, public ToneOutput {
public:
    WebDevice() = default;
    ~WebDevice() override = default;

    // The end of a game: its last screen stays on the page, and the page is
    // marked with the exit status.
    void finish(const Screen& last, const Meaning& meaning, int status);
    // After the end, until a key is pressed after it (keys typed before it, and
    // the repeats of one held down since, are dropped): the page goes back to
    // playing, for the next game.
    void awaitNextGame();

    void present(const Screen& screen, const Meaning& meaning) override;
    TypedKey nextKey() override;
    void waitUntil(Deadline deadline) override;
    Moment now() override;
    std::uint64_t timeOfDayNanoseconds() override;
    // A note's samples go to the page at once, its ramps inside its length; a
    // rest hands over nothing and moves the timeline on.
    void play(Note note) override;
    // By the audio clock; until the page has one (before the first key, or with
    // no sound at all) by the monotonic clock, as if it played.
    Moment heardAt() override;

private:
    void queue(std::span<const std::int16_t> samples);

    // What the page shows (see page.js): one word a cell, then each cell's
    // combining marks; and where its cursor is.
    std::array<std::uint32_t, pageWords> shown_{};
    int shownColumn_ = 0;
    int shownRow_ = 0;
    bool drawn_ = false;
    // And what it means, as packMeaning packs it: what is shown, and the next.
    PackedMeaning meaning_[2];
    int shownMeaning_ = 0;

    ToneRenderer renderer_;
    std::array<std::int16_t, 50 * ToneRenderer::samplesPerMillisecond> rendered_{};
    // The place on the timeline, in samples, of the next note: rests move it on.
    double timelineSamples_ = 0;
    // When the laid notes end, for a page without an audio clock.
    Moment laidEnd_{};
};

// One cell as the page takes it: the character in bits 0-20 (0 for the right half
// of a wide character, which the page draws as nothing), the text colour in bits
// 21-24, the background in bits 25-27.
constexpr std::uint32_t packedCell(const Cell& cell) {
    return static_cast<std::uint32_t>(cell.character == wideTail ? 0 : cell.character) |
           (std::uint32_t{cell.text} & 0xFU) << 21U | (std::uint32_t{cell.background} & 0x7U) << 25U;
}

// A key as the page sends it: the kind (page.js's numbering, that of KeyKind) in
// bits 21-27, a character's code point below, and pageKeyRepeated for a key the
// keyboard sent again because it is held down. A character is what
// keyForCharacter makes of it, as from the terminal.
inline constexpr std::uint32_t pageKeyRepeated = 1U << 28U;
Key keyFromPage(std::uint32_t code);

// A time of the page's performance.now() as a moment of the program's clock.
Moment momentFromPage(double milliseconds);

}  // namespace triviast
