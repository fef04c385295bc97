/*
 * Turns 16-bit samples into measurements: it splits a recording into tones at short silences,
 * weighs the power that lies off a note's harmonics against the note itself, and reads WAV files
 * into samples. The tone finder first fixes the bounds of a run of sound, then passes them to the
 * frequency and level helpers and checks the ramps itself. The spectrum check windows a
 * power-of-two stretch and transforms it in place before summing bins. No state is kept between
 * calls; positions are sample indexes, with ends exclusive.
 */
#include "sound/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>

namespace triviast {

namespace {
// Least climb, in sample units, across a rising zero crossing: -40 to 30 climbs 70 and counts, -20
// to 30 climbs 50 and does not.
constexpr int minimumEdgeRise = 64;
}  // namespace

// Counts rising zero crossings; n of them span n - 1 whole periods. At 48000 Hz, edges at 100, 148
// and 196 give 48000 * 2 / 96 = 1000 Hz.
double frequencyBetween(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                        int sampleRate) {
    std::size_t firstEdge = 0;
    std::size_t lastEdge = 0;
    std::size_t edges = 0;
    // Starts at 1 or later because each step looks back one sample.
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end && i < samples.size(); ++i) {
        // A crossing too gentle to be an edge of the wave is rounding near silence.
        if (samples[i - 1] < 0 && samples[i] >= 0 && samples[i] - samples[i - 1] >= minimumEdgeRise) {
            if (edges == 0) firstEdge = i;
            lastEdge = i;
            ++edges;
        }
    }
    // One edge spans no period, and the division below would be by zero.
    if (edges < 2) return 0;
    return static_cast<double>(sampleRate) * static_cast<double>(edges - 1) /
           static_cast<double>(lastEdge - firstEdge);
}

// Level relative to full scale: a constant 16384 gives about -6 dB. An empty range or pure zeros
// gives -200, as the logarithm of zero is not finite.
double rmsDb(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end) {
    end = std::min(end, samples.size());
    if (begin >= end) return -200;
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / static_cast<double>(end - begin));
    return rms > 0 ? 20 * std::log10(rms / 32768.0) : -200;
}

std::vector<HeardTone> findTones(std::span<const std::int16_t> samples, int sampleRate, int rampSamples) {
    // Half a millisecond of zeros ends a tone, 24 samples at 48000 Hz. Shorter runs of zeros, as
    // where a wave crosses zero, stay inside it.
    const std::size_t gapSamples = static_cast<std::size_t>(sampleRate) / 2000;
    std::vector<HeardTone> tones;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        const std::size_t runBegin = i;
        std::size_t runEnd = i + 1;  // one past the last non-zero sample
        std::size_t zeros = 0;
        for (++i; i < samples.size() && zeros < gapSamples; ++i) {
            if (samples[i] == 0) {
                ++zeros;
            } else {
                zeros = 0;
                runEnd = i + 1;
            }
        }
        // Steps back to the end of the sound, so the zeros that ended the tone are skipped by the
        // outer loop and never counted in its length.
        i = runEnd;

        HeardTone tone;
        // A ramp starts and ends at zero, so one neighbouring zero on each side belongs to the
        // tone where the recording has it: non-zero samples 101 to 199 give first 100 and length
        // 101.
        tone.first = runBegin > 0 ? runBegin - 1 : 0;
        tone.length = std::min(runEnd + 1, samples.size()) - tone.first;
        tone.frequency = frequencyBetween(samples, runBegin, runEnd, sampleRate);
        tone.startsPositive = samples[runBegin] > 0;
        for (std::size_t k = runBegin; k < runEnd; ++k) {
            tone.peak = std::max(tone.peak, std::abs(static_cast<int>(samples[k])));
        }
        const auto ramp = static_cast<std::size_t>(rampSamples);
        // The level is taken from the steady middle only; a tone too short to have one keeps the
        // initial value.
        if (tone.length > 2 * ramp + 2 * gapSamples) {
            tone.rmsDb = rmsDb(samples, tone.first + ramp + gapSamples, tone.end() - ramp - gapSamples);
        }
        // Both ends are held to a straight line from zero to the peak. With peak 8000 and a ramp
        // of 96, the 24th step allows 2000, so a sample of 2300 is an excess of 300.
        for (std::size_t k = 0; k < std::min(ramp, tone.length); ++k) {
            const int allowed = static_cast<int>(static_cast<double>(tone.peak) * static_cast<double>(k) /
                                                 static_cast<double>(ramp));
            const int atStart = std::abs(static_cast<int>(samples[tone.first + k]));
            const int atEnd = std::abs(static_cast<int>(samples[tone.end() - 1 - k]));
            tone.rampExcess = std::max({tone.rampExcess, atStart - allowed, atEnd - allowed});
        }
        tones.push_back(tone);
    }
    return tones;
}

