// The yardstick of bench/jingle_latency.py: about the least a program can do to
// sound a tone on a key. It opens ALSA's default device once, with the buffer the
// game's speaker asks for and the period the server grants, and on every key but
// q writes 150 ms of a 784 Hz square wave and drains it. Nothing else: no screen,
// no lead of silence, no thread.

#include <alsa/asoundlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <vector>

int main() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0 ||
        snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, 48000, 1, 80000) < 0) {
        std::fputs("no sound device\n", stderr);
        return 1;
    }
    constexpr int rate = 48000;
    std::vector<std::int16_t> tone(rate * 150 / 1000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i * 784 * 2 / rate) % 2 == 0 ? 3000 : -3000;

    termios saved{};
    tcgetattr(0, &saved);
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    tcsetattr(0, TCSANOW, &raw);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char key = 0;
    while (read(0, &key, 1) == 1 && key != 'q') {
        snd_pcm_prepare(pcm);
        if (snd_pcm_writei(pcm, tone.data(), tone.size()) < 0) break;
        snd_pcm_drain(pcm);
    }
    tcsetattr(0, TCSANOW, &saved);
    snd_pcm_close(pcm);
    return 0;
}
