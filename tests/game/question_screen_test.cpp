#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game_fixture.h"
#include "tone_check.h"

namespace triviast {
namespace {

class QuestionScreen : public GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        state.playerCount = 3;
        state.currentPlayer = 3;
        state.playerNames[3] = PlayerName("Cy");
        state.scores[3] = 40;
        state.chosenPoints = 20;
        state.soundSetting = 'N';
        Question& q = state.question;
        q.line1 = "WHICH CITY IS THE CAPITAL OF";
        q.line2 = "OHIO?";
        q.choice1 = "CLEVELAND";
        q.choice2 = "COLUMBUS";
        q.choice3 = "CINCINNATI";
        q.explain1 = "COLUMBUS IS THE CAPITAL OF OHIO.";
        q.explain2 = "CLEVELAND IS A CITY IN OHIO.";
        q.explain3 = "CINCINNATI IS A CITY IN OHIO.";
        q.answerLetter = 'B';
    }

    [[nodiscard]] std::uint64_t elapsed() const { return w.device.inner.elapsedMilliseconds(); }
};

const std::string questionRows =
    std::string(titleRow) + "\n\n" + placed({{6, "PLAYER 3 : Cy"}, {56, "SCORE : 40"}}) + R"(



         Q: WHICH CITY IS THE CAPITAL OF
            OHIO?

            A.  CLEVELAND
            B.  COLUMBUS
            C.  CINCINNATI
)";

TEST_F(QuestionScreen, AsksInThePointsColourUnderThePlayersHeader) {
    type("b ");
    askQuestion(console, state);
    ASSERT_EQ(keysRead(), 2U);
    const Screen& shown = atKey(0);
    EXPECT_EQ(dumpScreen(shown), expectedScreen(questionRows + "\n\n\n\n\n\n\n\n\n" +
                                                placed({{10, "PLEASE SELECT ANSWER A, B, OR C."}})));
    EXPECT_EQ(colourRow(shown, 1), titleColours);
    EXPECT_EQ(colourRow(shown, 3), placed({{6, "AAAAAA A A AA"}, {56, "AAAAA A AA"}}));
    for (int row : {7, 8, 10, 11, 12, 22})
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), '4')) << "row " << row;
    EXPECT_EQ(cursorOf(shown), (Cursor{43, 22}));
}

TEST_F(QuestionScreen, ARightAnswerAddsThePointsAndRedrawsTheHeader) {
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(state.scores[3], 60);
    const Screen& shown = atKey(1);
    const std::string expected =
        std::string(titleRow) + "\n\n" + placed({{6, "PLAYER 3 : Cy"}, {56, "SCORE : 60"}}) + R"(



         Q: WHICH CITY IS THE CAPITAL OF
            OHIO?

            A.  CLEVELAND
            B.  COLUMBUS
            C.  CINCINNATI


         YES, ANSWER B IS CORRECT.

         COLUMBUS IS THE CAPITAL OF OHIO.
         CLEVELAND IS A CITY IN OHIO.
         CINCINNATI IS A CITY IN OHIO.


                         PRESS ANY KEY TO CONTINUE.)";
    EXPECT_EQ(dumpScreen(shown), expectedScreen(expected));
    EXPECT_EQ(colourRow(shown, 3), placed({{6, "AAAAAA A A AA"}, {56, "AAAAA A AA"}}));
    for (int row : {15, 17, 18, 19})
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), '4')) << "row " << row;
    EXPECT_EQ(colourRow(shown, 22), painted(trimmedRow(shown, 22), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{53, 22}));
    EXPECT_TRUE(tones().empty());
}

TEST_F(QuestionScreen, AWrongAnswerShowsInLightGreyAndChangesNothing) {
    type("A ");
    askQuestion(console, state);
    EXPECT_EQ(state.scores[3], 40);
    const Screen& shown = atKey(1);
    EXPECT_EQ(trimmedRow(shown, 3), placed({{6, "PLAYER 3 : Cy"}, {56, "SCORE : 40"}}));
    EXPECT_EQ(trimmedRow(shown, 15), placed({{10, "NO, A IS INCORRECT.  B IS CORRECT."}}));
    EXPECT_EQ(trimmedRow(shown, 17), placed({{10, "COLUMBUS IS THE CAPITAL OF OHIO."}}));
    EXPECT_EQ(trimmedRow(shown, 18), placed({{10, "CLEVELAND IS A CITY IN OHIO."}}));
    EXPECT_EQ(trimmedRow(shown, 19), placed({{10, "CINCINNATI IS A CITY IN OHIO."}}));
    EXPECT_EQ(trimmedRow(shown, 22), placed({{26, "PRESS ANY KEY TO CONTINUE."}}));
    for (int row : {15, 17, 18, 19})
        EXPECT_EQ(colourRow(shown, row), painted(trimmedRow(shown, row), '7')) << "row " << row;
    EXPECT_EQ(colourRow(shown, 22), painted(trimmedRow(shown, 22), 'A'));
    EXPECT_EQ(cursorOf(shown), (Cursor{53, 22}));
}

