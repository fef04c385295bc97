#pragma once
// The console the game draws on: an 80x25 colour text screen, a keyboard, a tone
// generator, a millisecond wait and the random numbers. Every operation works on
// the screen model; the device shows it before each key read and each wait.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/device.h"
#include "console/key.h"
#include "console/random_numbers.h"
#include "console/screen.h"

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
    // UTF-8 text at the cursor in the current colours. What would pass column 80 is
    // dropped; a character that cannot stand in one cell shows as a blank.
    void writeText(std::string_view text);
    void writeChar(char32_t character);
    // Shows a key: its character, or one blank for a key without one.
    void writeKey(const Key& key);
    void writeNumber(std::int16_t number);
    // Cursor to column 1 of the next row; on row 25 it stays on row 25 (no scroll).
    void endLine();

    // Wait for one key without echo.
    Key readKey();
    // An edited line with echo at the cursor: printable characters are kept up to
    // maxCharacters and echoed while the echo stays within column 80; Backspace
    // removes the last character; Enter ends. Returns UTF-8 text.
    std::string readLine(int maxCharacters);

    void startTone(int frequency);
    void stopTone();
    void waitMilliseconds(int milliseconds);

    int randomBelow(int n) { return random_.randomBelow(n); }
    void reseedFromClock() { random_.reseedFromClock(); }
    RandomNumbers& random() { return random_; }

    [[nodiscard]] const Screen& screen() const { return screen_; }

private:
    void putCell(char32_t character);
    void present();

    ConsoleDevice& device_;
    Screen screen_;
    RandomNumbers random_;
};

}  // namespace triviast
