#pragma once
// The tone as samples: a square wave made of its odd harmonics below 20 kHz, so
// that nothing folds back below the Nyquist frequency as grit, rendered as the
// game's waits pass. No I/O, no threads: the speaker hands what comes out to the
// device, and any other device can render through the same calls.
//
// Every note and every gap comes out exactly as long as the game waited, to the
// sample. A note starts at phase 0 and ramps up over its first two milliseconds;
// its last two milliseconds are held back while it sounds, so that stopTone can
// ramp them down to silence before the gap begins. Without the ramps the speaker
// clicks where notes start and stop.

#include <array>
#include <cstdint>
#include <span>

namespace triviast {

class ToneRenderer {
public:
    static constexpr int sampleRate = 48000;
    static constexpr int samplesPerMillisecond = sampleRate / 1000;
    static_assert(sampleRate % 1000 == 0, "a millisecond must be a whole number of samples");
    // The steady level of a note: -20 dB against a full-scale square wave, about
    // as loud as the desktop's own sounds.
    static constexpr double levelRms = 32768.0 / 10.0;
    // No harmonic at or above this: far enough below the Nyquist frequency of a
    // 44.1 kHz device too, should the sound server resample.
    static constexpr int highestHarmonicHz = 20000;
    static constexpr int rampSamples = 2 * samplesPerMillisecond;
    // Silence still rendered after a tone stops, so that the gaps between notes
    // keep their length; a longer quiet wait is not rendered at all.
    static constexpr int tailMilliseconds = 100;

    // frequency > 0. While a tone sounds, a new frequency takes over at the next
    // sample with the wave's phase carried on, so a change of pitch has no gap.
    void startTone(int frequency);
    // Ends the tone and returns its held-back end, ramped down to silence (empty
    // when no tone sounds). The returned samples stay valid until the next call.
    std::span<const std::int16_t> stopTone();

    [[nodiscard]] bool sounding() const { return sounding_; }
    // How much of a wait of `milliseconds` is to be rendered: all of it while a
    // tone sounds, otherwise what is left of the tail (0 before the first tone).
    [[nodiscard]] int millisecondsToRender(int milliseconds) const;

    // Renders `milliseconds` of sound into out, which must hold at least
    // milliseconds * samplesPerMillisecond samples, and returns the samples that
    // are ready: all of them, but for the end of a sounding tone held back for
    // stopTone (so the first render of a note returns rampSamples fewer).
    std::span<const std::int16_t> render(int milliseconds, std::span<std::int16_t> out);

private:
    // One period of the wave for the current frequency, looked up by the top bits
    // of the phase and interpolated: the harmonics are summed once per note, not
    // once per sample.
    static constexpr int tableBits = 12;
    static constexpr int tableSize = 1 << tableBits;

    void buildTable(int frequency);
    std::int16_t nextToneSample();

    bool sounding_ = false;
    int tableFrequency_ = 0;
    std::uint32_t phase_ = 0;      // a full turn of the wave is 2^32
    std::uint32_t phaseStep_ = 0;  // per sample
    int samplesSinceStart_ = 0;    // counts up to rampSamples, for the ramp up
    int tailMillisecondsLeft_ = 0;
    std::array<float, tableSize + 1> table_{};  // the last entry repeats the first

    // The held-back end of the sounding tone, oldest first, as a ring.
    std::array<std::int16_t, rampSamples> held_{};
    int heldFirst_ = 0;
    int heldCount_ = 0;
    std::array<std::int16_t, rampSamples> released_{};
};

}  // namespace triviast
