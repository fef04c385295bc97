#include "sound/tone_renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace triviast {

namespace {

// A turn by angle as a unit vector.
struct Turn {
    double cos;
    double sin;
};

constexpr Turn operator*(Turn a, Turn b) {
    return {a.cos * b.cos - a.sin * b.sin, a.sin * b.cos + a.cos * b.sin};
}

// The turn by a small angle, from the sine's and cosine's series (a dozen terms
// are past double's precision there). In the page this keeps the C library's sine
// and cosine, and their argument reduction, out of the program.
constexpr Turn smallTurn(double angle) {
    Turn turn{0, 0};
    double term = 1.0;  // angle^n / n!
    for (int n = 0; n < 12; ++n) {
        const double signedTerm = (n / 2) % 2 == 0 ? term : -term;
        if (n % 2 == 0)
            turn.cos += signedTerm;
        else
            turn.sin += signedTerm;
        term *= angle / (n + 1);
    }
    return turn;
}

}  // namespace

void ToneRenderer::buildTable(int frequency) {
    // The square wave's series, 4/pi * sum of sin(k x)/k over odd k, cut before
    // the highest harmonic allowed, then scaled to the level. Summed in double over
    // one period: the table's own rms is the wave's.
    table_.fill(0.0F);
    std::array<double, tableSize> wave{};
    // The turn by one entry of the table for the first harmonic, and from one odd
    // harmonic's to the next.
    constexpr Turn firstStep = smallTurn(2.0 * std::numbers::pi / tableSize);
    constexpr Turn twoSteps = firstStep * firstStep;
    Turn step = firstStep;
    for (int k = 1; static_cast<long>(k) * frequency < highestHarmonicHz; k += 2, step = step * twoSteps) {
        const double amplitude = 4.0 / (std::numbers::pi * k);
        // sin(k x) over the period by turning a unit vector: a few multiplications
        // per entry, so that a new note costs the game thread next to nothing.
        const double turnCos = step.cos;
        const double turnSin = step.sin;
        double c = 1.0;
        double s = 0.0;
        for (double& v : wave) {
            v += amplitude * s;
            const double nextC = c * turnCos - s * turnSin;
            s = s * turnCos + c * turnSin;
            c = nextC;
        }
    }
    double sumOfSquares = 0;
    for (const double v : wave) sumOfSquares += v * v;
    const double rms = std::sqrt(sumOfSquares / tableSize);
    const double scale = rms > 0 ? levelRms / rms : 0;
    for (int i = 0; i < tableSize; ++i) {
        table_[static_cast<std::size_t>(i)] = static_cast<float>(wave[static_cast<std::size_t>(i)] * scale);
    }
    table_[tableSize] = table_[0];
    tableFrequency_ = frequency;
}

void ToneRenderer::startTone(int frequency) {
    assert(frequency > 0);
    // Rounded to the nearest step: the pitch is off by far less than 0.001 Hz.
    const std::uint64_t turn = std::uint64_t{1} << 32;
    phaseStep_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(frequency) * turn + sampleRate / 2) /
                                            sampleRate);
    if (frequency != tableFrequency_) buildTable(frequency);
    if (!sounding_) {
        sounding_ = true;
        phase_ = 0;
        samplesSinceStart_ = 0;
    }
}

std::span<const std::int16_t> ToneRenderer::stopTone() {
    if (!sounding_) return {};
    sounding_ = false;
    tailMillisecondsLeft_ = tailMilliseconds;
    // Down from just under full to exactly 0 on the last sample, mirroring the ramp up.
    const int count = heldCount_;
    for (int i = 0; i < count; ++i) {
        const int sample = held_[static_cast<std::size_t>((heldFirst_ + i) % rampSamples)];
        released_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(sample * (count - 1 - i) / count);
    }
    heldFirst_ = 0;
    heldCount_ = 0;
    return std::span<const std::int16_t>(released_.data(), static_cast<std::size_t>(count));
}

int ToneRenderer::millisecondsToRender(int milliseconds) const {
    if (milliseconds <= 0) return 0;
    return sounding_ ? milliseconds : std::min(milliseconds, tailMillisecondsLeft_);
}

std::int16_t ToneRenderer::nextToneSample() {
    constexpr int fractionBits = 32 - tableBits;
    const auto index = static_cast<std::size_t>(phase_ >> fractionBits);
    const float fraction = static_cast<float>(phase_ & ((std::uint32_t{1} << fractionBits) - 1)) /
                           (std::uint32_t{1} << fractionBits);
    const float level = table_[index] + (table_[index + 1] - table_[index]) * fraction;
    const float envelope = static_cast<float>(samplesSinceStart_) / rampSamples;
    phase_ += phaseStep_;
    if (samplesSinceStart_ < rampSamples) ++samplesSinceStart_;
    return static_cast<std::int16_t>(std::lround(level * envelope));
}

std::span<const std::int16_t> ToneRenderer::render(int milliseconds, std::span<std::int16_t> out) {
    if (milliseconds <= 0) return {};
    const auto count = static_cast<std::size_t>(milliseconds) * samplesPerMillisecond;
    assert(out.size() >= count);
    if (!sounding_) {
        std::fill_n(out.begin(), count, std::int16_t{0});
        tailMillisecondsLeft_ = std::max(0, tailMillisecondsLeft_ - milliseconds);
        return out.first(count);
    }
    // Each new sample goes to the back of the held ring; once the ring is full,
    // the sample at its front is the one that is ready.
    std::size_t ready = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int16_t sample = nextToneSample();
        if (heldCount_ < rampSamples) {
            held_[static_cast<std::size_t>((heldFirst_ + heldCount_) % rampSamples)] = sample;
            ++heldCount_;
        } else {
            auto& front = held_[static_cast<std::size_t>(heldFirst_)];
            out[ready++] = front;
            front = sample;
            heldFirst_ = (heldFirst_ + 1) % rampSamples;
        }
    }
    return out.first(ready);
}

}  // namespace triviast
