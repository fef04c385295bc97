#pragma once
// A player for whole runs: it recognises each screen by the screens' files
// (support/screen_recogniser.h), answers it as told, and keeps the scores a player
// would keep from what the screens say. With a game state to look at, it can also
// answer right or wrong on purpose and note the deck as each turn screen waits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/game_state.h"
#include "support/screen_recogniser.h"
#include "watched_console.h"

namespace triviast {

enum class Answering { Rotate, Right, Wrong };

struct GamePlan {
    int players = 1;
    bool samePlayers = false;  // for the games after the first
    char sound = 'N';
    Answering answering = Answering::Rotate;
};

// What the deck and the offer held while a turn screen waited for its key.
struct TurnSeen {
    int game;
    int round;
    int player;
    std::int16_t turnCounter;
    int usedCount;
    Offer offer;
    bool offerUnasked;  // every offered number unasked at that moment
};

class ScriptedPlayer final : public ScreenPlayer {
public:
    explicit ScriptedPlayer(std::vector<GamePlan> plans, const GameState* state = nullptr)
        : plans_(std::move(plans)), state_(state) {}

    Key next(const Screen& screen) override;

    std::vector<std::string> flow;      // one entry per screen, in order
    std::vector<TurnSeen> turns;        // with a state only
    std::vector<std::string> problems;  // screens that said what the player did not expect
    int rightAnswers = 0;
    std::vector<int> rightByGame{0};                           // right answers in each game
    std::array<int, maxPlayers + 1> scores{};                  // as the player reckons them, 1..4
    std::vector<std::array<int, maxPlayers + 1>> finalScores;  // per game

private:
    [[nodiscard]] const GamePlan& plan() const { return plans_.at(static_cast<std::size_t>(game_ - 1)); }
    Key answerKey();
    void checkFinalStandings(const ShownScreen& shown);

    std::vector<GamePlan> plans_;
    const GameState* state_;
    std::deque<Key> pending_;
    int game_ = 1;
    int namesOfGame_ = 1;  // the game whose players typed the names in use
    int boardPicks_ = 0;
    int answers_ = 0;
    int pickedPoints_ = 0;
    int currentPlayer_ = 0;
    int round_ = 1;
};

// The names the scripted players type, by player number.
std::string scriptedName(int game, int player);

}  // namespace triviast
