#pragma once
// What the console sounds its tones through: a timeline of notes, each laid right
// after the one before and played on the sound device's own clock. The sound
// layer implements it; a program's entry hands one to the console, so that the
// console never knows how the sound is made (or whether there is any).

namespace triviast {

class ToneOutput {
public:
    ToneOutput() = default;
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;

    // Lays a note at the end of the timeline: `frequency` Hz (a rest when 0 or
    // less) for exactly `milliseconds`. Returns at once; the device plays it when
    // what was laid before it has played, whenever its caller next comes back.
    // When everything laid has been heard, the next note starts a new run.
    virtual void play(int frequency, int milliseconds) = 0;
    // How long from now until everything laid so far has been heard, by the
    // device's clock, rounded up; 0 once it has.
    virtual int millisecondsUntilHeard() = 0;

protected:
    virtual ~ToneOutput() = default;
};

}  // namespace triviast
