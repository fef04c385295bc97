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
#include <vector>

#include "console/device.h"
#include "console/key.h"
#include "console/meaning.h"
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

    // What the screen says (console/meaning.h) comes from the writes: each run of
    // cells written from one cursor place on is one write, an item of its own
    // unless the game groups writes into one. A frame is drawn and never said.
    void writeFrame(std::string_view text);
    // The writes from here to endItem say one thing; `choice` is the key that
    // chooses it (0: none). Items do not nest: a beginItem ends the one before.
    void beginItem(char32_t choice = 0);
    void endItem();
    // What the screen says now (the device is given it at each present; the
    // program's entry asks for the last screen's, which no read presented).
    const Meaning& meaning();

    // Wait for one key without echo. A key counts only for a screen the player has
    // seen: one typed while the console waited (in a jingle, the fanfare, or for
    // the tones to be heard) is dropped, one typed before the wait began is kept.
    Key readKey();
    // The same, for a screen that takes one of `keys` (letters as shown): the
    // caller refuses the others. The keys go into the screen's meaning.
    Key readKey(std::u32string_view keys);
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

    // What a read takes, as the meaning tells it.
    struct Prompt {
        PromptKind kind = PromptKind::none;
        std::u32string keys;
        int lineColumns = 0;
        friend bool operator==(const Prompt&, const Prompt&) = default;
    };
    // A write: where it began and to which item it belongs.
    struct Write {
        std::uint32_t number;  // counted over the console's life
        std::uint16_t item;    // 0: an item of its own
        char32_t choice;
    };
    // Past this many writes on one screen (a player refusing keys for long) those no
    // cell shows any more are let go; it is above the cells, so some always are.
    static constexpr std::size_t writesKept = 4096;

    bool putCell(char32_t character);
    void markCell(int column, int row);
    void forgetCell(int column, int row);
    void dropUnseenWrites();
    Key readPrompted(Prompt prompt);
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

    // What the screen says: for each cell the write that put it there (an index
    // into writes_ plus one; 0 for a blank, a frame, a cleared cell).
    std::array<std::uint16_t, screenColumns * screenRows> writeOf_{};
    std::vector<Write> writes_;
    bool writing_ = false;       // the next cell goes on the last write
    bool framing_ = false;       // cells written now are frame
    std::uint16_t item_ = 0;     // the item open, 0: none
    char32_t itemChoice_ = 0;
    std::uint16_t items_ = 0;    // items begun on this screen
    std::uint32_t screenNumber_ = 0;
    std::uint32_t writeNumber_ = 0;
    std::uint32_t numberAtKey_ = 0;  // writeNumber_ when the last key was read
    Meaning meaning_;
    Prompt prompt_;       // what the read under way takes
    Prompt shownPrompt_;  // as the device was last told
    // The screen where the last key that was not a repeat went down: its repeats
    // count there only.
    std::uint32_t pressedOn_ = 0;
};

}  // namespace triviast
