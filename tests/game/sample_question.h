#pragma once
// The question the game tests ask: Cy, the third of three players, with 40
// points, picks a 20-point box and is asked for Ohio's capital (B, COLUMBUS).

#include "game/game.h"
#include "golden_screen.h"

namespace triviast {

void setSampleQuestion(GameState& state);
// The turn screen they show: Bea, the second of two players, with 35 points in
// round 3, offered capitals for 5, statehood dates for 25 and sizes for 10.
void setSampleBoard(GameState& state);
// The question as shown, worth `points`, with Cy's score.
ScreenValues sampleQuestionValues(int score, int points = 20);

}  // namespace triviast
