#include "sound/audio_stream.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <limits>

// The figures behind each constant, and how they were measured, are in
// docs/performance.md ("The speaker's constants").
namespace triviast {
namespace {

using Frames = AudioStream::Frames;
using std::chrono::milliseconds;

constexpr const char* deviceName = "default";
constexpr int sampleRate = ToneRenderer::sampleRate;
constexpr int samplesPerMillisecond = ToneRenderer::samplesPerMillisecond;

// ALSA's buffer: how far ahead the thread writes, the time it may lose to a busy machine unheard.
constexpr unsigned deviceBufferMicroseconds = 80'000;
// The least lead of a stream, for a server seen to hold nothing.
constexpr Frames smallestLeadFrames = 2 * samplesPerMillisecond;
// The lead's margin beside what the server was seen to hold: a busy server drops a little more.
constexpr Frames leadMarginFrames = 1 * samplesPerMillisecond;
constexpr Frames leadMarginShare = 8;  // and this share of what it holds
// Silence goes in while the device's sound ends within the margin: it never runs dry with a note in it.
constexpr Duration fillMargin = milliseconds(40);
constexpr Frames fillFrames = 10 * samplesPerMillisecond;
// After a stream's last note, as long as the stop waits: a server's figure of what it holds runs short.
constexpr Frames trailingSilenceFrames = 150 * samplesPerMillisecond;
// A stream is stopped no sooner than this after its last sound, for the same reason;
constexpr Duration stopAfterSound = milliseconds(150);
// then once the device's figure is this low, short of running dry,
constexpr Frames stopMarginFrames = 4 * samplesPerMillisecond;
// or has not fallen for so many looks this far apart, as it may count the server's own cycle,
constexpr int flatLooksDrained = 2;
constexpr Duration drainLookInterval = milliseconds(2);
// or this after the end the device gave when the silence went in, for a figure that never settles.
constexpr Duration drainLimit = milliseconds(250);
// A device that takes no sample for this long is stalled, and given up.
constexpr Duration stallLimit = milliseconds(250);
// Between two attempts to open a device that was missing, failed to open or stalled.
constexpr Duration retryInterval = milliseconds(500);
// The longest wait on the device before the thread looks whether the game is leaving.
constexpr int deviceWaitMilliseconds = 10;

constexpr std::array<std::int16_t, 480> silence{};

// ALSA has one handler of its messages for the whole process, which would write
// them to standard error (the screen), and it takes no argument: the log it
// writes to is kept here, set by the stream that opened a device last.
std::atomic<SoundLog*> alsaLog{nullptr};

__attribute__((format(printf, 5, 6))) void writeAlsaMessage(const char* file, int line, const char* function,
                                                            int error, const char* format, ...) {
    SoundLog* const log = alsaLog.load();
    if (log == nullptr || !log->writes()) return;
    std::array<char, 256> message{};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);
    log->say("ALSA: %s:%d:(%s) %s%s%s", file, line, function, message.data(), error != 0 ? ": " : "",
             error != 0 ? snd_strerror(error) : "");
}

Duration framesToDuration(std::int64_t frames) {
    return std::chrono::duration_cast<Duration>(
        std::chrono::nanoseconds(frames * 1'000'000'000 / sampleRate));
}

}  // namespace

AudioStream::AudioStream(NoteQueue& queue, SoundLog& log) : queue_(queue), log_(log) {}

bool AudioStream::open() {
    if (openFailedAt_ && MonotonicClock::now() < *openFailedAt_ + retryInterval) return false;
    if (!usedAlsa_) snd_lib_error_set_handler(writeAlsaMessage);
    alsaLog.store(&log_);
    usedAlsa_ = true;
    // Non-blocking: a device held by another program fails at once instead of
    // hanging; the writes wait on the device with a timeout.
    if (const int error = snd_pcm_open(&pcm_, deviceName, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        error < 0) {
        pcm_ = nullptr;
        openFailedAt_ = MonotonicClock::now();
        log_.say("cannot open the ALSA device \"%s\": %s", deviceName, snd_strerror(error));
        return false;
    }
    Frames periodFrames = 0;
    int error = snd_pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate, 1,
                                   deviceBufferMicroseconds);
    if (error >= 0) error = snd_pcm_get_params(pcm_, &bufferFrames_, &periodFrames);
    if (error < 0 || bufferFrames_ <= largestLeadFrames) {
        if (error < 0) {
            log_.say("cannot set the ALSA device \"%s\" to 16-bit mono at %d Hz with a %u ms buffer: %s",
                     deviceName, sampleRate, deviceBufferMicroseconds / 1000, snd_strerror(error));
        } else {
            log_.say("the ALSA device \"%s\" gives a buffer of %lu frames, too short for the lead of silence",
                     deviceName, static_cast<unsigned long>(bufferFrames_));
        }
        close();
        openFailedAt_ = MonotonicClock::now();
        return false;
    }
    openFailedAt_.reset();
    serverHeld_.reset();  // maybe another server: not known until it has played
    heldCount_ = 0;
    return true;
}

void AudioStream::close() {
    snd_pcm_drop(pcm_);
    snd_pcm_close(pcm_);
    pcm_ = nullptr;
}

void AudioStream::letAlsaGo() {
    if (!usedAlsa_) return;
    snd_config_update_free_global();
    SoundLog* ours = &log_;
    alsaLog.compare_exchange_strong(ours, nullptr);
}

// Stalled, or failed by an error: the device is closed and tried again later.
void AudioStream::lose(bool stalled, const char* what, int error) {
    const Moment now = MonotonicClock::now();
    if (stalled || (lostAt_ && now < *lostAt_ + retryInterval)) openFailedAt_ = now;
    lostAt_ = now;
    afterLoss_ = true;
    std::array<char, 96> why{};
    if (error != 0) std::snprintf(why.data(), why.size(), " (%s)", snd_strerror(error));
    if (openFailedAt_ == now) {
        log_.say("the ALSA device \"%s\" %s%s: closed, and tried again at a note %d ms later or more",
                 deviceName, what, why.data(), millisecondsIn(retryInterval));
    } else {
        log_.say("the ALSA device \"%s\" %s%s: closed, and opened again at the next note", deviceName, what,
                 why.data());
    }
    close();
}

// When a frame written now would be heard: after all the device holds.
Moment AudioStream::whenNextFramePlays() {
    snd_pcm_sframes_t delay = 0;
    if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) delay = 0;
    return MonotonicClock::now() + framesToDuration(delay);
}

// When what has been written so far is heard: at the stream's rate from its first
// frame, or later if the device says so.
Moment AudioStream::writtenEndHeardAt() {
    const Moment byDevice = whenNextFramePlays();
    if (byDevice > MonotonicClock::now()) clocked_ = true;
    return std::max(anchor_ + framesToDuration(streamFrames_), byDevice);
}

// By the device's own figure where it gives one (a server's), else by the
// stream's rate.
bool AudioStream::runningLow() {
    const Moment heardAt = clocked_ ? whenNextFramePlays() : anchor_ + framesToDuration(streamFrames_);
    return MonotonicClock::now() >= heardAt - fillMargin;
}

bool AudioStream::fillSilence() {
    if (!writeSilence(fillFrames)) return false;
    afterBreak_ = true;
    return true;
}

void AudioStream::startIfWaiting() {
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
}

std::optional<Moment> AudioStream::breakEndsAt() {
    if (!afterBreak_) return std::nullopt;
    return writtenEndHeardAt() + framesToDuration(static_cast<std::int64_t>(pendingLead_));
}

bool AudioStream::playNote(int frequency, int milliseconds) {
    afterLoss_ = false;
    afterBreak_ = false;
    // A note ends on its ramp, inside its length: the next starts from silence.
    if (frequency > 0) renderer_.startTone(frequency);
    for (int left = milliseconds; left > 0;) {
        const int part = std::min(left, pieceMilliseconds);
        const std::size_t lead = pendingLead_;
        std::fill_n(piece_.begin(), lead, std::int16_t{0});
        const std::size_t rendered = renderer_.render(part, std::span(piece_).subspan(lead)).size();
        pendingLead_ = 0;
        if (!write(piece_.data(), lead + rendered)) {
            renderer_.stopTone();  // the next note, on another stream, starts on its ramp
            return false;
        }
        left -= part;
    }
    if (!writeSamples(renderer_.stopTone())) return false;
    measureServerHeld();
    lastSoundHeardAt_ = writtenEndHeardAt();
    return true;
}

// The device's delay counts what is queued of the stream and what the server holds
// beyond it; the queue is what ALSA's buffer holds, which the server has not taken.
void AudioStream::measureServerHeld() {
    snd_pcm_sframes_t delay = 0;
    const snd_pcm_sframes_t avail = snd_pcm_avail(pcm_);
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING || snd_pcm_delay(pcm_, &delay) < 0 || avail < 0) return;
    const auto queued = static_cast<snd_pcm_sframes_t>(bufferFrames_) - avail;
    const auto held = static_cast<Frames>(std::max<snd_pcm_sframes_t>(delay - queued, 0));
    if (heldCount_ < heldSeen_.size()) heldSeen_[heldCount_++] = held;
}