namespace {

// In-place radix-2 transform, unscaled; the number of values must be a power of two.
void fourierTransform(std::vector<std::complex<double>>& values) {
    const std::size_t n = values.size();
    // Puts values in bit-reversed order, j being i with its bits mirrored: of 8 values, 1 and 4
    // trade places. Testing i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> a = values[i + k];
                const std::complex<double> b = values[i + k + length / 2] * w;
                values[i + k] = a + b;
                values[i + k + length / 2] = a - b;
                w *= turn;
            }
        }
    }
}

}  // namespace

Aliasing measureAliasing(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                         int sampleRate, double fundamental) {
    end = std::min(end, samples.size());
    // Finds the largest power of two that fits, from 8192 up: 20000 samples give 16384. A shorter
    // range returns a default result.
    std::size_t n = 8192;
    while (begin + 2 * n <= end) n *= 2;
    if (begin + n > end) return {};
    // A four-term Blackman-Harris window: its side lobes are 92 dB down, far below
    // what is looked for.
    std::vector<std::complex<double>> values(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
        const double window =
            0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        values[i] = window * samples[begin + i];
    }
    fourierTransform(values);
    const double binHz = static_cast<double>(sampleRate) / static_cast<double>(n);
    const double guardHz = 6 * binHz;  // the window's main lobe and a little more
    std::vector<double> power(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k) power[k] = std::norm(values[k]);
    // Nearness to a whole multiple of the fundamental; multiple 0 is excluded, so low bins are not
    // taken for a harmonic.
    const auto harmonicNear = [&](double hz) {
        const double multiple = std::round(hz / fundamental);
        return multiple >= 1 && std::abs(hz - multiple * fundamental) <= guardHz;
    };
    double fundamentalPower = 0;
    double otherPower = 0;
    for (std::size_t k = 0; k < n / 2; ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (std::abs(hz - fundamental) <= guardHz) {
            fundamentalPower += power[k];
        } else if (hz > 20 && !harmonicNear(hz)) {
            otherPower += power[k];
        }
    }
    Aliasing result;
    // A ratio of powers, so the scale of window and transform cancels out. The floor keeps the
    // logarithm finite when nothing else is found.
    result.totalDb = 10 * std::log10(std::max(otherPower, 1e-30) / fundamentalPower);
    // The strongest: the most power in a main lobe's width anywhere outside the
    // harmonics.
    double strongest = 0;
    const auto lobe = static_cast<std::size_t>(4);
    // These bounds keep all nine bins, four each side of k, inside the array.
    for (std::size_t k = lobe; k + lobe < n / 2; ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz <= 20 || harmonicNear(hz) || std::abs(hz - fundamental) <= guardHz) continue;
        double sum = 0;
        for (std::size_t m = k - lobe; m <= k + lobe; ++m) {
            const double mHz = static_cast<double>(m) * binHz;
            // A window centred off the harmonics can still overlap one, whose bins must not count.
            if (!harmonicNear(mHz) && std::abs(mHz - fundamental) > guardHz) sum += power[m];
        }
        if (sum > strongest) {
            strongest = sum;
            result.strongestAtHz = hz;
        }
    }
    result.strongestDb = 10 * std::log10(std::max(strongest, 1e-30) / fundamentalPower);
    return result;
}

namespace {

// Reads from the last byte down, so the first ends lowest: 44 AC 00 00 in hex is 44100. At most
// four bytes fit.
std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

// Walks the chunks and returns at the first data chunk, samples in file order with channels not
// separated. Anything but 16-bit PCM gives nullopt.
std::optional<WavSound> readWav(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) return std::nullopt;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    WavSound sound;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = littleEndian(chunk + 4, 4);
        // The loop condition guarantees eight bytes here, so the subtraction cannot wrap.
        if (size > bytes.size() - at - 8) return std::nullopt;
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (littleEndian(body, 2) != 1) return std::nullopt;  // PCM only
            sound.channels = static_cast<int>(littleEndian(body + 2, 2));
            sound.sampleRate = static_cast<int>(littleEndian(body + 4, 4));
            sound.bitsPerSample = static_cast<int>(littleEndian(body + 14, 2));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The format chunk must come first, as it says how to read the data.
            if (!haveFormat || sound.bitsPerSample != 16) return std::nullopt;
            for (std::size_t k = 0; k + 1 < size; k += 2) {
                sound.samples.push_back(static_cast<std::int16_t>(littleEndian(body + k, 2)));
            }
            return sound;
        }
        // Chunks are padded to even length: a size of 5 advances 14 bytes.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace triviast
