#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/fixed_text.h"
#include "support/test_device.h"

namespace triviast {
namespace {

TEST(FixedText, KeepsTheFirstCharactersOfALongerText) {
    const FixedText<5> text("ABCDEFG");
    EXPECT_EQ(text.view(), "ABCDE");
    EXPECT_EQ(text.length(), 5U);
    EXPECT_EQ(FixedText<5>("AB").view(), "AB");
    EXPECT_TRUE(FixedText<5>("").empty());
}

TEST(FixedText, CutsBetweenCharactersNotInsideThem) {
    // Three two-byte letters and one more: the cut keeps whole characters.
    const FixedText<3> text("\xC3\xA9\xC3\xA8\xC3\xAA\xC3\xAB");
    EXPECT_EQ(text.view(), "\xC3\xA9\xC3\xA8\xC3\xAA");
    EXPECT_EQ(text.length(), 3U);
}

TEST(FixedText, JoinCutsAtTheTargetWidth) {
    const FixedText<8> joined = joinText<8>("WHAT ", FixedText<10>("IS THIS"), "?");
    EXPECT_EQ(joined.view(), "WHAT IS ");
}

TEST(FixedText, JoinKeepsWholeCharactersWhenThePiecesPassItsBuffer) {
    // Eight three-byte characters of one column and more: the join's bytes pass the
    // room of its buffer, and the first three are kept whole.
    const std::string_view euros = "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
    const FixedText<3> joined = joinText<3>(euros, euros, "ABC");
    EXPECT_EQ(joined.view(), "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(joined.length(), 3U);
    // Wide characters take two columns each: two fit in five, the third would not.
    const FixedText<5> wide = joinText<5>("\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E");
    EXPECT_EQ(wide.view(), "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(wide.length(), 4U);
    // And it joins at compile time, on every standard library the game builds with.
    static_assert(joinText<6>("AB", FixedText<4>("CDEF"), "GH") == std::string_view("ABCDEF"));
}

class ConsoleTest : public ::testing::Test {
protected:
    TestConsole t;
    Console& console = t.console;
};

TEST_F(ConsoleTest, WritesAtTheCursorInTheCurrentColours) {
    console.setTextColour(lightRed);
    console.moveCursor(10, 3);
    console.writeText("HELLO");
    EXPECT_EQ(t.row(3).substr(9, 5), "HELLO");
    EXPECT_EQ(t.cell(10, 3), (Cell{U'H', lightRed, black}));
    EXPECT_EQ(t.cell(15, 3).character, U' ');
    EXPECT_EQ(t.cursorColumn(), 15);
    EXPECT_EQ(t.cursorRow(), 3);
}

TEST_F(ConsoleTest, TextPastColumnEightyIsDroppedNotWrapped) {
    console.moveCursor(78, 5);
    console.writeText("ABCDEF");
    EXPECT_EQ(t.row(5).substr(77), "ABC");
    EXPECT_EQ(trimmedRow(console.screen(), 6), "");
    EXPECT_EQ(t.cursorColumn(), 81);
    console.writeChar(U'Z');
    EXPECT_EQ(t.row(5).substr(77), "ABC");
}

TEST_F(ConsoleTest, TheBottomRowNeverScrolls) {
    console.moveCursor(1, 1);
    console.writeText("TOP");
    console.moveCursor(1, 25);
    console.writeText("BOTTOM");
    console.endLine();
    EXPECT_EQ(t.cursorRow(), 25);
    console.writeText("AGAIN");
    EXPECT_EQ(trimmedRow(console.screen(), 1), "TOP");
    EXPECT_EQ(trimmedRow(console.screen(), 25), "AGAINM");
}

TEST_F(ConsoleTest, EndLineGoesToColumnOneOfTheNextRow) {
    console.moveCursor(30, 7);
    console.writeText("X");
    console.endLine();
    EXPECT_EQ(t.cursorColumn(), 1);
    EXPECT_EQ(t.cursorRow(), 8);
}

TEST_F(ConsoleTest, MoveCursorKeepsToTheScreen) {
    console.moveCursor(0, 0);
    EXPECT_EQ(t.cursorColumn(), 1);
    EXPECT_EQ(t.cursorRow(), 1);
    console.moveCursor(200, 90);
    EXPECT_EQ(t.cursorColumn(), 80);
    EXPECT_EQ(t.cursorRow(), 25);
}

TEST_F(ConsoleTest, ClearScreenBlanksEveryCellInTheBackgroundColour) {
    console.setTextColour(yellow);
    console.moveCursor(40, 12);
    console.writeText("SOMETHING");
    console.setBackgroundColour(black);
    console.clearScreen();
    for (const Cell& cell : console.screen().cells) {
        ASSERT_EQ(cell.character, U' ');
        ASSERT_EQ(cell.background, black);
    }
    EXPECT_EQ(t.cursorColumn(), 1);
    EXPECT_EQ(t.cursorRow(), 1);
}

TEST_F(ConsoleTest, ClearToLineEndWipesFromTheCursorAndLeavesItThere) {
    console.moveCursor(1, 12);
    console.writeText("SELECTION X IS INVALID.");
    console.moveCursor(11, 12);
    console.clearToLineEnd();
    EXPECT_EQ(trimmedRow(console.screen(), 12), "SELECTION");
    EXPECT_EQ(t.cursorColumn(), 11);
    EXPECT_EQ(t.cursorRow(), 12);
}

TEST_F(ConsoleTest, ColoursOutOfRangeAreIgnored) {
    console.setTextColour(green);
    console.setTextColour(16);
    console.setTextColour(-1);
    console.setBackgroundColour(8);
    console.writeChar(U'A');
    EXPECT_EQ(t.cell(1, 1), (Cell{U'A', green, black}));
}

TEST_F(ConsoleTest, WriteNumberIsPlainDecimal) {
    const struct {
        std::int16_t number;
        const char* shown;
    } cases[] = {{0, "0"}, {5, "5"}, {250, "250"}, {-5, "-5"}, {32767, "32767"}, {-32768, "-32768"}};
    for (const auto& c : cases) {
        console.clearScreen();
        console.writeNumber(c.number);
        EXPECT_EQ(trimmedRow(console.screen(), 1), c.shown) << c.number;
    }
}

TEST_F(ConsoleTest, NothingButCellCharactersReachesTheScreen) {
    // Controls, an escape sequence and a broken UTF-8 byte become blanks; a two-byte
    // letter is one cell, a wide character two.
    console.writeText(
        "A\x1B[2JB\tC\xFF"
        "D\xC3\xA9"
        "E\xE4\xB8\xAD"
        "F");
    EXPECT_EQ(trimmedRow(console.screen(), 1),
              "A [2JB C D\xC3\xA9"
              "E\xE4\xB8\xAD"
              "F");
    EXPECT_TRUE(cellsAreShowable(console.screen()));
}

TEST_F(ConsoleTest, AKeyWithoutACharacterShowsAsOneBlank) {
    console.writeText("SELECTION ");
    console.writeKey(plainKey(KeyKind::Special));
    console.writeText("|");
    console.writeKey(characterKey(U'Q'));
    EXPECT_EQ(trimmedRow(console.screen(), 1), "SELECTION  |Q");
}

TEST_F(ConsoleTest, ReadKeyShowsTheScreenFirst) {
    console.writeText("PROMPT");
    t.type("k");
    EXPECT_EQ(console.readKey(), characterKey(U'k'));
    EXPECT_EQ(trimmedRow(t.device.shown(), 1), "PROMPT");
}

TEST_F(ConsoleTest, AnEmptyKeyScriptFailsInsteadOfHanging) {
    EXPECT_THROW(console.readKey(), KeyScriptRanDry);
}

struct LineCase {
    const char* name;
    int startColumn;
    std::vector<Key> keys;  // ends with Enter
    std::string result;
    std::string echo;  // the row from startColumn, trailing blanks cut
};

std::vector<Key> keysOf(std::string_view bytes) {
    TestDevice device;
    device.type(bytes);
    std::vector<Key> keys;
    while (device.keysLeft() > 0) keys.push_back(device.nextKey().key);
    return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadLineTest, EditsAndEchoes) {
    const LineCase& c = GetParam();
    TestConsole t;
    for (const Key& key : c.keys) t.device.pushKey(key);
    t.console.moveCursor(c.startColumn, 12);
    EXPECT_EQ(t.console.readLine(30), c.result);
    std::string echo = t.row(12).substr(static_cast<std::size_t>(c.startColumn - 1));
    echo.erase(echo.find_last_not_of(' ') + 1);
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(t.device.keysLeft(), 0U);
}

const Key eAcute = characterKey(U'\u00E9');
const std::string usFlag = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8";
const std::string thumbsUpMedium = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
const std::string eAcuteUtf8 = "\xC3\xA9";

INSTANTIATE_TEST_SUITE_P(
    Console, ReadLineTest,
    ::testing::Values(
        LineCase{"Plain", 18, keysOf("Ann Lee\r"), "Ann Lee", "Ann Lee"},
        LineCase{"EmptyLine", 18, keysOf("\r"), "", ""},
        LineCase{"LineFeedEndsToo", 18, keysOf("Bo\n"), "Bo", "Bo"},
        LineCase{"SpacesKept", 18, keysOf("  x  \r"), "  x  ", "  x"},
        LineCase{"BackspaceRemovesTheLast", 18, keysOf("Amx\x7Fy\r"), "Amy", "Amy"},
        LineCase{"CtrlHIsBackspaceToo", 18, keysOf("ab\x08\r"), "a", "a"},
        LineCase{"BackspaceOnEmptyDoesNothing", 18,
                 keysOf("\x7F\x7F"
                        "a\r"),
                 "a", "a"},
        LineCase{"ThirtyCharactersKept", 18, keysOf("abcdefghijklmnopqrstuvwxyz0123456789\r"),
                 "abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},
        LineCase{"ControlsAndSequencesIgnored", 18,
                 keysOf("a\x01\t") +
                     std::vector<Key>{plainKey(KeyKind::Special), plainKey(KeyKind::Escape),
                                      plainKey(KeyKind::Invalid), plainKey(KeyKind::Unprintable)} +
                     keysOf("b\r"),
                 "ab", "ab"},
        LineCase{"AnAccentedLetterIsOneCharacter", 18, std::vector<Key>{eAcute, eAcute} + keysOf("\x7F\r"),
                 eAcuteUtf8, eAcuteUtf8},
        LineCase{"EchoStopsAtColumnEighty", 75, keysOf("abcdefghij\r"), "abcdef", "abcdef"},
        LineCase{"WideCharactersTakeTwoColumnsOfThirty", 18,
                 keysOf("A\xE6\x97\xA5\xE6\x9C\xAC" + std::string(13, 'x') + "\xE6\x97\xA5" +
                        std::string(20, 'y') + "\r"),
                 "A\xE6\x97\xA5\xE6\x9C\xAC" + std::string(13, 'x') + "\xE6\x97\xA5" + std::string(10, 'y'),
                 "A\xE6\x97\xA5\xE6\x9C\xAC" + std::string(13, 'x') + "\xE6\x97\xA5" + std::string(10, 'y')},
        LineCase{"AWideCharacterThatWouldPassTheLimitIsRefused", 18,
                 keysOf(std::string(29, 'a') + "\xE4\xB8\xAD" + "b\r"), std::string(29, 'a') + "b",
                 std::string(29, 'a') + "b"},
        LineCase{"BackspaceRemovesAWideCharacterWhole", 18,
                 keysOf("a\xE4\xB8\xAD\x7F"
                        "b\r"),
                 "ab", "ab"},
        LineCase{"MarksStayOnTheirLetterAndGoWithIt", 18,
                 keysOf("\xCC\x81"
                        "e\xCC\x81\xCC\x88\xCC\x83"
                        "o\x7F"
                        "u\xCC\x88\r"),
                 "e\xCC\x81\xCC\x88u\xCC\x88", "e\xCC\x81\xCC\x88u\xCC\x88"},
        LineCase{"AMarkAfterARefusedCharacterIsNotKept", 18, keysOf(std::string(30, 'a') + "e\xCC\x81\r"),
                 std::string(30, 'a'), std::string(30, 'a')},
        LineCase{"ControlAndFormatCharactersNotKept", 18,
                 keysOf("a\xE2\x80\x8B\xC2\x85\xEF\xBB\xBF"
                        "b\r"),
                 "ab", "ab"},
        LineCase{"BackspaceAtColumnEighty", 75, keysOf("abcdefgh\x7Fz\r"), "abcdez", "abcdez"},
        // What the player sees as one character goes with one Backspace.
        LineCase{"BackspaceRemovesAFlagWhole", 18, keysOf("a" + usFlag + usFlag + "\x7F\r"), "a" + usFlag,
                 "a" + usFlag},
        LineCase{"BackspaceRemovesAnEmojiWithItsSkinTone", 18, keysOf("a" + thumbsUpMedium + "\x7F\r"), "a",
                 "a"},
        LineCase{"BackspaceRemovesAnEmojiWithItsVariationSelector", 18,
                 keysOf("a\xE2\x9D\xA4\xEF\xB8\x8F\x7F\r"), "a", "a"},
        // Devanagari ki and ka with its vowel sign aa, which takes a cell of its own.
        LineCase{"BackspaceRemovesALetterWithItsSpacingVowelSign", 18,
                 keysOf("\xE0\xA4\x95\xE0\xA4\xBF\xE0\xA4\x95\xE0\xA4\xBE\x7F\r"), "\xE0\xA4\x95\xE0\xA4\xBF",
                 "\xE0\xA4\x95\xE0\xA4\xBF"},
        LineCase{"CtrlUClearsTheLine", 18,
                 keysOf("Ann Lee\x15"
                        "Bo\r"),
                 "Bo", "Bo"},
        LineCase{"CtrlWRemovesTheLastWordAndTheBlanksAfterIt", 18, keysOf("Ann Mary Lee  \x17\x17Jo\r"),
                 "Ann Jo", "Ann Jo"},
        LineCase{"CtrlWOnAnEmptyLineDoesNothing", 18, keysOf("\x17\x15x\r"), "x", "x"},
        LineCase{"OtherControlsStillIgnored", 18, keysOf("ab\x01\x02\x0B\r"), "ab", "ab"}),
    [](const ::testing::TestParamInfo<LineCase>& test) { return std::string(test.param.name); });

// Thirty columns of the longest characters a cell holds: each kept whole, the
// line as long as it was shown, and a name made of it keeps it all.
TEST(ReadLine, ThirtyColumnsOfTheLongestCellsAreKeptWhole) {
    const std::vector<std::string> cells{
        "\xE0\xB8\x81\xE0\xB8\xB5\xE0\xB9\x88",  // Thai: a letter, a vowel and a tone mark, 9 bytes
        // U+1D400 with two variation selectors from the supplement, 12 bytes
        "\xF0\x9D\x90\x80\xF3\xA0\x84\x80\xF3\xA0\x84\x81",
    };
    for (const std::string& cell : cells) {
        std::string typed;
        for (int i = 0; i < 31; ++i) typed += cell;
        TestConsole t;
        t.type(typed + "\r");
        t.console.moveCursor(18, 12);
        const std::string line = t.console.readLine(30);
        std::string thirty;
        for (int i = 0; i < 30; ++i) thirty += cell;
        EXPECT_EQ(line, thirty);
        EXPECT_EQ(t.console.screen().cursorColumn, 48);
        EXPECT_EQ(trimmedRow(t.console.screen(), 12), std::string(17, ' ') + thirty);
        const FixedText<30> name(line);
        EXPECT_EQ(name.view(), thirty);
        EXPECT_EQ(name.length(), 30U);
    }
}

TEST(Console, AKeyShowsInTheColumnsItsCharacterTakes) {
    struct Case {
        Key key;
        int columns;
        std::string shown;
    };
    const std::vector<Case> cases{
        {characterKey(U'Q'), 1, "Q"},
        {characterKey(U'\u00E9'), 1, "\xC3\xA9"},
        {characterKey(U'\u4E2D'), 2, "\xE4\xB8\xAD"},
        {characterKey(U'\U0001F600'), 2, "\xF0\x9F\x98\x80"},
        {characterKey(U'\uFF21'), 2, "\xEF\xBC\xA1"},
        {characterKey(U'\u0301'), 1, " \xCC\x81"},  // a mark alone, on a blank of its own
        {plainKey(KeyKind::Special), 1, " "},
        {controlKey(0x15), 1, " "},
    };
    for (const Case& c : cases) {
        TestConsole t;
        t.console.writeText("SELECTION ");
        EXPECT_EQ(t.console.writeKey(c.key), c.columns) << c.shown;
        EXPECT_EQ(t.console.screen().cursorColumn, 11 + c.columns) << c.shown;
        t.console.writeText("|");
        EXPECT_EQ(trimmedRow(t.console.screen(), 1), "SELECTION " + c.shown + "|");
    }
}

TEST_F(ConsoleTest, AMarkTypedAfterItsLetterIsShownBeforeTheNextKey) {
    t.type("e");
    t.type("\xCC\x81");
    t.device.pushKey(plainKey(KeyKind::Enter));
    console.moveCursor(18, 12);
    EXPECT_EQ(console.readLine(30), "e\xCC\x81");
    EXPECT_EQ(trimmedRow(t.device.shown(), 12), std::string(17, ' ') + "e\xCC\x81");
}

TEST_F(ConsoleTest, APresentWithNothingDrawnSendsNothing) {
    console.writeText("A");
    console.waitMilliseconds(10);
    const int presents = t.device.presentCount();
    console.waitMilliseconds(10);
    console.setTextColour(yellow);
    console.waitMilliseconds(10);
    EXPECT_EQ(t.device.presentCount(), presents);
    console.moveCursor(5, 5);
    console.waitMilliseconds(10);
    EXPECT_EQ(t.device.presentCount(), presents + 1);
}

// A tone from startTone to stopTone lays a note of the wait's length on the tone
// output's timeline, and the gaps of a run are laid as rests: the game may lose
// time between its waits (here 100 ms, a busy machine), the notes stay end to end.
// The game runs at most tonesAheadMilliseconds ahead of the sound, and the next
// key read comes once all of it has been heard.
TEST_F(ConsoleTest, ToneWaitsLayNotesEndToEndWhateverTheGameLoses) {
    const std::uint64_t ahead = Console::tonesAheadMilliseconds;
    for (const int lost : {0, 100}) {
        SCOPED_TRACE(lost);
        TestConsole c;
        c.console.startTone(784);
        c.console.waitMilliseconds(250);
        c.console.stopTone();
        c.device.waitUntil(Deadline::after(c.device.now(), std::chrono::milliseconds(lost)));
        c.console.waitMilliseconds(1);
        c.console.startTone(659);
        c.device.waitUntil(Deadline::after(c.device.now(), std::chrono::milliseconds(lost)));
        c.console.waitMilliseconds(500);
        c.console.stopTone();
        c.console.waitMilliseconds(20);
        EXPECT_LE(c.device.elapsedMilliseconds() + ahead,
                  771U + 2 * static_cast<std::uint64_t>(lost) + ahead);
        EXPECT_GE(c.device.elapsedMilliseconds() + ahead, 771U);
        c.type(" ");
        c.console.readKey();
        EXPECT_EQ(c.device.elapsedMilliseconds(), 771U);
        const std::vector<ToneEvent> heard{{ToneEvent::Kind::Start, 784, 0},
                                           {ToneEvent::Kind::Stop, 0, 250},
                                           {ToneEvent::Kind::Start, 659, 251},
                                           {ToneEvent::Kind::Stop, 0, 751}};
        EXPECT_EQ(c.device.toneLog(), heard);
    }
}

// Without a tone the waits are plain waits, and without a tone output (sound off,
// or a console nobody gave one) a tone is only the time it takes.
TEST_F(ConsoleTest, WaitsWithoutAToneOrAToneOutputArePlainWaits) {
    console.waitMilliseconds(300);
    EXPECT_EQ(t.device.elapsedMilliseconds(), 300U);
    TestDevice silentDevice;
    Console silent(silentDevice);
    silent.startTone(880);
    silent.waitMilliseconds(200);
    silent.stopTone();
    silent.waitMilliseconds(5);
    EXPECT_EQ(silentDevice.elapsedMilliseconds(), 205U);
    EXPECT_TRUE(silentDevice.toneLog().empty());
    EXPECT_TRUE(t.device.toneLog().empty());
}

// What is drawn after a run of notes is shown once they have been heard, as the
// prompt after a jingle; a frequency of 0 or less is no tone.
TEST_F(ConsoleTest, AScreenDrawnAfterNotesShowsWhenTheyHaveBeenHeard) {
    console.startTone(880);
    console.waitMilliseconds(600);
    console.stopTone();
    console.waitMilliseconds(1);
    const int presents = t.device.presentCount();
    console.writeText("NEXT");
    console.startTone(0);
    console.waitMilliseconds(10);
    EXPECT_EQ(t.device.presentCount(), presents + 1);
    EXPECT_EQ(t.device.elapsedMilliseconds(), 611U);  // heard, then a plain wait
    EXPECT_EQ(trimmedRow(t.device.shown(), 1), "NEXT");
    console.startTone(-5);
    console.waitMilliseconds(10);
    EXPECT_EQ(t.device.toneLog().size(), 2U);
}

// Keys typed during a wait were typed at a screen the player had not seen yet.
TEST_F(ConsoleTest, KeysTypedDuringAWaitAreNeverRead) {
    t.device.typeDuringNextWait("x\r");
    console.waitMilliseconds(300);
    t.type("a");
    EXPECT_EQ(console.readKey(), characterKey(U'a'));
    t.device.typeDuringNextWait("zz\r");
    console.writeText("NAME? ");
    console.waitMilliseconds(1);
    t.type("Bo\r");
    EXPECT_EQ(console.readLine(30), "Bo");
    EXPECT_EQ(t.row(1), "NAME? Bo" + std::string(72, ' '));
    EXPECT_EQ(t.device.keysLeft(), 0U);
}

// A device whose keys come with the times the test gives, and whose clock the
// waits move on: the console alone decides which of them count.
class StampedDevice final : public ConsoleDevice {
public:
    void present(const Screen&, const Meaning&) override { clock += presentTakes; }
    TypedKey nextKey() override {
        const TypedKey key = keys.front();
        keys.erase(keys.begin());
        return key;
    }
    void waitUntil(Deadline deadline) override { clock = std::max(clock, deadline.at); }
    Moment now() override { return clock; }
    std::uint64_t timeOfDayNanoseconds() override { return 1; }

    std::vector<TypedKey> keys;
    Moment clock{};
    Duration presentTakes{};
};

Moment at(int milliseconds) {
    return Moment(std::chrono::milliseconds(milliseconds));
}

// A screen shown at 100 ms with a wait to 200 ms, another drawn at 200.5 ms with
// a wait to 300 ms: what was typed while either was shown and waited is dropped,
// what was typed before, between them or after is read, in order.
TEST(ConsoleKeys, AKeyCountsUnlessItWasTypedWhileTheConsoleWaited) {
    StampedDevice device;
    Console console(device);
    device.clock = at(100);
    console.waitMilliseconds(100);
    device.clock += std::chrono::microseconds(500);
    console.writeText("NEXT");
    console.waitMilliseconds(99);
    ASSERT_EQ(device.clock, at(300) - std::chrono::microseconds(500));
    device.clock = at(300);
    const auto microseconds = [](int count) { return Moment(std::chrono::microseconds(count)); };
    device.keys = {{characterKey(U'a'), at(99)},  {characterKey(U'b'), at(100)},
                   {characterKey(U'c'), at(199)}, {characterKey(U'd'), at(200)},
                   {characterKey(U'e'), microseconds(200'200)}, {characterKey(U'f'), microseconds(200'500)},
                   {characterKey(U'g'), at(250)}, {characterKey(U'h'), at(300)},
                   {characterKey(U'i'), at(301)}};
    std::u32string read;
    for (int i = 0; i < 5; ++i) read += console.readKey().character;
    EXPECT_EQ(read, U"adehi");
    EXPECT_TRUE(device.keys.empty());
}

// Waits one after another on a screen that asks for nothing (a jingle's notes)
// are one wait from the moment it was shown: a key typed between two of them
// does not count either. One typed before the screen showed does.
TEST(ConsoleKeys, AScreenThatWaitsDropsWhatIsTypedWhileItShows) {
    StampedDevice device;
    Console console(device);
    device.keys = {{characterKey(U'1'), at(5)}};
    device.clock = at(5);
    EXPECT_EQ(console.readKey(), characterKey(U'1'));
    device.clock = at(10);
    device.presentTakes = std::chrono::milliseconds(2);  // shown at 10 ms, the wait from 12
    console.writeText("VERDICT");
    console.waitMilliseconds(50);
    device.clock += std::chrono::milliseconds(1);
    console.waitMilliseconds(50);
    ASSERT_EQ(device.clock, at(113));
    device.keys = {{characterKey(U'x'), at(9)},
                   {characterKey(U'y'), at(11)},
                   {characterKey(U'z'), Moment(std::chrono::microseconds(62'500))},
                   {characterKey(U'w'), at(113)}};
    EXPECT_EQ(console.readKey(), characterKey(U'x'));
    EXPECT_EQ(console.readKey(), characterKey(U'w'));
}

// A game that waits again and again without reading a key keeps a bounded record
// of its waits: the oldest are joined, never forgotten, so that a key typed in
// the first of them is still dropped.
TEST(ConsoleKeys, ThousandsOfWaitsWithoutAKeyReadStillDropWhatCameInTheFirst) {
    StampedDevice device;
    Console console(device);
    for (int i = 0; i < 3000; ++i) {
        console.waitMilliseconds(1);
        device.clock += std::chrono::microseconds(1);
    }
    device.keys = {{characterKey(U'x'), at(0)}, {characterKey(U'y'), device.clock}};
    EXPECT_EQ(console.readKey(), characterKey(U'y'));
}

TEST_F(ConsoleTest, EveryClockReadMovesTheClockOn) {
    const auto first = t.device.timeOfDayNanoseconds();
    EXPECT_LT(first, t.device.timeOfDayNanoseconds());
}

}  // namespace
}  // namespace triviast
