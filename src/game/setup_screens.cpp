/*
 * Shows the opening text and asks for the number of players, a player's name and the sound
 * setting, storing the answers in the GameState. Each screen clears first, writes its prompt, then
 * puts the cursor where the typing goes before it reads.
 */
#include <string>

#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

void showIntro(Console& console, const GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    console.moveCursor(1, 10);
    console.beginItem();
    writeLine(console, "           Fasten your seat belts, it`s time for Marbleleaf Software`s");
    writeLine(console, "           Triviast.  This multiple choice game");
    writeLine(console, "           400 questions in 8 categories, including State Capitals,");
    writeLine(console, "           State Nicknames, State Sizes, and Bordering States.");
    console.endItem();
    writeLineAt(console, 27, 20, "Press any key to continue.");
    console.moveCursor(54, 20);
    console.readKey();
}

void askPlayerCount(Console& console, GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    writeLineAt(console, 18, 10, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?");
    writeLineAt(console, 25, 12, "PLEASE CHOOSE 1, 2, 3, OR 4.");
    console.moveCursor(54, 12);
    // readChoice returns only the characters 1 to 4, so the subtraction yields 1 to 4 and fits the
    // narrow type: U'3' - U'0' is 3.
    state.playerCount = static_cast<std::int8_t>(readChoice(console, playerCountChoice) - U'0');
}

void askPlayerName(Console& console, GameState& state, int player) {
    startScreen(console, state);
    // Must follow startScreen, which leaves the title's light red set; a number outside the colour
    // table would keep that red for the prompt.
    setPlayerColour(console, player);
    console.moveCursor(14, 10);
    console.writeText("TYPE THE NAME OF PLAYER ");
    console.writeNumber(static_cast<std::int16_t>(player));
    writeLine(console, " AND PRESS ENTER OR RETURN.");
    writeLineAt(console, 14, 12, "-->");
    console.moveCursor(18, 12);
    state.playerNames[player] = PlayerName(console.readLine(nameWidth));
}

void askSound(Console& console, GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    writeLineAt(console, 20, 10, "DO YOU WANT THE GAME TO MAKE ANY SOUND?");
    writeLineAt(console, 21, 12, "PLEASE PRESS Y FOR YES OR N FOR NO.");
    console.moveCursor(57, 12);
    // The setting's value is the character code itself, Y or N, already in upper case because
    // soundChoice folds the key.
    state.soundSetting = static_cast<SoundSetting>(readChoice(console, soundChoice));
}

}  // namespace triviast
