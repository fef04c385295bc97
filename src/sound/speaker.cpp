#include "sound/speaker.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <span>
#include <system_error>
#include <thread>

#include "sound/tone_renderer.h"

// The game thread lays notes, a frequency and a length each, and renders nothing:
// the audio thread owns the renderer, the PCM and everything they touch, and
// renders the notes end to end as the device takes samples. A note is so many
// samples, whenever either thread gets to run: lateness can only start a run of
// notes later, never lengthen, shorten or drop a note in it. The game runs ahead
// of the sound (the console lets it), so the queue does not run dry in a tune.
//
// Beside the notes the game keeps the time when all it has laid will have been
// heard, on the steady clock; where a note starts after a break (a new stream,
// a queue that ran dry) the audio thread sets that time right by the device's
// own figure. A device that plays no faster than real time (ALSA's null device)
// is taken to play at its rate from the stream's start.
//
// The game never waits on the audio thread: they share the queue under a mutex
// that neither holds across a call into ALSA, and at the end the game waits a
// bounded time for the thread and then leaves it behind. A thread stuck in the
// device (a stopped sound server, a pipe nobody reads) holds only what it owns, so
// leaving it behind at exit is safe. It runs with every signal blocked: signals
// are the game thread's, and a broken pipe under ALSA's file plugin comes back as
// an error instead of ending the game.
//
// A stream starts at its first note with a little silence ahead of it, and ends
// once nothing new has come for a while after the last note: its last samples play
// out and the device is stopped, so that no sound, not even silence, flows while the
// game waits for a key; a minute later it is closed. Stopped, not paused: a stream
// started again on a prepared device is as soon as a resumed one through
// PulseAudio and PipeWire's pulse server, and through pipewire-alsa a resumed one
// often waited a whole cycle of the server (some 20 ms) more.
namespace triviast {
namespace {

using Clock = MonotonicClock;
using Frames = snd_pcm_uframes_t;
using std::chrono::milliseconds;

constexpr int sampleRate = ToneRenderer::sampleRate;
constexpr int samplesPerMillisecond = ToneRenderer::samplesPerMillisecond;

// The device's buffer: how far ahead of the sound the audio thread writes, which
// is the time it may lose to a busy machine without a sound changing.
constexpr unsigned deviceBufferMicroseconds = 80'000;
// Silence ahead of a stream's first note. A server drops as much of a new
// stream's start as it holds of its own, ahead of the stream's queue (PulseAudio:
// its sink's latency, which the client with the lowest latency sets; 2 ms to
// 20 ms and more); with less lead the first note of a jingle loses its start and
// clicks, and with more it is late. So the lead is what the server was last seen
// to hold, measured during the last stream, and a margin that grows with it (on
// a busy machine PulseAudio with a 20 ms sink dropped 1.4 ms more than it had
// been seen to hold); the largest when that is not known yet (the device's first
// stream, after an underrun).
constexpr Frames largestLeadFrames = 24 * samplesPerMillisecond;
constexpr Frames smallestLeadFrames = 2 * samplesPerMillisecond;
constexpr Frames leadMarginFrames = 1 * samplesPerMillisecond;
constexpr Frames leadMarginShare = 8;  // and an eighth of what the server holds
// Where a new run is taken to start until the audio thread says when it does.
constexpr auto expectedLead = milliseconds(10);
// The audio thread's correction of when the laid notes are heard is trusted this
// far: a device that claims more holds the game no longer than this.
constexpr auto largestCorrection = milliseconds(200);
// A note meant to be heard this long before its stream started again, after the
// device was lost or stalled under it, is stale: the game has moved on, and it is
// dropped. (Not after the device's first opening, however long that took.)
constexpr auto lateLimit = milliseconds(80);
// Notes waiting for the audio thread: far more than the console lays ahead.
constexpr std::size_t queueCapacity = 512;
// The audio thread renders a note in pieces of at most this much, and writes each
// piece whole: the first of a stream with its lead, so that the server has them
// together (PulseAudio, when the machine is busy, starts a stream on the lead
// alone, runs dry and skips as much of the note when it comes).
constexpr int pieceMilliseconds = 100;
// No note for this long after the last has been heard: the game has gone quiet
// and the stream is over. Far longer than any gap between notes of the jingles.
constexpr auto quietAfter = milliseconds(60);
// While no note is queued, the device is given silence whenever what it holds is
// heard within fillMargin: it never runs dry with a note's end still in it. The
// pulse plugin calls a buffer that it has sent on empty an underrun, and starting
// again flushes what the server still holds: on a busy machine, where this thread
// wakes late, a jingle that ends on a 1 ms gap lost its last milliseconds.
constexpr auto fillMargin = milliseconds(40);
constexpr Frames fillFrames = 10 * samplesPerMillisecond;
// Written after the last note, so that the device does not stop on a sample. As
// long as the stop below waits: the server's own figure of what it still holds
// can be short by 20 ms and more (PipeWire's through the pulse plugin), and on a
// busy machine a PipeWire that misses cycles plays a long stream's end 50 ms and
// more after the time its figures gave (the stop cut the fanfare's last note).
constexpr Frames trailingSilenceFrames = 150 * samplesPerMillisecond;
// A device that takes no sample for this long is stalled, and given up.
constexpr auto stallLimit = milliseconds(250);
// A device stopped this long after its last sound is closed.
constexpr auto keepOpenFor = std::chrono::seconds(60);
// A stream is stopped with at most this much silence still to play, short of
// running dry, or once the device's figure has not fallen for this many looks
// 2 ms apart; and no sooner than this after its last sound.
constexpr Frames stopMarginFrames = 4 * samplesPerMillisecond;
constexpr int flatLooksDrained = 2;
constexpr auto stopAfterSound = milliseconds(150);
// Between two attempts to open a device that was missing or failed to open.
constexpr auto retryInterval = milliseconds(500);
// How long close() lets queued sound play out, and how long either close waits
// for the audio thread to let the device go: together well within the 200 ms a
// way out of the game may take.
constexpr auto playOutLimit = milliseconds(120);
constexpr auto releaseLimit = milliseconds(40);
// The audio thread's longest wait on the device before it looks at the queue again.
constexpr int deviceWaitMilliseconds = 10;

constexpr std::array<std::int16_t, 480> silence{};

// ALSA writes its complaints to standard error, which is the screen: not a word.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

Clock::duration framesToDuration(std::int64_t frames) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000 / sampleRate));
}

