// Bytes the terminal console sends for a screen, against the least any painter
// could send: every character shown plus one colour change per run of one colour.
// The screen is the turn screen: title, header, the 14-line box frame in the
// player's colour and three labels in the colours of their points.

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/device.h"
#include "console/terminal_device.h"

namespace triviast {
namespace {

// A device that paints what is presented into a string, as the terminal console
// would write it, and answers every key read with Enter.
class PaintingDevice final : public ConsoleDevice {
public:
    void present(const Screen& screen) override {
        lastBytes.clear();
        painter.paint(screen, screenRows, lastBytes);
    }
    Key nextKey() override { return plainKey(KeyKind::Enter); }
    void startTone(int) override {}
    void stopTone() override {}
    void sleepMilliseconds(int) override {}
    std::uint64_t timeOfDayNanoseconds() override { return 0; }

    ScreenPainter painter;
    std::string lastBytes;
};

struct Box {
    std::string_view line1, line2, line3;
    int points;
    int colour;
};

constexpr std::string_view frame[14] = {
    "     ********************     ********************     ********************",
    "     *                  *     *                  *     *                  *",
    "     *    CATEGORY 1    *     *    CATEGORY 2    *     *    CATEGORY 3    *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *",
    "     *                  *     *                  *     *                  *",
    "     *                  *     *                  *     *                  *",
    "     *        x         *     *        x         *     *        x         *",
    "     *      POINTS      *     *      POINTS      *     *      POINTS      *",
    "     *                  *     *                  *     *                  *",
    "     ********************     ********************     ********************",
};

void drawTurnScreen(Console& console, int playerColour, std::string_view name, const Box (&boxes)[3]) {
    console.setBackgroundColour(black);
    console.clearScreen();
    console.setTextColour(lightRed);
    console.moveCursor(1, 1);
    console.writeText("              MARBLELEAF SOFTWARE`S TRIVIAST");
    console.endLine();
    console.setTextColour(playerColour);
    console.moveCursor(6, 3);
    console.writeText("PLAYER 1 : ");
    console.writeText(name);
    console.moveCursor(56, 3);
    console.writeText("SCORE : 35");
    console.moveCursor(56, 4);
    console.writeText("ROUND 3 OF 10");
    console.moveCursor(1, 6);
    for (std::string_view line : frame) {
        console.writeText(line);
        console.endLine();
    }
    for (int b = 0; b < 3; ++b) {
        console.setTextColour(boxes[b].colour);
        console.moveCursor(9 + 25 * b, 11);
        console.writeText(boxes[b].line1);
        console.moveCursor(9 + 25 * b, 12);
        console.writeText(boxes[b].line2);
        console.moveCursor(9 + 25 * b, 13);
        console.writeText(boxes[b].line3);
        console.moveCursor(15 + 25 * b, 16);
        console.writeNumber(static_cast<std::int16_t>(boxes[b].points));
    }
    console.setTextColour(playerColour);
    console.moveCursor(6, 22);
    console.writeText(name);
    console.writeText(", PLEASE CHOOSE CATEGORY 1, 2, OR 3.");
    console.moveCursor(43 + static_cast<int>(name.size()), 22);
}

constexpr Box firstTurn[3] = {
    {"    STATE       ", "   CAPITALS     ", "                ", 5, lightGrey},
    {"    STATE       ", "  INDUCTION     ", "    DATES       ", 20, red},
    {"    STATE       ", "  NICKNAMES     ", "                ", 25, magenta},
};
constexpr Box secondTurn[3] = {
    {"  BORDERING     ", "   STATES       ", "                ", 25, magenta},
    {"    STATE       ", "    BIRDS       ", "                ", 5, lightGrey},
    {"    STATE       ", "    TREES       ", "                ", 20, red},
};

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
    std::size_t bytes = 0;
    for (auto _ : state) {
        device.painter.invalidate();
        drawTurnScreen(console, white, "ANN", firstTurn);
        console.readKey();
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
    drawTurnScreen(console, white, "ANN", firstTurn);
    console.readKey();
    for (auto _ : state) {
        second = !second;
        drawTurnScreen(console, second ? lightMagenta : white, second ? "BOB" : "ANN",
                       second ? secondTurn : firstTurn);
        console.readKey();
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
