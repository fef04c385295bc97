#pragma once
// A console for the game's tests: the scripted test device, plus a record of the
// screen the player saw at every key read and every wait, and an optional player
// that answers from the screen once the script runs dry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "support/test_device.h"

namespace triviast {

// What a screen's player would press next, given what is shown.
class ScreenPlayer {
public:
    virtual Key next(const Screen& shown) = 0;

protected:
    ~ScreenPlayer() = default;
};

class WatchedDevice final : public ConsoleDevice {
public:
    void type(std::string_view bytes) { inner.type(bytes); }
    void pushKey(const Key& key) { inner.pushKey(key); }
    void typeDuringNextWait(std::string_view bytes) { inner.typeDuringNextWait(bytes); }

    void present(const Screen& screen, const Meaning& meaning) override { inner.present(screen, meaning); }
    TypedKey nextKey() override;
    void waitUntil(Deadline deadline) override;
    Moment now() override { return inner.now(); }
    std::uint64_t timeOfDayNanoseconds() override { return inner.timeOfDayNanoseconds(); }

    TestDevice inner;
    ScreenPlayer* player = nullptr;  // asked when the script is empty
    bool keepScreens = true;
    std::vector<Screen> atKeys;   // the screen shown at each key read, cursor included
    std::vector<Screen> atWaits;  // the screen shown at each wait
    std::vector<Meaning> meaningAtKeys;  // what the screen meant at each key read
};

struct WatchedConsole {
    WatchedConsole() { console.setToneOutput(&device.inner); }
    WatchedDevice device;
    Console console{device};
};

// The 25 rows, each cut of its trailing blanks, joined with newlines.
std::string dumpScreen(const Screen& screen);
// One row as colours: a blank cell is ' ', any other shows its text colour as a
// hex digit (C light red, A light green, F white ...); trailing blanks cut.
std::string colourRow(const Screen& screen, int row);
// The characters of columns first..first+length-1 of a row.
std::string textAt(const Screen& screen, int column, int row, int length);
bool rowContains(const Screen& screen, int row, std::string_view text);

// The colour row of a text written all in one colour (hex digit), its characters
// one column each.
std::string painted(std::string_view text, char colour);

struct Cursor {
    int column;
    int row;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};
inline Cursor cursorOf(const Screen& screen) {
    return {screen.cursorColumn, screen.cursorRow};
}

}  // namespace triviast
