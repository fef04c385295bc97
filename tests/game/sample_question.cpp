#include "sample_question.h"

namespace triviast {

void setSampleQuestion(GameState& state) {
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

ScreenValues sampleQuestionValues(int score, int points) {
    ScreenValues values = playerValues(3, "Cy", score);
    values.text.insert({{"line1", "WHICH CITY IS THE CAPITAL OF"},
                        {"line2", "OHIO?"},
                        {"choice1", "CLEVELAND"},
                        {"choice2", "COLUMBUS"},
                        {"choice3", "CINCINNATI"}});
    // The state's chosenPoints is 20, as is the default here; a test that changes one must pass
    // the other to match.
    values.colours['q'] = goldenPointsColour(points);
    return values;
}

void setSampleBoard(GameState& state) {
    state.playerCount = 2;
    state.playerNames[1] = PlayerName("Ann");
    state.playerNames[2] = PlayerName("Bea");
    state.scores[2] = 35;
    state.roundNumber = 3;
    state.currentPlayer = 2;
    state.offer.numbers = {{12, 305, 377}};
    state.offer.codes = {{'a', 'k', 'j'}};
    state.offer.points = {{5, 25, 10}};
    setBoxLabels(state.offer.codes, state.boxLabels);
}

}  // namespace triviast
