#include "sound/sound_analysis.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace triviast {

double frequencyBetween(std::span<const std::int16_t> samples, std::size_t begin, std::size_t end,
                        int sampleRate) {
    std::size_t firstEdge = 0;
    std::size_t lastEdge = 0;
    std::size_t edges = 0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < end && i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] > 0) {
            if (edges == 0) firstEdge = i;
            lastEdge = i;
            ++edges;
        }
    }
    if (edges < 2) return 0;
    return static_cast<double>(sampleRate) * static_cast<double>(edges - 1) /
           static_cast<double>(lastEdge - firstEdge);
}

std::vector<HeardTone> findTones(std::span<const std::int16_t> samples, int sampleRate) {
    std::vector<HeardTone> tones;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        const std::size_t runBegin = i;
        while (i < samples.size() && samples[i] != 0) ++i;
        const std::size_t runEnd = i;

        HeardTone tone;
        tone.first = runBegin > 0 ? runBegin - 1 : 0;
        tone.length = std::min(runEnd + 1, samples.size()) - tone.first;
        tone.frequency = frequencyBetween(samples, runBegin, runEnd, sampleRate);
        tone.startsPositive = samples[runBegin] > 0;
        int previous = 0;
        for (std::size_t k = runBegin; k < runEnd; ++k) {
            const int magnitude = std::abs(static_cast<int>(samples[k]));
            tone.peak = std::max(tone.peak, magnitude);
            tone.largestEnvelopeStep = std::max(tone.largestEnvelopeStep, std::abs(magnitude - previous));
            previous = magnitude;
        }
        tone.largestEnvelopeStep = std::max(tone.largestEnvelopeStep, previous);  // down to the zero after
        std::size_t firstAtPeak = runBegin;
        while (std::abs(static_cast<int>(samples[firstAtPeak])) < tone.peak) ++firstAtPeak;
        std::size_t lastAtPeak = runEnd - 1;
        while (std::abs(static_cast<int>(samples[lastAtPeak])) < tone.peak) --lastAtPeak;
        tone.rampUp = firstAtPeak - tone.first;
        tone.rampDown = tone.end() - 1 - lastAtPeak;
        tones.push_back(tone);
    }
    return tones;
}

namespace {

std::uint32_t littleEndian(const unsigned char* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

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
        if (size > bytes.size() - at - 8) return std::nullopt;
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            if (littleEndian(body, 2) != 1) return std::nullopt;  // PCM only
            sound.channels = static_cast<int>(littleEndian(body + 2, 2));
            sound.sampleRate = static_cast<int>(littleEndian(body + 4, 4));
            sound.bitsPerSample = static_cast<int>(littleEndian(body + 14, 2));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || sound.bitsPerSample != 16) return std::nullopt;
            for (std::size_t k = 0; k + 1 < size; k += 2) {
                sound.samples.push_back(static_cast<std::int16_t>(littleEndian(body + k, 2)));
            }
            return sound;
        }
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace triviast
