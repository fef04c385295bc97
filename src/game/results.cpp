/*
 * Shows the scores after a round and the ranked standings after a game. The standings work on
 * copies of the names and scores, so sorting them never disturbs the order of players in the
 * state. Each copy carries its player number, which keeps a line in its player's colour wherever
 * the sort puts it.
 */
#include <array>
#include <string_view>
#include <utility>

#include "game/game.h"
#include "game/screen_text.h"

namespace triviast {

namespace {

// Final score ranges, both ends included. Scores are multiples of five, and the
// gaps between rows hold none; 115 to 135 have a title each.
struct TitleRow {
    int lowest;
    int highest;
    std::string_view title;
};

// clang-format off
constexpr std::array<TitleRow, 24> titles{{
    {0, 20, "A QUESTIONABLE TRIVIAST"},
    {25, 40, "A FAIR TRIVIAST"},
    {45, 50, "A QUIZZICAL TRIVIAST"},
    {55, 60, "A GOOD TRIVIAST"},
    {65, 70, "A QUALIFIED TRIVIAST"},
    {75, 80, "A QUICK TRIVIAST"},
    {85, 90, "A QUALITY TRIVIAST"},
    {95, 100, "QUITE A TRIVIAST"},
    {105, 110, "A MARVELOUS TRIVIAST"},
    {115, 115, "A WONDERFUL TRIVIAST"},
    {120, 120, "A SUPER TRIVIAST"},
    {125, 125, "AN AMAZING TRIVIAST"},
    {130, 130, "A TERRIFIC TRIVIAST"},
    {135, 135, "A SPLENDID TRIVIAST"},
    {140, 145, "A SUPERB TRIVIAST"},
    {150, 155, "A FABULOUS TRIVIAST"},
    {160, 165, "A FANTASTIC TRIVIAST"},
    {170, 175, "AN EXCEPTIONAL TRIVIAST"},
    {180, 185, "A SUPERIOR TRIVIAST"},
    {190, 195, "A STUPENDOUS TRIVIAST"},
    {200, 205, "A SENSATIONAL TRIVIAST"},
    {210, 215, "A TREMENDOUS TRIVIAST"},
    {220, 225, "AN EXCELLENT TRIVIAST"},
    {230, 250, "A PERFECT TRIVIAST"},
}};
// clang-format on

void writePressAnyKey(Console& console) {
    console.setTextColour(lightGreen);
    writeLineAt(console, 27, 20, "PRESS ANY KEY TO CONTINUE.");
    // The text fills columns 27 to 52, so the cursor waits one blank after it.
    console.moveCursor(54, 20);
    console.readKey();
}

void writeStanding(Console& console, const RankingEntry& entry) {
    setPlayerColour(console, entry.player);
    console.writeText(entry.name.view());
    console.writeText(", WITH ");
    console.writeNumber(entry.score);
    console.writeText(" POINTS YOU ARE ");
    console.writeText(rankTitle(entry.score));
    writeLine(console, "!");
}

}  // namespace

// The rows do not overlap, so the first match is the only one: 140 falls in 140 to 145. The top
// row ends at 250, ten rounds of 25 points.
std::string_view rankTitle(int score) {
    for (const TitleRow& row : titles)
        if (score >= row.lowest && score <= row.highest) return row.title;
    return {};
}

// The first pass leaves the lowest score in front; each later pass works entry i into the
// descending run before it. Equal scores can change places: A, B and C with 20, 20 and 10 become
// C, B, A after pass 1, B, C, A after pass 2 and B, A, C at the end. A stable sort would give A,
// B, C.
void sortRanking(OneBased<RankingEntry, maxPlayers>& entries, int count) {
    // Not a textbook sort: every pair is compared both ways, and the order it leaves
    // among equal scores is the game's.
    for (int i = 1; i <= count; ++i)
        for (int j = 1; j <= count; ++j)
            if (entries[i].score > entries[j].score) std::swap(entries[i], entries[j]);
}

void showRoundSummary(Console& console, const GameState& state) {
    startScreen(console, state);
    console.setTextColour(lightGreen);
    console.moveCursor(10, 7);
    console.writeText("AT THE END OF ROUND ");
    console.writeNumber(static_cast<std::int16_t>(state.roundNumber));
    writeLine(console, ":");
    for (int player = 1; player <= state.playerCount; ++player) {
        console.moveCursor(15, 8 + 2 * player);
        setPlayerColour(console, player);
        console.writeText(state.playerNames[player].view());
        console.writeText(" HAS ");
        console.writeNumber(state.scores[player]);
        writeLine(console, " POINTS.");
    }
    writePressAnyKey(console);
}

void showFinalStandings(Console& console, GameState& state) {
    startScreen(console, state);
    OneBased<RankingEntry, maxPlayers> entries;
    // Fills all four entries, but those past playerCount are neither sorted nor shown.
    for (int player = 1; player <= maxPlayers; ++player)
        entries[player] = RankingEntry{state.playerNames[player], state.scores[player], player};
    const int count = state.playerCount;
    if (count > 1) sortRanking(entries, count);

    // writeStanding sets its own colour, so this one serves the tie heading.
    setPlayerColour(console, entries[1].player);
    console.moveCursor(1, 7);
    if (count <= 1) {
        writeStanding(console, entries[1]);
    } else if (entries[1].score != entries[2].score) {
        // After the sort the first two scores tell whether the lead is shared. Scores of 50, 30
        // and 30 still come here, without a tie heading.
        writeStanding(console, entries[1]);
        for (int rank = 2; rank <= count; ++rank) {
            console.moveCursor(1, 7 + 2 * rank);  // rows 11, 13, 15; row 9 stays blank
            writeStanding(console, entries[rank]);
        }
    } else {
        writeLineAt(console, 35, 7, "IT`S A TIE!");
        for (int rank = 1; rank <= count; ++rank) {
            console.moveCursor(1, 9 + 2 * rank);  // rows 11, 13, 15, 17
            writeStanding(console, entries[rank]);
        }
    }

    if (state.soundSetting != 'N') {
        // Starts the cycle at its first jingle wherever the game left it. playJingle moves the
        // setting on each time, so eight calls play each jingle once and end at 'Y' again.
        state.soundSetting = 'Y';
        for (int jingle = 1; jingle <= 8; ++jingle) playJingle(console, state.soundSetting);
    }
    writePressAnyKey(console);
}

}  // namespace triviast