struct AnswerCase {
    const char* key;
    const char* verdict;
    int score;
};

TEST_F(QuestionScreen, LowerCaseLettersAnswerAsUpperCase) {
    const AnswerCase answers[] = {
        {"a", "NO, A IS INCORRECT.  B IS CORRECT.", 40}, {"b", "YES, ANSWER B IS CORRECT.", 60},
        {"c", "NO, C IS INCORRECT.  B IS CORRECT.", 40}, {"A", "NO, A IS INCORRECT.  B IS CORRECT.", 40},
        {"B", "YES, ANSWER B IS CORRECT.", 60},          {"C", "NO, C IS INCORRECT.  B IS CORRECT.", 40},
    };
    for (const AnswerCase& answer : answers) {
        state.scores[3] = 40;
        type(std::string(answer.key) + "\r");
        askQuestion(console, state);
        EXPECT_EQ(trimmedRow(now(), 15), std::string(9, ' ') + answer.verdict) << answer.key;
        EXPECT_EQ(state.scores[3], answer.score) << answer.key;
    }
}

TEST_F(QuestionScreen, TheAnswerUnderEachLetterIsJudgedByTheAnswerLetter) {
    for (char letter : {'A', 'B', 'C'}) {
        state.question.answerLetter = letter;
        state.scores[3] = 0;
        type(std::string(1, letter) + " ");
        askQuestion(console, state);
        EXPECT_EQ(state.scores[3], 20) << letter;
    }
}

struct AnswerRefusal {
    const char* name;
    Key key;
    const char* shownKey;
};

const AnswerRefusal answerRefusals[] = {
    {"lowerD", characterKey(U'd'), "D"},
    {"upperX", characterKey(U'X'), "X"},
    {"digit", characterKey(U'1'), "1"},
    {"space", characterKey(U' '), " "},
    {"enter", plainKey(KeyKind::Enter), " "},
    {"escape", plainKey(KeyKind::Escape), " "},
    {"backspace", plainKey(KeyKind::Backspace), " "},
};

class QuestionRefusal : public QuestionScreen, public ::testing::WithParamInterface<AnswerRefusal> {};

