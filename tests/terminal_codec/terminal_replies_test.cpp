// The terminal's answers picked out of what it sends: each case is fed whole, cut
// in two at every byte, and a byte at a time, and must come out the same.

#include "terminal_codec/terminal_replies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "terminal_codec/escape_codes.h"

namespace triviast {
namespace {

// The bit expected for a mode in modesOn(): its place in escape::reportModes counted from 0, so
// the first mode listed gives 1 and the third gives 4.
unsigned modeBit(int mode) {
    const auto* found = std::find(escape::reportModes.begin(), escape::reportModes.end(), mode);
    EXPECT_NE(found, escape::reportModes.end()) << mode;
    return 1U << static_cast<unsigned>(found - escape::reportModes.begin());
}

// One stream and what must come of it: keys is what is handed on, and stillAwaiting tells whether
// an answer is still owed at the end. The views must point at text that outlives the case, as
// string literals do.
struct RepliesCase {
    const char* name;
    int rounds;  // rounds of questions asked before the bytes come
    std::string_view sent;
    std::string_view keys;
    unsigned modesOn;
    bool stillAwaiting;
};

void PrintTo(const RepliesCase& c, std::ostream* out) {
    *out << c.name;
}

struct Outcome {
    std::string keys;
    unsigned modesOn;
    bool awaiting;
};

// Feeds one case to a fresh TerminalReplies. The cuts must be rising offsets into sent: each piece
// runs from the last cut to the next and the rest follows after the loop, so {1, 2} splits "abc"
// into a, b and c, and no cuts sends it whole.
Outcome feedInPieces(const RepliesCase& c, const std::vector<std::size_t>& cuts) {
    TerminalReplies replies;
    for (int round = 0; round < c.rounds; ++round) replies.asked();
    Outcome outcome{"", 0, false};
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        replies.take(c.sent.substr(from, cut - from), outcome.keys);
        from = cut;
    }
    replies.take(c.sent.substr(from), outcome.keys);
    outcome.modesOn = replies.modesOn();
    outcome.awaiting = replies.awaiting();
    return outcome;
}

class RepliesTest : public ::testing::TestWithParam<RepliesCase> {};

TEST_P(RepliesTest, AnswersAreTakenAndEveryOtherByteGoesOnInOrderHoweverTheReadsCutThem) {
    const RepliesCase& c = GetParam();
    // The first way has no cuts; then comes one for each inner offset, and last one with all of
    // them. Five bytes give 1 + 4 + 1 = 6 ways.
    std::vector<std::vector<std::size_t>> ways{{}};
    for (std::size_t cut = 1; cut < c.sent.size(); ++cut) ways.push_back({cut});
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.sent.size(); ++cut) everyByte.push_back(cut);
    ways.push_back(everyByte);
    for (const auto& cuts : ways) {
        SCOPED_TRACE(cuts.size() == 1 ? "cut at " + std::to_string(cuts[0])
                                      : std::to_string(cuts.size()) + " cuts");
        const Outcome outcome = feedInPieces(c, cuts);
        EXPECT_EQ(outcome.keys, c.keys);
        EXPECT_EQ(outcome.modesOn, c.modesOn);
        EXPECT_EQ(outcome.awaiting, c.stillAwaiting);
    }
}

// In a mode answer the number after the semicolon is the state: 1 sets the mode's bit, 2 clears
// it. The device answer, ending in c, closes one round, so two rounds with one such answer are
// still awaiting. The case names become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    TerminalReplies, RepliesTest,
    ::testing::Values(
        RepliesCase{"ModesThenTheDevice", 1, "\x1B[?1000;1$y\x1B[?1006;2$y\x1B[?2004;1$y\x1B[?1;2c", "",
                    modeBit(1000) | modeBit(2004), false},
        RepliesCase{"KeysBetweenAndAfterTheAnswers", 1, "a\x1B[?1004;1$yb\x1B[?64;1;2;6;9;15;22c\x1B[Ac",
                    "ab\x1B[Ac", modeBit(1004), false},
        RepliesCase{"AnArrowKeyAndAnEscBeforeAnAnswer", 1, "\x1B[A\x1B\x1B[?9;1$y\x1B[?6c", "\x1B[A\x1B",
                    modeBit(9), false},
        RepliesCase{"AFunctionKeyAndAMouseReportAreNoAnswers", 1, "\x1BOP\x1B[<0;3;4M\x1B[2~",
                    "\x1BOP\x1B[<0;3;4M\x1B[2~", 0, true},
        RepliesCase{"OtherReportsAreNoAnswersOfOurs", 1, "\x1B[?5n\x1B[12;40R\x1B[I",
                    "\x1B[?5n\x1B[12;40R\x1B[I", 0, true},
        // Answers for modes the game does not turn off, and modes fixed on, are
        // taken but give nothing back.
        RepliesCase{"OtherModesAndFixedOnesTakeNothing", 1,
                    "\x1B[?25;1$y\x1B[?1000;3$y\x1B[?1003;0$y\x1B[?1;2c", "", 0, false},
        RepliesCase{"TheLastAnswerForAModeCounts", 2, "\x1B[?1002;1$y\x1B[?1;2c\x1B[?1002;2$y\x1B[?1;2c", "",
                    0, false},
        RepliesCase{"TwoRoundsNeedTwoDeviceAnswers", 2, "\x1B[?1015;1$y\x1B[?1;2c", "", modeBit(1015), true},
        // Nothing asked: the same bytes are keys, whatever they look like.
        RepliesCase{"NothingAskedEverythingIsKeys", 0, "\x1B[?1000;1$y\x1B[?1;2cx",
                    "\x1B[?1000;1$y\x1B[?1;2cx", 0, false},
        RepliesCase{"AFormTooLongIsNoAnswer", 1,
                    "\x1B[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30c",
                    "\x1B[?1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21;22;23;24;25;26;27;28;29;30c",
                    0, true}),
    [](const ::testing::TestParamInfo<RepliesCase>& test) { return std::string(test.param.name); });

// The x cannot start an answer and goes on at once, while the unfinished form is held. Giving up
// appends it after the x, and the tail that would have completed an answer for mode 1000 then
// passes as keys and sets no bit.
TEST(TerminalReplies, GivingUpHandsOnWhatIsHeldAndThenEveryByte) {
    TerminalReplies replies;
    replies.asked();
    std::string keys;
    replies.take("x\x1B[?10", keys);
    EXPECT_EQ(keys, "x");
    EXPECT_TRUE(replies.holding());
    replies.giveUp(keys);
    EXPECT_EQ(keys, "x\x1B[?10");
    EXPECT_FALSE(replies.awaiting());
    replies.take("00;1$y", keys);
    EXPECT_EQ(keys, "x\x1B[?1000;1$y");
    EXPECT_EQ(replies.modesOn(), 0U);
}

TEST(TerminalReplies, AModeSaidOnStaysOnUntilAnotherRoundSaysOtherwise) {
    TerminalReplies replies;
    std::string keys;
    replies.asked();
    replies.take("\x1B[?1000;1$y\x1B[?1006;1$y\x1B[?1;2c", keys);
    replies.asked();  // as after a suspend, with the modes given back
    EXPECT_EQ(replies.modesOn(), modeBit(1000) | modeBit(1006));
    // No device answer follows here: a mode answer counts as soon as it is whole, so 1000 goes off
    // while 1006 keeps its state from the first round.
    replies.take("\x1B[?1000;2$y", keys);
    EXPECT_EQ(replies.modesOn(), modeBit(1006));
    EXPECT_EQ(keys, "");
}

}  // namespace
}  // namespace triviast
