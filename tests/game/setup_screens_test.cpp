/*
 * Runs the setup screens on scripted keys and checks two things for each: the screen as it stood
 * when a key was read, and the answer left in the state. Every test queues its keys with type
 * before it calls the screen, because the call takes its keys from that queue and returns once it
 * has its answer. Screens are compared with golden ones filled with the values the test expects.
 * The test of the longest names carries its state on into the turn screen and the final standings,
 * so those calls depend on the ones before them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "game_fixture.h"
#include "golden_screen.h"

namespace triviast {
namespace {

using SetupScreens = GameScreenTest;

TEST_F(SetupScreens, IntroShowsItsTextAndTakesAnyKey) {
    // A lone Esc byte has to count as one complete key here, not as the start of a sequence that
    // waits for more.
    type("\x1b");
    showIntro(console, state);
    // An assertion rather than an expectation, since the next line looks up the screen of that
    // first key read.
    ASSERT_EQ(keysRead(), 1U);
    expectShows(atKey(0), GoldenScreen("intro", {}));
    EXPECT_EQ(keysLeft(), 0U);
}

TEST_F(SetupScreens, PlayerCountTakesADigitOneToFour) {
    for (int count = 1; count <= 4; ++count) {
        type(std::string(1, static_cast<char>('0' + count)));
        askPlayerCount(console, state);
        EXPECT_EQ(state.playerCount, count);
    }
    // The four prompts are recorded one after another in the same test, and key 0 belongs to the
    // first of them.
    expectShows(atKey(0), GoldenScreen("count", {}));
}

struct NameCase {
    const char* name;
    const char* typed;
    const char* stored;
};

// Typed bytes end with Enter; Backspace is 0x7F.
const NameCase nameCases[] = {
    {"mixedCase", "Ann-Marie de la Cruz\r", "Ann-Marie de la Cruz"},
    {"empty", "\r", ""},
    {"spacesKept", "  two  spaces \r", "  two  spaces "},
    {"thirtyFiveCut", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi\r", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd"},
    {"backspace", "Bobb\x7fy\r", "Boby"},
    {"controlsDropped", "A\x01\tB\r", "AB"},
};

class PlayerNames : public GameScreenTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PlayerNames, StoresTheLineAsTypedCutToThirty) {
    type(GetParam().typed);
    askPlayerName(console, state, 1);
    EXPECT_EQ(state.playerNames[1].view(), GetParam().stored);
    // The echo starts one blank column after the arrow and shows exactly what is kept.
    std::string echoed = GetParam().stored;
    // Padding to the full width makes the comparison cover the blanks after the name too: 4
    // columns of arrow and blank plus 30 of name are the 34 read. Boby is thus followed by 26
    // blanks, and a leftover of the deleted b would show.
    echoed.resize(30, ' ');
    EXPECT_EQ(textAt(now(), 14, 12, 34), "--> " + echoed);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlayerNames, ::testing::ValuesIn(nameCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Thirty columns of the longest cells a name can have are stored whole: the echo,
// the turn screen's header and prompt and the final standings all show it.
TEST_F(SetupScreens, ANameOfTheLongestCellsIsShownEverywhereAsItWasEchoed) {
    const std::string cells[] = {
        "\u0E01\u0E35\u0E48",              // Thai: a letter, a vowel and a tone mark, 9 bytes
        "\U0001D400\U000E0100\U000E0101",  // a letter with two variation selectors, 12 bytes
    };
    for (const std::string& cell : cells) {
        SCOPED_TRACE(cell);
        std::string thirty;
        for (int i = 0; i < 30; ++i) thirty += cell;
        // One cell more than fits is typed before Enter. What is kept must be the first thirty
        // cells unbroken, 270 bytes for the Thai cell and 360 for the other, so a limit counted in
        // bytes or code points would fail.
        type(thirty + cell + "\r");
        askPlayerName(console, state, 1);
        ScreenValues echo;
        echo.text = {{"player", "1"}, {"typed", thirty}};
        echo.colours['p'] = goldenPlayerColour(1);
        // The last screen recorded is the one at which Enter was read, with the whole name echoed.
        // Counting from the front would not do, as the records of both cells pile up in one list.
        expectShows(w.device.atKeys.back(), GoldenScreen("name", echo));
        EXPECT_EQ(state.playerNames[1].view(), thirty);

        state.playerCount = 1;
        state.currentPlayer = 1;
        state.scores[1] = 170;
        state.roundNumber = 1;
        state.offer.numbers = {{12, 305, 377}};
        state.offer.codes = {{'a', 'k', 'j'}};
        state.offer.points = {{5, 25, 10}};
        // The labels are worked out from the codes, so this follows the offer and precedes the
        // board. Codes a, k and j are the boxes expected below as capitals, dates and sizes.
        setBoxLabels(state.offer.codes, state.boxLabels);
        type("1");
        showCategoryBoard(console, state);
        ScreenValues turn = playerValues(1, thirty, 170);
        turn.text["round"] = "1";
        addBox(turn, 1, "capitals", 5);
        addBox(turn, 2, "dates", 25);
        addBox(turn, 3, "sizes", 10);
        expectShows(w.device.atKeys.back(), GoldenScreen("board", turn));

        state.soundSetting = 'N';
        type(" ");
        showFinalStandings(console, state);
        ScreenValues standings;
        standings.text = {{"name1", thirty}, {"score1", "170"}, {"title1", goldenTitle(170)}};
        standings.colours['s'] = goldenPlayerColour(1);
        expectShows(w.device.atKeys.back(), GoldenScreen("final", standings));
    }
}

class NameScreens : public GameScreenTest, public ::testing::WithParamInterface<int> {};

// Each player's screen in the player's colour, the echo too, the cursor after it.
TEST_P(NameScreens, AskForThePlayersNameAndEchoIt) {
    const int player = GetParam();
    type("Zed\r");
    askPlayerName(console, state, player);
    // Three letters and Enter make four reads. Each screen is recorded before its key is taken, so
    // read 0 shows an empty echo and read 3 shows Zed.
    ASSERT_EQ(keysRead(), 4U);
    const char* const typed[] = {"", "Z", "Ze", "Zed"};
    for (std::size_t key = 0; key < 4; ++key) {
        SCOPED_TRACE(typed[key]);
        ScreenValues values;
        values.text = {{"player", std::to_string(player)}, {"typed", typed[key]}};
        values.colours['p'] = goldenPlayerColour(player);
        expectShows(atKey(key), GoldenScreen("name", values));
    }
    EXPECT_EQ(state.playerNames[player].view(), "Zed");
}

INSTANTIATE_TEST_SUITE_P(Players, NameScreens, ::testing::Values(1, 2, 3, 4));

TEST_F(SetupScreens, SoundTakesYAndNInEitherCase) {
    const struct {
        const char* typed;
        char setting;
    } cases[] = {{"y", 'Y'}, {"Y", 'Y'}, {"n", 'N'}, {"N", 'N'}};
    for (const auto& c : cases) {
        type(c.typed);
        askSound(console, state);
        EXPECT_EQ(state.soundSetting, c.setting) << c.typed;
    }
    expectShows(atKey(0), GoldenScreen("sound", {}));
}

}  // namespace
}  // namespace triviast
