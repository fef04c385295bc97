#include "sound/speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "sound/tone_renderer.h"

// The game thread renders each wait's samples inside advance() and queues them;
// the audio thread owns the PCM and writes the queue. The game never waits on the
// device, and the device is fed ahead of time instead of from inside the waits.
//
// A stream of samples starts with one buffer of silence, so that the game thread
// has that much slack before an underrun, and ends once the tone is off and
// nothing new has come for a while: a little silence, and the device stops.
namespace triviast {
namespace {

using Clock = std::chrono::steady_clock;
using Frames = snd_pcm_uframes_t;

constexpr int sampleRate = ToneRenderer::sampleRate;
constexpr int samplesPerMillisecond = ToneRenderer::samplesPerMillisecond;

// The device's buffer: the slack of the game thread, and the lag of the sound.
constexpr unsigned deviceLatencyMicroseconds = 100'000;
// Samples waiting for the audio thread; a wait of the game renders far less.
constexpr std::size_t queueCapacity = 2 * sampleRate;
// The game thread renders a long wait in pieces of this size.
constexpr int renderPieceMilliseconds = 50;
// The audio thread writes at most this much at a time.
constexpr std::size_t transferSamples = 50 * samplesPerMillisecond;
// Tone off and nothing queued for this long: the game has gone quiet and the
// stream is over. Far longer than any gap between notes of the jingles.
constexpr auto quietAfter = std::chrono::milliseconds(60);
// Written after the last note, so that the device does not stop on a sample.
constexpr Frames trailingSilenceFrames = 20 * samplesPerMillisecond;
// At exit, how long what is queued may go on playing.
constexpr auto playOutLimit = std::chrono::milliseconds(2500);
// A device that takes no sample through this many waits is given up.
constexpr int deviceWaitMilliseconds = 100;
constexpr int stalledWaitLimit = 20;

constexpr std::array<std::int16_t, 1200> silence{};

// ALSA writes its complaints to standard error, which is the screen: not a word.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// A fixed ring of samples.
class SampleQueue {
public:
    [[nodiscard]] bool empty() const { return size_ == 0; }
    void clear() {
        first_ = 0;
        size_ = 0;
    }
    // Keeps what fits and drops the rest; only a device that has stopped taking
    // samples lets the queue fill up.
    void push(std::span<const std::int16_t> samples) {
        const std::size_t count = std::min(samples.size(), ring_.size() - size_);
        for (std::size_t i = 0; i < count; ++i) ring_[(first_ + size_ + i) % ring_.size()] = samples[i];
        size_ += count;
    }
    std::size_t pop(std::span<std::int16_t> out) {
        const std::size_t count = std::min(out.size(), size_);
        for (std::size_t i = 0; i < count; ++i) out[i] = ring_[(first_ + i) % ring_.size()];
        first_ = (first_ + count) % ring_.size();
        size_ -= count;
        return count;
    }

private:
    std::array<std::int16_t, queueCapacity> ring_{};
    std::size_t first_ = 0;
    std::size_t size_ = 0;
};

}  // namespace

struct Speaker::State {
    // The game thread's.
    ToneRenderer renderer;
    std::array<std::int16_t, renderPieceMilliseconds * samplesPerMillisecond> rendered{};
    std::thread audio;

    // Shared, under the mutex.
    std::mutex mutex;
    std::condition_variable changed;
    SampleQueue queue;
    bool toneOn = false;
    bool leaving = false;
    Clock::time_point lastQueued{};
    Clock::time_point leaveBy = Clock::time_point::max();

    // No device, or it failed: the audio thread drops what comes, the game thread
    // renders nothing more.
    std::atomic<bool> silent{false};

    // The audio thread's.
    snd_pcm_t* pcm = nullptr;
    bool triedToOpen = false;
    Frames bufferFrames = 0;
    std::array<std::int16_t, transferSamples> transfer{};

    void enqueue(std::span<const std::int16_t> samples);

    void run();
    void openDevice();
    void giveUp();
    void playStream();
    bool startStream();
    bool finishStream();
    bool writeFrames(const std::int16_t* samples, Frames frames, bool silenceOnRestart);
    bool writeSilence(Frames frames);
    bool outOfTime();
};

void Speaker::State::enqueue(std::span<const std::int16_t> samples) {
    {
        const std::lock_guard lock(mutex);
        queue.push(samples);
        toneOn = renderer.sounding();
        lastQueued = Clock::now();
    }
    changed.notify_all();
}

void Speaker::State::run() {
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return leaving || !queue.empty(); });
        if (queue.empty()) break;  // leaving, and all is played
        if (Clock::now() >= leaveBy) break;
        if (silent) {
            queue.clear();
            continue;
        }
        lock.unlock();
        if (!triedToOpen) openDevice();
        if (!silent) playStream();
        lock.lock();
    }
    lock.unlock();
    if (pcm != nullptr) snd_pcm_close(pcm);
    pcm = nullptr;
    // The configuration ALSA keeps for the process; nothing else here uses ALSA.
    if (triedToOpen) snd_config_update_free_global();
}

void Speaker::State::openDevice() {
    triedToOpen = true;
    snd_lib_error_set_handler(ignoreAlsaMessage);
    // Non-blocking: a device held by another program fails at once instead of
    // hanging; the writes below wait on the device with a timeout.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
        pcm = nullptr;
        giveUp();
        return;
    }
    Frames periodFrames = 0;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate, 1,
                           deviceLatencyMicroseconds) < 0 ||
        snd_pcm_get_params(pcm, &bufferFrames, &periodFrames) < 0 || bufferFrames == 0) {
        giveUp();
    }
}

