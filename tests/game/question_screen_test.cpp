#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game_fixture.h"
#include "golden_screen.h"
#include "sample_question.h"
#include "tone_check.h"

namespace triviast {
namespace {

class QuestionScreen : public GameScreenTest {
protected:
    // The override has to call the base's SetUp itself, or initDeck would not run; the sample
    // question is then put over that state.
    void SetUp() override {
        GameScreenTest::SetUp();
        setSampleQuestion(state);
    }

    [[nodiscard]] std::uint64_t elapsed() const { return w.device.inner.elapsedMilliseconds(); }
};

// The verdict on `given`, the right answer being B.
ScreenValues verdictValues(int score, char given, int points = 20) {
    // The score is the one the header shows with the verdict, points already added: 60 after a
    // right answer from 40, but 40 after a wrong one.
    ScreenValues values = sampleQuestionValues(score, points);
    values.text.insert({{"given", std::string(1, given)},
                        {"right", "B"},
                        {"explain1", "COLUMBUS IS THE CAPITAL OF OHIO."},
                        {"explain2", "CLEVELAND IS A CITY IN OHIO."},
                        {"explain3", "CINCINNATI IS A CITY IN OHIO."}});
    // Replaces the whole set, so exactly one of right and wrong is placed along with the verdict
    // section.
    values.flags = {"verdict", given == 'B' ? "right" : "wrong"};
    return values;
}

TEST_F(QuestionScreen, AsksInThePointsColourUnderThePlayersHeader) {
    type("b ");
    askQuestion(console, state);
    ASSERT_EQ(keysRead(), 2U);
    expectShows(atKey(0), GoldenScreen("question", sampleQuestionValues(40)));
}

// The second key is read with 60 in the header, so the score is both added and redrawn before the
// prompt waits.
TEST_F(QuestionScreen, ARightAnswerAddsThePointsAndRedrawsTheHeader) {
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(state.scores[3], 60);
    expectShows(atKey(1), GoldenScreen("question", verdictValues(60, 'B')));
    EXPECT_TRUE(tones().empty());
}

TEST_F(QuestionScreen, AWrongAnswerShowsInLightGreyAndChangesNothing) {
    type("A ");
    askQuestion(console, state);
    EXPECT_EQ(state.scores[3], 40);
    expectShows(atKey(1), GoldenScreen("question", verdictValues(40, 'A')));
}

struct AnswerCase {
    const char* key;
    const char* verdict;
    int score;
};

// Return closes the verdict here where other tests use a blank. The verdict is still on the screen
// after askQuestion returns, which is why now() can be read instead of a kept screen.
TEST_F(QuestionScreen, LowerCaseLettersAnswerAsUpperCase) {
    const AnswerCase answers[] = {
        {"a", "NO, A IS INCORRECT.  B IS CORRECT.", 40}, {"b", "YES, ANSWER B IS CORRECT.", 60},
        {"c", "NO, C IS INCORRECT.  B IS CORRECT.", 40}, {"A", "NO, A IS INCORRECT.  B IS CORRECT.", 40},
        {"B", "YES, ANSWER B IS CORRECT.", 60},          {"C", "NO, C IS INCORRECT.  B IS CORRECT.", 40},
    };
    for (const AnswerCase& answer : answers) {
        // Right answers in the list leave 60 behind, so each case needs its own start from 40.
        state.scores[3] = 40;
        type(std::string(answer.key) + "\r");
        askQuestion(console, state);
        EXPECT_EQ(trimmedRow(now(), 15), std::string(9, ' ') + answer.verdict) << answer.key;
        EXPECT_EQ(state.scores[3], answer.score) << answer.key;
    }
}

// The choices stay the same while the answer letter moves, so the points show that the letter
// alone decides, not the text beside it.
TEST_F(QuestionScreen, TheAnswerUnderEachLetterIsJudgedByTheAnswerLetter) {
    for (char letter : {'A', 'B', 'C'}) {
        state.question.answerLetter = letter;
        state.scores[3] = 0;
        type(std::string(1, letter) + " ");
        askQuestion(console, state);
        EXPECT_EQ(state.scores[3], 20) << letter;
    }
}

// The refusal is wiped before the verdict; only the closing prompt stays on row 22.
TEST_F(QuestionScreen, TheVerdictAfterARefusalShowsNoneOfIt) {
    // The refused 'd' costs a read of its own, which makes three: the refusal, the answer 'c' and
    // the closing key.
    type("dc ");
    askQuestion(console, state);
    ASSERT_EQ(keysRead(), 3U);
    expectShows(atKey(2), GoldenScreen("question", verdictValues(40, 'C')));
}

// An empty line and a line of one blank have to look the same: explain2 tries the first form on
// row 18, explain3 the second on row 19, and line2 the second on row 8.
TEST_F(QuestionScreen, BlankExplanationLinesLeaveTheirRowsBlank) {
    state.question.explain2 = "";
    state.question.explain3 = " ";
    state.question.line2 = " ";
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(trimmedRow(now(), 8), "");
    EXPECT_EQ(trimmedRow(now(), 17), "         COLUMBUS IS THE CAPITAL OF OHIO.");
    EXPECT_EQ(trimmedRow(now(), 18), "");
    EXPECT_EQ(trimmedRow(now(), 19), "");
}

TEST_F(QuestionScreen, EachPointValueHasItsColour) {
    for (const std::int16_t points : {5, 10, 15, 20, 25}) {
        SCOPED_TRACE(points);
        state.chosenPoints = points;
        state.scores[3] = 0;
        type("b ");
        askQuestion(console, state);
        // Reads pile up over the loop, two for each value, so the pair is counted from the end:
        // after the third value six keys are read, and its screens are 4 and 5.
        expectShows(atKey(keysRead() - 2), GoldenScreen("question", sampleQuestionValues(0, points)));
        expectShows(atKey(keysRead() - 1), GoldenScreen("question", verdictValues(points, 'B', points)));
        EXPECT_EQ(state.scores[3], points);
    }
}

TEST_F(QuestionScreen, ARightAnswerPlaysTheJingleAfterTheHeaderAndBeforeThePrompt) {
    state.soundSetting = 'Y';
    state.chosenPoints = 25;
    type("b ");
    askQuestion(console, state);
    EXPECT_EQ(state.soundSetting, '2');
    EXPECT_EQ(heardNotes(tones(), elapsed()), jingleRun('Y', 1));
    // A wait for each note and gap of the eight notes but the first note (the game
    // runs up to tonesAheadMilliseconds ahead of the sound, and the first note is no
    // longer), then the wait until they have been heard, before the prompt is drawn.
    ASSERT_EQ(w.device.atWaits.size(), 16U);
    // While it plays, the verdict shows without the prompt.
    ScreenValues verdict = verdictValues(65, 'B', 25);
    const GoldenScreen whole("question", verdict);
    for (const Screen& playing : w.device.atWaits) {
        EXPECT_EQ(trimmedRow(playing, 3), whole.row(3));
        EXPECT_EQ(trimmedRow(playing, 15), whole.row(15));
        EXPECT_EQ(trimmedRow(playing, 22), "");
    }
    expectShows(atKey(1), whole);
}

// A key typed while the jingle plays would dismiss a verdict whose prompt the
// player has not seen: it is dropped, and the prompt waits for a key of its own.
TEST_F(QuestionScreen, KeysTypedDuringTheJingleAreDropped) {
    state.soundSetting = 'Y';
    type("b ");
    w.device.typeDuringNextWait("c");
    askQuestion(console, state);
    EXPECT_EQ(keysLeft(), 0U) << "the prompt was answered by a key typed during the jingle";
    // The device hands over all three keys; the console drops the one typed during the jingle.
    ASSERT_EQ(keysRead(), 3U);
    expectShows(atKey(2), GoldenScreen("question", verdictValues(60, 'B')));
}

TEST_F(QuestionScreen, NothingSoundsOnAWrongAnswerOrWithSoundOff) {
    // A setting in mid-cycle shows that the wrong answer, not the setting, keeps it silent, and
    // that the place in the cycle is kept.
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
    // Ten turns with the fifth one wrong make nine right answers: eight play Y to 8, the ninth
    // plays Y again and leaves '2' as the next. The score grows by nine times 20, from 40 to 220.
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

// playJingle takes the setting by reference and moves it on to the next jingle, so the case checks
// both the notes and the changed setting. The last event must be a stop, or a tone would be left
// sounding.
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

// The setting names each case; googletest needs such names to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cycle, Jingles, ::testing::ValuesIn(expectedJingles()),
                         [](const auto& param) { return std::string(1, param.param.setting); });

// '1' and '9' lie just outside the digits 2 to 8, and 'y' shows that case matters. The clock at 0
// proves that a silent setting does not wait either.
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
