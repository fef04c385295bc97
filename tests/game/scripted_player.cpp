/*
 * Drives complete games by reading each screen the console shows and returning the key that moves
 * the run on. next() first empties the queue of keys still to type, then recognises the screen and
 * acts on its name. The turn screen sets the current player, round and points at stake, which the
 * verdict and the round summary later rely on, so the screens must arrive in the game's order.
 * Wrong texts are collected in problems and the run goes on, while a refused key or an unexpected
 * screen throws.
 */
#include "scripted_player.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "game/game.h"
#include "golden_screen.h"
#include "support/screen_recogniser.h"

namespace triviast {

// The player must be 1 to 4, as it indexes the table less one. Later games add their number, so
// player 2 is Bob in game 1 and Bob3 in game 3, and names left over from another game show up as
// wrong.
std::string scriptedName(int game, int player) {
    static const char* const names[] = {"Ann", "Bob", "Cy", "Di"};
    return std::string(names[player - 1]) + (game == 1 ? "" : std::to_string(game));
}

Key ScriptedPlayer::answerKey() {
    const Answering answering = plan().answering;
    // Without a state the right letter is unknown, so a plan of Right or Wrong falls back to
    // rotating A, B, C. The count runs on across games.
    if (answering == Answering::Rotate || state_ == nullptr) return characterKey(U"ABC"[answers_++ % 3]);
    const char right = state_->question.answerLetter;
    if (answering == Answering::Right) return characterKey(static_cast<char32_t>(right));
    // A is wrong unless it is the right letter, and then B is.
    return characterKey(right == 'A' ? U'B' : U'A');
}

void ScriptedPlayer::checkFinalStandings(const ShownScreen& shown) {
    // Every player of the game has a standing with their reckoned score and its
    // title, and no one else has one.
    const int players = plan().players;
    int standings = 0;
    while (shown.has("name" + std::to_string(standings + 1))) ++standings;
    for (int player = 1; player <= players; ++player) {
        const std::string name = scriptedName(namesOfGame_, player);
        const int score = scores[static_cast<std::size_t>(player)];
        bool found = false;
        for (int entry = 1; entry <= standings; ++entry) {
            const std::string n = std::to_string(entry);
            found = found ||
                    (shown.value("name" + n) == name && shown.value("score" + n) == std::to_string(score) &&
                     shown.value("title" + n) == goldenTitle(score));
        }
        if (!found)
            problems.push_back("game " + std::to_string(game_) + ": no standing of " + name + " with " +
                               std::to_string(score) + " points");
    }
    // The search above cannot notice a surplus standing; the count does.
    if (standings != players)
        problems.push_back("game " + std::to_string(game_) + ": " + std::to_string(standings) + " standings");
    // Kept here because the scores are cleared when another game is accepted.
    finalScores.push_back(scores);
}

Key ScriptedPlayer::next(const Screen& screen) {
    // The rest of a typed name goes out one key a call, without reading the screen, so a
    // half-typed name adds nothing to the flow.
    if (!pending_.empty()) {
        const Key key = pending_.front();
        pending_.pop_front();
        return key;
    }
    const ShownScreen shown = readScreen(screen);
    // It types only keys that its screens take.
    if (shown.flags.contains("refused"))
        throw std::logic_error("scripted player: a screen refused its key:\n" + dumpScreen(screen));
    const std::string name(screenNameText(shown.name));
    switch (shown.name) {
        case ScreenName::Intro:
            flow.push_back(name);
            return characterKey(U'x');
        case ScreenName::Count:
            flow.push_back(name);
            return characterKey(static_cast<char32_t>('0' + plan().players));
        case ScreenName::Name: {
            const int player = std::stoi(shown.value("player"));
            flow.push_back(name + std::to_string(player));
            // Stays at the earlier game when no name is asked for, so that kept players are looked
            // up under the names they first typed.
            namesOfGame_ = game_;
            for (char c : scriptedName(game_, player))
                pending_.push_back(characterKey(static_cast<char32_t>(c)));
            pending_.push_back(plainKey(KeyKind::Enter));
            // For Ann the queue holds A, n, n and Enter; A goes out now and three keys wait.
            const Key key = pending_.front();
            pending_.pop_front();
            return key;
        }
        case ScreenName::Sound:
            flow.push_back(name);
            return characterKey(static_cast<char32_t>(plan().sound));
        case ScreenName::Board: {
            flow.push_back(name);
            currentPlayer_ = std::stoi(shown.value("player"));
            round_ = std::stoi(shown.value("round"));
            // Picks boxes 1, 2, 3, 1 and so on: a count of 3 gives 3 % 3 + 1 = 1.
            const int box = boardPicks_++ % 3 + 1;
            pickedPoints_ = std::stoi(shown.value("points" + std::to_string(box)));
            if (shown.value("name") != scriptedName(namesOfGame_, currentPlayer_))
                problems.push_back("turn screen header: " + trimmedRow(screen, 3));
            if (std::stoi(shown.value("score")) != scores[static_cast<std::size_t>(currentPlayer_)])
                problems.push_back("turn screen score: " + trimmedRow(screen, 3));
            if (state_ != nullptr) {
                int used = 0;
                for (int n = 1; n <= state_->deck.questionCount; ++n)
                    used += state_->deck.usedMark[n] == asked ? 1 : 0;
                bool unaskedOffer = true;
                for (int b = 1; b <= 3; ++b) {
                    const int n = state_->offer.numbers[b];
                    // The range test comes before the lookup, so a number outside 1..400 never
                    // indexes the marks.
                    unaskedOffer = unaskedOffer && n >= 1 && n <= 400 && state_->deck.usedMark[n] == unasked;
                }
                turns.push_back({game_, state_->roundNumber, state_->currentPlayer, state_->deck.turnCounter,
                                 used, state_->offer, unaskedOffer});
            }
            return characterKey(static_cast<char32_t>('0' + box));
        }
        case ScreenName::Question:
            flow.push_back(name);
            return answerKey();
        case ScreenName::Verdict:
            flow.push_back(name);
            if (shown.flags.contains("right")) {
                ++rightAnswers;
                ++rightByGame.back();
                // Added before the comparison below, since the verdict screen is expected to show
                // the new score already.
                scores[static_cast<std::size_t>(currentPlayer_)] += pickedPoints_;
            }
            if (std::stoi(shown.value("score")) != scores[static_cast<std::size_t>(currentPlayer_)])
                problems.push_back("question screen score: " + trimmedRow(screen, 3));
            return characterKey(U' ');
        case ScreenName::Summary:
            flow.push_back(name + std::to_string(round_));
            if (shown.value("round") != std::to_string(round_))
                problems.push_back("summary of round " + std::to_string(round_) + " says round " +
                                   shown.value("round"));
            for (int player = 1; player <= plan().players; ++player) {
                const std::string n = std::to_string(player);
                const std::string wanted = scriptedName(namesOfGame_, player) + " with " +
                                           std::to_string(scores[static_cast<std::size_t>(player)]);
                const std::string seen = shown.has("name" + n)
                                             ? shown.value("name" + n) + " with " + shown.value("score" + n)
                                             : "nothing";
                if (seen != wanted) problems.push_back("summary: player " + n + " shows " + seen);
            }
            return characterKey(U' ');
        case ScreenName::Final:
            flow.push_back(name);
            checkFinalStandings(shown);
            return characterKey(U' ');
        case ScreenName::Again:
            flow.push_back(name);
            // game_ counts from 1, so equality means the last plan was played; going on would make
            // plan() throw.
            if (static_cast<std::size_t>(game_) == plans_.size()) return characterKey(U'n');
            ++game_;
            scores = {};
            rightByGame.push_back(0);
            return characterKey(U'y');
        case ScreenName::Same:
            flow.push_back(name);
            // game_ has already moved on, so this reads the plan of the game about to start.
            return characterKey(plan().samePlayers ? U'Y' : U'N');
        // No key is expected on the closing notice, so being asked for one there is an error too.
        case ScreenName::Notice:
        case ScreenName::Unknown:
            break;
    }
    throw std::logic_error("scripted player: a screen it does not know:\n" + dumpScreen(screen));
}

}  // namespace triviast