struct QueuedNote {
    int frequency = 0;  // 0: a rest
    int milliseconds = 0;
    Clock::time_point due{};  // when the game takes it to be heard
};

// A fixed ring of notes.
class NoteQueue {
public:
    [[nodiscard]] bool empty() const { return count_ == 0; }
    void clear() { count_ = 0; }
    // A full queue means a device that has stopped taking samples: the note is
    // dropped, as the stall will be.
    void push(const QueuedNote& note) {
        if (count_ == ring_.size()) return;
        ring_[(first_ + count_) % ring_.size()] = note;
        ++count_;
    }
    QueuedNote pop() {
        const QueuedNote note = ring_[first_];
        first_ = (first_ + 1) % ring_.size();
        --count_;
        return note;
    }
    void shift(Clock::duration by) {
        for (std::size_t i = 0; i < count_; ++i) ring_[(first_ + i) % ring_.size()].due += by;
    }

private:
    std::array<QueuedNote, queueCapacity> ring_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace

struct Speaker::Shared {
    // Shared, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    NoteQueue queue;
    Clock::time_point heardEnd{};  // when all that is laid has been heard
    bool leaving = false;
    bool dropQueued = false;  // leaving at once
    Clock::time_point leaveBy = Clock::time_point::max();
    bool finished = false;  // the audio thread has let the device go