// A server drops as much of a new stream's start as it holds of its own ahead of
// the stream's queue: the lead is what it was last seen to hold, and a margin.
Frames AudioStream::leadFrames() const {
    if (!serverHeld_) return largestLeadFrames;
    return std::clamp(*serverHeld_ + *serverHeld_ / leadMarginShare + leadMarginFrames, smallestLeadFrames,
                      largestLeadFrames);
}

// What the device holds is dropped, and the lead of silence goes first.
bool AudioStream::start() {
    if (heldCount_ > 0) {
        const auto middle = heldSeen_.begin() + static_cast<std::ptrdiff_t>(heldCount_ / 2);
        std::nth_element(heldSeen_.begin(), middle,
                         heldSeen_.begin() + static_cast<std::ptrdiff_t>(heldCount_));
        serverHeld_ = *middle;
        heldCount_ = 0;
    }
    afterBreak_ = true;
    streamStart_ = MonotonicClock::now();
    lastSoundHeardAt_ = streamStart_;
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) {
        snd_pcm_drop(pcm_);
        if (const int error = snd_pcm_prepare(pcm_); error < 0) {
            lose(false, "could not be prepared for a new stream", error);
            return false;
        }
    }
    anchor_ = MonotonicClock::now();
    streamFrames_ = 0;
    clocked_ = false;
    pendingLead_ = leadFrames();
    return true;
}

