#pragma once
// ALSA's default device for the speaker's audio thread, and only that thread:
// the PCM opened, a stream begun with a lead of silence, notes rendered and
// written whole, kept fed while the game is quiet, and ended with a little
// silence and a stop before it runs dry. An underrun starts the stream afresh;
// a device that fails or stalls is closed, and its troubles go to the log.
//
// The calls that wait on the device also heed the note queue, so that a stream
// ends at once when the game leaves and goes on when a note comes.
//
// A device that plays no faster than real time (ALSA's null device) is taken to
// play at its rate from the stream's start.

#include <alsa/asoundlib.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "console/moment.h"
#include "sound/note_queue.h"
#include "sound/sound_log.h"
#include "sound/tone_renderer.h"

namespace triviast {

class AudioStream {
public:
    using Frames = snd_pcm_uframes_t;

    AudioStream(NoteQueue& queue, SoundLog& log);
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // False when the device is missing or fails to open, and at once, without
    // trying, for a while after it did.
    bool open();
    [[nodiscard]] bool isOpen() const { return pcm_ != nullptr; }
    // Drops what the device holds and closes it. May block in a stalled device.
    void close();
    // Once the thread is done with ALSA: the configuration ALSA keeps for the
    // process is freed, and ALSA's messages no longer go to this log.
    void letAlsaGo();

    // A fresh start of the device, the lead of silence to go first; false when the
    // device is lost (and closed).
    bool start();
    // When the next note will start to be heard, by the device's figure, where it
    // follows a break in the sound (a new stream, an underrun, silence given while
    // nothing was laid); nothing where it follows the note before.
    std::optional<Moment> breakEndsAt();
    // The device was lost since the last note played.
    [[nodiscard]] bool lostSinceLastNote() const { return afterLoss_; }
    [[nodiscard]] Moment startedAt() const { return streamStart_; }
    // One note whole (or a rest), in pieces as the device takes them. False when
    // the stream cannot go on: the device failed or stalled (and is closed), or
    // the game is leaving.
    bool playNote(int frequency, int milliseconds);
    [[nodiscard]] Moment lastSoundHeardAt() const { return lastSoundHeardAt_; }

    // Whether the device is to be given silence now, to keep it from running dry.
    bool runningLow();
    // Some silence, as runningLow asks for; false as playNote.
    bool fillSilence();
    // Starts a stream too short to have started the device by itself.
    void startIfWaiting();
    // A little silence after the last note, then the device plays out what it
    // holds and is stopped just before it runs dry. True if a note came
    // meanwhile: the stream goes on.
    bool finish();

private:
    // The lead while what the server holds is not known (a first stream, after an underrun), and the most.
    static constexpr Frames largestLeadFrames = 24 * ToneRenderer::samplesPerMillisecond;
    // A note goes out in pieces of at most this, the first with the lead: the server has them together.
    static constexpr int pieceMilliseconds = 100;

    void lose(bool stalled, const char* what, int error);
    bool write(const std::int16_t* samples, Frames frames);
    bool writeSamples(std::span<const std::int16_t> samples) { return write(samples.data(), samples.size()); }
    bool writeSilence(Frames frames);
    Moment whenNextFramePlays();
    Moment writtenEndHeardAt();
    void measureServerHeld();
    [[nodiscard]] Frames leadFrames() const;

    NoteQueue& queue_;
    SoundLog& log_;
    snd_pcm_t* pcm_ = nullptr;
    bool usedAlsa_ = false;
    Frames bufferFrames_ = 0;
    ToneRenderer renderer_;
    // The stream's timeline: when it started, when its first frame plays, and how
    // many were written.
    Moment streamStart_{};
    Moment anchor_{};
    std::int64_t streamFrames_ = 0;
    bool clocked_ = false;       // the device says how much it holds (not a null device)
    Moment lastSoundHeardAt_{};  // when the last note written is heard
    // When opening failed or the device stalled: no attempt is made again for a
    // while. A device lost by an error is opened again at once, the once.
    std::optional<Moment> openFailedAt_;
    std::optional<Moment> lostAt_;
    bool recovering_ = false;  // writing the lead of silence after an underrun
    bool afterBreak_ = true;   // the next note follows a break in the sound
    bool afterLoss_ = false;   // the device was lost since the last note played
    Frames pendingLead_ = 0;   // the lead of a new stream, written with its first piece
    // What the server holds of its own ahead of the stream's queue: as last
    // measured (the median over the notes of a stream: PipeWire's figure moves
    // with the point of its cycle), and this stream's figures so far.
    std::optional<Frames> serverHeld_;
    std::array<Frames, 64> heldSeen_{};
    std::size_t heldCount_ = 0;
    std::array<std::int16_t, largestLeadFrames + pieceMilliseconds * ToneRenderer::samplesPerMillisecond>
        piece_{};
};

}  // namespace triviast
