// The recogniser the players of whole runs ask (support/screen_recogniser.h): each
// screen the files draw is read back as its own, with its values, and one changed
// in one place is none of them.

#include "support/screen_recogniser.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "golden_screen.h"
#include "sample_question.h"
#include "support/test_device.h"

namespace triviast {
namespace {

using Texts = std::map<std::string, std::string, std::less<>>;
using Flags = std::set<std::string, std::less<>>;

// One golden screen and the answer expected for it. The file and its values decide what is drawn,
// and the name is what the recogniser must say. The two are kept apart because one file can stand
// for two screens: "question" is a Question without a verdict flag and a Verdict with one.
struct DrawnCase {
    const char* what;
    const char* file;
    ScreenValues values;
    ScreenName name;
};

// Colours do not count in recognising a screen: every letter a file may name.
ScreenValues given(Texts text, Flags flags = {}) {
    ScreenValues values;
    values.text = std::move(text);
    values.flags = std::move(flags);
    for (char letter = 'a'; letter <= 'z'; ++letter) values.colours[letter] = 7;
    return values;
}

// A turn of the third player with three boxes on offer, in round 10. The flags and the extra texts
// are the parts that vary between cases, such as a refused key.
ScreenValues boardValues(Flags flags, Texts more) {
    ScreenValues values = playerValues(3, "Cy Young", 145);
    addBox(values, 1, "capitals", 25);
    addBox(values, 2, "dates", 5);
    addBox(values, 3, "borders", 10);
    values.text["round"] = "10";
    // A map's insert leaves an existing key alone, so the extra texts can add "key" but cannot
    // replace "round" or a value set above.
    values.text.insert(more.begin(), more.end());
    values.flags = std::move(flags);
    return values;
}

// Builds on the shared sample question with a score of 40 and the default 20 points. As with the
// board, extra texts only add keys, and the given flags replace the sample's own.
ScreenValues questionValues(Flags flags, Texts more) {
    ScreenValues values = sampleQuestionValues(40);
    values.text.insert(more.begin(), more.end());
    values.flags = std::move(flags);
    return values;
}

const Texts explanations{{"explain1", "COLUMBUS IS THE CAPITAL OF OHIO."},
                         {"explain2", "CLEVELAND IS A CITY IN OHIO."},
                         {"explain3", "CINCINNATI IS A CITY IN OHIO."}};

// Takes the first map by value and adds to that copy, so the shared explanations stay as they are.
// On a key in both, the first map's text wins.
Texts with(Texts a, const Texts& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Some cases probe the edges of a value: a name of no letters, as typed and as a fourth standing,
// must still be read back as an empty value, and names with accents or wide characters must come
// back byte for byte.
std::vector<DrawnCase> drawnCases() {
    return {
        {"the intro", "intro", given({}), ScreenName::Intro},
        {"the player count", "count", given({}), ScreenName::Count},
        {"the player count refusing 7", "count", given({{"key", "7"}}, {"refused"}), ScreenName::Count},
        {"a name half typed", "name", given({{"player", "2"}, {"typed", "Zoë Ann"}}), ScreenName::Name},
        {"a name not begun", "name", given({{"player", "4"}, {"typed", ""}}), ScreenName::Name},
        {"the sound question", "sound", given({}), ScreenName::Sound},
        {"the sound question refusing Q", "sound", given({{"key", "Q"}}, {"refused"}), ScreenName::Sound},
        {"a turn", "board", boardValues({}, {}), ScreenName::Board},
        {"a turn refusing a wide key", "board", boardValues({"refused"}, {{"key", "中"}}), ScreenName::Board},
        {"a question", "question", questionValues({}, {}), ScreenName::Question},
        {"a question refusing D", "question", questionValues({"refused"}, {{"key", "D"}}),
         ScreenName::Question},
        {"a right answer", "question",
         questionValues({"verdict", "right"}, with({{"given", "B"}}, explanations)), ScreenName::Verdict},
        {"a wrong answer", "question",
         questionValues({"verdict", "wrong"}, with({{"given", "A"}, {"right", "B"}}, explanations)),
         ScreenName::Verdict},
        {"the scores of three", "summary",
         given({{"round", "4"},
                {"name1", "Ann Lee"},
                {"score1", "10"},
                {"name2", "中文"},
                {"score2", "0"},
                {"name3", "Zoë"},
                {"score3", "250"}},
               {"two", "three"}),
         ScreenName::Summary},
        {"the standings of one", "final",
         given({{"name1", "Ann"}, {"score1", "95"}, {"title1", goldenTitle(95)}}), ScreenName::Final},
        {"the standings of four", "final",
         given({{"name1", "Di"},
                {"score1", "250"},
                {"title1", goldenTitle(250)},
                {"name2", "Cy Young"},
                {"score2", "45"},
                {"title2", goldenTitle(45)},
                {"name3", "中文"},
                {"score3", "10"},
                {"title3", goldenTitle(10)},
                {"name4", ""},
                {"score4", "0"},
                {"title4", goldenTitle(0)}},
               {"two", "three", "four"}),
         ScreenName::Final},
        {"a tie of two", "final",
         given({{"name1", "Ann"},
                {"score1", "60"},
                {"title1", goldenTitle(60)},
                {"name2", "Bob"},
                {"score2", "60"},
                {"title2", goldenTitle(60)}},
               {"two", "tie"}),
         ScreenName::Final},
        {"another game?", "again", given({}), ScreenName::Again},
        {"another game? refusing x", "again", given({{"key", "X"}}, {"refused"}), ScreenName::Again},
        {"the same players?", "same", given({}), ScreenName::Same},
        {"the same players? refusing a wide key", "same", given({{"key", "中"}}, {"refused"}),
         ScreenName::Same},
        {"the closing notice", "notice", given({}), ScreenName::Notice},
    };
}

// A screen as a console shows the golden one: each row written from column 1.
void draw(TestConsole& on, const GoldenScreen& golden) {
    // Starting blank and placing the cursor for each row keeps a row from depending on where the
    // one before it left the cursor.
    on.console.clearScreen();
    for (int row = 1; row <= screenRows; ++row) {
        on.console.moveCursor(1, row);
        on.console.writeText(golden.row(row));
    }
}

std::string withoutTrailingBlanks(std::string text) {
    // For a text of blanks only, or an empty one, the search gives npos, and npos + 1 wraps to 0,
    // so the whole text is erased. For "Ann  " the last letter is at 2 and the erase starts at 3.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(ScreenRecogniser, ReadsEachScreenOfTheFilesBackAsItsOwnWithItsValues) {
    for (const DrawnCase& drawn : drawnCases()) {
        SCOPED_TRACE(drawn.what);
        TestConsole on;
        draw(on, GoldenScreen(drawn.file, drawn.values));
        const ShownScreen shown = readScreen(on.console.screen());
        // Comparing the names as text makes a failure readable; the next check asks the shorter
        // call for the same answer.
        EXPECT_EQ(screenNameText(shown.name), screenNameText(drawn.name));
        EXPECT_EQ(recognise(on.console.screen()), drawn.name);
        // Two sets of flags may place the same pieces; these are the ones a player tells apart.
        for (const char* flag : {"refused", "right", "wrong", "tie"})
            EXPECT_EQ(shown.flags.contains(flag), drawn.values.flags.contains(flag)) << flag;
        // Every value the file needs, a value that ends its piece without its trailing blanks.
        Texts wanted;
        for (const auto& [key, value] : drawn.values.text) wanted[key] = withoutTrailingBlanks(value);
        // Whole maps are compared, so a missing value fails and so does an extra one that the case
        // never gave.
        EXPECT_EQ(shown.values, wanted);
    }
}

// A screen as a file draws it, then a text written over it.
struct ChangedCase {
    // Column and row count from 1, and the text overwrites the cells from there on.
    const char* what;
    const char* file;
    ScreenValues values;
    int column;
    int row;
    const char* text;
};

// The cases spoil different kinds of place: fixed words, a frame, blank space between or below the
// lines, a choice letter.
TEST(ScreenRecogniser, AScreenChangedInOnePlaceIsNoneOfTheFiles) {
    const ScreenValues summary = given(
        {{"round", "4"}, {"name1", "Ann"}, {"score1", "10"}, {"name2", "Bob"}, {"score2", "0"}}, {"two"});
    const ScreenValues one = given({{"name1", "Ann"}, {"score1", "95"}, {"title1", goldenTitle(95)}});
    const std::vector<ChangedCase> cases{
        {"the intro in lower case", "intro", given({}), 27, 20, "p"},
        {"a box's frame broken", "board", boardValues({}, {}), 10, 6, "#"},
        {"a score's words changed", "summary", summary, 29, 10, "!"},
        {"a mark between two players' lines", "summary", summary, 15, 11, "x"},
        {"something under the standings", "final", one, 1, 22, "x"},
        {"a question's choice letter changed", "question", questionValues({}, {}), 13, 11, "D"},
        {"a mark before the title", "count", given({}), 1, 1, "x"},
        {"the notice's postscript changed", "notice", given({}), 5, 17, "#"},
    };
    for (const ChangedCase& changed : cases) {
        SCOPED_TRACE(changed.what);
        TestConsole on;
        draw(on, GoldenScreen(changed.file, changed.values));
        // Proves that the unspoiled screen is recognised, so that Unknown afterwards can only come
        // from the change. A failure here ends the test, and the later cases do not run.
        ASSERT_NE(recognise(on.console.screen()), ScreenName::Unknown) << "as the file draws it";
        on.console.moveCursor(changed.column, changed.row);
        on.console.writeText(changed.text);
        EXPECT_EQ(recognise(on.console.screen()), ScreenName::Unknown) << dumpScreen(on.console.screen());
    }
    // A console nothing was drawn on must not pass for one of the screens either.
    TestConsole empty;
    EXPECT_EQ(recognise(empty.console.screen()), ScreenName::Unknown);
}

}  // namespace
}  // namespace triviast
