#pragma once
// The one game-wide record of the run. The driver creates it at start and hands it
// by reference to every screen; nothing else creates one.

#include <cstdint>

#include "console/fixed_text.h"
#include "console/one_based.h"
#include "deck/deck.h"
#include "questions/question.h"

namespace triviast {

inline constexpr int maxPlayers = 4;
inline constexpr int nameWidth = 30;
inline constexpr int roundsPerGame = 10;

using PlayerName = FixedText<nameWidth>;

// The three lines inside one box of the turn screen, each exactly 16 characters.
struct CategoryLabel {
    FixedText<16> line1;
    FixedText<16> line2;
    FixedText<16> line3;
};

// 'N' is silence; any other value names the jingle the next right answer plays.
using SoundSetting = char;

struct GameState {
    std::int8_t playerCount = 0;
    // Only entries 1..playerCount are shown or scored; the others keep what they
    // held, a previous game with more players included.
    OneBased<PlayerName, maxPlayers> playerNames{};
    OneBased<std::int16_t, maxPlayers> scores{};
    std::uint8_t roundNumber = 0;
    std::uint8_t currentPlayer = 0;
    TitleLine titleLine;
    SoundSetting soundSetting = 'N';
    char replayAnswer = 'x';
    QuestionDeck deck;
    Offer offer;
    OneBased<CategoryLabel, 3> boxLabels{};
    QuestionNumber chosenQuestion = 0;
    std::int16_t chosenPoints = 0;
    CategoryCode chosenCategory = ' ';
    Question question;
};

}  // namespace triviast
