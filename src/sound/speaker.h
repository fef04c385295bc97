#pragma once
// The tone generator behind the terminal: a square wave through ALSA's default
// device, written by an audio thread of its own so that the game's timing never
// depends on the device. With no device the game simply stays silent.

#include <chrono>
#include <memory>

#include "console/tone_output.h"

namespace triviast {

class Speaker final : public ToneOutput {
public:
    Speaker();
    ~Speaker() override;  // closes, as close() does

    // The tone sounds from the next advance() until stopTone(); a frequency of 0 or
    // less is silence. The first tone opens the device; without a tone it is never
    // opened.
    void startTone(int frequency) override;
    void stopTone() override;
    // Called inside every wait of the game, before it sleeps: renders exactly that
    // many milliseconds of sound while a tone or its tail is on. Never blocks long.
    void advance(int milliseconds) override;
    // Lets what is queued play out (bounded), then closes the device; later tones
    // are silent.
    void close() override;
    void closeAtOnce() override;

private:
    void closeWithin(std::chrono::steady_clock::duration playOut);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace triviast