void Speaker::State::giveUp() {
    if (pcm != nullptr) {
        snd_pcm_drop(pcm);
        snd_pcm_close(pcm);
        pcm = nullptr;
    }
    silent = true;
}

bool Speaker::State::outOfTime() {
    const std::lock_guard lock(mutex);
    return Clock::now() >= leaveBy;
}

// From the first queued sample to the end of the stream.
void Speaker::State::playStream() {
    if (!startStream()) return;
    for (;;) {
        std::size_t taken = 0;
        {
            std::unique_lock lock(mutex);
            while (queue.empty() && !leaving && (toneOn || Clock::now() < lastQueued + quietAfter)) {
                if (toneOn) {
                    changed.wait(lock);
                } else {
                    changed.wait_until(lock, lastQueued + quietAfter);
                }
            }
            taken = queue.pop(transfer);
        }
        if (taken == 0) {
            if (finishStream()) continue;
            return;
        }
        if (!writeFrames(transfer.data(), taken, true)) return;
    }
}

bool Speaker::State::startStream() {
    if (snd_pcm_prepare(pcm) < 0) {
        giveUp();
        return false;
    }
    return writeSilence(bufferFrames);
}

// A little silence after the last note, then the device stops once it has played
// everything. Returns true if new samples came meanwhile: the stream goes on.
bool Speaker::State::finishStream() {
    if (!writeSilence(trailingSilenceFrames)) return false;
    if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
    const auto bufferTime = std::chrono::milliseconds(bufferFrames * 1000 / sampleRate);
    auto giveUpAt = Clock::now() + bufferTime + std::chrono::milliseconds(200);
    std::unique_lock lock(mutex);
    giveUpAt = std::min(giveUpAt, leaveBy);
    for (;;) {
        if (!queue.empty()) return true;
        lock.unlock();
        snd_pcm_sframes_t delay = 0;
        const bool playing =
            snd_pcm_state(pcm) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm, &delay) == 0 && delay > 0;
        if (!playing || Clock::now() >= giveUpAt) {
            snd_pcm_drop(pcm);
            return false;
        }
        lock.lock();
        changed.wait_for(lock, std::chrono::milliseconds(5), [this] { return !queue.empty(); });
    }
}

// Returns false when the stream cannot go on: the device failed (and is given
// up), or the time to play out at exit has run out.
bool Speaker::State::writeFrames(const std::int16_t* samples, Frames frames, bool silenceOnRestart) {
    int stalledWaits = 0;
    while (frames > 0) {
        if (outOfTime()) {
            snd_pcm_drop(pcm);
            return false;
        }
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, samples, frames);
        if (written >= 0) {
            samples += written;
            frames -= static_cast<Frames>(written);
            stalledWaits = 0;
            continue;
        }
        int error = static_cast<int>(written);
        if (error == -EAGAIN) {
            const int ready = snd_pcm_wait(pcm, deviceWaitMilliseconds);
            if (ready > 0 || (ready == 0 && ++stalledWaits < stalledWaitLimit)) continue;
            if (ready == 0) {
                giveUp();
                return false;
            }
            error = ready;
        }
        // An underrun or a suspend: the stream restarts, with its buffer of silence.
        if (snd_pcm_recover(pcm, error, 1) < 0) {
            giveUp();
            return false;
        }
        if (silenceOnRestart && !writeSilence(bufferFrames)) return false;
    }
    return true;
}

bool Speaker::State::writeSilence(Frames frames) {
    while (frames > 0) {
        const Frames part = std::min<Frames>(frames, silence.size());
        if (!writeFrames(silence.data(), part, false)) return false;
        frames -= part;
    }
    return true;
}

Speaker::Speaker() : state_(std::make_unique<State>()) {}

Speaker::~Speaker() {
    close();
}

void Speaker::close() {
    closeWithin(playOutLimit);
}

void Speaker::closeAtOnce() {
    closeWithin(Clock::duration::zero());
}

void Speaker::closeWithin(Clock::duration playOut) {
    State& s = *state_;
    if (!s.audio.joinable()) {
        s.silent = true;
        return;
    }
    stopTone();  // the last note ends with its ramp down, not cut
    {
        const std::lock_guard lock(s.mutex);
        s.leaving = true;
        s.leaveBy = Clock::now() + playOut;
    }
    s.changed.notify_all();
    s.audio.join();
    s.silent = true;
}

void Speaker::startTone(int frequency) {
    State& s = *state_;
    if (frequency <= 0) {
        stopTone();
        return;
    }
    if (s.silent) return;
    if (!s.audio.joinable()) {
        try {
            s.audio = std::thread([&s] { s.run(); });
        } catch (const std::system_error&) {
            s.silent = true;
            return;
        }
    }
    s.renderer.startTone(frequency);
    const std::lock_guard lock(s.mutex);
    s.toneOn = true;
}

void Speaker::stopTone() {
    State& s = *state_;
    if (!s.renderer.sounding()) return;
    s.enqueue(s.renderer.stopTone());
}

void Speaker::advance(int milliseconds) {
    State& s = *state_;
    if (s.silent) return;
    for (int left = s.renderer.millisecondsToRender(milliseconds); left > 0;) {
        const int piece = std::min(left, renderPieceMilliseconds);
        s.enqueue(s.renderer.render(piece, s.rendered));
        left -= piece;
    }
}

}  // namespace triviast
