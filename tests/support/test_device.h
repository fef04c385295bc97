#pragma once
// The test console: the same screen model over a scripted keyboard, a tone output
// that logs the notes as a player hears them, and a virtual clock. Nothing here
// blocks or touches the terminal.

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/device.h"
#include "console/tone_output.h"

namespace triviast {

// Thrown when the game asks for a key that the test did not script.
class KeyScriptRanDry : public std::runtime_error {
public:
    KeyScriptRanDry()
        : std::runtime_error("test console: the game wants a key but the key script is empty") {}
};

// A tone starting or stopping where the player hears it, on the virtual clock.
struct ToneEvent {
    enum class Kind : std::uint8_t { Start, Stop };
    Kind kind;
    int frequency;                 // 0 for Stop
    std::uint64_t atMilliseconds;  // virtual time of the event
    friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

// Its tone output plays on the virtual clock without lag: a run of notes starts
// when its first note is laid, and each note follows the one before it.
class TestDevice final : public ConsoleDevice, public ToneOutput {
public:
    // Keys the game will read, in order: each typed when the game asks for it.
    void pushKey(const Key& key) { keys_.push_back({key, false}); }
    // The same key again, as a keyboard repeats a key held down.
    void pushRepeat(const Key& key) { keys_.push_back({key, true}); }
    // Bytes as the terminal would send them, decoded as the terminal console does
    // (terminal_codec/key_decoder.h): printable ASCII and UTF-8 as characters, CR or LF (or
    // CR LF) as Enter, DEL and BS as Backspace, Tab, other control bytes as Control,
    // a key's escape sequence as one Special key, a report or a terminal's string as
    // none. The bytes of one call arrive together, and an ESC left at their end is a
    // lone Escape.
    void type(std::string_view bytes);
    // Bytes typed during the game's next wait, decoded as type() decodes them: at
    // its start, ahead of the scripted keys, for the console to drop.
    void typeDuringNextWait(std::string_view bytes);
    [[nodiscard]] std::size_t keysLeft() const { return keys_.size(); }

    // The notes laid, as start and stop where they are heard.
    [[nodiscard]] const std::vector<ToneEvent>& toneLog() const { return tones_; }
    void clearToneLog() { tones_.clear(); }
    // Virtual milliseconds passed in waits.
    [[nodiscard]] std::uint64_t elapsedMilliseconds() const { return elapsedNanoseconds_ / 1'000'000; }
    [[nodiscard]] int presentCount() const { return presents_; }
    // The screen as it was last presented (what a player would have seen).
    [[nodiscard]] const Screen& shown() const { return shown_; }
    // And what it meant, as the device was told.
    [[nodiscard]] const Meaning& told() const { return told_; }

    void present(const Screen& screen, const Meaning& meaning) override;
    // A scripted key is typed when the game asks for it.
    TypedKey nextKey() override;
    void waitUntil(Deadline deadline) override;
    Moment now() override { return Moment(std::chrono::nanoseconds(elapsedNanoseconds_)); }
    std::uint64_t timeOfDayNanoseconds() override;
    void play(Note note) override;
    Moment heardAt() override { return Moment(std::chrono::milliseconds(laidEndMilliseconds_)); }

private:
    struct ScriptedKey {
        Key key;
        bool repeated;
    };
    std::deque<ScriptedKey> keys_;
    std::deque<Key> duringNextWait_;
    std::deque<TypedKey> typedDuringWait_;
    std::vector<ToneEvent> tones_;
    std::uint64_t elapsedNanoseconds_ = 0;
    std::uint64_t clockNanoseconds_ = 1'000'000'000;
    std::uint64_t laidEndMilliseconds_ = 0;  // when what is laid has been heard
    int presents_ = 0;
    Screen shown_;
    Meaning told_;
};

// A console on a test device, with helpers to read the screen.
struct TestConsole {
    TestConsole() { console.setToneOutput(&device); }
    TestDevice device;
    Console console{device};

    void type(std::string_view bytes) { device.type(bytes); }
    [[nodiscard]] std::string row(int row) const { return console.screen().rowText(row); }
    // The 25 rows, each cut of its trailing blanks, joined with newlines.
    [[nodiscard]] std::string dump() const;
    [[nodiscard]] const Cell& cell(int column, int row) const { return console.screen().at(column, row); }
    [[nodiscard]] int cursorColumn() const { return console.screen().cursorColumn; }
    [[nodiscard]] int cursorRow() const { return console.screen().cursorRow; }
};

// What a screen says: each item's words, in reading order.
std::vector<std::string> itemTexts(const Meaning& meaning);

// One row of a screen with its trailing blanks cut.
std::string trimmedRow(const Screen& screen, int row);

// Whether every cell holds what a terminal can show in it: a character one column
// wide, or one two wide followed by its right half, with only combining marks on it.
bool cellsAreShowable(const Screen& screen);

}  // namespace triviast