    // The audio thread's own.
    snd_pcm_t* pcm = nullptr;
    bool usedAlsa = false;
    Frames bufferFrames = 0;
    ToneRenderer renderer;
    // The stream's timeline: when it started, when its first frame plays, and how
    // many were written.
    Clock::time_point streamStart{};
    Clock::time_point anchor{};
    std::int64_t streamFrames = 0;
    bool clocked = false;  // the device says how much it holds (not a null device)
    // When the last note written is heard.
    Clock::time_point lastSoundHeardAt{};
    Clock::time_point idleSince{};
    // When opening failed or the device stalled: no attempt is made again before
    // retryInterval. A device lost by an error is opened again at once, the once.
    std::optional<Clock::time_point> openFailedAt;
    std::optional<Clock::time_point> lostAt;
    bool recovering = false;  // writing the lead of silence after an underrun
    bool afterBreak = true;   // the next note follows a break in the sound
    bool afterLoss = false;   // the device was lost since the last note played
    Frames pendingLead = 0;   // the lead of a new stream, written with its first piece
    // What the server holds of its own ahead of the stream's queue: as last
    // measured (the median over the notes of a stream: PipeWire's figure moves
    // with the point of its cycle), and this stream's figures so far.
    std::optional<Frames> serverHeld;
    std::array<Frames, 64> heldSeen{};
    std::size_t heldCount = 0;
    std::array<std::int16_t, largestLeadFrames + pieceMilliseconds * samplesPerMillisecond> piece{};

    void run();
    bool openDevice();
    void closeDevice(bool playedOut);
    void lose(bool stalled);
    void playStream();
    bool playNote(const QueuedNote& note);
    bool finishStream();
    bool write(const std::int16_t* samples, Frames frames);
    bool writeSamples(std::span<const std::int16_t> samples) { return write(samples.data(), samples.size()); }
    bool writeSilence(Frames frames);
    bool restart();
    [[nodiscard]] bool mustStop();
    Clock::time_point whenNextFramePlays();
    Clock::time_point writtenEndHeardAt();
    bool runningLow();
    void measureServerHeld();
    [[nodiscard]] Frames leadFrames() const;
};

void Speaker::Shared::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        // Kept open for a while after a stream: the next jingle starts sooner, as
        // opening a sound server's device takes some 10 to 20 ms.
        const auto wanted = [this] { return leaving || !queue.empty(); };
        if (pcm != nullptr && !changed.wait_until(lock, idleSince + keepOpenFor, wanted)) {
            lock.unlock();
            closeDevice(false);
            lock.lock();
            continue;
        }
        changed.wait(lock, wanted);
        if (leaving && (dropQueued || queue.empty() || Clock::now() >= leaveBy)) break;
        if (pcm == nullptr) {
            // Missing or unopenable a moment ago: these notes stay unheard, and the
            // device is tried again at a later note.
            if (openFailedAt && Clock::now() < *openFailedAt + retryInterval) {
                queue.clear();
                continue;
            }
            lock.unlock();
            const bool opened = openDevice();
            lock.lock();
            if (!opened) {
                queue.clear();
                continue;
            }
        }
        lock.unlock();
        playStream();
        idleSince = Clock::now();
        lock.lock();
    }
    lock.unlock();
    if (pcm != nullptr) closeDevice(false);
    // The configuration ALSA keeps for the process; nothing else here uses ALSA.
    if (usedAlsa) snd_config_update_free_global();
    lock.lock();
    finished = true;
    lock.unlock();
    changed.notify_all();
}

bool Speaker::Shared::openDevice() {
    if (!usedAlsa) snd_lib_error_set_handler(ignoreAlsaMessage);
    usedAlsa = true;
    // Non-blocking: a device held by another program fails at once instead of
    // hanging; the writes below wait on the device with a timeout.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
        openFailedAt = Clock::now();
        return false;
    }
    Frames periodFrames = 0;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate, 1,
                           deviceBufferMicroseconds) < 0 ||
        snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0 || bufferFrames <= largestLeadFrames) {
        closeDevice(false);
        openFailedAt = Clock::now();
        return false;
    }
    openFailedAt.reset();
    serverHeld.reset();  // maybe another server: not known until it has played
    heldCount = 0;
    return true;
}

