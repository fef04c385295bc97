#include "sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "sound/sound_analysis.h"

namespace triviast {
namespace {

constexpr int rate = ToneRenderer::sampleRate;
constexpr int perMs = ToneRenderer::samplesPerMillisecond;
constexpr std::size_t ms(int milliseconds) {
    return static_cast<std::size_t>(milliseconds) * perMs;
}
constexpr int ramp = ToneRenderer::rampSamples;
// Where a note's wave crosses zero just inside its ramps, a sample may round to
// zero and the note look a sample or two shorter than it is.
constexpr double edgeTolerance = 2;
// A sample near a note's ends may rise this far above a straight ramp to its peak
// (rounding, and the wave's own shape): a click rises by thousands.
constexpr int rampTolerance = 40;

std::vector<HeardTone> tonesIn(std::span<const std::int16_t> stream) {
    return findTones(stream, rate, ramp);
}

// What the game does to the speaker: start a tone, wait, stop it.
struct Step {
    enum class Kind : std::uint8_t { Start, Wait, Stop };
    Kind kind;
    int value;  // Hz for Start, milliseconds for Wait
};
Step start(int frequency) {
    return {Step::Kind::Start, frequency};
}
Step wait(int milliseconds) {
    return {Step::Kind::Wait, milliseconds};
}
Step stop() {
    return {Step::Kind::Stop, 0};
}

// The renderer driven as the speaker drives it; all it hands out, in order.
std::vector<std::int16_t> play(ToneRenderer& renderer, const std::vector<Step>& steps) {
    std::vector<std::int16_t> stream;
    std::vector<std::int16_t> buffer;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Kind::Start:
                renderer.startTone(step.value);
                break;
            case Step::Kind::Stop: {
                const auto end = renderer.stopTone();
                stream.insert(stream.end(), end.begin(), end.end());
                break;
            }
            case Step::Kind::Wait: {
                const int toRender = renderer.millisecondsToRender(step.value);
                buffer.assign(ms(toRender), 0);
                const auto ready = renderer.render(toRender, buffer);
                stream.insert(stream.end(), ready.begin(), ready.end());
                break;
            }
        }
    }
    return stream;
}

std::vector<Step> jingleSteps(const std::vector<std::pair<int, int>>& notes, int finalGap) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        steps.push_back(start(notes[i].first));
        steps.push_back(wait(notes[i].second));
        steps.push_back(stop());
        steps.push_back(wait(i + 1 < notes.size() ? 1 : finalGap));
    }
    return steps;
}

struct ExpectedTone {
    int frequency;
    int milliseconds;
    int gapBefore;  // milliseconds of silence before it
};

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<ExpectedTone> tones;
    int silenceAfter;  // milliseconds after the last tone
};

std::vector<SequenceCase> sequenceCases() {
    return {
        {"OneNote", {start(784), wait(250), stop(), wait(1)}, {{784, 250, 0}}, 1},
        {"JingleY",
         jingleSteps(
             {{784, 250}, {784, 375}, {659, 125}, {659, 250}, {784, 250}, {784, 375}, {587, 125}, {587, 250}},
             1),
         {{784, 250, 0},
          {784, 375, 1},
          {659, 125, 1},
          {659, 250, 1},
          {784, 250, 1},
          {784, 375, 1},
          {587, 125, 1},
          {587, 250, 1}},
         1},
        {"Jingle4WithItsFinalGap",
         jingleSteps({{1175, 250}, {1111, 250}, {1175, 250}, {1319, 250}, {880, 250}, {1175, 625}}, 20),
         {{1175, 250, 0}, {1111, 250, 1}, {1175, 250, 1}, {1319, 250, 1}, {880, 250, 1}, {1175, 625, 1}},
         20},
        // A wait split in pieces renders the same as one wait.
        {"NoteWaitedInPieces",
         {start(1046), wait(100), wait(1), wait(24), stop(), wait(1), start(988), wait(125), stop(),
          wait(20)},
         {{1046, 125, 0}, {988, 125, 1}},
         20},
        // Silence before the first tone is the tail of nothing: not rendered.
        {"WaitBeforeAnyTone", {wait(500), start(880), wait(250), stop(), wait(1)}, {{880, 250, 0}}, 1},
        // A long quiet wait renders only the tail.
        {"LongRestAfterANote",
         {start(659), wait(125), stop(), wait(1000), start(698), wait(125), stop(), wait(1)},
         {{659, 125, 0}, {698, 125, ToneRenderer::tailMilliseconds}},
         1},
    };
}

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

class ToneSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(ToneSequence, EveryNoteAndGapHasItsLengthAndPitch) {
    const SequenceCase& c = GetParam();
    ToneRenderer renderer;
    const std::vector<std::int16_t> stream = play(renderer, c.steps);
    const std::vector<HeardTone> heard = tonesIn(stream);
    ASSERT_EQ(heard.size(), c.tones.size());

