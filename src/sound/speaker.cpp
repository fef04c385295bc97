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

// The game thread renders each wait's samples inside advance() and queues them,
// each stamped with the time the game meant it to sound; the audio thread owns the
// PCM and everything it touches, and writes the queue to it.
//
// The game never waits on the audio thread: they share a queue under a mutex that
// neither holds across a call into ALSA, and at the end the game waits a bounded
// time for the thread and then leaves it behind. A thread stuck in the device (a
// stopped sound server, a pipe nobody reads) holds only what it owns, so leaving it
// behind at exit is safe. It runs with every signal blocked: signals are the game
// thread's, and a broken pipe under ALSA's file plugin comes back as an error
// instead of ending the game.
//
// A stream starts at the first queued sample, with a little silence ahead of it
// (the game thread's slack where one note ends and the next is rendered), and ends
// once the tone is off and nothing new has come for a while: its last samples play
// out and the device is paused, so that no sound, not even silence, flows while the
// game waits for a key; a minute later it is closed. What can no longer sound on time (after a stall of the
// device) is dropped, never played late.
namespace triviast {
namespace {

using Clock = std::chrono::steady_clock;
using Frames = snd_pcm_uframes_t;
using std::chrono::milliseconds;

constexpr int sampleRate = ToneRenderer::sampleRate;
constexpr int samplesPerMillisecond = ToneRenderer::samplesPerMillisecond;

// The device's buffer: how far ahead the audio thread writes.
constexpr unsigned deviceBufferMicroseconds = 40'000;
// Silence ahead of a stream's first sample: the slack of the game thread, and most
// of the lag of the sound behind the screen. The time the first sample has waited
// for a new stream is part of it.
constexpr Frames leadFrames = 12 * samplesPerMillisecond;
// The least lead of a new stream, however long the device took to open: a server
// clips the first samples of a stream that starts on a sound (PulseAudio does).
constexpr Frames firstLeadFrames = 4 * samplesPerMillisecond;
// Sound that would start later than this after the game meant it is dropped. The
// servers' own figure for what they hold runs 10 to 20 ms above what is heard, and
// the stream normally lags by its lead and the server's latency: only a stall
// comes near this. A new jingle starts on a fresh stream, on time whatever came
// before it.
constexpr auto lateLimit = milliseconds(80);
// Samples waiting for the audio thread: far more than a wait of the game renders.
constexpr std::size_t queueCapacity = sampleRate;
// The game thread renders a long wait in pieces of this size.
constexpr int renderPieceMilliseconds = 50;
// The audio thread writes at most this much at a time.
constexpr std::size_t transferSamples = 10 * samplesPerMillisecond;
// Tone off and nothing queued for this long: the game has gone quiet and the
// stream is over. Far longer than any gap between notes of the jingles.
constexpr auto quietAfter = milliseconds(60);
// Once the game has rendered nothing new for a little longer than it takes to go
// from one note to the next, the device is given silence in time, well within the
// lead: so much, so often.
constexpr auto silenceFeedAfter = milliseconds(3);
constexpr auto silenceFeedEvery = milliseconds(4);
constexpr Frames silenceFeedFrames = 4 * samplesPerMillisecond;
// Written after the last note, so that the device does not stop on a sample. As
// long as the pause below waits: the server's own figure of what it still holds
// can be short by 20 ms and more (PipeWire's through the pulse plugin).
constexpr Frames trailingSilenceFrames = 50 * samplesPerMillisecond;
// A device that takes no sample for this long is stalled, and given up.
constexpr auto stallLimit = milliseconds(250);
// A device paused this long after its last sound is closed.
constexpr auto keepOpenFor = std::chrono::seconds(60);
// A stream is paused with at most this much silence still to play, short of
// running dry, or once the device's figure has not fallen for this many looks
// 2 ms apart; and no sooner than this after its last sound.
constexpr Frames pauseMarginFrames = 4 * samplesPerMillisecond;
constexpr int flatLooksDrained = 2;
constexpr auto pauseAfterSound = milliseconds(50);
// The game's clock run on between two waits by more than this is a new start, not
// a late wait: no silence is put in for it.
constexpr auto catchUpLimit = milliseconds(50);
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

// A fixed ring of samples, each with the time it is meant to sound: marks give
// the time of the sample they start at, and the samples after a mark follow it
// one sample period apart.
class SampleQueue {
public:
    [[nodiscard]] bool empty() const { return read_ == write_; }
    void clear() {
        read_ = write_;
        markCount_ = 0;
    }

