#pragma once
// The console in a web page: the screen model drawn into the page's #screen, keys
// from the page's keydown events, tones rendered by the tone renderer and played
// through WebAudio. The page's side is page.js; the calls into it that block (a
// key, a wait) yield to the browser through Asyncify.
//
// The tones are scheduled on the audio clock, not played as the waits pass: every
// wait renders its samples at once and hands them over with their place on the
// game's timeline, so that a timer that fires late neither stretches nor cuts a
// note, and the game's waits run a little ahead of what is heard.

#include <array>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/device.h"
#include "sound/tone_renderer.h"

namespace triviast {

// The words handed to the page at each present: the packed cells, then marksPerCell
// combining marks a cell (0 where there is none).
inline constexpr std::size_t pageWords = screenColumns * screenRows * (1 + marksPerCell);

class WebDevice final : public ConsoleDevice {
public:
    WebDevice() = default;
    ~WebDevice() override = default;

    Console& console() { return console_; }
    // The end of the program: the last screen stays on the page, a sounding tone
    // ends on its ramp, and the page is marked with the exit status.
    void finish(int status);

    void present(const Screen& screen) override;
    Key nextKey() override;
    void startTone(int frequency) override;
    void stopTone() override;
    void sleepMilliseconds(int milliseconds) override;
    void dropKeysTypedDuringSleep() override;
    std::uint64_t timeOfDayNanoseconds() override;

private:
    void queue(std::span<const std::int16_t> samples);

    Console console_{*this};

    // What the page shows (see page.js): one word a cell, then each cell's
    // combining marks; and where its cursor is.
    std::array<std::uint32_t, pageWords> shown_{};
    int shownColumn_ = 0;
    int shownRow_ = 0;
    bool drawn_ = false;

    ToneRenderer renderer_;
    std::array<std::int16_t, 50 * ToneRenderer::samplesPerMillisecond> rendered_{};
    // The place on the game's timeline, in samples, of the next sample handed over:
    // waits of silence that are not rendered move it on all the same.
    double timelineSamples_ = 0;
};

// One cell as the page takes it: the character in bits 0-20 (0 for the right half
// of a wide character, which the page draws as nothing), the text colour in bits
// 21-24, the background in bits 25-27.
constexpr std::uint32_t packedCell(const Cell& cell) {
    return static_cast<std::uint32_t>(cell.character == wideTail ? 0 : cell.character) |
           (std::uint32_t{cell.text} & 0xFU) << 21U | (std::uint32_t{cell.background} & 0x7U) << 25U;
}

// A key as the page sends it: the kind (page.js's numbering, that of KeyKind) in
// the bits above 21, a character's code point below. A character that cannot stand
// in one cell is Unprintable, as from the terminal.
Key keyFromPage(std::uint32_t code);

}  // namespace triviast