TEST_P(QuestionRefusal, NamesTheKeyUpperCasedAndWaitsAt61) {
    w.device.pushKey(GetParam().key);
    type("c ");
    askQuestion(console, state);
    ASSERT_EQ(keysRead(), 3U);
    const Screen& refused = atKey(1);
    EXPECT_EQ(trimmedRow(refused, 22), std::string("         SELECTION ") + GetParam().shownKey +
                                           " IS INVALID.  PLEASE CHOOSE A, B, OR C.");
    EXPECT_EQ(colourRow(refused, 22), painted(trimmedRow(refused, 22), '4'));
    EXPECT_EQ(cursorOf(refused), (Cursor{61, 22}));
    // The refusal is wiped before the verdict; only the closing prompt stays on row 22.
    EXPECT_EQ(trimmedRow(atKey(2), 22), placed({{26, "PRESS ANY KEY TO CONTINUE."}}));
    EXPECT_EQ(trimmedRow(atKey(2), 15), placed({{10, "NO, C IS INCORRECT.  B IS CORRECT."}}));
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionRefusal, ::testing::ValuesIn(answerRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(QuestionScreen, BlankExplanationLinesLeaveTheirRowsBlank) {
    state.question.explain2 = "";
    state.question.explain3 = " ";
    state.question.line2 = " ";
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(trimmedRow(now(), 8), "");
    EXPECT_EQ(trimmedRow(now(), 17), placed({{10, "COLUMBUS IS THE CAPITAL OF OHIO."}}));
    EXPECT_EQ(trimmedRow(now(), 18), "");
    EXPECT_EQ(trimmedRow(now(), 19), "");
}

TEST_F(QuestionScreen, EachPointValueHasItsColour) {
    const struct {
        std::int16_t points;
        char colour;
    } values[] = {{5, '7'}, {10, '2'}, {15, '3'}, {20, '4'}, {25, '5'}};
    for (const auto& value : values) {
        state.chosenPoints = value.points;
        state.scores[3] = 0;
        type("b ");
        askQuestion(console, state);
        for (int row : {7, 10, 15, 17})
            EXPECT_EQ(colourRow(now(), row), painted(trimmedRow(now(), row), value.colour)) << value.points;
        EXPECT_EQ(state.scores[3], value.points);
    }
}

TEST_F(QuestionScreen, ARightAnswerPlaysTheJingleAfterTheHeaderAndBeforeThePrompt) {
    state.soundSetting = 'Y';
    state.chosenPoints = 25;
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(state.soundSetting, '2');
    EXPECT_EQ(heardNotes(tones(), elapsed()), jingleRun('Y', 1));
    // A note and a gap for each of the eight notes, then the wait until they have
    // been heard, before the prompt is drawn.
    ASSERT_EQ(w.device.atWaits.size(), 17U);
    for (const Screen& playing : w.device.atWaits) {
        EXPECT_EQ(trimmedRow(playing, 3), placed({{6, "PLAYER 3 : Cy"}, {56, "SCORE : 65"}}));
        EXPECT_EQ(trimmedRow(playing, 15), placed({{10, "YES, ANSWER B IS CORRECT."}}));
        EXPECT_EQ(trimmedRow(playing, 22), "");
    }
    EXPECT_EQ(trimmedRow(atKey(1), 22), placed({{26, "PRESS ANY KEY TO CONTINUE."}}));
}

TEST_F(QuestionScreen, NothingSoundsOnAWrongAnswerOrWithSoundOff) {
    state.soundSetting = '4';
    type("a ");
    askQuestion(console, state);
    EXPECT_EQ(state.soundSetting, '4');
    state.soundSetting = 'N';
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(state.soundSetting, 'N');
    EXPECT_TRUE(tones().empty());
    EXPECT_TRUE(w.device.atWaits.empty());
}

// Right answers move through the eight jingles and back to the first.
TEST_F(QuestionScreen, RightAnswersPlayTheCycleInTurn) {
    state.soundSetting = 'Y';
    for (int turn = 1; turn <= 10; ++turn) {
        type(turn == 5 ? "a " : "b ");  // one wrong answer in between advances nothing
        askQuestion(console, state);
    }
    EXPECT_EQ(namedJingles(heardNotes(tones(), elapsed())), "Y2345678Y");
    EXPECT_EQ(state.soundSetting, '2');
    EXPECT_EQ(state.scores[3], 40 + 9 * 20);
}

class Jingles : public GameScreenTest, public ::testing::WithParamInterface<JingleNotes> {};

TEST_P(Jingles, PlayNoteByNoteAndNameTheNext) {
    SoundSetting setting = GetParam().setting;
    playJingle(console, setting);
    // The game runs a little ahead of the sound; the next key waits for the rest.
    type(" ");
    console.readKey();
    EXPECT_EQ(heardNotes(tones(), w.device.inner.elapsedMilliseconds()), GetParam().notes);
    EXPECT_EQ(setting, GetParam().next);
    EXPECT_EQ(tones().front().atMilliseconds, 0U);
    EXPECT_EQ(tones().back().kind, ToneEvent::Kind::Stop);
    EXPECT_EQ(keysRead(), 1U);
}

INSTANTIATE_TEST_SUITE_P(Cycle, Jingles, ::testing::ValuesIn(expectedJingles()),
                         [](const auto& param) { return std::string(1, param.param.setting); });

TEST_F(GameScreenTest, SettingsOutsideTheCycleAreSilentAndStay) {
    for (char value : {'N', 'x', '1', '9', 'y', ' '}) {
        SoundSetting setting = value;
        playJingle(console, setting);
        EXPECT_EQ(setting, value);
    }
    EXPECT_TRUE(tones().empty());
    EXPECT_EQ(w.device.inner.elapsedMilliseconds(), 0U);
}

}  // namespace
}  // namespace triviast
