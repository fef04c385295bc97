#pragma once
// The question the game tests ask: Cy, the third of three players, with 40
// points, picks a 20-point box and is asked for Ohio's capital (B, COLUMBUS).

#include "game/game.h"
#include "golden_screen.h"

namespace triviast {

void setSampleQuestion(GameState& state);
// The question as shown, worth `points`, with Cy's score.
ScreenValues sampleQuestionValues(int score, int points = 20);

}  // namespace triviast
