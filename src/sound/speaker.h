#pragma once
// The tone generator behind the terminal: the tone renderer's samples through
// ALSA's default device, written by an audio thread of its own so that the game's
// timing never depends on the device. With no device the game stays silent; a
// device that is missing, busy, stalled or lost is tried again at a later tone.

#include <chrono>
#include <memory>
#include <span>

#include "console/tone_output.h"
#include "sound/tone_renderer.h"

namespace triviast {

class Speaker final : public ToneOutput {
public:
    Speaker();
    ~Speaker() override;  // closes, as close() does

    // The tone sounds from the next advance() until stopTone(); a frequency of 0 or
    // less is silence. The first tone opens the device; without a tone it is never
    // opened. Once the sound has stopped the device is paused, and after a minute
    // of silence closed.
    void startTone(int frequency) override;
    void stopTone() override;
    // Called inside every wait of the game, before it sleeps: renders exactly that
    // many milliseconds of sound while a tone or its tail is on. Never blocks long.
    void advance(int milliseconds) override;
    // Lets what is queued play out, then closes the device; both return within
    // 200 ms whatever the device does, and later tones are silent.
    void close() override;
    // Drops what is queued and stops the device at once.
    void closeAtOnce() override;

    struct Shared;  // what the game thread and the audio thread share

private:
    void closeWithin(bool dropQueued);
    void enqueue(std::span<const std::int16_t> samples, std::chrono::steady_clock::time_point due);

    ToneRenderer renderer_;
    std::unique_ptr<std::int16_t[]> rendered_;
    std::shared_ptr<Shared> shared_;  // the audio thread holds it too
    bool started_ = false;
    bool closed_ = false;
    // The end of what has been rendered, on the game's clock, and whether the tone
    // sounding has rendered any of its samples yet.
    std::chrono::steady_clock::time_point renderedUntil_{};
    bool noteBegun_ = false;
};

}  // namespace triviast