// The calls below may block in a stalled device, but only this thread waits.
void Speaker::Shared::closeDevice(bool playedOut) {
    if (!playedOut) snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
    pcm = nullptr;
}

// Stalled, or failed by an error: the device is closed and tried again later.
void Speaker::Shared::lose(bool stalled) {
    const Clock::time_point now = Clock::now();
    if (stalled || (lostAt && now < *lostAt + retryInterval)) openFailedAt = now;
    lostAt = now;
    afterLoss = true;
    closeDevice(false);
}

bool Speaker::Shared::mustStop() {
    const std::lock_guard lock(mutex);
    return leaving && (dropQueued || Clock::now() >= leaveBy);
}

// When a frame written now would be heard: after all the device holds.
Clock::time_point Speaker::Shared::whenNextFramePlays() {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm, &delay) < 0 || delay < 0) delay = 0;
    return Clock::now() + framesToDuration(delay);
}

// When what has been written so far is heard: at the stream's rate from its first
// frame, or later if the device says so.
Clock::time_point Speaker::Shared::writtenEndHeardAt() {
    const Clock::time_point byDevice = whenNextFramePlays();
    if (byDevice > Clock::now()) clocked = true;
    return std::max(anchor + framesToDuration(streamFrames), byDevice);
}

// Whether the device is to be given silence now: it holds little enough, by its
// own figure where it gives one (a server's), else by the stream's rate.
bool Speaker::Shared::runningLow() {
    const Clock::time_point heardAt =
        clocked ? whenNextFramePlays() : anchor + framesToDuration(streamFrames);
    return Clock::now() >= heardAt - fillMargin;
}

// The stream from its first note to its end; the device is stopped at its end, or
// given up (closed) when it fails or stalls.
void Speaker::Shared::playStream() {
    if (!restart()) return;
    for (;;) {
        if (mustStop()) {
            closeDevice(false);
            return;
        }
        std::optional<QueuedNote> next;
        {
            std::unique_lock lock(mutex);
            if (queue.empty() && !leaving) {
                lock.unlock();
                const bool low = runningLow();
                lock.lock();
                // Looked at again every 2 ms while it is fed, or at the quiet time.
                const Clock::time_point lookAt = std::min(
                    Clock::now() + (low ? milliseconds(0) : milliseconds(2)), lastSoundHeardAt + quietAfter);
                changed.wait_until(lock, lookAt, [this] { return leaving || !queue.empty(); });
            }
            if (!queue.empty()) next = queue.pop();
        }
        if (next) {
            if (!playNote(*next)) return;
            continue;
        }
        const Clock::time_point now = Clock::now();
        bool leavingNow = false;
        {
            const std::lock_guard lock(mutex);
            leavingNow = leaving;
        }
        if (leavingNow || now >= lastSoundHeardAt + quietAfter) {
            if (!finishStream()) return;
            afterBreak = true;
            continue;
        }
        if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);  // a short stream
        if (runningLow()) {
            if (!writeSilence(fillFrames)) return;
            afterBreak = true;
        }
    }
}

// One note whole (or a rest), in pieces as the device takes them. Where it follows a break,
// the game is told when it, and so all laid after it, is heard.
bool Speaker::Shared::playNote(const QueuedNote& note) {
    if (afterLoss && note.due < streamStart - lateLimit) return true;
    afterLoss = false;
    if (afterBreak) {
        // Only ever later: a note that comes sooner than the game took it to (the
        // notes before it were lost with a device) keeps the game's time.
        const Clock::time_point starts =
            writtenEndHeardAt() + framesToDuration(static_cast<std::int64_t>(pendingLead));
        const auto correction =
            std::clamp<Clock::duration>(starts - note.due, Clock::duration::zero(), largestCorrection);
        const std::lock_guard lock(mutex);
        heardEnd += correction;
        queue.shift(correction);
        afterBreak = false;
    }
    // A note ends on its ramp, inside its length: the next starts from silence.
    if (note.frequency > 0) renderer.startTone(note.frequency);
    for (int left = note.milliseconds; left > 0;) {
        const int part = std::min(left, pieceMilliseconds);
        const std::size_t lead = pendingLead;
        std::fill_n(piece.begin(), lead, std::int16_t{0});
        const std::size_t rendered = renderer.render(part, std::span(piece).subspan(lead)).size();
        pendingLead = 0;
        if (!write(piece.data(), lead + rendered)) {
            renderer.stopTone();  // the next note, on another stream, starts on its ramp
            return false;
        }
        left -= part;
    }
    if (!writeSamples(renderer.stopTone())) return false;
    measureServerHeld();
    lastSoundHeardAt = writtenEndHeardAt();
    return true;
}

