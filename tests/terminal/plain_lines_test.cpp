// The plain mode's two halves alone: what each present prints of a screen's
// meaning, and the keys a typed line gives for each kind of prompt.

#include "terminal/plain_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace triviast {
namespace {

// A screen's meaning: its number and its items' (number, text).
Meaning screen(std::uint32_t screenNumber, const std::vector<std::pair<std::uint32_t, std::string>>& items) {
    Meaning meaning;
    meaning.screenNumber = screenNumber;
    for (const auto& [number, text] : items) {
        std::copy(text.begin(), text.end(), meaning.text.begin() + meaning.textBytes);
        meaning.pieceList[meaning.pieceCount] = {meaning.textBytes, static_cast<std::uint16_t>(text.size()),
                                                 7, 0};
        meaning.itemList[meaning.itemCount++] = {number, 0, meaning.pieceCount++, 1, 0, 0, true};
        meaning.textBytes = static_cast<std::uint16_t>(meaning.textBytes + text.size());
    }
    return meaning;
}

std::string printed(PlainLines& lines, const Meaning& meaning) {
    std::string out;
    lines.print(meaning, out);
    return out;
}

TEST(PlainLinesPrint, EachScreenOnceTheSameScreenOnlyWhatIsNewABlankLineBetweenScreens) {
    PlainLines lines;
    const Meaning count =
        screen(1, {{1, "TRIVIAST"}, {2, "HOW MANY PLAYERS?"}, {3, "PLEASE CHOOSE 1, 2, 3, OR 4."}});
    EXPECT_EQ(printed(lines, count), "TRIVIAST\nHOW MANY PLAYERS?\nPLEASE CHOOSE 1, 2, 3, OR 4.\n");
    // Presented again with nothing new (a wait on it): nothing.
    EXPECT_EQ(printed(lines, count), "");
    // A refusal and the prompt written again: those two alone, in reading order.
    const Meaning refused = screen(
        1,
        {{1, "TRIVIAST"}, {2, "HOW MANY PLAYERS?"}, {4, "SELECTION 7 IS INVALID."}, {5, "PLEASE CHOOSE."}});
    EXPECT_EQ(printed(lines, refused), "SELECTION 7 IS INVALID.\nPLEASE CHOOSE.\n");
    // A new screen whole, after a blank line.
    EXPECT_EQ(printed(lines, screen(2, {{6, "TRIVIAST"}, {7, "NAME?"}})), "\nTRIVIAST\nNAME?\n");
    // A screen cleared and not yet written on, then written on: the blank line once,
    // before its first line.
    EXPECT_EQ(printed(lines, screen(3, {})), "");
    EXPECT_EQ(printed(lines, screen(3, {{8, "VERDICT"}})), "\nVERDICT\n");
    EXPECT_EQ(printed(lines, screen(3, {{8, "VERDICT"}, {9, "SCORE : 5"}})), "SCORE : 5\n");
}

TEST(PlainLinesPrint, TheEchoOfThePlayersLineIsSkippedAndTheScreenCanBePrintedAgain) {
    PlainLines lines;
    EXPECT_EQ(printed(lines, screen(1, {{1, "NAME?"}, {2, "-->"}})), "NAME?\n-->\n");
    // While the keys of a typed line are handed over the game echoes them.
    lines.skip(screen(1, {{1, "NAME?"}, {2, "-->"}, {3, "A"}}));
    lines.skip(screen(1, {{1, "NAME?"}, {2, "-->"}, {3, "Ann"}}));
    EXPECT_EQ(printed(lines, screen(1, {{1, "NAME?"}, {2, "-->"}, {3, "Ann"}, {4, "OK"}})), "OK\n");
    std::string again;
    lines.reprint(again);
    EXPECT_EQ(again, "\nNAME?\n-->\nAnn\nOK\n");
    // A skipped new screen still comes after a blank line.
    lines.skip(screen(2, {}));
    EXPECT_EQ(printed(lines, screen(2, {{5, "SOUND?"}})), "\nSOUND?\n");
}

TEST(PlainLinesPrint, OnlyPrintableTextIsWritten) {
    struct Case {
        const char* name;
        std::string text;
        std::string line;  // without its line end; empty: no line at all
    };
    const std::vector<Case> cases{
        {"C0 controls, DEL and an escape sequence", "X\x1B[2J\x07Y\x7FZ\r\n\tW", "X[2JYZW"},
        {"C1 controls as characters",
         "A\xC2\x9B"
         "31m\xC2\x85"
         "B",
         "A31mB"},
        {"broken UTF-8",
         "A\xFF\xC3"
         "B\xE2\x82",
         "AB"},
        {"letters of any script, marks on them", "Zo\xC3\xAB e\xCC\x81 \xE4\xB8\xAD",
         "Zo\xC3\xAB e\xCC\x81 \xE4\xB8\xAD"},
        {"nothing left but blanks", " \x1B \x9B ", ""},
    };
    for (const Case& c : cases) {
        PlainLines lines;
        const std::string out = printed(lines, screen(1, {{1, "BEFORE"}, {2, c.text}, {3, "AFTER"}}));
        EXPECT_EQ(out, "BEFORE\n" + (c.line.empty() ? "" : c.line + "\n") + "AFTER\n") << c.name;
    }
}

struct LineCase {
    const char* name;
    PromptKind prompt;
    std::string typed;  // bytes of one line, its newline left out
    std::vector<Key> keys;
};

TEST(PlainLinesKeys, ALineIsItsFirstCharacterOrForALinePromptEveryCharacterThenEnter) {
    const Key enter = plainKey(KeyKind::Enter);
    const std::vector<LineCase> cases{
        {"any key: the first character", PromptKind::anyKey, "xyz", {characterKey(U'x')}},
        {"Enter alone is Enter", PromptKind::anyKey, "", {enter}},
        {"a choice: the first character, the rest dropped",
         PromptKind::choice,
         "b and more",
         {characterKey(U'b')}},
        {"a character of two bytes", PromptKind::choice, "\xC3\xA9t\xC3\xA9", {characterKey(U'\u00E9')}},
        {"a broken byte", PromptKind::choice, "\xFFx", {plainKey(KeyKind::Invalid)}},
        {"an escape typed into the line is only Escape",
         PromptKind::choice,
         "\x1B[A",
         {plainKey(KeyKind::Escape)}},
        {"a line: every character, then Enter",
         PromptKind::line,
         "Ann \xC3\xA9",
         {characterKey(U'A'), characterKey(U'n'), characterKey(U'n'), characterKey(U' '),
          characterKey(U'\u00E9'), enter}},
        {"an empty line", PromptKind::line, "", {enter}},
        {"controls go to the line editor",
         PromptKind::line,
         "a\x15"
         "b",
         {characterKey(U'a'), controlKey(0x15), characterKey(U'b'), enter}},
        {"an Enter typed into the line ends it", PromptKind::line, "a\rb", {characterKey(U'a'), enter}},
    };
    for (const LineCase& c : cases) {
        PlainLines lines;
        const Moment at = Moment{} + std::chrono::milliseconds(42);
        lines.take(c.typed + "\n", at);
        ASSERT_TRUE(lines.hasLine()) << c.name;
        std::deque<TypedKey> typed;
        lines.takeLine(c.prompt, typed);
        std::vector<Key> keys;
        for (const TypedKey& key : typed) {
            keys.push_back(key.key);
            EXPECT_EQ(key.typedAt, at) << c.name;
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_FALSE(lines.hasLine()) << c.name << ": the rest of the line is dropped";
    }
}

TEST(PlainLinesKeys, LinesComeWholeInOrderWithWhenTheyCameAndBounded) {
    PlainLines lines;
    const Moment first = Moment{} + std::chrono::milliseconds(10);
    const Moment second = Moment{} + std::chrono::milliseconds(20);
    // A line read in pieces is one line, stamped when its end came.
    lines.take("a", first);
    EXPECT_FALSE(lines.hasLine());
    lines.take("b\nc", second);
    lines.take("\n", second + std::chrono::milliseconds(5));
    std::deque<TypedKey> keys;
    lines.takeLine(PromptKind::anyKey, keys);
    lines.takeLine(PromptKind::anyKey, keys);
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_EQ(keys[0].key, characterKey(U'a'));
    EXPECT_EQ(keys[0].typedAt, second);
    EXPECT_EQ(keys[1].key, characterKey(U'c'));
    EXPECT_EQ(keys[1].typedAt, second + std::chrono::milliseconds(5));

    // A line longer than any name keeps its first maxLineBytes bytes.
    lines.take(std::string(100'000, 'a') + "\n", first);
    keys.clear();
    lines.takeLine(PromptKind::line, keys);
    EXPECT_EQ(keys.size(), PlainLines::maxLineBytes + 1);
    EXPECT_EQ(keys.back().key, plainKey(KeyKind::Enter));

    // Lines beyond those kept are lost.
    std::string many;
    for (std::size_t i = 0; i < PlainLines::maxLinesKept + 10; ++i) many += "x\n";
    lines.take(many, first);
    std::size_t kept = 0;
    for (; lines.hasLine(); ++kept) lines.takeLine(PromptKind::anyKey, keys);
    EXPECT_EQ(kept, PlainLines::maxLinesKept);
}

}  // namespace
}  // namespace triviast
