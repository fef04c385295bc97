/*
 * Plays whole games by reading the screen: next recognises it by fixed texts on fixed rows and
 * returns one key. The turn screen supplies the player, round and points at stake, the verdict
 * adds those points to the reckoned scores, and the summary and final standings are compared with
 * them. Mismatches are collected in problems so that the run goes on, but an unknown screen
 * throws. The scores are cleared when another game is accepted, after the final screen has saved
 * them.
 */
#include "scripted_player.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "golden_screen.h"

namespace triviast {

std::string scriptedName(int game, int player) {
    static const char* const names[] = {"Ann", "Bob", "Cy", "Di"};
    // Later games add their number: player 1 is Ann in game 1 and Ann2 in game 2.
    return std::string(names[player - 1]) + (game == 1 ? "" : std::to_string(game));
}

Key ScriptedPlayer::answerKey() {
    const Answering answering = plan().answering;
    // Without a state the right letter is unknown, so every plan falls back to A, B, C in turn.
    // The turn carries on from game to game.
    if (answering == Answering::Rotate || state_ == nullptr) return characterKey(U"ABC"[answers_++ % 3]);
    const char right = state_->question.answerLetter;
    if (answering == Answering::Right) return characterKey(static_cast<char32_t>(right));
    // A is wrong unless it is the right letter; then B is given.
    return characterKey(right == 'A' ? U'B' : U'A');
}

void ScriptedPlayer::checkFinalStandings(const Screen& shown) {
    // Every player of the game has a line with their reckoned score and its title.
    const int players = plan().players;
    for (int player = 1; player <= players; ++player) {
        const std::string line = scriptedName(namesOfGame_, player) + ", WITH " +
                                 std::to_string(scores[static_cast<std::size_t>(player)]) +
                                 " POINTS YOU ARE " + goldenTitle(scores[static_cast<std::size_t>(player)]) +
                                 "!";
        bool found = false;
        // The player's rank is not reckoned here, so the line may be on any of these rows, but it
        // must match the whole row.
        for (int row = 7; row <= 17; ++row) found = found || trimmedRow(shown, row) == line;
        if (!found) problems.push_back("game " + std::to_string(game_) + ": no standing line " + line);
    }
    // The search above cannot notice a line too many, such as one for a player of an earlier game,
    // so the lines are counted as well.
    int lines = 0;
    for (int row = 7; row <= 17; ++row)
        lines += trimmedRow(shown, row).find(" POINTS YOU ARE ") != std::string::npos ? 1 : 0;
    if (lines != players)
        problems.push_back("game " + std::to_string(game_) + ": " + std::to_string(lines) +
                           " standing lines");
    finalScores.push_back(scores);
}

Key ScriptedPlayer::next(const Screen& shown) {
    // The rest of a typed name goes out before the screen is looked at again, since the name
    // prompt is still up and would start the name afresh.
    if (!pending_.empty()) {
        const Key key = pending_.front();
        pending_.pop_front();
        return key;
    }
    const std::string row10 = trimmedRow(shown, 10);
    const std::string row22 = trimmedRow(shown, 22);
    if (rowContains(shown, 20, "Press any key to continue.")) {
        flow.push_back("intro");
        return characterKey(U'x');
    }
    if (row10.find("HOW MANY PLAYERS") != std::string::npos) {
        flow.push_back("count");
        return characterKey(static_cast<char32_t>('0' + plan().players));
    }
    if (row10.find("TYPE THE NAME OF PLAYER ") != std::string::npos) {
        const int player = static_cast<int>(shown.at(38, 10).character - U'0');
        flow.push_back("name" + std::to_string(player));
        // Set only when names are typed: if game 2 keeps the same players, they are still Ann and
        // Bob, not Ann2 and Bob2.
        namesOfGame_ = game_;
        for (char c : scriptedName(game_, player)) pending_.push_back(characterKey(static_cast<char32_t>(c)));
        pending_.push_back(plainKey(KeyKind::Enter));
        // The first letter answers this call and the rest wait: for Ann, A goes now, then n, n and
        // Enter.
        const Key key = pending_.front();
        pending_.pop_front();
        return key;
    }
    if (row10.find("MAKE ANY SOUND?") != std::string::npos) {
        flow.push_back("sound");
        return characterKey(static_cast<char32_t>(plan().sound));
    }
    if (row22.find("PLEASE CHOOSE CATEGORY 1, 2, OR 3.") != std::string::npos) {
        flow.push_back("board");
        currentPlayer_ = static_cast<int>(shown.at(13, 3).character - U'0');
        round_ = std::stoi(textAt(shown, 62, 4, 2));
        // Boxes are picked 1, 2, 3, 1 and so on, across rounds and games.
        const int box = boardPicks_++ % 3 + 1;
        static constexpr std::array<int, 3> pointsColumns{15, 40, 65};
        pickedPoints_ = std::stoi(textAt(shown, pointsColumns[static_cast<std::size_t>(box - 1)], 16, 2));
        const std::string header = "     PLAYER " + std::to_string(currentPlayer_) + " : " +
                                   scriptedName(namesOfGame_, currentPlayer_);
        // The length is compared too, because a prefix test alone would accept Ann2 where Ann is
        // expected. Only the first 55 columns count, as the score follows on the same row.
        if (trimmedRow(shown, 3).substr(0, 55).find_last_not_of(' ') + 1 != header.size() ||
            trimmedRow(shown, 3).compare(0, header.size(), header) != 0)
            problems.push_back("turn screen header: " + trimmedRow(shown, 3));
        if (textAt(shown, 56, 3, 8) != "SCORE : " ||
            std::stoi(textAt(shown, 64, 3, 3)) != scores[static_cast<std::size_t>(currentPlayer_)])
            problems.push_back("turn screen score: " + trimmedRow(shown, 3));
        if (state_ != nullptr) {
            int used = 0;
            for (int n = 1; n <= state_->deck.questionCount; ++n)
                used += state_->deck.usedMark[n] == asked ? 1 : 0;
            bool unaskedOffer = true;
            for (int b = 1; b <= 3; ++b) {
                const int n = state_->offer.numbers[b];
                // The range is tested first, so a number outside 1 to 400 never indexes the marks.
                unaskedOffer = unaskedOffer && n >= 1 && n <= 400 && state_->deck.usedMark[n] == unasked;
            }
            turns.push_back({game_, state_->roundNumber, state_->currentPlayer, state_->deck.turnCounter,
                             used, state_->offer, unaskedOffer});
        }
        return characterKey(static_cast<char32_t>('0' + box));
    }
    if (row22.find("PLEASE SELECT ANSWER A, B, OR C.") != std::string::npos) {
        flow.push_back("question");
        return answerKey();
    }
    if (row22.find("PRESS ANY KEY TO CONTINUE.") != std::string::npos) {
        flow.push_back("verdict");
        // The points go to the player and box read from the last turn screen. They are added
        // before the comparison below because the score on this screen already includes them.
        const bool right = trimmedRow(shown, 15).find("YES, ANSWER ") != std::string::npos;
        if (right) {
            ++rightAnswers;
            ++rightByGame.back();
            scores[static_cast<std::size_t>(currentPlayer_)] += pickedPoints_;
        }
        if (std::stoi(textAt(shown, 64, 3, 3)) != scores[static_cast<std::size_t>(currentPlayer_)])
            problems.push_back("question screen score: " + trimmedRow(shown, 3));
        return characterKey(U' ');
    }
    // Tested before the prompt on row 20, so a screen with both counts as a summary. Player 1's
    // line is on row 10, player 4's on row 16.
    if (rowContains(shown, 7, "AT THE END OF ROUND ")) {
        flow.push_back("summary" + std::to_string(round_));
        for (int player = 1; player <= plan().players; ++player) {
            const std::string line = std::string(14, ' ') + scriptedName(namesOfGame_, player) + " HAS " +
                                     std::to_string(scores[static_cast<std::size_t>(player)]) + " POINTS.";
            if (trimmedRow(shown, 8 + 2 * player) != line)
                problems.push_back("summary: " + trimmedRow(shown, 8 + 2 * player));
        }
        return characterKey(U' ');
    }
    if (rowContains(shown, 20, "PRESS ANY KEY TO CONTINUE.")) {
        flow.push_back("final");
        checkFinalStandings(shown);
        return characterKey(U' ');
    }
    if (row10.find("DO YOU WISH TO PLAY ANOTHER GAME?") != std::string::npos) {
        flow.push_back("again");
        if (static_cast<std::size_t>(game_) == plans_.size()) return characterKey(U'n');
        // From here plan() is the next game's, so the question about the same players is answered
        // from the plan of the game about to start.
        ++game_;
        scores = {};
        rightByGame.push_back(0);
        return characterKey(U'y');
    }
    if (row10.find("SAME PLAYERS") != std::string::npos) {
        flow.push_back("same");
        return characterKey(plan().samePlayers ? U'Y' : U'N');
    }
    throw std::logic_error("scripted player: a screen it does not know:\n" + dumpScreen(shown));
}

}  // namespace triviast
