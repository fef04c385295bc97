#pragma once
// Reading sound back: the WAV file ALSA's file plugin writes, the notes in a
// stream of 16-bit samples measured by sample count, their level and their
// spectrum.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace triviast {

// One run of sound between silences. A note's ramps start and end on a zero
// sample, so the note is its run of sound and one zero either side. Inside a note
// a sample rounds to zero now and then where the wave crosses; a run of at least
// half a millisecond of zeros is a gap.
struct HeardTone {
    std::size_t first = 0;   // the zero its ramp up starts on
    std::size_t length = 0;  // samples, both zeros included
    double frequency = 0;    // from its rising zero crossings; 0 with fewer than two
    int peak = 0;            // the largest magnitude
    double rmsDb = -200;     // steady level, ramps left out: dB against a full-scale square
    // How far the sound near either end rises above a straight ramp from zero up to
    // the peak over rampSamples: about 0 for a note that fades in and out, close to
    // the peak where it starts or stops with a click.
    int rampExcess = 0;
    bool startsPositive = false;  // the wave starts at phase 0: its first half-wave above zero

    [[nodiscard]] std::size_t end() const { return first + length; }
};

std::vector<HeardTone> findTones(std::span<const std::int16_t> samples, int sampleRate, int rampSamples);

// Frequency from the rising zero crossings of the samples in [begin, end), the
// faint ones in the ramps left out.
double frequencyBetween(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                        int sampleRate);

// Root mean square of [begin, end) in dB against a full-scale square wave (32768).
double rmsDb(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end);

// What is in [begin, end) besides the harmonics of `fundamental` (every whole
// multiple, within a few hertz): the strongest single component and all of it
// together, in dB against the fundamental. A steady stretch of at least 8192
// samples is needed; the largest power of two that fits is taken.
struct Aliasing {
    double strongestDb = 0;
    double totalDb = 0;
    double strongestAtHz = 0;
};
Aliasing measureAliasing(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                         int sampleRate, double fundamental);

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