    // Keeps the newest samples when they do not all fit: only a device that has
    // stopped taking samples lets the queue fill up, and then the oldest are stale.
    void push(std::span<const std::int16_t> samples, Clock::time_point due) {
        if (samples.empty()) return;
        if (samples.size() > ring_.size()) {
            due += framesToDuration(static_cast<std::int64_t>(samples.size() - ring_.size()));
            samples = samples.last(ring_.size());
        }
        if (markCount_ < marks_.size()) {
            marks_[(markFirst_ + markCount_) % marks_.size()] = {write_, due};
            ++markCount_;
        }
        for (const std::int16_t sample : samples) ring_[write_++ % ring_.size()] = sample;
        if (write_ - read_ > ring_.size()) advanceTo(write_ - ring_.size());
    }

    std::size_t pop(std::span<std::int16_t> out) {
        const std::size_t count = std::min<std::size_t>(out.size(), write_ - read_);
        for (std::size_t i = 0; i < count; ++i) out[i] = ring_[(read_ + i) % ring_.size()];
        advanceTo(read_ + count);
        return count;
    }

    // When the front sample is meant to sound; max() when the queue is empty.
    [[nodiscard]] Clock::time_point frontDue() const {
        if (empty() || markCount_ == 0) return Clock::time_point::max();
        const Mark& mark = marks_[markFirst_];
        return mark.due + framesToDuration(static_cast<std::int64_t>(read_ - mark.position));
    }

    // Drops from the front every sample meant to sound before `time`; returns how
    // many.
    std::size_t dropDueBefore(Clock::time_point time) {
        const std::uint64_t before = read_;
        while (!empty() && markCount_ > 0) {
            const Mark& mark = marks_[markFirst_];
            const std::uint64_t segmentEnd =
                markCount_ > 1 ? marks_[(markFirst_ + 1) % marks_.size()].position : write_;
            const Clock::time_point due =
                mark.due + framesToDuration(static_cast<std::int64_t>(read_ - mark.position));
            if (due >= time) break;
            const auto late = std::chrono::duration_cast<std::chrono::nanoseconds>(time - due).count();
            const auto lateSamples = static_cast<std::uint64_t>(late * sampleRate / 1'000'000'000 + 1);
            advanceTo(std::min(segmentEnd, read_ + lateSamples));
        }
        return static_cast<std::size_t>(read_ - before);
    }

private:
    struct Mark {
        std::uint64_t position = 0;
        Clock::time_point due{};
    };

    void advanceTo(std::uint64_t position) {
        read_ = position;
        // The first mark stays while it is the last one at or before the front.
        while (markCount_ > 1 && marks_[(markFirst_ + 1) % marks_.size()].position <= read_) {
            markFirst_ = (markFirst_ + 1) % marks_.size();
            --markCount_;
        }
        if (empty()) markCount_ = 0;
    }

    std::array<std::int16_t, queueCapacity> ring_{};
    std::uint64_t read_ = 0;  // positions count every sample ever pushed
    std::uint64_t write_ = 0;
    std::array<Mark, 512> marks_{};
    std::size_t markFirst_ = 0;
    std::size_t markCount_ = 0;
};

}  // namespace

struct Speaker::Shared {
    // Shared, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    SampleQueue queue;
    bool toneOn = false;
    Clock::time_point lastQueued{};
    Clock::time_point renderedUntil{};  // the end of what the game has rendered, on its clock
    bool leaving = false;
    bool dropQueued = false;  // leaving at once
    Clock::time_point leaveBy = Clock::time_point::max();
    bool finished = false;  // the audio thread has let the device go

    // The audio thread's own.
    snd_pcm_t* pcm = nullptr;
    bool usedAlsa = false;
    Frames bufferFrames = 0;
    bool canPause = false;
    Frames leftAtPause = 0;
    // When the last sample written is heard, by the device's own figure at the time.
    Clock::time_point lastSoundHeardAt{};
    Clock::time_point lastFed{};
    Clock::time_point idleSince{};
    // When opening failed or the device stalled: no attempt is made again before
    // retryInterval. A device lost by an error is opened again at once, the once.
    std::optional<Clock::time_point> openFailedAt;
    std::optional<Clock::time_point> lostAt;
    bool recovering = false;  // writing the lead of silence after an underrun
    std::array<std::int16_t, transferSamples> transfer{};
    int fadeInLeft = 0;  // after a drop the sound comes back on a ramp, not a click

