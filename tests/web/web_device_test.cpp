// The web device against a recording page: the page's calls (page.js) are defined
// here, so the device's own work is seen whole: what it draws and when, how it
// reads keys, and where on the game's timeline each piece of sound is placed.

#include "web/web_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "sound/tone_renderer.h"

namespace {

struct Drawing {
    std::vector<std::uint32_t> cells;
    int column;
    int row;
    std::vector<std::uint32_t> meaning;  // the words
    std::string text;                    // and the texts
};
struct Piece {
    std::vector<std::int16_t> samples;
    double place;  // on the game's timeline, in samples
};
struct Sleep {
    int milliseconds;
    double place;  // the timeline's place at the wait's end
};

// A key the page queued, with when it came by its clock; none: when it is read.
struct PageKey {
    PageKey(std::uint32_t code, double at = -1) : code(code), at(at) {}  // NOLINT: a plain code is a key
    std::uint32_t code;
    double at;
};

struct RecordingPage {
    std::vector<Drawing> drawings;
    std::deque<PageKey> keys;
    double lastKeyAt = 0;
    std::vector<Piece> pieces;
    std::vector<Sleep> sleeps;
    int endedWith = -1;
    int playingAgain = 0;  // times the page was told a new game starts
    // The page's clock, performance.now(): its sleeps move it on.
    double now = 1000;
    // What the page's audio clock says of the timeline's end; below 0: no clock.
    double heardIn = -1;
};
RecordingPage page;

}  // namespace

extern "C" {
void triviast_present(const std::uint32_t* cells, int cursorColumn, int cursorRow, const std::uint32_t* words,
                      int wordCount, const char* text, int textBytes) {
    page.drawings.push_back({std::vector<std::uint32_t>(cells, cells + triviast::pageWords), cursorColumn, cursorRow,
                             std::vector<std::uint32_t>(words, words + wordCount), std::string(text, textBytes)});
}
std::uint32_t triviast_next_key() {
    const PageKey key = page.keys.front();
    page.keys.pop_front();
    page.lastKeyAt = key.at < 0 ? page.now : key.at;
    return key.code;
}
double triviast_key_typed_at() {
    return page.lastKeyAt;
}
void triviast_sleep(int milliseconds, double timelineSamples) {
    page.sleeps.push_back({milliseconds, timelineSamples});
    page.now += milliseconds;
}
void triviast_queue_samples(const std::int16_t* samples, int count, double timelineSamples) {
    page.pieces.push_back({std::vector<std::int16_t>(samples, samples + count), timelineSamples});
}
double triviast_heard_in_milliseconds(double) {
    return page.heardIn;
}
double triviast_now_milliseconds() {
    return page.now;
}
double triviast_time_of_day_milliseconds() {
    return 1.7e12 + page.now;
}
void triviast_ended(int status) {
    page.endedWith = status;
}
void triviast_again() {
    ++page.playingAgain;
}
}

