#pragma once
// The tone as samples: a square wave, the sound of a PC speaker, rendered as the
// game's waits pass. No I/O here; the speaker hands what comes out to the device.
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
    static constexpr std::int16_t amplitude = 8192;  // a quarter of full scale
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
    std::int16_t nextToneSample();

    bool sounding_ = false;
    std::uint32_t phase_ = 0;      // a full turn of the wave is 2^32
    std::uint32_t phaseStep_ = 0;  // per sample
    int samplesSinceStart_ = 0;    // counts up to rampSamples, for the ramp up
    int tailMillisecondsLeft_ = 0;

    // The held-back end of the sounding tone, oldest first, as a ring.
    std::array<std::int16_t, rampSamples> held_{};
    int heldFirst_ = 0;
    int heldCount_ = 0;
    std::array<std::int16_t, rampSamples> released_{};
};

}  // namespace triviast
