#include <array>
#include <string_view>

#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

namespace {

// Asks a Y or N question on row 12 and returns the upper-cased answer.
char readYesOrNo(Console& console, const ChoiceLayout& layout) {
    writeLineAt(console, 28, 12, "PLEASE TYPE `Y` OR `N` :");
    console.moveCursor(53, 12);
    return static_cast<char>(readChoice(console, layout));
}

// Rows 1 to 21 of the closing notice: five lines about the game, the line that
// would take an order, the block that would give an address, then the P.S. There
// is nothing to buy and nowhere to write, and the notice says so.
constexpr std::array<std::string_view, 21> closingNotice{{
    "    Thank you for playing Triviast, a quiz about the fifty United States.",
    "    It holds 400 questions in eight categories: state capitals, bordering",
    "    states, nicknames, flowers, birds, trees, statehood dates and sizes.",
    "    Each question is built from its facts as it is asked, with the wrong",
    "    answers drawn afresh each time.  One to four players or teams may play.",
    "    ",
    "    ",
    "    This game is free: there is nothing to pay and nothing to order.",
    "    ",
    "    ",
    "               There is no address to send anything to.  The whole",
    "               game is already here, and it keeps nothing about you.",
    "               You are welcome to copy it and share it with anyone",
    "               who enjoys a quiz about the fifty states.",
    "    ",
    "    ",
    "    P.S.  Please give copies of this game to your friends and",
    "          colleagues.  We really appreciate it!  Thank you very",
    "          much for playing.",
    "    ",
    "    ",
}};

}  // namespace

void askPlayAgain(Console& console, GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    writeLineAt(console, 24, 10, "DO YOU WISH TO PLAY ANOTHER GAME?");
    state.replayAnswer = readYesOrNo(console, playAgainChoice);
}

void askSamePlayers(Console& console, GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    writeLineAt(console, 15, 10, "DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?");
    if (readYesOrNo(console, samePlayersChoice) == 'N') {
        askPlayerCount(console, state);
        for (int player = 1; player <= state.playerCount; ++player) askPlayerName(console, state, player);
    }
    for (int player = 1; player <= state.playerCount; ++player) state.scores[player] = 0;
}

void showClosingNotice(Console& console) {
    console.clearScreen();
    console.moveCursor(1, 1);
    // A paragraph is one item: its lines end at a blank one.
    bool inParagraph = false;
    for (std::string_view line : closingNotice) {
        const bool blank = line.find_first_not_of(' ') == std::string_view::npos;
        if (blank) console.endItem();
        if (!blank && !inParagraph) console.beginItem();
        inParagraph = !blank;
        writeLine(console, line);
    }
    console.endItem();
}

}  // namespace triviast
