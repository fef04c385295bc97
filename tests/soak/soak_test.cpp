// Thousands of complete games on the test console, played with random keys of
// which many are garbage (stray bytes, broken UTF-8, escape sequences, pastes).
// At every key the game waits for, the state and the screen are checked:
//   - the screen is one that tests/screens draws, and the names, scores and
//     verdicts checked below are read from it by its file;
//   - scores are multiples of 5 within 0..250, and grow by the box's points on a
//     right answer only;
//   - offered numbers lie in 1..400, are unasked, and carry their block's code;
//   - the choice under the answer letter is the right one (the question is built
//     again from the generator as it stood when the box was picked);
//   - the deck's turn counter and used marks follow the refill schedule across
//     games (first refill on the 398th turn of the run, then every 398);
//   - the screen holds only characters a cell can show, and nothing below row 22.
// Each run has a seed of the fixed list below: the game's clock and the keys both
// come from it, so a failing seed replays exactly.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "categories/category_table.h"
#include "game/game.h"
#include "support/screen_recogniser.h"
#include "support/test_device.h"
#include "terminal_codec/key_decoder.h"

namespace triviast {
namespace {

constexpr std::array<std::uint64_t, 40> seeds{
    1,       2,       3,       5,       8,        13,       21,       34,       55,        89,
    144,     233,     377,     610,     987,      1597,     2584,     4181,     6765,      10946,
    17711,   28657,   46368,   75025,   121393,   196418,   317811,   514229,   832040,    1346269,
    2178309, 3524578, 5702887, 9227465, 14930352, 24157817, 39088169, 63245986, 102334155, 165580141,
};
constexpr int gamesPerRun = 50;  // 40 runs of 50: 2000 games, several refills in each run
constexpr int turnsBetweenRefills = 398;

class SoakFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Bytes a player should not type, as a terminal would send them: arrows, function
// keys, a lone Esc, Alt with a key, paste markers, a sequence cut short, reports
// and replies (no key at all); other characters, some of which a cell cannot
// show; broken UTF-8.
// clang-format off
constexpr std::array<std::string_view, 23> escapeSequences{
    "\x1b[A", "\x1b[B", "\x1bOP", "\x1b[15~", "\x1b[1;5C", "\x1b[[A", "\x1b", "\x1bx", "\x1b\x31",
    "\x1by", "\x1b[200~", "\x1b[201~", "\x1b[3~", "\x1b\x1b", "\x1b[", "\x1bO", "\x1b\xc3\xa9", "\x1b[?1;2c",
    "\x1b[I", "\x1b[<0;12;5M", "\x1b]0;t\x07", "\x9b" "24;80R", "\xc2\x9b" "200~",
};
constexpr std::array<std::string_view, 10> otherCharacters{
    "\xc3\xa9", "\xd0\x96", "\xc3\x9f", "\xce\xbb", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "\xcc\x81", "\xc2\xa0",
    "\xef\xbf\xbd", "\xe2\x82\xac",
};
constexpr std::array<std::string_view, 7> brokenUtf8{
    "\xff", "\x80", "\xc0\xaf", "\xed\xa0\x80", "\xe4\xb8", "\xf4\x90\x80\x80", "\xc3",
};
// clang-format on

// The keys of a whole run, from its seed: what a screen accepts most of the time,
// garbage often enough that every screen meets plenty of it.
class KeySource {
public:
    explicit KeySource(std::uint64_t seed) : random_(seed * 0x9E3779B97F4A7C15ULL + 7) {}

    Key next(ScreenName screen, bool wantAnotherGame) {
        for (;;) {
            // A burst of garbage may be no key at all (a report, a terminal's string).
            while (queue_.empty()) {
                if (chance(0.3)) {
                    typeGarbage();
                } else {
                    typeUseful(screen, wantAnotherGame);
                }
            }
            const Key key = queue_.front();
            queue_.pop_front();
            // Garbage does not decide whether the run goes on: that keeps its length.
            const bool decides = key.hasCharacter() && std::u32string_view(U"yYnN").find(key.character) !=
                                                           std::u32string_view::npos;
            const bool wantsMore = key.character == U'y' || key.character == U'Y';
            if (screen != ScreenName::Again || !decides || wantsMore == wantAnotherGame) return key;
        }
    }

private:
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }
    char pick(std::string_view from) { return from[below(from.size())]; }