// The device's delay counts what is queued of the stream and what the server holds
// beyond it; the queue is what ALSA's buffer holds, which the server has not taken.
void Speaker::Shared::measureServerHeld() {
    snd_pcm_sframes_t delay = 0;
    const snd_pcm_sframes_t avail = snd_pcm_avail(pcm);
    if (snd_pcm_state(pcm) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm, &delay) < 0 || avail < 0) return;
    const auto queued = static_cast<snd_pcm_sframes_t>(bufferFrames) - avail;
    const auto held = static_cast<Frames>(std::max<snd_pcm_sframes_t>(delay - queued, 0));
    if (heldCount < heldSeen.size()) heldSeen[heldCount++] = held;
}

Frames Speaker::Shared::leadFrames() const {
    if (!serverHeld) return largestLeadFrames;
    return std::clamp(*serverHeld + *serverHeld / leadMarginShare + leadMarginFrames, smallestLeadFrames,
                      largestLeadFrames);
}

// A fresh start of the device: what it holds is dropped, and the lead of silence
// goes first.
bool Speaker::Shared::restart() {
    if (heldCount > 0) {
        const auto middle = heldSeen.begin() + static_cast<std::ptrdiff_t>(heldCount / 2);
        std::nth_element(heldSeen.begin(), middle, heldSeen.begin() + static_cast<std::ptrdiff_t>(heldCount));
        serverHeld = *middle;
        heldCount = 0;
    }
    afterBreak = true;
    streamStart = Clock::now();
    lastSoundHeardAt = streamStart;
    if (snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED) {
        snd_pcm_drop(pcm);
        if (snd_pcm_prepare(pcm) < 0) {
            lose(false);
            return false;
        }
    }
    anchor = Clock::now();
    streamFrames = 0;
    clocked = false;
    pendingLead = leadFrames();
    return true;
}

// A little silence after the last note, then the device plays out what it holds
// and is stopped just before it runs dry.
// Returns true if new samples came meanwhile: the stream goes on.
bool Speaker::Shared::finishStream() {
    if (!writeSilence(trailingSilenceFrames)) return false;
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
    const Clock::time_point stopAt = lastSoundHeardAt + stopAfterSound;
    const Clock::time_point giveUpAt = whenNextFramePlays() + milliseconds(250);
    snd_pcm_sframes_t before = std::numeric_limits<snd_pcm_sframes_t>::max();
    int flatLooks = 0;
    std::unique_lock lock(mutex);
    for (;;) {
        if (!queue.empty()) return true;
        if (leaving && (dropQueued || Clock::now() >= leaveBy)) break;
        if (Clock::now() < stopAt) {
            changed.wait_until(lock, leaving ? std::min(stopAt, leaveBy) : stopAt);
            continue;
        }
        lock.unlock();
        snd_pcm_sframes_t delay = 0;
        const bool running = snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm, &delay) == 0;
        // Stopped neither before the device says the sound is out nor before the time
        // it gave when the sound went in: near its end a server's figure can run
        // short, and a stop would cut the last note. The figure may also never come
        // near zero, as it counts what the server holds of its own (PipeWire 1.x
        // counts the rest of its cycle, some 4 to 6 ms): once it has stopped falling,
        // nothing of the stream is left. Waiting for it to fall below the margin
        // instead ran the device dry, and the next jingle waited for a new stream.
        flatLooks = delay >= before ? flatLooks + 1 : 0;
        const bool flat = flatLooks >= flatLooksDrained;
        if (!running || flat || delay <= static_cast<snd_pcm_sframes_t>(stopMarginFrames) ||
            Clock::now() >= giveUpAt) {
            snd_pcm_drop(pcm);
            return false;
        }
        before = delay;
        lock.lock();
        changed.wait_for(lock, milliseconds(2));
    }
    lock.unlock();
    closeDevice(false);
    return false;
}