namespace triviast {
namespace {

constexpr std::uint32_t pageKey(KeyKind kind, char32_t character = 0) {
    return static_cast<std::uint32_t>(kind) << 21U | static_cast<std::uint32_t>(character);
}
constexpr int perMs = ToneRenderer::samplesPerMillisecond;

class WebDeviceTest : public ::testing::Test {
protected:
    WebDevice device;
    Console console{device};
    void SetUp() override {
        page = RecordingPage{};
        console.setToneOutput(&device);
    }
};

TEST(KeysFromThePage, EachKindAndCharacterAsTheTerminalGivesThem) {
    struct Case {
        std::uint32_t code;
        Key key;
    };
    const std::vector<Case> cases = {
        {pageKey(KeyKind::Character, U'a'), characterKey(U'a')},
        {pageKey(KeyKind::Character, U'~'), characterKey(U'~')},
        {pageKey(KeyKind::Character, U'é'), characterKey(U'é')},
        {pageKey(KeyKind::Character, U'Ж'), characterKey(U'Ж')},
        // Wide characters and combining marks are characters, as from the terminal's
        // decoder; what takes no cell at all (a C1 control, a format character) is not.
        {pageKey(KeyKind::Character, U'\u4E2D'), characterKey(U'\u4E2D')},
        {pageKey(KeyKind::Character, U'\U0001F600'), characterKey(U'\U0001F600')},
        {pageKey(KeyKind::Character, U'\u0301'), characterKey(U'\u0301')},
        {pageKey(KeyKind::Character, U'\u0085'), plainKey(KeyKind::Unprintable)},
        {pageKey(KeyKind::Character, U'\u200B'), plainKey(KeyKind::Unprintable)},
        {pageKey(KeyKind::Character, U'\t'), plainKey(KeyKind::Tab)},
        {pageKey(KeyKind::Character, U'\x7F'), plainKey(KeyKind::Backspace)},
        {pageKey(KeyKind::Character, U'\n'), plainKey(KeyKind::Enter)},
        {pageKey(KeyKind::Character, U'\x15'), controlKey(0x15)},
        {pageKey(KeyKind::Enter), plainKey(KeyKind::Enter)},
        {pageKey(KeyKind::Backspace), plainKey(KeyKind::Backspace)},
        {pageKey(KeyKind::Tab), plainKey(KeyKind::Tab)},
        {pageKey(KeyKind::Escape), plainKey(KeyKind::Escape)},
        {pageKey(KeyKind::Special), plainKey(KeyKind::Special)},
        // A named key's code carries no character, whatever its low bits say.
        {pageKey(KeyKind::Special, U'x'), plainKey(KeyKind::Special)},
        {pageKey(static_cast<KeyKind>(15)), plainKey(KeyKind::Invalid)},
        // A key sent again while held is the same key.
        {pageKey(KeyKind::Character, U'1') | pageKeyRepeated, characterKey(U'1')},
        {pageKey(KeyKind::Enter) | pageKeyRepeated, plainKey(KeyKind::Enter)},
    };
    for (const Case& c : cases) EXPECT_EQ(keyFromPage(c.code), c.key) << "code " << std::hex << c.code;
}

TEST_F(WebDeviceTest, DrawsEachCellWithItsColoursAndTheCursorOnlyWhenSomethingChanged) {
    console.setTextColour(lightRed);
    console.setBackgroundColour(blue);
    console.moveCursor(79, 25);
    console.writeText("Zë");
    page.keys = {pageKey(KeyKind::Character, U'1'), pageKey(KeyKind::Character, U'2'),
                 pageKey(KeyKind::Character, U'3')};
    EXPECT_EQ(console.readKey(), characterKey(U'1'));
    ASSERT_EQ(page.drawings.size(), 1U);
    const Drawing& first = page.drawings[0];
    EXPECT_EQ(first.cells[24 * 80 + 78], U'Z' | 12U << 21U | 1U << 25U);
    EXPECT_EQ(first.cells[24 * 80 + 79], U'ë' | 12U << 21U | 1U << 25U);
    EXPECT_EQ(first.cells[0], U' ' | 7U << 21U | 0U << 25U);
    // Past the last column the cursor shows on the last cell.
    EXPECT_EQ(std::pair(first.column, first.row), std::pair(80, 25));
    // Nothing changed: nothing drawn. The cursor moved: drawn again.
    EXPECT_EQ(console.readKey(), characterKey(U'2'));
    EXPECT_EQ(page.drawings.size(), 1U);
    console.moveCursor(3, 4);
    EXPECT_EQ(console.readKey(), characterKey(U'3'));
    ASSERT_EQ(page.drawings.size(), 2U);
    EXPECT_EQ(std::pair(page.drawings[1].column, page.drawings[1].row), std::pair(3, 4));
}

// What the screen means goes with its cells: the prompt and its keys, each item
// with its choice, its pieces' colours and text, and its cells. A change of prompt
// alone is drawn again.
TEST_F(WebDeviceTest, HandsOverTheMeaningWithTheCellsAndDrawsAgainWhenOnlyThePromptChanged) {
    console.setTextColour(yellow);
    console.moveCursor(5, 3);
    console.beginItem(U'A');
    console.writeText("A. \xC3\x89TAT");
    console.endItem();
    page.keys = {pageKey(KeyKind::Character, U'A'), pageKey(KeyKind::Character, U'x')};
    EXPECT_EQ(console.readKey(U"AB"), characterKey(U'A'));
    ASSERT_EQ(page.drawings.size(), 1U);
    const std::uint32_t choice = static_cast<std::uint32_t>(PromptKind::choice);
    const std::uint32_t number = page.drawings[0].meaning.at(8);
    const std::vector<std::uint32_t> expected = {
        choice, 0, 0, 1, 2, U'A', U'B',                 // the prompt, one item, its two keys
        U'A', number, 1, 1,                             // the item: its choice, number, one piece, one span
        14U | 0U << 4U | 8U << 8U,                      // yellow on black, 8 bytes
        3U << 16U | 5U << 8U | 7U};                     // row 3, columns 5 to 11
    EXPECT_EQ(page.drawings[0].meaning, expected);
    EXPECT_EQ(page.drawings[0].text, "A. \xC3\x89TAT");
    EXPECT_EQ(console.readKey(), characterKey(U'x'));
    ASSERT_EQ(page.drawings.size(), 2U);
    EXPECT_EQ(page.drawings[1].meaning[0], static_cast<std::uint32_t>(PromptKind::anyKey));
    EXPECT_EQ(page.drawings[1].cells, page.drawings[0].cells);
}

// A wide character fills two cells, the right one drawn as nothing, and a
// combining mark follows the cells, in the place of the cell it goes on.
TEST_F(WebDeviceTest, HandsOverWideCharactersAndCombiningMarks) {
    console.moveCursor(1, 2);
    console.writeText(
        "\xE6\x97\xA5"
        "e\xCC\x81!");  // a wide character, e with an acute accent, !
    page.keys = {pageKey(KeyKind::Character, U'1')};
    EXPECT_EQ(console.readKey(), characterKey(U'1'));
    ASSERT_EQ(page.drawings.size(), 1U);
    const std::vector<std::uint32_t>& words = page.drawings[0].cells;
    ASSERT_EQ(words.size(), pageWords);
    const std::size_t row2 = 80;
    EXPECT_EQ(words[row2 + 0] & 0x1FFFFFU, U'\u65E5');
    EXPECT_EQ(words[row2 + 1] & 0x1FFFFFU, 0U);
    EXPECT_EQ(words[row2 + 2] & 0x1FFFFFU, U'e');
    EXPECT_EQ(words[row2 + 3] & 0x1FFFFFU, U'!');
    const std::size_t marks = 80 * 25;
    EXPECT_EQ(words[marks + 2 * (row2 + 2)], 0x301U);
    EXPECT_EQ(words[marks + 2 * (row2 + 2) + 1], 0U);
    EXPECT_EQ(words[marks + 2 * (row2 + 3)], 0U);
}

// The notes of a jingle's start, a quiet wait and a note after it, as the game
// plays them: each note goes to the page whole, as the renderer makes it alone,
// at its place on the timeline; rests and quiet waits hand over nothing.
TEST_F(WebDeviceTest, PlacesEveryNoteWholeAtItsPlaceOnTheTimeline) {
    struct Played {
        int frequency;
        int milliseconds;
        int restAfter;
    };
    const std::vector<Played> notes{{784, 250, 1}, {659, 125, 20}, {587, 60, 0}};
    for (const Played& note : notes) {
        console.startTone(note.frequency);
        console.waitMilliseconds(note.milliseconds);
        console.stopTone();
        if (note.restAfter > 0) console.waitMilliseconds(note.restAfter);
        if (note.frequency == 659) {
            page.keys.push_back(pageKey(KeyKind::Enter));
            console.readKey();
            console.waitMilliseconds(5000);  // quiet: no sound, a plain wait
        }
    }

    std::vector<std::int16_t> handed;
    std::vector<double> starts;
    double next = -1;
    for (const Piece& piece : page.pieces) {
        ASSERT_FALSE(piece.samples.empty());
        if (piece.place != next) starts.push_back(piece.place);
        handed.insert(handed.end(), piece.samples.begin(), piece.samples.end());
        next = piece.place + static_cast<double>(piece.samples.size());
    }
    std::vector<std::int16_t> expected;
    std::vector<std::int16_t> buffer(1000 * perMs);
    for (const Played& note : notes) {
        ToneRenderer alone;
        alone.startTone(note.frequency);
        const auto body = alone.render(note.milliseconds, buffer);
        expected.insert(expected.end(), body.begin(), body.end());
        const auto end = alone.stopTone();
        expected.insert(expected.end(), end.begin(), end.end());
    }
    EXPECT_EQ(handed, expected);
    // Each note where the one before it and its rest end; the quiet wait is not
    // on the timeline, the key read before it ended the run.
    const std::vector<double> wanted{0, 251 * perMs, (251 + 145) * perMs};
    EXPECT_EQ(starts, wanted);
    EXPECT_EQ(next, (251 + 145 + 60) * perMs);
}

// With an audio clock the game's waits follow it: a wait in a tune returns once
// the sound is no more than the console's lead ahead, and the key read after it
// waits until all has been heard.
TEST_F(WebDeviceTest, WaitsInATuneFollowTheAudioClock) {
    page.heardIn = 400.2;
    console.startTone(880);
    console.waitMilliseconds(250);
    console.stopTone();
    ASSERT_EQ(page.sleeps.size(), 1U);
    EXPECT_EQ(page.sleeps[0].milliseconds, 401 - Console::tonesAheadMilliseconds);
    page.keys.push_back(pageKey(KeyKind::Enter));
    console.readKey();
    ASSERT_EQ(page.sleeps.size(), 2U);
    EXPECT_EQ(page.sleeps[1].milliseconds, 401);
}

TEST_F(WebDeviceTest, QuietWaitsHandNoSoundToThePage) {
    console.waitMilliseconds(300);
    console.stopTone();
    console.waitMilliseconds(10);
    EXPECT_TRUE(page.pieces.empty());
    ASSERT_EQ(page.sleeps.size(), 2U);
    EXPECT_EQ(page.sleeps[0].milliseconds, 300);
    EXPECT_EQ(page.sleeps[1].milliseconds, 10);
}

TEST_F(WebDeviceTest, TheEndShowsTheLastScreenAndMarksThePage) {
    console.writeText("BYE");
    console.startTone(880);
    console.waitMilliseconds(50);
    const std::size_t pieces = page.pieces.size();
    device.finish(console.screen(), console.meaning(), 0);
    EXPECT_EQ(page.endedWith, 0);
    ASSERT_FALSE(page.drawings.empty());
    EXPECT_EQ(page.drawings.back().cells[0] & 0x1FFFFFU, U'B');
    EXPECT_EQ(page.pieces.size(), pieces);
    // The note ended on its ramp as it was laid.
    ASSERT_FALSE(page.pieces.empty());
    EXPECT_EQ(page.pieces.back().samples.back(), 0);
}

// After the end, the next game waits for a key pressed, not one held down since
// the last game.
TEST_F(WebDeviceTest, AfterTheEndAKeyPressedStartsAgainAndARepeatDoesNot) {
    device.finish(console.screen(), console.meaning(), 0);
    page.keys = {pageKey(KeyKind::Character, U'n') | pageKeyRepeated, pageKey(KeyKind::Enter) | pageKeyRepeated,
                 pageKey(KeyKind::Character, U'x'), pageKey(KeyKind::Character, U'y')};
    device.awaitNextGame();
    EXPECT_EQ(page.playingAgain, 1);
    ASSERT_EQ(page.keys.size(), 1U);
    EXPECT_EQ(page.keys.front().code, pageKey(KeyKind::Character, U'y'));
}

// The page stamps each key with when it came, on its clock, and keeps them all:
// the console drops the one that came while it waited, by that stamp.
TEST_F(WebDeviceTest, AKeyThatCameDuringAWaitIsDroppedByItsTime) {
    const double start = page.now;
    page.keys = {{pageKey(KeyKind::Character, U'a'), start - 1},
                 {pageKey(KeyKind::Character, U'b'), start + 50},
                 {pageKey(KeyKind::Character, U'c'), start + 100}};
    console.waitMilliseconds(100);
    EXPECT_EQ(console.readKey(), characterKey(U'a'));
    EXPECT_EQ(console.readKey(), characterKey(U'c'));
}

TEST_F(WebDeviceTest, NoToneForAFrequencyOfZeroOrLess) {
    console.startTone(0);
    console.waitMilliseconds(20);
    console.startTone(-5);
    console.waitMilliseconds(20);
    EXPECT_TRUE(page.pieces.empty());
}

}  // namespace
}  // namespace triviast