    // One burst of bytes, decoded as the terminal console would decode it.
    void type(std::string_view bytes) {
        KeyDecoder decoder;
        decoder.feed(bytes);
        decoder.elapse(escapeTimeoutMilliseconds);
        while (decoder.hasKey()) queue_.push_back(decoder.takeKey());
    }

    void typeGarbage() {
        std::string bytes;
        const std::size_t pieces = 1 + below(chance(0.05) ? 200 : 4);
        for (std::size_t i = 0; i < pieces; ++i) {
            switch (below(6)) {
                case 0:
                    bytes += static_cast<char>(below(256));
                    break;
                case 1:
                    bytes += escapeSequences[below(escapeSequences.size())];
                    break;
                case 2:
                    bytes += otherCharacters[below(otherCharacters.size())];
                    break;
                case 3:
                    bytes += brokenUtf8[below(brokenUtf8.size())];
                    break;
                case 4:
                    bytes += static_cast<char>(below(32));
                    break;
                default:
                    bytes += static_cast<char>(0x20 + below(95));
                    break;
            }
        }
        type(bytes);
    }

    void typeUseful(ScreenName screen, bool wantAnotherGame) {
        switch (screen) {
            case ScreenName::Count:
                type(std::string(1, pick("1234")));
                return;
            case ScreenName::Sound:
            case ScreenName::Same:
                type(std::string(1, pick("yYnN")));
                return;
            case ScreenName::Board:
                type(std::string(1, pick("123")));
                return;
            case ScreenName::Question:
                type(std::string(1, pick("aAbBcC")));
                return;
            case ScreenName::Again:
                type(std::string(1, wantAnotherGame ? pick("yY") : pick("nN")));
                return;
            case ScreenName::Name:
                if (chance(0.1))
                    type("\r");
                else if (chance(0.1))
                    type("\x7f");
                else if (chance(0.1))
                    type(otherCharacters[below(otherCharacters.size())]);
                else
                    type(std::string(1, static_cast<char>(0x20 + below(95))));
                return;
            default:
                type(std::string(1, static_cast<char>(0x20 + below(95))));
                return;
        }
    }

