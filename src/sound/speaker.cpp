#include "sound/speaker.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "sound/audio_stream.h"
#include "sound/note_queue.h"
#include "sound/sound_log.h"

// The game thread lays notes, a frequency and a length each, and renders nothing:
// the audio thread owns the stream, and with it the renderer and the PCM, and
// renders the notes end to end as the device takes samples. A note is so many
// samples, whenever either thread gets to run: lateness can only start a run of
// notes later, never lengthen, shorten or drop a note in it. The game runs ahead
// of the sound (the console lets it), so the queue does not run dry in a tune.
//
// Beside the notes the queue keeps the time when all that is laid will have been
// heard; where a note starts after a break (a new stream, a device that ran dry)
// the audio thread sets that time right by the device's own figure.
//
// The audio thread is never joined: at the end the game waits a bounded time for
// it and then leaves it behind. A thread stuck in the device (a stopped sound
// server, a pipe nobody reads) holds only what it owns, so leaving it behind at
// exit is safe. It runs with every signal blocked: signals are the game thread's,
// and a broken pipe under ALSA's file plugin comes back as an error instead of
// ending the game.
//
// A stream starts at its first note, and ends once nothing new has come for a
// while after the last: its last samples play out and the device is stopped, so
// that no sound, not even silence, flows while the game waits for a key; a minute
// later it is closed. Stopped, not paused: through pipewire-alsa a paused stream
// often waits a cycle of the server more when it resumes.
namespace triviast {
namespace {

using std::chrono::milliseconds;

// The device's correction of when the laid notes are heard, trusted so far: none holds the game longer.
constexpr Duration largestCorrection = milliseconds(200);
// A note due this long before its stream started again, after a lost device, is stale: the game has moved on.
constexpr Duration lateLimit = milliseconds(80);
// No note for this long after the last was heard ends the stream: far longer than a gap in a jingle.
constexpr Duration quietAfter = milliseconds(60);
// While the game is quiet in a stream, whether to feed the device is looked at this often.
constexpr Duration feedLookInterval = milliseconds(2);
// A device stopped this long after its last sound is closed: opening one again costs a jingle's start.
constexpr Duration keepOpenFor = std::chrono::seconds(60);
// What close() lets play out, then how long either close waits for the thread: within a way out's 200 ms.
constexpr Duration playOutLimit = milliseconds(120);
constexpr Duration releaseLimit = milliseconds(40);

}  // namespace

struct Speaker::Shared {
    explicit Shared(std::shared_ptr<SoundLog> soundLog) : log(std::move(soundLog)), stream(queue, *log) {}

    NoteQueue queue;                // shared, under its own mutex
    std::shared_ptr<SoundLog> log;  // either thread writes to it
    // The audio thread's own.
    AudioStream stream;
    Moment idleSince{};

    void run();
    void playStream();
    bool playNote(const QueuedNote& note);
};

void Speaker::Shared::run() {
    for (;;) {
        // Kept open for a while after a stream: the next jingle starts sooner.
        const NoteQueue::Call call =
            queue.awaitCall(stream.isOpen() ? Deadline::after(idleSince, keepOpenFor) : Deadline::never());
        if (call == NoteQueue::Call::idleTooLong) {
            stream.close();
            continue;
        }
        if (call == NoteQueue::Call::leave) break;
        // Missing or unopenable a moment ago: these notes stay unheard, and the
        // device is tried again at a later note.
        if (!stream.isOpen() && !stream.open()) {
            queue.drop();
            continue;
        }
        playStream();
        idleSince = MonotonicClock::now();
    }
    if (stream.isOpen()) stream.close();
    stream.letAlsaGo();
    queue.finish();
}

// The stream from its first note to its end; the device is stopped at its end, or
// given up (closed) when it fails or stalls.
void Speaker::Shared::playStream() {
    if (!stream.start()) return;
    for (;;) {
        if (queue.mustStop()) {
            stream.close();
            return;
        }
        if (queue.idle()) {
            // Looked at again every few milliseconds while it is fed, or at the quiet time.
            const Duration look = stream.runningLow() ? Duration::zero() : feedLookInterval;
            queue.awaitNote(
                Deadline{std::min(MonotonicClock::now() + look, stream.lastSoundHeardAt() + quietAfter)});
        }
        if (const std::optional<QueuedNote> next = queue.take()) {
            if (!playNote(*next)) return;
            continue;
        }
        const Moment now = MonotonicClock::now();
        if (queue.leaving() || now >= stream.lastSoundHeardAt() + quietAfter) {
            if (!stream.finish()) return;
            continue;
        }
        stream.startIfWaiting();  // a short stream
        if (stream.runningLow() && !stream.fillSilence()) return;
    }
}

// Where a note follows a break, the game is told when it, and so all laid after
// it, is heard.
bool Speaker::Shared::playNote(const QueuedNote& note) {
    if (stream.lostSinceLastNote() && note.due < stream.startedAt() - lateLimit) return true;
    if (const std::optional<Moment> starts = stream.breakEndsAt()) {
        // Only ever later: a note that comes sooner than the game took it to (the
        // notes before it were lost with a device) keeps the game's time.
        queue.delay(std::clamp<Duration>(*starts - note.due, Duration::zero(), largestCorrection));
    }
    return stream.playNote(note.frequency, note.milliseconds);
}

Speaker::Speaker() : Speaker(std::make_shared<SoundLog>()) {}

Speaker::Speaker(std::shared_ptr<SoundLog> log)
    : shared_(std::make_shared<Shared>(log != nullptr ? std::move(log) : std::make_shared<SoundLog>())) {}

Speaker::~Speaker() {
    close();
}

void Speaker::close() {
    closeWithin(false);
}

void Speaker::closeAtOnce() {
    closeWithin(true);
}

void Speaker::closeWithin(bool dropQueued) {
    if (closed_) return;
    closed_ = true;
    if (!started_) return;
    // Bounded: a thread stuck in the device is left behind with what it owns.
    shared_->queue.leave(dropQueued, playOutLimit, releaseLimit);
}

void Speaker::play(Note note) {
    if (note.milliseconds <= 0) return;
    if (note.frequency > 0 && !started_ && !closed_) {
        // The thread is born with every signal blocked, and owns its share of the
        // state, so that it may outlive the speaker.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            std::thread([shared = shared_] { shared->run(); }).detach();
            started_ = true;
        } catch (const std::system_error& error) {
            closed_ = true;
            shared_->log->say("cannot start the audio thread: %s; the game goes on without sound",
                              error.what());
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    shared_->queue.lay(note, started_ && !closed_);
}

Moment Speaker::heardAt() {
    return shared_->queue.heardAt();
}

}  // namespace triviast
