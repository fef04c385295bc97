#pragma once
// What the console sounds its tones through: a timeline of notes, each laid right
// after the one before and played on the sound device's own clock. The sound
// layer implements it; a program's entry hands one to the console, so that the
// console never knows how the sound is made (or whether there is any).

#include "console/moment.h"

namespace triviast {

// A tone of `frequency` Hz for exactly `milliseconds`; a rest when the frequency
// is 0 or less.
struct Note {
    int frequency = 0;
    int milliseconds = 0;
    friend constexpr bool operator==(const Note&, const Note&) = default;
};

class ToneOutput {
public:
    ToneOutput() = default;
    ToneOutput(const ToneOutput&) = delete;
    ToneOutput& operator=(const ToneOutput&) = delete;

    // Lays a note at the end of the timeline. Returns at once; the device plays it
    // when what was laid before it has played, whenever its caller next comes
    // back. When everything laid has been heard, the next note starts a new run.
    virtual void play(Note note) = 0;
    // When everything laid so far will have been heard, by the device's clock, on
    // the monotonic clock; a moment already past once it has.
    virtual Moment heardAt() = 0;

protected:
    virtual ~ToneOutput() = default;
};

}  // namespace triviast
