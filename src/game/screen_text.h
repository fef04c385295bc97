#pragma once
// Small writing steps every screen of the game shares.

#include <string_view>

#include "console/console.h"
#include "game/game_state.h"

namespace triviast {

inline void writeLine(Console& console, std::string_view text) {
    console.writeText(text);
    console.endLine();
}

inline void writeLineAt(Console& console, int column, int row, std::string_view text) {
    console.moveCursor(column, row);
    writeLine(console, text);
}

// Clear, then the title in light red on row 1.
inline void startScreen(Console& console, const GameState& state) {
    console.clearScreen();
    console.setTextColour(lightRed);
    console.moveCursor(1, 1);
    writeLine(console, state.titleLine.view());
}

// Only a key with a character counts, and only one of the characters listed.
inline bool isOneOf(const Key& key, std::u32string_view accepted) {
    return key.hasCharacter() && accepted.find(key.character) != std::u32string_view::npos;
}

// The two colour rules of every screen. Outside their tables they leave the
// colour as it is.
void setPlayerColour(Console& console, int player);
void setPointsColour(Console& console, int points);

// Row 3 of the turn and question screens in the current player's colour: the
// player's number and name, and the score.
void writePlayerHeader(Console& console, const GameState& state);

// How a screen that waits for one of a few keys refuses the others: its row is
// cleared from clearFrom on, "SELECTION " and the key are written, then the
// refusal, then (where the screen has one) the prompt again on another row, and
// the next key is read at keyColumn, keyRow.
struct ChoiceLayout {
    std::u32string_view accepted;
    bool upperCase;  // letters count in either case
    int row;
    int clearFrom;
    int selectionColumn;
    std::string_view selection;  // with the blanks that lead it
    int refusalColumn;
    std::string_view refusal;
    int againColumn;
    int againRow;
    std::string_view again;  // empty: the refusal takes the prompt's place
    int keyColumn;
    int keyRow;
};

// One row per screen, the fields in the order above. Each refusal lines up in its
// own way; the blank after SELECTION is the key's cell when the key has no
// character. A key two columns wide moves what follows it on its row one column
// to the right.
// clang-format off
inline constexpr ChoiceLayout playerCountChoice {U"1234", false, 12, 25, 29, "SELECTION ",    41, "IS INVALID.",                            25, 14, "PLEASE CHOOSE 1, 2, 3, OR 4.", 54, 14};
inline constexpr ChoiceLayout soundChoice       {U"YN",   true,  12,  1, 29, "SELECTION ",    41, "IS INVALID.",                            29, 14, "PLEASE PRESS Y OR N.",         50, 14};
inline constexpr ChoiceLayout boxChoice         {U"123",  false, 22,  1,  6, "SELECTION ",    17, " IS INVALID.  PLEASE ENTER 1, 2, OR 3.",  0,  0, "",                             56, 22};
inline constexpr ChoiceLayout answerChoice      {U"ABC",  true,  22, 10, 10, "SELECTION ",    22, "IS INVALID.  PLEASE CHOOSE A, B, OR C.",  0,  0, "",                             61, 22};
inline constexpr ChoiceLayout playAgainChoice   {U"YN",   true,  12, 15, 15, "   SELECTION ", 30, "IS INVALID.  PLEASE TYPE `Y` OR `N` :",   0,  0, "",                             68, 12};
inline constexpr ChoiceLayout samePlayersChoice {U"YN",   true,  12, 15, 15, "SELECTION ",    30, "IS INVALID.  PLEASE TYPE `Y` OR `N` :",   0,  0, "",                             65, 12};
// clang-format on

// Reads keys at the cursor, which the screen has put after its prompt, refusing
// every key the layout does not accept; returns the accepted character,
// upper-cased where the layout says so.
char32_t readChoice(Console& console, const ChoiceLayout& layout);

}  // namespace triviast