// Returns false when the stream cannot go on: the device failed or stalled (and is
// closed), or the game is leaving.
bool Speaker::Shared::write(const std::int16_t* samples, Frames frames) {
    Clock::time_point lastProgress = Clock::now();
    while (frames > 0) {
        if (mustStop()) {
            closeDevice(false);
            return false;
        }
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples, frames);
        if (written >= 0) {
            samples += written;
            frames -= static_cast<Frames>(written);
            streamFrames += written;
            if (written > 0) lastProgress = Clock::now();
            const snd_pcm_state_t state = snd_pcm_state(pcm);
            if (state == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
            continue;
        }
        int error = static_cast<int>(written);
        if (error == -EAGAIN) {
            if (Clock::now() - lastProgress > stallLimit) {
                lose(true);
                return false;
            }
            const int ready = snd_pcm_wait(pcm, deviceWaitMilliseconds);
            if (ready >= 0) continue;
            error = ready;
        }
        // An underrun or a suspend: the stream starts again with its lead of
        // silence; anything else is a lost device. So is one that fails again while
        // that lead goes in: pipewire-alsa's PCM, its server gone, reports an
        // underrun at every write and prepares without complaint, and recovering
        // there again and again would never end (nor would the stack).
        if (recovering || snd_pcm_recover(pcm, error, 1) < 0) {
            lose(false);
            return false;
        }
        recovering = true;
        anchor = Clock::now();
        streamFrames = 0;
        afterBreak = true;
        serverHeld.reset();
        heldCount = 0;
        const bool led = writeSilence(largestLeadFrames);
        recovering = false;
        if (!led) return false;
    }
    return true;
}

bool Speaker::Shared::writeSilence(Frames frames) {
    while (frames > 0) {
        const Frames part = std::min<Frames>(frames, silence.size());
        if (!write(silence.data(), part)) return false;
        frames -= part;
    }
    return true;
}

Speaker::Speaker() : shared_(std::make_shared<Shared>()) {}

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
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.leaving = true;
    s.dropQueued = dropQueued;
    s.leaveBy = Clock::now() + (dropQueued ? Clock::duration::zero() : playOutLimit);
    s.changed.notify_all();
    // Bounded: a thread stuck in the device is left behind with what it owns.
    s.changed.wait_until(lock, s.leaveBy + releaseLimit, [&s] { return s.finished; });
}

void Speaker::play(Note note) {
    const int frequency = note.frequency;
    const int milliseconds = note.milliseconds;
    if (milliseconds <= 0) return;
    if (frequency > 0 && !started_ && !closed_) {
        // The thread is born with every signal blocked, and owns its share of the
        // state, so that it may outlive the speaker.
        sigset_t all;
        sigset_t previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        try {
            std::thread([shared = shared_] { shared->run(); }).detach();
            started_ = true;
        } catch (const std::system_error&) {
            closed_ = true;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    Shared& s = *shared_;
    {
        const std::lock_guard lock(s.mutex);
        const Clock::time_point now = Clock::now();
        if (s.heardEnd < now) s.heardEnd = now + expectedLead;  // a new run
        const QueuedNote queued{std::max(frequency, 0), milliseconds, s.heardEnd};
        s.heardEnd += std::chrono::milliseconds(milliseconds);
        // Without a device the time passes all the same.
        if (!started_ || closed_) return;
        s.queue.push(queued);
    }
    s.changed.notify_all();
}

Moment Speaker::heardAt() {
    const std::lock_guard lock(shared_->mutex);
    return shared_->heardEnd;
}

}  // namespace triviast
