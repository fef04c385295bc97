// The whole game, measured:
//   - BM_FourPlayerGame: the processor time of a complete scripted four-player
//     game on the test console, whose waits take no time (the jingles included
//     with sound on);
//   - BM_ScreenBytes/<screen>: the bytes the terminal console's painter sends for
//     each kind of screen as it comes in that game (over the screen before it),
//     and from a blank window (after a resize or fg), each against its lower bound
//     and against ncurses drawing the same screens; the time is the painter's;
//   - BM_GameBytes/<terminal>: the bytes of the whole game, on a terminal that
//     erases in the background colour (xterm-256color) and on one that does not;
//   - BM_StartToFirstScreen: the built program started in a pseudo-terminal, from
//     fork to the intro screen's last text arriving.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"
#include "ncurses_painter.h"
#include "support/screen_recogniser.h"
#include "support/test_device.h"
#include "terminal_codec/escape_codes.h"
#include "terminal/terminal_device.h"

namespace triviast {
namespace {

// Every key of a four-player game that is never refused but for one refusal on
// each screen that can refuse: the game reads exactly these, whatever questions
// come, and ends with the closing notice.
std::string fourPlayerGameKeys() {
    std::string keys =
        "x9"
        "4"
        "Ann\rBob\rCy\rDi\r"
        "q"
        "y";
    for (int round = 1; round <= roundsPerGame; ++round) {
        for (int player = 1; player <= 4; ++player) keys += round == 1 && player == 1 ? "71xa " : "1a ";
        if (round < roundsPerGame) keys += " ";
    }
    return keys +
           " "
           "q"
           "n";
}

void BM_FourPlayerGame(benchmark::State& state) {
    std::string script = fourPlayerGameKeys();
    if (state.range(0) == 0) script[script.find("qy") + 1] = 'n';  // sound off
    int keysRead = 0;
    int presents = 0;
    for (auto _ : state) {
        TestConsole test;
        test.type(script);
        const std::size_t typed = test.device.keysLeft();
        if (runGame(test.console) != 0 || test.device.keysLeft() != 0) {
            state.SkipWithError("the scripted game did not end on its last key");
            return;
        }
        keysRead = static_cast<int>(typed);
        presents = test.device.presentCount();
    }
    state.SetLabel(state.range(0) != 0 ? "sound on" : "sound off");
    state.counters["keys"] = keysRead;
    state.counters["presents"] = presents;
}
BENCHMARK(BM_FourPlayerGame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// -- bytes per kind of screen -------------------------------------------------

// The kind of a screen, from tests/screens: its name, and "-refused" when it
// shows a refused key.
std::string kindOf(const Screen& screen) {
    const ShownScreen shown = readScreen(screen);
    if (shown.name == ScreenName::Unknown) return "other";
    std::string kind(screenNameText(shown.name));
    if (shown.flags.contains("refused")) kind += "-refused";
    return kind;
}

// The least a painter could send to turn what the terminal shows (`from`; null for
// a blank window, black) into `to`: the bytes of each character that must change;
// one colour change ("ESC [ n m", 5 bytes) per run of one text colour among the
// characters shown, in reading order (the first free over a screen: the terminal
// may have that colour set already); between runs of changed cells the cheaper of
// rewriting the cells between (on one row) or the shortest cursor move there, from
// where the cursor was to where it must end; a run of blanks within a row the cheaper
// of its blanks or an erase of as many cells, and after the last character of a row
// the cheaper of its blanks or an erase to the end of the row (3 bytes); or all of
// that from a blank window after erasing it (4 bytes), when less.
bool looksSameForBound(const Cell& a, const Cell& b) {
    const bool blank = a.character == U' ' && a.marks[0] == 0;
    return a.character == b.character && a.marks == b.marks && (blank || a.text == b.text);
}

// The shortest single move of the cursor: an address, or a move to the row (line
// feeds, up, down, a row address) and one along it (CR, a column address, forward,
// back, backspaces). Column 0: not known.
int shortestMove(int fromRow, int fromColumn, int toRow, int toColumn) {
    if (fromRow == toRow && fromColumn == toColumn) return 0;
    int vertical = 0;
    if (fromRow != toRow) {
        const int rows = toRow - fromRow;
        vertical = escape::countedLength(toRow);
        if (rows > 0) vertical = std::min({vertical, rows, escape::countedLength(rows)});
        if (rows < 0) vertical = std::min(vertical, escape::countedLength(-rows));
    }
    int horizontal = 0;
    if (fromColumn != toColumn) {
        horizontal = std::min(escape::countedLength(toColumn),
                              toColumn == 1 ? 1 : 1 + escape::forwardLength(toColumn - 1));
        if (fromColumn != 0 && fromColumn < toColumn)
            horizontal = std::min(horizontal, escape::forwardLength(toColumn - fromColumn));
        if (fromColumn > toColumn)
            horizontal =
                std::min({horizontal, fromColumn - toColumn, escape::countedLength(fromColumn - toColumn)});
    }
    return std::min(escape::cursorToLength(toRow, toColumn), vertical + horizontal);
}

std::size_t lowerBoundOfChanges(const Screen* from, const Screen& to) {
    std::size_t bytes = 0;
    bool firstColour = from != nullptr;  // over a screen, the terminal may have the colour already
    int colour = -1;
    int cursorRow = from != nullptr ? from->cursorRow : 1;  // where the last run left the cursor
    int cursorColumn = from != nullptr ? std::min(from->cursorColumn, screenColumns) : 1;
    std::string character;
    for (int row = 1; row <= screenRows; ++row) {
        auto changed = [&](int column) {
            const Cell& cell = to.at(column, row);
            const Cell shown = from != nullptr ? from->at(column, row) : Cell{};
            return cell.character != wideTail && !looksSameForBound(shown, cell);
        };
        int lastCharacter = 0;  // the last column with a character (not a blank) to draw
        int firstChange = 0;
        for (int column = 1; column <= screenColumns; ++column) {
            if (!changed(column)) continue;
            if (firstChange == 0) firstChange = column;
            if (to.at(column, row).character != U' ') lastCharacter = column;
        }
        if (firstChange == 0) continue;
        std::size_t trailingBlanks = 0;
        for (int column = 1; column <= screenColumns; ++column) {
            if (!changed(column)) continue;
            const Cell& cell = to.at(column, row);
            if (column > lastCharacter) {  // only blanks from here: erased or written
                trailingBlanks += 1 + (cursorRow == row && column > cursorColumn ? column - cursorColumn : 0);
                cursorColumn = column + 1;
                continue;
            }
            const int gap = cursorRow == row && column > cursorColumn ? column - cursorColumn : screenColumns;
            bytes +=
                static_cast<std::size_t>(std::min(gap, shortestMove(cursorRow, cursorColumn, row, column)));
            if (cell.character == U' ' && cell.marks[0] == 0) {
                int blanks = 1;
                while (column + blanks <= screenColumns && changed(column + blanks) &&
                       to.at(column + blanks, row).character == U' ')
                    ++blanks;
                bytes += static_cast<std::size_t>(std::min(blanks, escape::countedLength(blanks)));
                cursorRow = row;
                cursorColumn = column + blanks;
                column += blanks - 1;
                continue;
            }
            character.clear();
            appendUtf8(character, cell.character);
            for (char32_t mark : cell.marks)
                if (mark != 0) appendUtf8(character, mark);
            bytes += character.size();
            if (cell.character != U' ' && cell.text != colour) {
                bytes += firstColour ? 0 : 5;
                firstColour = false;
                colour = cell.text;
            }
            cursorRow = row;
            cursorColumn =
                column + (column < screenColumns && to.at(column + 1, row).character == wideTail ? 2 : 1);
        }
        if (trailingBlanks > 0) {
            const std::size_t erase =
                3 + static_cast<std::size_t>(
                        lastCharacter == 0 ? shortestMove(cursorRow, cursorColumn, row, firstChange) : 0);
            bytes += std::min(trailingBlanks, erase);
            cursorRow = row;
        }
    }
    return bytes + static_cast<std::size_t>(shortestMove(cursorRow, cursorColumn, to.cursorRow,
                                                         std::min(to.cursorColumn, screenColumns)));
}

// Over a screen, erasing the whole window first (ESC [ 2 J, 4 bytes) and drawing
// from blank may be less.
std::size_t lowerBound(const Screen* from, const Screen& to) {
    const std::size_t changes = lowerBoundOfChanges(from, to);
    if (from == nullptr) return changes;
    Screen blank;
    blank.cursorColumn = from->cursorColumn;
    blank.cursorRow = from->cursorRow;
    return std::min(changes, 4 + lowerBoundOfChanges(&blank, to));
}

// The painter of a terminal console on xterm-256color, which erases in the
// background colour; or on one that does not.
ScreenPainter painterFor(bool backColourErase) {
    ScreenPainter painter;
    ScreenPainter::Terminal terminal;
    terminal.backColourErase = backColourErase;
    terminal.eraseCharacters = backColourErase;  // xterm-256color has both
    painter.setTerminal(terminal);
    return painter;
}

// The screen at every present of the scripted game, and which of them a key read
// followed: what the terminal console would have painted, in order.
class RecordingDevice final : public ConsoleDevice {
public:
    void present(const Screen& screen, const Meaning& meaning) override {
        frames.push_back({screen, false});
        inner.present(screen, meaning);
    }
    TypedKey nextKey() override {
        frames.back().keyRead = true;
        return inner.nextKey();
    }
    void waitUntil(Deadline deadline) override { inner.waitUntil(deadline); }
    Moment now() override { return inner.now(); }
    std::uint64_t timeOfDayNanoseconds() override { return inner.timeOfDayNanoseconds(); }

    struct Frame {
        Screen screen;
        bool keyRead;
    };
    std::vector<Frame> frames;
    TestDevice inner;
};

// One kind of screen as it first came in the game: the painter as it stood, the
// screen the player last saw, and the presents up to the key read on this one.
struct Sample {
    ScreenPainter painter;
    Screen before;
    std::vector<Screen> presents;
    int count = 0;                      // how often the kind came in the game
    std::size_t totalBytes = 0;         // over all its occurrences
    std::size_t ncursesFirstBytes = 0;  // ncurses, the first time
    std::size_t ncursesTotalBytes = 0;  // ncurses, over all its occurrences
    std::size_t ncursesFromBlank = 0;   // ncurses drawing the last present on a blank window
};

// Every present of the scripted four-player game (sound off), the notice last.
std::vector<RecordingDevice::Frame> recordFrames() {
    RecordingDevice device;
    Console console(device);
    console.setToneOutput(&device.inner);
    std::string keys = fourPlayerGameKeys();
    keys[keys.find("qy") + 1] = 'n';
    device.inner.type(keys);
    runGame(console);
    device.frames.push_back({console.screen(), true});  // the notice, painted at the end
    return device.frames;
}

std::map<std::string, Sample> recordSamples() {
    std::map<std::string, Sample> samples;
    ScreenPainter painter = painterFor(true);
    ScreenPainter painterAtLastKey = painter;
    NcursesPainter ncurses;
    Screen lastSeen;
    bool first = true;
    std::vector<Screen> pending;
    std::size_t pendingBytes = 0;
    std::size_t ncursesPending = 0;
    std::string out;
    for (const auto& frame : recordFrames()) {
        out.clear();
        painter.paint(frame.screen, screenRows, out);
        pending.push_back(frame.screen);
        pendingBytes += out.size();
        ncursesPending += ncurses.paint(frame.screen);
        if (!frame.keyRead) continue;
        const std::string kind = kindOf(frame.screen);
        Sample& sample = samples[kind];
        if (sample.count == 0) {
            sample.painter = painterAtLastKey;
            sample.before = first ? Screen{} : lastSeen;
            sample.presents = pending;
            sample.ncursesFirstBytes = ncursesPending;
        }
        ++sample.count;
        sample.totalBytes += pendingBytes;
        sample.ncursesTotalBytes += ncursesPending;
        pending.clear();
        pendingBytes = 0;
        ncursesPending = 0;
        painterAtLastKey = painter;
        lastSeen = frame.screen;
        first = false;
    }
    for (auto& [kind, sample] : samples) {
        NcursesPainter blank;
        sample.ncursesFromBlank = blank.paint(sample.presents.back());
    }
    return samples;
}

// As it comes in the game: from the screen before, through the presents of this one.
void BM_ScreenBytes(benchmark::State& state, const Sample& sample, bool fromFirstScreen) {
    std::string out;
    ScreenPainter painter;
    for (auto _ : state) {
        state.PauseTiming();  // only the painting is timed
        painter = sample.painter;
        out.clear();
        state.ResumeTiming();
        for (const Screen& screen : sample.presents) painter.paint(screen, screenRows, out);
        benchmark::DoNotOptimize(out.data());
    }
    const std::size_t bound = lowerBound(fromFirstScreen ? nullptr : &sample.before, sample.presents.back());
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["lower_bound"] = static_cast<double>(bound);
    state.counters["ratio"] = bound == 0 ? 0.0 : static_cast<double>(out.size()) / static_cast<double>(bound);
    state.counters["mean_bytes_in_game"] =
        static_cast<double>(sample.totalBytes) / static_cast<double>(sample.count);
    state.counters["times_in_game"] = sample.count;
    state.counters["ncurses_bytes"] = static_cast<double>(sample.ncursesFirstBytes);
    state.counters["ncurses_mean_in_game"] =
        static_cast<double>(sample.ncursesTotalBytes) / static_cast<double>(sample.count);
}

// From a blank window: after a resize, a window too small, or fg.
void BM_FullRedraw(benchmark::State& state, const Sample& sample) {
    const Screen& screen = sample.presents.back();
    std::string out;
    for (auto _ : state) {
        ScreenPainter painter = painterFor(true);
        out.clear();
        painter.paint(screen, screenRows, out);
        benchmark::DoNotOptimize(out.data());
    }
    const std::size_t bound = lowerBound(nullptr, screen);
    state.counters["bytes"] = static_cast<double>(out.size());
    state.counters["lower_bound"] = static_cast<double>(bound);
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(bound);
    state.counters["ncurses_bytes"] = static_cast<double>(sample.ncursesFromBlank);
}

// The whole game, every present painted in turn, against the sum of the lower
// bounds of each present over the one before; ncurses refreshing at each present.
void BM_GameBytes(benchmark::State& state, bool backColourErase) {
    static const std::vector<RecordingDevice::Frame> frames = recordFrames();
    std::size_t bytes = 0;
    std::string out;
    for (auto _ : state) {
        ScreenPainter painter = painterFor(backColourErase);
        bytes = 0;
        for (const auto& frame : frames) {
            out.clear();
            painter.paint(frame.screen, screenRows, out);
            bytes += out.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    std::size_t bound = 0;
    const Screen* before = nullptr;
    NcursesPainter ncurses;
    std::size_t ncursesBytes = 0;
    for (const auto& frame : frames) {
        bound += lowerBound(before, frame.screen);
        before = &frame.screen;
        ncursesBytes += ncurses.paint(frame.screen);
    }
    state.SetLabel(backColourErase ? "erases in the background colour" : "writes blanks");
    state.counters["presents"] = static_cast<double>(frames.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["lower_bound"] = static_cast<double>(bound);
    state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(bound);
    state.counters["ncurses_bytes"] = static_cast<double>(ncursesBytes);
}
BENCHMARK_CAPTURE(BM_GameBytes, xterm, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GameBytes, without_bce, false)->Unit(benchmark::kMicrosecond);

// -- start-up ---------------------------------------------------------------

// Reads the child's output until the intro's prompt has arrived; false on a
// timeout or the end of its output.
bool readUntilIntro(int master) {
    std::string seen;
    std::array<char, 4096> buffer{};
    constexpr std::string_view prompt = "Press any key to continue.";
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 10'000) <= 0) return false;
        const ssize_t count = ::read(master, buffer.data(), buffer.size());
        if (count <= 0) return false;
        seen.append(buffer.data(), static_cast<std::size_t>(count));
        if (seen.find(prompt) != std::string::npos) return true;
    }
}

void BM_StartToFirstScreen(benchmark::State& state) {
    for (auto _ : state) {
        winsize size{};
        size.ws_row = screenRows;
        size.ws_col = screenColumns;
        int master = -1;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::forkpty(&master, nullptr, nullptr, &size);
        if (child == 0) {
            ::setenv("TERM", "xterm", 1);
            ::execl(TRIVIAST_BINARY, TRIVIAST_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (child < 0) {
            state.SkipWithError("forkpty failed");
            return;
        }
        const bool shown = readUntilIntro(master);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        ::kill(child, SIGTERM);
        std::array<char, 4096> drain{};
        while (::read(master, drain.data(), drain.size()) > 0) {
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(master);
        if (!shown) {
            state.SkipWithError("the program showed no intro screen");
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace triviast

int main(int argc, char** argv) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    // The samples live for the whole run: the benchmarks registered below read them.
    static const std::map<std::string, triviast::Sample> samples = triviast::recordSamples();
    for (const auto& [kind, sample] : samples) {
        const bool fromFirstScreen = kind == "intro";
        benchmark::RegisterBenchmark(("BM_ScreenBytes/" + kind).c_str(),
                                     [&sample = sample, fromFirstScreen](benchmark::State& state) {
                                         triviast::BM_ScreenBytes(state, sample, fromFirstScreen);
                                     });
        if (kind != "name" && kind.find("refused") == std::string::npos)
            benchmark::RegisterBenchmark(
                ("BM_FullRedraw/" + kind).c_str(),
                [&sample = sample](benchmark::State& state) { triviast::BM_FullRedraw(state, sample); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
