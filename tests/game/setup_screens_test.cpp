#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace triviast {
namespace {

using SetupScreens = GameScreenTest;

TEST_F(SetupScreens, IntroShowsItsTextAndTakesAnyKey) {
    type("\x1b");
    showIntro(console, state);
    ASSERT_EQ(keysRead(), 1U);
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(R"(
              MARBLELEAF SOFTWARE`S TRIVIAST








           Fasten your seat belts, it`s time for Marbleleaf Software`s
           Triviast.  This multiple choice game
           400 questions in 8 categories, including State Capitals,
           State Nicknames, State Sizes, and Bordering States.






                          Press any key to continue.
)"));
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    EXPECT_EQ(colourRow(shown, 11), "           AAAAAAAAA  AAAA AAAAAAAA AAAAAA AAAA");
    EXPECT_EQ(colourRow(shown, 20), "                          AAAAA AAA AAA AA AAAAAAAAA");
    EXPECT_EQ(cursorOf(shown), (Cursor{54, 20}));
    EXPECT_EQ(keysLeft(), 0U);
}

TEST_F(SetupScreens, PlayerCountTakesADigitOneToFour) {
    for (int count = 1; count <= 4; ++count) {
        type(std::string(1, static_cast<char>('0' + count)));
        askPlayerCount(console, state);
        EXPECT_EQ(state.playerCount, count);
    }
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(R"(
              MARBLELEAF SOFTWARE`S TRIVIAST








                 HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?

                        PLEASE CHOOSE 1, 2, 3, OR 4.
)"));
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    EXPECT_EQ(colourRow(shown, 12), "                        AAAAAA AAAAAA AA AA AA AA AA");
    EXPECT_EQ(cursorOf(shown), (Cursor{54, 12}));
}

struct RefusedKey {
    const char* name;
    Key key;
    const char* row12;  // as the refusal writes it
};

// Every refusal rewrites row 12 from column 25; the blank after SELECTION stands
// for a key without a character.
const RefusedKey refusedCounts[] = {
    {"zero", characterKey(U'0'), "                            SELECTION 0 IS INVALID."},
    {"five", characterKey(U'5'), "                            SELECTION 5 IS INVALID."},
    {"letter", characterKey(U'a'), "                            SELECTION a IS INVALID."},
    {"space", characterKey(U' '), "                            SELECTION   IS INVALID."},
    {"enter", plainKey(KeyKind::Enter), "                            SELECTION   IS INVALID."},
    {"escape", plainKey(KeyKind::Escape), "                            SELECTION   IS INVALID."},
    {"arrow", plainKey(KeyKind::Special), "                            SELECTION   IS INVALID."},
    {"accented", characterKey(U'\u00e9'), "                            SELECTION \u00e9 IS INVALID."},
};

class PlayerCountRefusal : public GameScreenTest, public ::testing::WithParamInterface<RefusedKey> {};

TEST_P(PlayerCountRefusal, NamesTheKeyAndAsksAgainOnRow14) {
    w.device.pushKey(GetParam().key);
    type("2");
    askPlayerCount(console, state);
    EXPECT_EQ(state.playerCount, 2);
    ASSERT_EQ(keysRead(), 2U);
    const Screen& shown = atKey(1);
    EXPECT_EQ(trimmedRow(shown, 12), GetParam().row12);
    EXPECT_EQ(trimmedRow(shown, 14), "                        PLEASE CHOOSE 1, 2, 3, OR 4.");
    EXPECT_EQ(trimmedRow(shown, 10), "                 HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?");
    EXPECT_EQ(colourRow(shown, 14), "                        AAAAAA AAAAAA AA AA AA AA AA");
    EXPECT_EQ(cursorOf(shown), (Cursor{54, 14}));
}

INSTANTIATE_TEST_SUITE_P(Keys, PlayerCountRefusal, ::testing::ValuesIn(refusedCounts),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SetupScreens, EachFurtherRefusalRewritesRow12WithThatKey) {
    type("9x\r3");
    askPlayerCount(console, state);
    EXPECT_EQ(state.playerCount, 3);
    ASSERT_EQ(keysRead(), 4U);
    EXPECT_EQ(trimmedRow(atKey(2), 12), "                            SELECTION x IS INVALID.");
    EXPECT_EQ(trimmedRow(atKey(3), 12), "                            SELECTION   IS INVALID.");
    EXPECT_EQ(colourRow(atKey(3), 12), "                            AAAAAAAAA   AA AAAAAAAA");
    EXPECT_EQ(cursorOf(atKey(3)), (Cursor{54, 14}));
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
    echoed.resize(30, ' ');
    EXPECT_EQ(textAt(now(), 14, 12, 34), "--> " + echoed);
}

INSTANTIATE_TEST_SUITE_P(Lines, PlayerNames, ::testing::ValuesIn(nameCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Thirty columns of the longest cells a name can have are stored whole: the turn
// screen's header and prompt and the final standings show what the echo showed.
TEST_F(SetupScreens, ANameOfTheLongestCellsIsShownEverywhereAsItWasEchoed) {
    const std::string cells[] = {
        "\u0E01\u0E35\u0E48",              // Thai: a letter, a vowel and a tone mark, 9 bytes
        "\U0001D400\U000E0100\U000E0101",  // a letter with two variation selectors, 12 bytes
    };
    for (const std::string& cell : cells) {
        std::string thirty;
        for (int i = 0; i < 30; ++i) thirty += cell;
        type(thirty + cell + "\r");
        askPlayerName(console, state, 1);
        const std::string echo = now().rowText(12).substr(17, thirty.size());
        EXPECT_EQ(echo, thirty);
        EXPECT_EQ(state.playerNames[1].view(), echo);

        state.playerCount = 1;
        state.currentPlayer = 1;
        state.scores[1] = 170;
        state.roundNumber = 1;
        state.offer.numbers = {{12, 305, 377}};
        state.offer.codes = {{'a', 'k', 'j'}};
        state.offer.points = {{5, 25, 10}};
        setBoxLabels(state.offer.codes, state.boxLabels);
        type("1");
        showCategoryBoard(console, state);
        const Screen& turn = w.device.atKeys.back();
        EXPECT_EQ(trimmedRow(turn, 3).substr(0, 16 + thirty.size()), "     PLAYER 1 : " + thirty);
        EXPECT_EQ(trimmedRow(turn, 22), "     " + thirty + ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.");
        EXPECT_EQ(cursorOf(turn), (Cursor{73, 22}));

        state.soundSetting = 'N';
        type(" ");
        showFinalStandings(console, state);
        EXPECT_EQ(trimmedRow(now(), 7), thirty + ", WITH 170 POINTS YOU ARE AN EXCEPTIONAL TRIVIAST!");
    }
}

struct PlayerColourCase {
    int player;
    const char* colours;  // rows 10 and 12 in the player's colour, as hex digits
};

const PlayerColourCase nameColours[] = {
    {1, "FFFF FFF FFFF FF FFFFFF F FFF FFFFF FFFFF FF FFFFFFF"},
    {2, "DDDD DDD DDDD DD DDDDDD D DDD DDDDD DDDDD DD DDDDDDD"},
    {3, "AAAA AAA AAAA AA AAAAAA A AAA AAAAA AAAAA AA AAAAAAA"},
    {4, "EEEE EEE EEEE EE EEEEEE E EEE EEEEE EEEEE EE EEEEEEE"},
};

class NameScreenColours : public GameScreenTest, public ::testing::WithParamInterface<PlayerColourCase> {};

TEST_P(NameScreenColours, AreThePlayersOwn) {
    const int player = GetParam().player;
    type("Zed\r");
    askPlayerName(console, state, player);
    const Screen& shown = atKey(0);
    const std::string number = std::to_string(player);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(std::string(R"(
              MARBLELEAF SOFTWARE`S TRIVIAST








             TYPE THE NAME OF PLAYER )") + number +
                                                R"( AND PRESS ENTER OR RETURN.

             -->
)"));
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    EXPECT_EQ(colourRow(shown, 10), std::string(13, ' ') + GetParam().colours);
    EXPECT_EQ(colourRow(shown, 12), std::string(13, ' ') + std::string(3, GetParam().colours[0]));
    EXPECT_EQ(cursorOf(shown), (Cursor{18, 12}));
    // The echo of the name is in the player's colour too.
    EXPECT_EQ(colourRow(now(), 12), std::string(13, ' ') + std::string(3, GetParam().colours[0]) + " " +
                                        std::string(3, GetParam().colours[0]));
    EXPECT_EQ(state.playerNames[player].view(), "Zed");
}

INSTANTIATE_TEST_SUITE_P(Players, NameScreenColours, ::testing::ValuesIn(nameColours));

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
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(R"(
              MARBLELEAF SOFTWARE`S TRIVIAST








                   DO YOU WANT THE GAME TO MAKE ANY SOUND?

                    PLEASE PRESS Y FOR YES OR N FOR NO.
)"));
    EXPECT_EQ(colourRow(shown, 10), "                   AA AAA AAAA AAA AAAA AA AAAA AAA AAAAAA");
    EXPECT_EQ(cursorOf(shown), (Cursor{57, 12}));
}

TEST_F(SetupScreens, SoundRefusalClearsRow12AndShowsTheKeyUpperCased) {
    type("q");
    w.device.pushKey(plainKey(KeyKind::Enter));
    type("1n");
    askSound(console, state);
    EXPECT_EQ(state.soundSetting, 'N');
    ASSERT_EQ(keysRead(), 4U);
    EXPECT_EQ(dumpScreen(atKey(1)), expectedScreen(R"(
              MARBLELEAF SOFTWARE`S TRIVIAST








                   DO YOU WANT THE GAME TO MAKE ANY SOUND?

                            SELECTION Q IS INVALID.

                            PLEASE PRESS Y OR N.
)"));
    EXPECT_EQ(colourRow(atKey(1), 12), "                            AAAAAAAAA A AA AAAAAAAA");
    EXPECT_EQ(colourRow(atKey(1), 14), "                            AAAAAA AAAAA A AA AA");
    EXPECT_EQ(cursorOf(atKey(1)), (Cursor{50, 14}));
    EXPECT_EQ(trimmedRow(atKey(2), 12), "                            SELECTION   IS INVALID.");
    EXPECT_EQ(trimmedRow(atKey(3), 12), "                            SELECTION 1 IS INVALID.");
    EXPECT_EQ(cursorOf(atKey(3)), (Cursor{50, 14}));
}

}  // namespace
}  // namespace triviast
