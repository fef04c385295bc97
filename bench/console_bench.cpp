// Bytes the terminal console sends for a screen, against the least any painter
// could send: every character shown plus one colour change per run of one colour.
// The screen is the game's turn screen: title, header, the 14-line box frame in the
// player's colour and three labels in the colours of their points.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/device.h"
#include "game/game.h"
#include "terminal/terminal_device.h"

namespace triviast {
namespace {

// A device that paints what is presented into a string, as the terminal console
// would write it, and answers every key read with '1'.
class PaintingDevice final : public ConsoleDevice {
public:
    void present(const Screen& screen, const Meaning& /*meaning*/) override {
        lastBytes.clear();
        painter.paint(screen, screenRows, lastBytes);
    }
    TypedKey nextKey() override { return {characterKey(U'1'), now()}; }
    void waitUntil(Deadline) override {}
    Moment now() override { return {}; }
    std::uint64_t timeOfDayNanoseconds() override { return 0; }

    ScreenPainter painter;
    std::string lastBytes;
};

// A turn of the game's own turn screen: the player, the score, the round and the
// three offered boxes.
struct Turn {
    int player;
    std::int16_t score;
    std::uint8_t round;
    CategoryCode codes[3];
    std::int16_t points[3];
};

constexpr Turn firstTurn{1, 35, 3, {'a', 'k', 'f'}, {5, 20, 25}};
constexpr Turn secondTurn{2, 10, 3, {'b', 'h', 'i'}, {25, 5, 20}};

void drawTurnScreen(Console& console, GameState& state, const Turn& turn) {
    state.currentPlayer = static_cast<std::uint8_t>(turn.player);
    state.scores[turn.player] = turn.score;
    state.roundNumber = turn.round;
    for (int box = 1; box <= 3; ++box) {
        state.offer.numbers[box] = static_cast<QuestionNumber>(box);
        state.offer.codes[box] = turn.codes[box - 1];
        state.offer.points[box] = turn.points[box - 1];
    }
    setBoxLabels(state.offer.codes, state.boxLabels);
    showCategoryBoard(console, state);  // the device answers its key read with '1'
}

GameState twoPlayers() {
    GameState state;
    initDeck(state.deck, state.titleLine);
    state.playerCount = 2;
    state.playerNames[1] = "ANN";
    state.playerNames[2] = "BOB";
    return state;
}

// The least a terminal must be sent to show the screen from blank: the bytes of
// every cell's character, and per run of one colour in reading order (a blank
// joins any run on its background) one colour change, of at least "ESC [ n m"
// (5 bytes) and the first one with the background too (8 bytes).
std::size_t lowerBound(const Screen& screen) {
    std::size_t bytes = 0;
    int runs = 0;
    int text = -1;
    int background = -1;
    std::string character;
    for (const Cell& cell : screen.cells) {
        character.clear();
        appendUtf8(character, cell.character);
        bytes += character.size();
        const bool blank = cell.character == U' ';
        if (cell.background != background || (!blank && cell.text != text)) {
            ++runs;
            background = cell.background;
            if (!blank) text = cell.text;
        }
    }
    return bytes + static_cast<std::size_t>(runs) * 5 + 3;
}

void BM_FullTurnScreen(benchmark::State& state) {
    PaintingDevice device;
    Console console(device);
    GameState game = twoPlayers();
    std::size_t bytes = 0;
    for (auto _ : state) {
        device.painter.invalidate();
        drawTurnScreen(console, game, firstTurn);
        bytes = device.lastBytes.size();
        benchmark::DoNotOptimize(device.lastBytes.data());
    }
    const std::size_t bound = lowerBound(console.screen());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["lower_bound"] = static_cast<double>(bound);
    state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(bound);
}
BENCHMARK(BM_FullTurnScreen);

// The next player's turn over the last one: only what differs goes out.
void BM_NextTurnOverTheLast(benchmark::State& state) {
    PaintingDevice device;
    Console console(device);
    std::size_t bytes = 0;
    bool second = false;
    GameState game = twoPlayers();
    drawTurnScreen(console, game, firstTurn);
    for (auto _ : state) {
        second = !second;
        drawTurnScreen(console, game, second ? secondTurn : firstTurn);
        bytes = device.lastBytes.size();
        benchmark::DoNotOptimize(device.lastBytes.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["full_screen_lower_bound"] = static_cast<double>(lowerBound(console.screen()));
}
BENCHMARK(BM_NextTurnOverTheLast);

}  // namespace
}  // namespace triviast

BENCHMARK_MAIN();
