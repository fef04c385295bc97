#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "golden_screen.h"
#include "sample_question.h"

namespace triviast {
namespace {

// Every screen that takes one of a few keys refuses any other the same way: it
// names the key on the screen's own refusal line and waits again. Each screen is
// tried with every kind of key, and then with a second refusal that must replace
// the first; the screen is compared whole each time.
struct RefusingScreen {
    const char* name;  // its file in the screens' folder
    bool upperCase;    // letters are taken and shown upper-cased
    const char* nearMiss;
    const char* accepted;  // then the keys that end it
    void (*prepare)(GameState& state, ScreenValues& values);
    void (*show)(Console& console, GameState& state);
    void (*check)(const GameState& state);  // what the accepted key did
};

void nothingToPrepare(GameState&, ScreenValues&) {}

// A name longer than the refusal: the prompt's tail would show if the row were
// not cleared first.
void prepareBoard(GameState& state, ScreenValues& values) {
    state.playerCount = 2;
    state.currentPlayer = 1;
    state.playerNames[1] = PlayerName("Bartholomew Fitzgerald-Smythes");
    state.scores[1] = 35;
    state.roundNumber = 3;
    state.offer.numbers = {{12, 305, 377}};
    state.offer.codes = {{'a', 'k', 'j'}};
    state.offer.points = {{5, 25, 10}};
    setBoxLabels(state.offer.codes, state.boxLabels);
    values = playerValues(1, "Bartholomew Fitzgerald-Smythes", 35);
    values.text["round"] = "3";
    addBox(values, 1, "capitals", 5);
    addBox(values, 2, "dates", 25);
    addBox(values, 3, "sizes", 10);
}

void prepareQuestion(GameState& state, ScreenValues& values) {
    setSampleQuestion(state);
    values = sampleQuestionValues(40);
}

void prepareSamePlayers(GameState& state, ScreenValues&) {
    state.playerCount = 2;
    state.scores = {{15, 30, 0, 0}};
}

// clang-format off
const RefusingScreen refusingScreens[] = {
    {"count",    false, "5", "2",  nothingToPrepare,   askPlayerCount,
     [](const GameState& s) { EXPECT_EQ(s.playerCount, 2); }},
    {"sound",    true,  "1", "n",  nothingToPrepare,   askSound,
     [](const GameState& s) { EXPECT_EQ(s.soundSetting, 'N'); }},
    {"board",    false, "4", "3",  prepareBoard,       showCategoryBoard,
     [](const GameState& s) { EXPECT_EQ(s.chosenQuestion, 377); }},
    {"question", true,  "D", "c ", prepareQuestion,    askQuestion,
     [](const GameState& s) { EXPECT_EQ(s.scores[3], 40); }},
    {"again",    true,  "7", "n",  nothingToPrepare,   askPlayAgain,
     [](const GameState& s) { EXPECT_EQ(s.replayAnswer, 'N'); }},
    {"same",     true,  "0", "Y",  prepareSamePlayers, askSamePlayers,
     [](const GameState& s) { EXPECT_EQ(s.scores[2], 0); }},
};
// clang-format on

struct RefusedKey {
    const char* name;
    Key key;
    const char* shown;           // after SELECTION
    const char* shownUpperCase;  // there on a screen that upper-cases
};

// A key without a character shows as a blank, a mark on a blank of its own. A
// letter is upper-cased by the locale's case mapping, one character for one. A
// key two columns wide is shown whole and moves the rest of its row, as the
// screen files place it.
const RefusedKey refusedKeys[] = {
    {"zero", characterKey(U'0'), "0", "0"},
    {"five", characterKey(U'5'), "5", "5"},
    {"lowerLetter", characterKey(U'q'), "q", "Q"},
    {"upperLetter", characterKey(U'X'), "X", "X"},
    {"space", characterKey(U' '), " ", " "},
    {"enter", plainKey(KeyKind::Enter), " ", " "},
    {"escape", plainKey(KeyKind::Escape), " ", " "},
    {"backspace", plainKey(KeyKind::Backspace), " ", " "},
    {"functionKey", plainKey(KeyKind::Special), " ", " "},
    {"eAcute", characterKey(U'\u00e9'), "\u00e9", "\u00c9"},
    {"yDiaeresis", characterKey(U'\u00ff'), "\u00ff", "\u0178"},  // its capital is outside Latin-1
    {"omega", characterKey(U'\u03c9'), "\u03c9", "\u03a9"},
    {"cyrillicZhe", characterKey(U'\u0436'), "\u0436", "\u0416"},
    {"combiningAcute", characterKey(U'\u0301'), " \u0301", " \u0301"},
    {"wideHan", characterKey(U'\u4e2d'), "\u4e2d", "\u4e2d"},
    {"emoji", characterKey(U'\U0001f600'), "\U0001f600", "\U0001f600"},
    {"fullWidthA", characterKey(U'\uff41'), "\uff41", "\uff21"},
    {"fullWidthY", characterKey(U'\uff59'), "\uff59", "\uff39"},  // not the Y the screens take
};

struct RefusalCase {
    RefusingScreen screen;
    RefusedKey refused;
    const char* shown;
};

std::vector<RefusalCase> refusalCases() {
    std::vector<RefusalCase> cases;
    for (const RefusingScreen& screen : refusingScreens)
        for (const RefusedKey& refused : refusedKeys)
            cases.push_back({screen, refused, screen.upperCase ? refused.shownUpperCase : refused.shown});
    return cases;
}

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.screen.name << ", " << c.refused.name;
}

class Refusals : public GameScreenTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, NameTheKeyAndWaitAgain) {
    const auto& [screen, refused, shown] = GetParam();
    ScreenValues values;
    screen.prepare(state, values);
    w.device.pushKey(refused.key);
    type(screen.nearMiss);
    type(screen.accepted);
    screen.show(console, state);
    ASSERT_GE(keysRead(), 3U);

    expectShows(atKey(0), GoldenScreen(screen.name, values));
    values.flags.insert("refused");
    values.text["key"] = shown;
    {
        SCOPED_TRACE("the first refusal");
        expectShows(atKey(1), GoldenScreen(screen.name, values));
    }
    values.text["key"] = screen.nearMiss;
    {
        SCOPED_TRACE("the second refusal");
        expectShows(atKey(2), GoldenScreen(screen.name, values));
    }
    screen.check(state);
    EXPECT_EQ(keysLeft(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Screens, Refusals, ::testing::ValuesIn(refusalCases()), [](const auto& param) {
    return std::string(param.param.screen.name) + "_" + param.param.refused.name;
});

}  // namespace
}  // namespace triviast