    std::size_t expectedAt = 0;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i + 1));
        const ExpectedTone& want = c.tones[i];
        expectedAt += ms(want.gapBefore);
        EXPECT_NEAR(static_cast<double>(heard[i].first), static_cast<double>(expectedAt), edgeTolerance);
        EXPECT_NEAR(static_cast<double>(heard[i].end()),
                    static_cast<double>(expectedAt + ms(want.milliseconds)), edgeTolerance);
        EXPECT_NEAR(heard[i].frequency, want.frequency, 0.5);
        EXPECT_NEAR(heard[i].rmsDb, -20, 0.5);
        EXPECT_LE(heard[i].rampExcess, rampTolerance);
        expectedAt += ms(want.milliseconds);
    }
    EXPECT_EQ(stream.size(), expectedAt + ms(c.silenceAfter));
}

INSTANTIATE_TEST_SUITE_P(Sequences, ToneSequence, testing::ValuesIn(sequenceCases()),
                         [](const testing::TestParamInfo<SequenceCase>& tested) {
                             return tested.param.name;
                         });

// The ramps: a note starts on zero at phase 0, rises over two milliseconds, and
// falls over the last two to zero before the gap, even when the previous note
// stopped in the middle of a half-wave.
TEST(ToneRenderer, RampsUpAndDownWithoutAClick) {
    ToneRenderer renderer;
    const std::vector<std::int16_t> stream =
        play(renderer, {start(1319), wait(7), stop(), wait(1), start(587), wait(125), stop(), wait(1)});
    const std::vector<HeardTone> heard = tonesIn(stream);
    ASSERT_EQ(heard.size(), 2U);
    for (const HeardTone& tone : heard) {
        EXPECT_TRUE(tone.startsPositive);
        EXPECT_EQ(stream[tone.first], 0);
        EXPECT_EQ(stream[tone.end() - 1], 0);
        EXPECT_LE(tone.rampExcess, rampTolerance);
    }
    // Up over the whole ramp, not faster: the first half of it stays under half
    // the level the note reaches after it.
    const HeardTone& second = heard[1];
    int firstHalf = 0;
    int afterRamp = 0;
    for (std::size_t k = 0; k < ramp / 2; ++k)
        firstHalf = std::max(firstHalf, std::abs(stream[second.first + k]));
    for (std::size_t k = ramp; k < ms(5); ++k)
        afterRamp = std::max(afterRamp, std::abs(stream[second.first + k]));
    EXPECT_LE(firstHalf, afterRamp / 2 + rampTolerance);
    EXPECT_GE(afterRamp, second.peak * 9 / 10);
}

// A new pitch while the tone sounds carries the wave on: no gap, no ramp, no dip.
TEST(ToneRenderer, ChangesPitchWithNoGap) {
    ToneRenderer renderer;
    const std::vector<std::int16_t> stream =
        play(renderer, {start(659), wait(100), start(698), wait(100), start(698), wait(50), stop(), wait(1)});
    const std::vector<HeardTone> heard = tonesIn(stream);
    ASSERT_EQ(heard.size(), 1U);
    const HeardTone& tone = heard[0];
    EXPECT_NEAR(static_cast<double>(tone.length), static_cast<double>(ms(250)), edgeTolerance);
    EXPECT_NEAR(frequencyBetween(stream, tone.first, tone.first + ms(100), rate), 659, 0.5);
    EXPECT_NEAR(frequencyBetween(stream, tone.first + ms(100), tone.end(), rate), 698, 0.5);
    // Every 5 ms between the ramps has the note's level: a dip or a gap would not.
    for (std::size_t k = tone.first + ms(5); k + ms(10) < tone.end(); k += ms(5)) {
        ASSERT_NEAR(rmsDb(stream, k, k + ms(5)), -20, 1.0) << "at " << (k - tone.first) / perMs << " ms";
    }
}

// A note shorter than its two ramps still starts and ends on zero, without a step.
TEST(ToneRenderer, NoteShorterThanItsRampsStaysSmooth) {
    ToneRenderer renderer;
    const std::vector<std::int16_t> stream = play(renderer, {start(1000), wait(1), stop(), wait(1)});
    const std::vector<HeardTone> heard = tonesIn(stream);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_NEAR(static_cast<double>(heard[0].length), static_cast<double>(ms(1)), edgeTolerance);
    EXPECT_EQ(stream.size(), ms(2));
    // Under the ramps a whole note would have: up from the start, down to the end.
    ToneRenderer whole;
    const int fullPeak = tonesIn(play(whole, {start(1000), wait(50), stop(), wait(1)}))[0].peak;
    for (std::size_t k = 0; k < ms(1); ++k) {
        const std::size_t fromEnd = ms(1) - 1 - k;
        const auto bound = static_cast<int>(fullPeak * static_cast<long>(std::min(k, fromEnd)) / ramp);
        EXPECT_LE(std::abs(stream[k]), bound + rampTolerance) << "sample " << k;
    }
}