    std::mt19937_64 random_;
    std::deque<Key> queue_;
};

std::string numberText(int n) {
    return std::to_string(n);
}

// One run: a fresh program on a test console of its own, games until gamesPerRun
// are played, then the closing notice. The run is the console's device: its keys
// come from the seed, its clock is virtual, and before every key read it checks
// what the player sees. Both kinds of run drive runGame; with `watchState` it
// plays on the run's own state, checked at every key, and without it only the
// screens are checked.
class SoakRun final : public ConsoleDevice {
public:
    SoakRun(std::uint64_t seed, bool watchState)
        : seed_(seed), watchState_(watchState), keys_(seed), clock_(seed * 1'000'000'007ULL) {}

    void present(const Screen&, const Meaning&) override {}
    TypedKey nextKey() override { return {onKeyRead(), now()}; }
    void waitUntil(Deadline deadline) override {
        clock_ += static_cast<std::uint64_t>(std::chrono::nanoseconds(deadline.leftAt(now())).count());
    }
    Moment now() override { return Moment(std::chrono::nanoseconds(clock_)); }
    std::uint64_t timeOfDayNanoseconds() override { return clock_ += 1'000; }

    void play() {
        // The program's own driver; with watchState, on a state the run can see.
        EXPECT_EQ(watchState_ ? runGame(console_, state_) : runGame(console_), 0);
        checkClosing();
    }

    int games = 0;
    int turns = 0;
    int refills = 0;
    int rightAnswers = 0;
    long keysRead = 0;
    std::uint64_t digest = 1469598103934665603ULL;  // of every offer and score, to show replays agree

private:
    [[noreturn]] void fail(std::string_view what) const {
        throw SoakFailure("seed " + std::to_string(seed_) + ", game " + numberText(games + 1) + ", turn " +
                          numberText(turns) + ": " + std::string(what) + "\n" + dump());
    }
    void check(bool ok, const char* what) const {
        if (!ok) fail(what);
    }
    std::string dump() const {
        std::string text;
        for (int row = 1; row <= screenRows; ++row) text += trimmedRow(console_.screen(), row) + "\n";
        return text;
    }
    void mix(std::uint64_t value) { digest = (digest ^ value) * 1099511628211ULL; }

    Key onKeyRead() {
        ++keysRead;
        const Screen& screen = console_.screen();
        const ShownScreen shown = readScreen(screen);
        const ScreenName seen = shown.name;
        check(seen != ScreenName::Unknown && seen != ScreenName::Notice, "a screen the player does not know");
        checkScreen(screen);
        if (watchState_)
            checkState(shown);
        else
            checkShownScore(shown);
        const bool firstRead = seen != previous_;
        previous_ = seen;
        if (seen == ScreenName::Final && firstRead) ++games;
        const Key key = keys_.next(seen, games < gamesPerRun);
        if (watchState_) noteKey(seen, key);
        return key;
    }

    // Every cell a character one cell can show; nothing below row 22; the cursor on the screen.
    void checkScreen(const Screen& screen) const {
        const bool showable = cellsAreShowable(screen) &&
                              std::all_of(screen.cells.begin(), screen.cells.end(), [](const Cell& cell) {
                                  return cell.text <= 15 && cell.background == black;
                              });
        check(showable, "a cell that cannot be shown as it is");
        bool blankBelow = true;
        for (int row = 23; row <= screenRows; ++row)
            for (int column = 1; column <= screenColumns; ++column)
                blankBelow = blankBelow && screen.at(column, row).character == U' ';
        check(blankBelow, "something written below row 22");
        check(screen.cursorColumn >= 1 && screen.cursorColumn <= screenColumns && screen.cursorRow >= 1 &&
                  screen.cursorRow <= 22,
              "the cursor waits off the game's rows");
    }

    void checkScore(int score) const {
        if (score < 0 || score > 250 || score % 5 != 0) fail("a score of " + numberText(score));
    }

    // Without the state: the score the turn and question screens show.
    void checkShownScore(const ShownScreen& shown) const {
        if (shown.name != ScreenName::Board && shown.name != ScreenName::Question &&
            shown.name != ScreenName::Verdict)
            return;
        check(shown.has("score"), "no score shown");
        checkScore(std::stoi(shown.value("score")));
    }

    void checkState(const ShownScreen& shown) {
        for (int p = 1; p <= state_.playerCount; ++p) {
            checkScore(state_.scores[p]);
            check(state_.playerNames[p].length() <= static_cast<std::size_t>(nameWidth), "a name too long");
        }
        check(state_.soundSetting == 'N' || state_.soundSetting == 'Y' ||
                  (state_.soundSetting >= '2' && state_.soundSetting <= '8'),
              "a sound setting outside the jingle cycle");
        switch (shown.name) {
            case ScreenName::Board:
                checkBoard();
                break;
            case ScreenName::Question:
                checkQuestion();
                break;
            case ScreenName::Verdict:
                checkVerdict(shown);
                break;
            case ScreenName::Summary:
                check(state_.playerCount > 1 && state_.roundNumber >= 1 && state_.roundNumber <= 9,
                      "a round summary with one player or after round 10");
                checkPlayerLines(shown, false);
                break;
            case ScreenName::Final:
                check(state_.roundNumber == roundsPerGame, "the final standings before round 10");
                checkPlayerLines(shown, true);
                break;
            default:
                break;
        }
    }

    void checkBoard() {
        if (previous_ == ScreenName::Board) return;  // a refused key: the same turn
        ++turns;
        const int sinceRefill = turns % turnsBetweenRefills;
        const int expectedCounter = sinceRefill == 0 ? firstTurnCount : sinceRefill + firstTurnCount;
        const int expectedUsed =
            turns < turnsBetweenRefills ? turns - 1 : (turns - turnsBetweenRefills) % turnsBetweenRefills;
        if (sinceRefill == 0) ++refills;
        if (state_.deck.turnCounter != expectedCounter)
            fail("turn counter " + numberText(state_.deck.turnCounter) + ", expected " +
                 numberText(expectedCounter));
        const auto used = std::count(state_.deck.usedMark.items.begin(),
                                     state_.deck.usedMark.items.begin() + questionsInPlay, asked);
        if (used != expectedUsed)
            fail(numberText(static_cast<int>(used)) + " numbers asked, expected " + numberText(expectedUsed));
        std::array<int, 3> points{};
        for (int box = 1; box <= 3; ++box) {
            const int n = state_.offer.numbers[box];
            if (n < 1 || n > questionsInPlay) fail("offered number " + numberText(n));
            if (state_.deck.usedMark[n] != unasked) fail("offered number " + numberText(n) + " was asked");
            check(state_.offer.codes[box] == blockCategory(static_cast<QuestionNumber>(n)),
                  "an offered code that is not its number's");
            const int value = state_.offer.points[box];
            if (value % 5 != 0 || value < 5 || value > 25) fail("a box worth " + numberText(value));
            points[static_cast<std::size_t>(box - 1)] = value;
            mix(static_cast<std::uint64_t>(n) * 31 + static_cast<std::uint64_t>(value));
        }
        std::sort(points.begin(), points.end());
        if (state_.currentPlayer == 1) roundValues_ = points;
        check(points == roundValues_, "a round whose players are offered different values");
    }

    void checkQuestion() {
        if (previous_ == ScreenName::Question) return;
        check(pickedBox_ >= 1, "a question without a pick");
        check(state_.chosenQuestion == state_.offer.numbers[pickedBox_] &&
                  state_.chosenPoints == state_.offer.points[pickedBox_],
              "the question is not the one of the box picked");
        check(state_.deck.usedMark[state_.chosenQuestion] == asked, "the picked number is not marked");
        // Build the question again from the generator and clock as they stood when
        // the box was picked: its first choice is the right answer.
        const std::uint64_t clock = clock_;
        clock_ = clockAtPick_;
        RandomNumbers random = *randomAtPick_;
        Question unshuffled;
        buildQuestion(random, state_.chosenQuestion, state_.chosenCategory, unshuffled);
        clock_ = clock;
        const Question& q = state_.question;
        const std::array<std::string_view, 3> choices{q.choice1.view(), q.choice2.view(), q.choice3.view()};
        check(q.answerLetter == 'A' || q.answerLetter == 'B' || q.answerLetter == 'C', "answer letter");
        const auto right = static_cast<std::size_t>(q.answerLetter - 'A');
        check(choices[right] == unshuffled.choice1.view(),
              "the choice under the answer letter is not the right one");
        std::array<std::string_view, 2> wrong{};
        std::size_t w = 0;
        for (std::size_t i = 0; i < 3; ++i)
            if (i != right) wrong[w++] = choices[i];
        check((wrong[0] == unshuffled.choice2.view() && wrong[1] == unshuffled.choice3.view()) ||
                  (wrong[0] == unshuffled.choice3.view() && wrong[1] == unshuffled.choice2.view()),
              "the wrong choices are not the question's");
        check(q.line1 == unshuffled.line1 && q.explain1 == unshuffled.explain1,
              "the question's texts changed");
        scoreBefore_ = state_.scores[state_.currentPlayer];
    }

    void checkVerdict(const ShownScreen& shown) {
        if (previous_ == ScreenName::Verdict) return;
        const int score = state_.scores[state_.currentPlayer];
        const std::string given(1, answer_);
        if (answer_ == state_.question.answerLetter) {
            ++rightAnswers;
            check(shown.flags.contains("right") && shown.value("given") == given,
                  "verdict on a right answer");
            check(score == scoreBefore_ + state_.chosenPoints,
                  "a right answer that did not add the box's points");
        } else {
            check(shown.flags.contains("wrong") && shown.value("given") == given &&
                      shown.value("right") == std::string(1, state_.question.answerLetter),
                  "verdict on a wrong answer");
            check(score == scoreBefore_, "a wrong answer that changed the score");
        }
        mix(static_cast<std::uint64_t>(score));
    }

    // The summary and the final standings show every player's name and score,
    // the standings its title too.
    void checkPlayerLines(const ShownScreen& shown, bool final) const {
        for (int p = 1; p <= state_.playerCount; ++p) {
            const std::string name(state_.playerNames[p].view());
            const int score = state_.scores[p];
            if (rankTitle(score).empty()) fail("no title for " + numberText(score));
            bool found = false;
            for (int entry = 1; entry <= maxPlayers && !found; ++entry) {
                const std::string n = numberText(entry);
                found = shown.has("name" + n) && shown.value("name" + n) == name &&
                        shown.value("score" + n) == numberText(score) &&
                        (!final || shown.value("title" + n) == rankTitle(score));
            }
            if (!found)
                fail("no line for player " + numberText(p) + ": " + name + " with " + numberText(score));
        }
    }

    // What the key read is about to do, for the checks of the next screen.
    void noteKey(ScreenName seen, const Key& key) {
        if (seen == ScreenName::Board) {
            pickedBox_ = 0;
            if (key.hasCharacter() && key.character >= U'1' && key.character <= U'3') {
                pickedBox_ = static_cast<int>(key.character - U'0');
                randomAtPick_.emplace(console_.random());
                clockAtPick_ = clock_;
            }
        }
        if (seen == ScreenName::Question && key.hasCharacter())
            answer_ = static_cast<char>(upperCaseKey(key).character);
    }

    void checkClosing() const {
        check(recognise(console_.screen()) == ScreenName::Notice,
              "the run did not end on the closing notice");
        check(games >= 1, "no game finished");
    }

    std::uint64_t seed_;
    bool watchState_;
    KeySource keys_;
    std::uint64_t clock_;
    Console console_{*this};
    GameState state_;
    ScreenName previous_ = ScreenName::Unknown;
    std::array<int, 3> roundValues_{};
    int pickedBox_ = 0;
    std::optional<RandomNumbers> randomAtPick_;
    std::uint64_t clockAtPick_ = 0;
    char answer_ = ' ';
    int scoreBefore_ = 0;
};

TEST(Soak, ThousandsOfGamesWithRandomKeysKeepEveryInvariant) {
    int games = 0;
    int refills = 0;
    int right = 0;
    long keys = 0;
    for (const std::uint64_t seed : seeds) {
        SoakRun run(seed, true);
        try {
            run.play();
        } catch (const SoakFailure& failure) {
            FAIL() << failure.what();
        }
        games += run.games;
        refills += run.refills;
        right += run.rightAnswers;
        keys += run.keysRead;
    }
    // The runs are long enough to refill the deck several times each.
    EXPECT_GE(games, 1900);
    EXPECT_GE(refills, 2 * static_cast<int>(seeds.size()));
    EXPECT_GT(right, 0);
    RecordProperty("games", games);
    RecordProperty("keys", static_cast<int>(keys));
    std::printf("%d games, %ld keys, %d right answers, %d refills\n", games, keys, right, refills);
}

TEST(Soak, TheProgramsOwnDriverSurvivesTheSameKeys) {
    for (std::size_t i = 0; i < 8; ++i) {
        SoakRun run(seeds[i], false);
        try {
            run.play();
        } catch (const SoakFailure& failure) {
            FAIL() << failure.what();
        }
        EXPECT_GE(run.games, 1) << "seed " << seeds[i];
    }
}

TEST(Soak, ASeedReplaysItsRunExactly) {
    SoakRun first(seeds[3], true);
    SoakRun again(seeds[3], true);
    SoakRun other(seeds[4], true);
    first.play();
    again.play();
    other.play();
    EXPECT_EQ(first.digest, again.digest);
    EXPECT_EQ(first.keysRead, again.keysRead);
    EXPECT_NE(first.digest, other.digest);
}

}  // namespace
}  // namespace triviast