bool AudioStream::finish() {
    if (!writeSilence(trailingSilenceFrames)) return false;
    startIfWaiting();
    const Deadline stopAt = Deadline::after(lastSoundHeardAt_, stopAfterSound);
    const Moment giveUpAt = whenNextFramePlays() + drainLimit;
    snd_pcm_sframes_t before = std::numeric_limits<snd_pcm_sframes_t>::max();
    int flatLooks = 0;
    for (;;) {
        switch (queue_.restUntil(stopAt)) {
            case NoteQueue::Wake::noteLaid:
                afterBreak_ = true;
                return true;
            case NoteQueue::Wake::mustStop:
                close();
                return false;
            case NoteQueue::Wake::passed:
                break;
        }
        snd_pcm_sframes_t delay = 0;
        const bool running = snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING && snd_pcm_delay(pcm_, &delay) == 0;
        // Stopped neither before the device says the sound is out nor before the time
        // it gave when the sound went in: near its end a server's figure can run
        // short, and a stop would cut the last note. The figure may also never come
        // near zero, as it counts what the server holds of its own: once it has
        // stopped falling, nothing of the stream is left.
        flatLooks = delay >= before ? flatLooks + 1 : 0;
        const bool flat = flatLooks >= flatLooksDrained;
        if (!running || flat || delay <= static_cast<snd_pcm_sframes_t>(stopMarginFrames) ||
            MonotonicClock::now() >= giveUpAt) {
            snd_pcm_drop(pcm_);
            return false;
        }
        before = delay;
        queue_.pause(drainLookInterval);
    }
}

// Returns false when the stream cannot go on: the device failed or stalled (and is
// closed), or the game is leaving.
bool AudioStream::write(const std::int16_t* samples, Frames frames) {
    Moment lastProgress = MonotonicClock::now();
    while (frames > 0) {
        if (queue_.mustStop()) {
            close();
            return false;
        }
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, frames);
        if (written >= 0) {
            samples += written;
            frames -= static_cast<Frames>(written);
            streamFrames_ += written;
            if (written > 0) lastProgress = MonotonicClock::now();
            startIfWaiting();
            continue;
        }
        int error = static_cast<int>(written);
        if (error == -EAGAIN) {
            if (MonotonicClock::now() - lastProgress > stallLimit) {
                std::array<char, 48> what{};
                std::snprintf(what.data(), what.size(), "has taken no sound for %d ms",
                              millisecondsIn(stallLimit));
                lose(true, what.data(), 0);
                return false;
            }
            const int ready = snd_pcm_wait(pcm_, deviceWaitMilliseconds);
            if (ready >= 0) continue;
            error = ready;
        }
        // An underrun or a suspend: the stream starts again with its lead of
        // silence; anything else is a lost device. So is one that fails again while
        // that lead goes in: pipewire-alsa's PCM, its server gone, reports an
        // underrun at every write and prepares without complaint, and recovering
        // there again and again would never end (nor would the stack).
        if (recovering_) {
            lose(false, "failed again as its stream started afresh", error);
            return false;
        }
        if (snd_pcm_recover(pcm_, error, 1) < 0) {
            lose(false, "failed", error);
            return false;
        }
        log_.say("the ALSA device \"%s\" %s: the stream starts afresh", deviceName,
                 error == -EPIPE      ? "ran dry (an underrun)"
                 : error == -ESTRPIPE ? "was suspended"
                                      : snd_strerror(error));
        recovering_ = true;
        anchor_ = MonotonicClock::now();
        streamFrames_ = 0;
        afterBreak_ = true;
        serverHeld_.reset();
        heldCount_ = 0;
        const bool led = writeSilence(largestLeadFrames);
        recovering_ = false;
        if (!led) return false;
    }
    return true;
}

bool AudioStream::writeSilence(Frames frames) {
    while (frames > 0) {
        const Frames part = std::min<Frames>(frames, silence.size());
        if (!write(silence.data(), part)) return false;
        frames -= part;
    }
    return true;
}

}  // namespace triviast
