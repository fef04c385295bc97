#pragma once
// The game flow: the driver and every screen. Each screen draws on the console,
// blocks until it has a valid key and reads or changes the game state given.

#include <string_view>

#include "console/console.h"
#include "game/game_state.h"

namespace triviast {

// The program's entry: setup, games until the players decline another, then the
// closing notice. Returns the exit status, 0.
int runGame(Console& console);
// The same on a state the caller holds, default-constructed, so that a test can
// watch it between key reads.
int runGame(Console& console, GameState& state);
// The initial values of every field, and a fresh seed from the clock.
void initialiseGameState(Console& console, GameState& state);
// Intro, player count, one name per player, sound.
void runSetup(Console& console, GameState& state);
// Ten rounds, the round summaries and the final standings.
void playGame(Console& console, GameState& state);
// One player's turn, from the deck's turn count to the key after the answer.
void playTurn(Console& console, GameState& state);

// Setup screens.
void showIntro(Console& console, const GameState& state);
void askPlayerCount(Console& console, GameState& state);
void askPlayerName(Console& console, GameState& state, int player);
void askSound(Console& console, GameState& state);

// The turn screen.
void setBoxLabels(const OneBased<CategoryCode, 3>& codes, OneBased<CategoryLabel, 3>& boxLabels);
void showCategoryBoard(Console& console, GameState& state);

// The question screen: ask, judge, score, jingle, wait.
void askQuestion(Console& console, GameState& state);
// Plays the jingle soundSetting names and moves it on to the next of the cycle;
// any other value, 'N' included, plays nothing and stays.
void playJingle(Console& console, SoundSetting& soundSetting);

// Result screens.
struct RankingEntry {
    PlayerName name;
    std::int16_t score = 0;
    int player = 0;  // as entered, for the line's colour
};
void showRoundSummary(Console& console, const GameState& state);
// The title for a final score; empty for a score no row of the table holds.
std::string_view rankTitle(int score);
// Highest score first, by the exchange that decides the order of equal scores.
void sortRanking(OneBased<RankingEntry, maxPlayers>& entries, int count);
void showFinalStandings(Console& console, GameState& state);

// Between games and closing.
void askPlayAgain(Console& console, GameState& state);
void askSamePlayers(Console& console, GameState& state);
// Written in the colour last set; returns at once.
void showClosingNotice(Console& console);

}  // namespace triviast
