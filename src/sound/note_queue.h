#pragma once
// The notes between the game thread, which lays them, and the speaker's audio
// thread, which takes them: the only part of the speaker the two threads share,
// under a mutex that neither holds across a call into the device. Beside the
// notes, the time when all that is laid will have been heard, and the game's
// leaving.
//
// The game never waits on the audio thread but in leave(), and there for a
// bounded time: a thread stuck in the device is left behind.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "console/moment.h"
#include "console/tone_output.h"

namespace triviast {

struct QueuedNote {
    int frequency = 0;  // 0: a rest
    int milliseconds = 0;
    Moment due{};  // when the game takes it to be heard
};

class NoteQueue {
public:
    // The game thread's.

    // Lays a note at the end of the timeline; `played` false (no audio thread)
    // moves the timeline on all the same and queues nothing.
    void lay(Note note, bool played);
    [[nodiscard]] Moment heardAt();
    // The game leaves: what is laid may play out for `playOutFor` (none at all
    // with `dropLaid`), and then the audio thread lets the device go. Returns once
    // it has, or `waitFor` after the play-out at the latest.
    void leave(bool dropLaid, Duration playOutFor, Duration waitFor);

    // The audio thread's.

    enum class Call { play, leave, idleTooLong };
    // Waits for a note or the leaving, until `idleUntil` at the latest: play
    // (notes are laid), leave (nothing more is to be played) or idleTooLong.
    Call awaitCall(Deadline idleUntil);
    // Nothing laid and the game not leaving.
    [[nodiscard]] bool idle();
    // Waits until a note is laid, the game leaves or `deadline` passes.
    void awaitNote(Deadline deadline);
    std::optional<QueuedNote> take();
    // What is laid stays unheard (there is no device to play it).
    void drop();
    // The laid notes, and the time all is heard, come `by` later.
    void delay(Duration by);
    [[nodiscard]] bool leaving();
    // The game is leaving and no more sound is to be written.
    [[nodiscard]] bool mustStop();
    enum class Wake { noteLaid, mustStop, passed };
    // Waits without sound until `deadline` (or the play-out limit, when leaving),
    // and says which came first.
    Wake restUntil(Deadline deadline);
    // One wait of at most `wait`, ended early by a note laid or the leaving.
    void pause(Duration wait);
    // The audio thread has let the device go: leave() returns.
    void finish();

private:
    // A fixed ring of notes, far larger than what the console lays ahead.
    class Ring {
    public:
        [[nodiscard]] bool empty() const { return count_ == 0; }
        void clear() { count_ = 0; }
        void push(const QueuedNote& note);
        QueuedNote pop();
        void shift(Duration by);

    private:
        static constexpr std::size_t capacity = 512;
        std::array<QueuedNote, capacity> notes_{};
        std::size_t first_ = 0;
        std::size_t count_ = 0;
    };

    [[nodiscard]] bool mustStopLocked(Moment now) const;

    std::mutex mutex_;
    std::condition_variable changed_;
    Ring ring_;
    Moment heardEnd_{};  // when all that is laid has been heard
    bool leaving_ = false;
    bool dropLaid_ = false;  // leaving at once
    Deadline leaveBy_ = Deadline::never();
    bool finished_ = false;  // the audio thread has let the device go
};

}  // namespace triviast
