#pragma once
// What a device sounds its tones through. The sound layer implements it; a
// program's entry hands one to its device, so that the device never knows how
// the sound is made (or whether there is any).

namespace triviast {

class ToneOutput {
public:
    ToneOutput() = default;
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;

    // The tone sounds from the next advance() until stopTone(); a frequency of 0 or
    // less is silence.
    virtual void startTone(int frequency) = 0;
    virtual void stopTone() = 0;
    // Called inside every wait of the game, before it sleeps, with the wait's length.
    virtual void advance(int milliseconds) = 0;
    // The end of play: what is queued may still play out (bounded in time); later
    // tones are silent.
    virtual void close() = 0;
    // The end of play by a signal: what is queued is dropped, not played.
    virtual void closeAtOnce() = 0;

protected:
    virtual ~ToneOutput() = default;
};

}  // namespace triviast
