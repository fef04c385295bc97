#pragma once
// The tone generator of the terminal program: notes rendered by the tone renderer
// and written to ALSA's default device by an audio thread of its own, end to end,
// so that no note's length depends on when the game or that thread gets to run.
// With no device the game stays silent and keeps its time; a device that is
// missing, busy, stalled or lost is tried again at a later note, and what went
// wrong is written to the sound log, never to the screen.

#include <memory>

#include "console/tone_output.h"

namespace triviast {

class SoundLog;

class Speaker final : public ToneOutput {
public:
    Speaker();  // with a log that writes nothing
    explicit Speaker(std::shared_ptr<SoundLog> log);
    ~Speaker() override;  // closes, as close() does

    // The first note with a tone opens the device; without one it is never
    // opened. Once the sound has stopped the device is stopped, and after a minute
    // of silence closed. Never blocks long.
    void play(Note note) override;
    // By the device's own figure, taken where a note starts after a break (a new
    // stream, a device that ran dry); the game's clock in between. Without a
    // device, as if one played.
    Moment heardAt() override;
    // Lets what is laid play out, then closes the device; both return within
    // 200 ms whatever the device does, and later notes are silent.
    void close();
    // Drops what is laid and stops the device at once.
    void closeAtOnce();

    struct Shared;  // the note queue and the audio thread's own, held by both threads

private:
    void closeWithin(bool dropQueued);

    std::shared_ptr<Shared> shared_;  // the audio thread holds it too
    bool started_ = false;
    bool closed_ = false;
};

}  // namespace triviast
