#pragma once
// The console the game draws on: an 80x25 colour text screen, a keyboard, a tone
// generator, a millisecond wait and the random numbers. Every operation works on
// the screen model; the device shows it before each key read and each wait when
// anything was drawn since it last showed it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/device.h"
#include "console/key.h"
#include "console/moment.h"
#include "console/random_numbers.h"
#include "console/screen.h"
#include "console/tone_output.h"

namespace triviast {

class Console {
public:
    explicit Console(ConsoleDevice& device);

    // Every cell blank in the background colour; cursor to 1,1.
    void clearScreen();
    // Cells from the cursor to column 80 blank; the cursor stays.
    void clearToLineEnd();
    // Column 1..80, row 1..25; values outside are brought to the nearest edge.
    void moveCursor(int column, int row);
    void setTextColour(int colour);        // 0..15
    void setBackgroundColour(int colour);  // 0..7
    // UTF-8 text at the cursor in the current colours. A character takes one or two
    // columns (characterWidth); a combining mark goes on the character before it.
    // What would pass column 80 is dropped; a character that cannot be shown in
    // cells (a control, a broken piece of UTF-8) shows as a blank.
    void writeText(std::string_view text);
    void writeChar(char32_t character);
    // Shows a key: its character in the columns it takes (a wide one two, a mark
    // on a blank of its own), or a blank for a key without one or with one that
    // cannot be shown in cells. Returns the columns it took: 1 or 2 (0 when a wide
    // character did not fit before column 80).
    int writeKey(const Key& key);
    void writeNumber(std::int16_t number);
    // Cursor to column 1 of the next row; on row 25 it stays on row 25 (no scroll).
    void endLine();

    // Wait for one key without echo. A key counts only for a screen the player has
    // seen: one typed while the console waited (in a jingle, the fanfare, or for
    // the tones to be heard) is dropped, one typed before the wait began is kept.
    Key readKey();
    // An edited line with echo at the cursor: printable characters are kept while
    // they fit in maxColumns columns (a wide one takes two) and the echo stays within
    // column 80; a combining mark is kept on the character typed just before it
    // when that was kept, never alone. Backspace removes the last character as the
    // player sees it: with its marks (those that take a cell of their own too), a
    // flag's two regional indicators together, an emoji with its skin tone; Ctrl-U removes the whole line and
    // Ctrl-W the last word with the blanks after it, as in a shell; Enter ends.
    // Returns UTF-8 text. (The editor is console/line_editor.cpp.)
    std::string readLine(int maxColumns);

    // The tones go to the ToneOutput given here (none: silent, and the waits are
    // plain waits). It must outlive the console's last tone and wait.
    void setToneOutput(ToneOutput* tones) { tones_ = tones; }
    // A tone sounds from startTone to stopTone, as long as the waits between them:
    // each wait with a tone on, or in a run of notes, lays a note (or a rest) of
    // its length on the tone output's timeline, and returns once what is laid is
    // at most tonesAheadMilliseconds from being heard. The game runs that far
    // ahead of the sound, so that its own lateness changes no note. The next key
    // read, or a changed screen, first waits until the run has been heard: the
    // screen after a jingle shows when it has been heard, and keys typed during it
    // are dropped.
    void startTone(int frequency);
    void stopTone();
    void waitMilliseconds(int milliseconds);
    static constexpr int tonesAheadMilliseconds = 250;

    int randomBelow(int n) { return random_.randomBelow(n); }
    void reseedFromClock() { random_.reseedFromClock(); }
    RandomNumbers& random() { return random_; }

    [[nodiscard]] const Screen& screen() const { return screen_; }

private:
    friend class LineEditor;

    // A wait of the console's: its start and end on the device's clock.
    struct Wait {
        Moment from;
        Moment until;
    };
    // Waits on one screen are one; more than a few apart come only from waits
    // without a screen drawn between them, and the oldest are joined.
    static constexpr std::size_t waitsKept = 8;

    bool putCell(char32_t character);
    bool addMark(char32_t mark);
    void splitWide(int column);
    void present();
    void hearLaidTones();
    void waitUntil(Deadline deadline);
    Key nextKeyTypedAtShownScreen();

    ConsoleDevice& device_;
    ToneOutput* tones_ = nullptr;
    Screen screen_;
    RandomNumbers random_;
    Cell* lastWritten_ = nullptr;  // the cell a combining mark would go on
    bool changed_ = true;          // drawn on since the last present
    int tone_ = 0;                 // the frequency sounding; 0: none
    bool laying_ = false;          // notes laid that may not have been heard yet
    // The waits since the oldest that a key still to be read may have been typed
    // in, oldest first.
    std::array<Wait, waitsKept> waits_{};
    std::size_t waitCount_ = 0;
    Moment presentedAt_{};           // when the device was last given a screen
    bool presentedSinceKey_ = false;  // and that was after the last key was read
};

}  // namespace triviast
