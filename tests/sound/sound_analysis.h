#pragma once
// Reading sound back: the WAV file ALSA's file plugin writes, and the notes in a
// stream of 16-bit samples, measured by sample count.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace triviast {

// One run of sound between silences. A note's ramps start and end on a zero
// sample, so the note is its run of non-zero samples and one zero either side.
struct HeardTone {
    std::size_t first = 0;   // the zero its ramp up starts on
    std::size_t length = 0;  // samples, both zeros included
    double frequency = 0;    // from its rising edges; 0 with fewer than two
    int peak = 0;            // the largest magnitude
    // The largest change of magnitude from one sample to the next, the zeros
    // either side included: small where the tone ramps, large where it clicks.
    int largestEnvelopeStep = 0;
    std::size_t rampUp = 0;       // samples from the first until the magnitude reaches peak
    std::size_t rampDown = 0;     // samples from the last at peak to the end
    bool startsPositive = false;  // the wave starts at phase 0: its first half-wave above zero

    [[nodiscard]] std::size_t end() const { return first + length; }
};

std::vector<HeardTone> findTones(std::span<const std::int16_t> samples, int sampleRate);

// Frequency from the rising edges of the samples in [begin, end).
double frequencyBetween(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                        int sampleRate);

struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;
};

// A PCM WAV file of 16-bit samples, or nothing when it is missing or malformed
// (a data size beyond the end of the file included).
std::optional<WavSound> readWav(const std::string& path);

}  // namespace triviast