// Every pitch of the jingles, held for a second: the level desktop sounds have,
// the pitch exact, and nothing folded back from above the Nyquist frequency (a
// square wave drawn sample by sample has aliases 21 to 30 dB under the tone).
TEST(ToneRenderer, EveryPitchIsExactAtItsLevelAndBandLimited) {
    for (const int frequency : {587, 659, 698, 784, 880, 988, 1046, 1047, 1111, 1175, 1319}) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz");
        ToneRenderer renderer;
        const std::vector<std::int16_t> stream =
            play(renderer, {start(frequency), wait(1000), stop(), wait(1)});
        EXPECT_NEAR(frequencyBetween(stream, ms(10), ms(990), rate), frequency, 0.08);
        EXPECT_NEAR(rmsDb(stream, ms(10), ms(990)), -20, 0.1);
        const Aliasing aliasing = measureAliasing(stream, ms(10), ms(990), rate, frequency);
        EXPECT_LE(aliasing.strongestDb, -50) << "at " << aliasing.strongestAtHz << " Hz";
        EXPECT_LE(aliasing.totalDb, -50);
    }
}

// The amplitude of one frequency in [begin, end), through a Blackman-Harris
// window: a single bin of a Fourier transform.
double amplitudeAt(const std::vector<std::int16_t>& stream, std::size_t begin, std::size_t end, double hz) {
    std::complex<double> sum{};
    const auto n = static_cast<double>(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const double x = 2 * std::numbers::pi * static_cast<double>(i - begin) / (n - 1);
        const double window =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        sum +=
            window * stream[i] * std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    }
    return std::abs(sum);
}

// A square wave's series: the odd harmonics at 1/k of the fundamental, no even
// ones, up to the highest the renderer allows.
TEST(ToneRenderer, SoundsTheSquareWavesHarmonics) {
    for (const int frequency : {587, 1319}) {
        SCOPED_TRACE(std::to_string(frequency) + " Hz");
        ToneRenderer renderer;
        const std::vector<std::int16_t> stream =
            play(renderer, {start(frequency), wait(500), stop(), wait(1)});
        const double fundamental = amplitudeAt(stream, ms(10), ms(490), frequency);
        for (int k = 2; k * frequency < ToneRenderer::highestHarmonicHz; ++k) {
            const double db =
                20 * std::log10(amplitudeAt(stream, ms(10), ms(490), k * frequency) / fundamental);
            if (k % 2 == 0)
                EXPECT_LT(db, -60) << "harmonic " << k;
            else
                EXPECT_NEAR(db, 20 * std::log10(1.0 / k), 0.2) << "harmonic " << k;
        }
    }
}

// A note stopped and the next started at once: the first ramps down to zero and
// the second up from zero, with no sample between them.
TEST(ToneRenderer, NotesWithNoGapMeetOnZero) {
    ToneRenderer renderer;
    const std::vector<std::int16_t> stream =
        play(renderer, {start(784), wait(100), stop(), start(880), wait(100), stop(), wait(1)});
    ASSERT_EQ(stream.size(), ms(201));
    EXPECT_EQ(stream[ms(100) - 1], 0);  // the last of the first note
    EXPECT_EQ(stream[ms(100)], 0);      // the first of the second
    EXPECT_NEAR(frequencyBetween(stream, ms(5), ms(95), rate), 784, 0.5);
    EXPECT_NEAR(frequencyBetween(stream, ms(105), ms(195), rate), 880, 0.5);
    const HeardTone both = tonesIn(stream).at(0);
    EXPECT_NEAR(rmsDb(stream, ms(96), ms(98)), -20, 3);       // ramping down: some sound
    EXPECT_LT(rmsDb(stream, ms(100) - 4, ms(100) + 4), -40);  // meeting on zero
    EXPECT_LE(both.rampExcess, rampTolerance);
}

// Sound off: nothing is ever rendered, however long the waits.
TEST(ToneRenderer, RendersNothingWithoutATone) {
    ToneRenderer renderer;
    EXPECT_EQ(renderer.millisecondsToRender(625), 0);
    EXPECT_TRUE(renderer.stopTone().empty());
    EXPECT_EQ(play(renderer, {wait(625), stop(), wait(20), start(880), stop(), wait(1)}).size(), ms(1));
}

// The last two milliseconds of a sounding tone wait for stopTone; the tail after
// it is silence, used up by the waits and then not rendered any more.
TEST(ToneRenderer, HoldsBackTheEndOfATone) {
    ToneRenderer renderer;
    std::vector<std::int16_t> buffer(ms(250));
    renderer.startTone(784);
    EXPECT_EQ(renderer.render(10, buffer).size(), ms(10) - ToneRenderer::rampSamples);
    EXPECT_EQ(renderer.render(10, buffer).size(), ms(10));
    EXPECT_EQ(renderer.stopTone().size(), static_cast<std::size_t>(ToneRenderer::rampSamples));
    EXPECT_FALSE(renderer.sounding());
    EXPECT_EQ(renderer.millisecondsToRender(250), ToneRenderer::tailMilliseconds);
    const auto tail = renderer.render(ToneRenderer::tailMilliseconds - 1, buffer);
    EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(renderer.millisecondsToRender(250), 1);
    renderer.render(1, buffer);
    EXPECT_EQ(renderer.millisecondsToRender(250), 0);
}

}  // namespace
}  // namespace triviast