    void run();
    bool openDevice();
    void closeDevice(bool playedOut);
    void lose(bool stalled);
    void playStream();
    bool finishStream();
    bool write(const std::int16_t* samples, Frames frames);
    bool writeSilence(Frames frames);
    bool restart();
    [[nodiscard]] bool mustStop();
    Clock::time_point whenNextFramePlays();
};

void Speaker::Shared::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        // Kept open for a while after a stream, paused: the next jingle starts
        // sooner, as a sound server sets up a new stream in several milliseconds.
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
            // Missing or unopenable a moment ago: these samples stay unheard, and the
            // device is tried again at a later tone.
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
        snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0 || bufferFrames <= leadFrames) {
        closeDevice(false);
        openFailedAt = Clock::now();
        return false;
    }
    snd_pcm_hw_params_t* params = nullptr;
    canPause = snd_pcm_hw_params_malloc(&params) == 0 && snd_pcm_hw_params_current(pcm, params) == 0 &&
               snd_pcm_hw_params_can_pause(params) == 1;
    snd_pcm_hw_params_free(params);
    openFailedAt.reset();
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

// The stream from its first queued sample to its end; the device is paused at its
// end, or given up (closed) when it fails or stalls.
void Speaker::Shared::playStream() {
    if (!restart()) return;
    for (;;) {
        if (mustStop()) {
            closeDevice(false);
            return;
        }
        const Clock::time_point playsAt = whenNextFramePlays();
        std::size_t taken = 0;
        bool feedSilence = false;
        {
            std::unique_lock lock(mutex);
            if (queue.dropDueBefore(playsAt - lateLimit) > 0) fadeInLeft = ToneRenderer::rampSamples;
            if (queue.empty() && !leaving && (toneOn || Clock::now() < lastQueued + quietAfter)) {
                if (toneOn) {
                    changed.wait(lock);
                } else if (const auto feedAt =
                               std::max(renderedUntil + silenceFeedAfter, lastFed + silenceFeedEvery);
                           Clock::now() >= feedAt) {
                    // Quiet for now, the next note later than a jingle's own gap: the
                    // device is kept fed with silence, so that it never runs dry with
                    // a note's end still in it, which some servers cut.
                    feedSilence = true;
                } else {
                    changed.wait_until(lock, std::min(lastQueued + quietAfter, feedAt));
                }
                if (!feedSilence) continue;  // round again: what comes may already be late by then
            } else {
                taken = queue.pop(transfer);
            }
        }
        if (feedSilence) {
            lastFed = Clock::now();
            if (!writeSilence(silenceFeedFrames)) return;
            continue;
        }
        if (taken == 0) {
            if (finishStream()) continue;
            return;
        }
        for (std::size_t i = 0; fadeInLeft > 0 && i < taken; ++i, --fadeInLeft) {
            const int step = ToneRenderer::rampSamples - fadeInLeft;
            transfer[i] = static_cast<std::int16_t>(transfer[i] * step / ToneRenderer::rampSamples);
        }
        if (!write(transfer.data(), taken)) return;
        lastSoundHeardAt = whenNextFramePlays();
    }
}

// A fresh start of the device: what it holds is dropped, and the lead of silence
// goes first. On a new stream, what the first sound has already waited for the
// device to open counts as lead: the stream then runs that much behind the game's
// clock, which is the slack the lead is for.
bool Speaker::Shared::restart() {
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PAUSED && leftAtPause < leadFrames) {
        // Paused at the end of the last stream with a little silence still in it:
        // the stream goes on where it stopped.
        return writeSilence(leadFrames - leftAtPause);
    }
    Frames lead = leadFrames;
    if (snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED) {
        snd_pcm_drop(pcm);
        if (snd_pcm_prepare(pcm) < 0) {
            lose(false);
            return false;
        }
    }
    Clock::time_point due{};
    {
        const std::lock_guard lock(mutex);
        due = queue.frontDue();
    }
    const Clock::time_point now = Clock::now();
    if (due < now) {
        const auto waited =
            static_cast<Frames>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - due).count() *
                                sampleRate / 1'000'000'000);
        lead -= std::min(lead - firstLeadFrames, waited);
    }
    return writeSilence(lead);
}

