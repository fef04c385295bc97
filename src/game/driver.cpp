/*
 * Runs the whole program on one GameState: setup, then games until the replay answer is not 'Y',
 * then the closing notice. A turn is a chain in which each step leaves in the state what the next
 * one reads: drawn codes become labels, the board stores the choice, and the question is built
 * from it. The deck carries over between games, so questions asked in one stay out of the next
 * until a refill.
 */
#include <string>

#include "categories/category_table.h"
#include "game/game.h"

namespace triviast {

void initialiseGameState(Console& console, GameState& state) {
    console.reseedFromClock();
    state.playerCount = 0;
    for (int player = 1; player <= maxPlayers; ++player) {
        state.playerNames[player] = PlayerName(std::string(nameWidth, ' '));
        state.scores[player] = 0;
    }
    state.replayAnswer = 'x';
    state.deck.turnCounter = firstTurnCount;
}

void runSetup(Console& console, GameState& state) {
    showIntro(console, state);
    askPlayerCount(console, state);
    for (int player = 1; player <= state.playerCount; ++player) askPlayerName(console, state, player);
    askSound(console, state);
}

void playTurn(Console& console, GameState& state) {
    // Checked before the draw, so at least three numbers are unasked when it starts.
    ++state.deck.turnCounter;
    // The refill clears the marks before this turn draws, so this turn's question is the first one
    // marked afterwards.
    if (state.deck.turnCounter == state.deck.questionCount) recycleDeck(state.deck);
    drawOffer(console.random(), state.deck, state.offer);
    shufflePointValues(console.random(), state.offer);
    setBoxLabels(state.offer.codes, state.boxLabels);
    showCategoryBoard(console, state);
    markUsed(state.deck, state.chosenQuestion);
    buildQuestion(console.random(), state.chosenQuestion, state.chosenCategory, state.question);
    shuffleChoices(console.random(), state.question);
    askQuestion(console, state);
}

void playGame(Console& console, GameState& state) {
    for (int round = 1; round <= roundsPerGame; ++round) {
        state.roundNumber = static_cast<std::uint8_t>(round);
        // Drawn once a round, so all players of a round play for the same three values; only their
        // places in the boxes change.
        drawPointValues(console.random(), state.offer);
        for (int player = 1; player <= state.playerCount; ++player) {
            state.currentPlayer = static_cast<std::uint8_t>(player);
            playTurn(console, state);
        }
        if (state.playerCount > 1 && round != roundsPerGame) showRoundSummary(console, state);
    }
    // The last round skips its summary because the standings follow at once.
    showFinalStandings(console, state);
}

int runGame(Console& console) {
    GameState state;
    return runGame(console, state);
}

int runGame(Console& console, GameState& state) {
    console.setBackgroundColour(black);
    initialiseGameState(console, state);
    initDeck(state.deck, state.titleLine);
    runSetup(console, state);
    for (;;) {
        playGame(console, state);
        askPlayAgain(console, state);
        if (state.replayAnswer != 'Y') break;
        askSamePlayers(console, state);
        askSound(console, state);
    }
    showClosingNotice(console);
    return 0;
}

}  // namespace triviast