// A little silence after the last note, then the device plays out what it holds
// and is paused just before it runs dry (or stopped, when it cannot pause).
// Returns true if new samples came meanwhile: the stream goes on.
bool Speaker::Shared::finishStream() {
    if (!writeSilence(trailingSilenceFrames)) return false;
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
    const Clock::time_point pauseAt = lastSoundHeardAt + pauseAfterSound;
    const Clock::time_point giveUpAt = whenNextFramePlays() + milliseconds(100);
    snd_pcm_sframes_t before = std::numeric_limits<snd_pcm_sframes_t>::max();
    int flatLooks = 0;
    std::unique_lock lock(mutex);
    for (;;) {
        if (!queue.empty()) return true;
        if (leaving && (dropQueued || Clock::now() >= leaveBy)) break;
        if (Clock::now() < pauseAt) {
            changed.wait_until(lock, pauseAt);
            continue;
        }
        lock.unlock();
        snd_pcm_sframes_t delay = 0;
        const bool running = snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm, &delay) == 0;
        // Paused neither before the device says the sound is out nor before the time
        // it gave when the sound went in: near its end a server's figure can run
        // short, and a pause would cut the last note. The figure may also never come
        // near zero, as it counts what the server holds of its own (PipeWire 1.x
        // counts the rest of its cycle, some 4 to 6 ms): once it has stopped falling,
        // nothing of the stream is left. Waiting for it to fall below the margin
        // instead ran the device dry, and the next jingle waited for a new stream.
        flatLooks = delay >= before ? flatLooks + 1 : 0;
        const bool flat = flatLooks >= flatLooksDrained;
        if (running && (flat || delay <= static_cast<snd_pcm_sframes_t>(pauseMarginFrames)) && canPause &&
            snd_pcm_pause(pcm, 1) == 0) {
            leftAtPause = flat ? 0 : static_cast<Frames>(std::max<snd_pcm_sframes_t>(delay, 0));
            return false;
        }
        if (!running || Clock::now() >= giveUpAt) {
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
            if (written > 0) lastProgress = Clock::now();
            const snd_pcm_state_t state = snd_pcm_state(pcm);
            if (state == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
            if (state == SND_PCM_STATE_PAUSED && snd_pcm_pause(pcm, 0) < 0) {
                lose(false);
                return false;
            }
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
        const bool led = writeSilence(leadFrames);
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

Speaker::Speaker()
    : rendered_(std::make_unique<std::int16_t[]>(renderPieceMilliseconds * samplesPerMillisecond)),
      shared_(std::make_shared<Shared>()) {}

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
    if (!dropQueued) stopTone();  // the last note ends with its ramp down, not cut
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

void Speaker::enqueue(std::span<const std::int16_t> samples, Clock::time_point due) {
    Shared& s = *shared_;
    {
        const std::lock_guard lock(s.mutex);
        s.queue.push(samples, due);
        s.renderedUntil =
            std::max(s.renderedUntil, due + framesToDuration(static_cast<std::int64_t>(samples.size())));
        s.toneOn = renderer_.sounding();
        s.lastQueued = Clock::now();
    }
    s.changed.notify_all();
}

void Speaker::startTone(int frequency) {
    if (frequency <= 0) {
        stopTone();
        return;
    }
    if (closed_) return;
    if (!started_) {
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
        if (closed_) return;
    }
    if (!renderer_.sounding()) noteBegun_ = false;
    renderer_.startTone(frequency);
    const std::lock_guard lock(shared_->mutex);
    shared_->toneOn = true;
}

void Speaker::stopTone() {
    if (!renderer_.sounding()) return;
    enqueue(renderer_.stopTone(), Clock::now());
}

void Speaker::advance(int milliseconds) {
    if (closed_ || !started_) return;
    const int toRender = renderer_.millisecondsToRender(milliseconds);
    if (toRender <= 0) return;
    const std::span<std::int16_t> piece(rendered_.get(), renderPieceMilliseconds * samplesPerMillisecond);
    Clock::time_point due = Clock::now();  // the wait starts now
    // The game's waits end a little after their deadlines, and the time between
    // them runs on: the sound follows the game's clock, not the sum of its waits,
    // or over a long fanfare it would run ahead of the game into its slack and
    // out. What the game's clock has run on since the last wait is silence before
    // this one, wherever no note is in the middle of sounding.
    const Clock::duration behind = due - renderedUntil_;
    if (behind > Clock::duration::zero() && behind < catchUpLimit && (!renderer_.sounding() || !noteBegun_)) {
        const auto frames =
            static_cast<std::size_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(behind).count() *
                                     sampleRate / 1'000'000'000);
        std::fill_n(piece.begin(), std::min(frames, piece.size()), std::int16_t{0});
        enqueue(piece.first(std::min(frames, piece.size())), renderedUntil_);
    }
    for (int left = toRender; left > 0;) {
        const int part = std::min(left, renderPieceMilliseconds);
        enqueue(renderer_.render(part, piece), due);
        due += std::chrono::milliseconds(part);
        left -= part;
    }
    renderedUntil_ = due;
    noteBegun_ = renderer_.sounding();
}

}  // namespace triviast
