#pragma once
// Real sound servers for the tests, started the way a desktop runs them but each
// in a folder of its own, so that nothing of the machine is touched: a private
// PulseAudio, or PipeWire with WirePlumber and pipewire-pulse on a private D-Bus,
// each with a null sink at 48 kHz mono (the speaker's own format, so that nothing
// is resampled). Its monitor is recorded with parec, with the time every chunk
// came, to put the recording on the clock; tone_player plays through ALSA's pulse
// plugin, or into PipeWire through its own ALSA plugin (pipewire-alsa's), as a
// PipeWire desktop routes ALSA.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace triviast {

using SteadyTime = std::chrono::steady_clock::time_point;

// A child process with the given environment (added to this one's), its standard
// output and error into files (or the output into a pipe), and optionally a pipe
// on its descriptor 3.
struct ChildOptions {
    std::vector<std::string> arguments;  // the program first
    std::vector<std::string> environment;
    std::filesystem::path standardOutput = "/dev/null";
    std::filesystem::path standardError = "/dev/null";
    int outputPipe = -1;  // replaces standardOutput when set
    int descriptorThree = -1;
};
pid_t startChild(const ChildOptions& options);
// The exit status, 128 + the signal when killed; -1 if it did not end in time.
int waitChild(pid_t pid, std::chrono::milliseconds timeout);
bool programInstalled(const std::string& name);
std::string fileText(const std::filesystem::path& path);

class SoundServer {
public:
    explicit SoundServer(std::filesystem::path folder);
    virtual ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    virtual const char* name() const = 0;
    // Returns once clients can connect and the null sink is the default.
    virtual bool start() = 0;
    // SIGKILL of every process of the server.
    virtual void kill() = 0;
    // SIGSTOP or SIGCONT of the processes that take the sound.
    virtual void signalStall(int signal) = 0;
    // Whether the process that runs the graph got a real-time thread, as a
    // desktop's does through rtkit or its limits.
    virtual bool runsRealTime() const = 0;

    // What a client needs: the server's address, no autospawn, ALSA's default
    // device through the pulse plugin (or pipewire-alsa's).
    std::vector<std::string> clientEnvironment() const;
    // What a client such as pactl prints, run to its end.
    std::string clientOutput(const std::vector<std::string>& arguments);
    const std::filesystem::path& folder() const { return folder_; }

protected:
    bool waitUntilAnswering();
    bool runClient(const std::vector<std::string>& arguments);
    std::filesystem::path folder_;
    std::filesystem::path runtime_;
};

std::unique_ptr<SoundServer> makePulseAudio(const std::filesystem::path& folder);
// With `alsaPlugins`, a folder holding pipewire-alsa's plugins, ALSA's default
// device is PipeWire's own PCM instead of the pulse plugin through pipewire-pulse.
std::unique_ptr<SoundServer> makePipeWire(const std::filesystem::path& folder,
                                          const std::filesystem::path& alsaPlugins = {});

// The roads to a server the tests take. PipeWire is reached through
// pipewire-pulse and ALSA's pulse plugin, or through pipewire-alsa's own plugin as
// a PipeWire desktop routes ALSA; the recording comes through pipewire-pulse
// either way.
enum class ServerKind { PulseAudio, PipeWire, PipeWireAlsa };
const char* nameOf(ServerKind kind);
std::ostream& operator<<(std::ostream& out, ServerKind kind);
bool isPipeWire(ServerKind kind);

// Why a server of this kind cannot be tested here (a program missing, a PipeWire
// that does not come up), or nothing when it can. `required` marks what the test
// command should have provided: there the test fails instead of skipping.
struct NotHere {
    std::string why;
    bool required = false;
};
std::optional<NotHere> notHere(ServerKind kind);
// A server of that kind in `folder`, not yet started.
std::unique_ptr<SoundServer> makeServer(ServerKind kind, const std::filesystem::path& folder);

// Debian 13's PipeWire (1.x) runs its graph on a cycle of 128 frames (2.7 ms: the
// recorder's latency, rounded down to a power of two), or of 256 (5.3 ms: the
// game's own period) when the recorder asks for more. Where PipeWire and its
// clients get no real-time thread (a user without rtkit, as in a fresh root), a
// client's node misses a cycle now and then, and a cycle of silence cuts a note in
// two: through pipewire-alsa even on an idle machine, through pipewire-pulse
// under load. With real-time threads, as on a desktop, the notes are exact, idle
// and loaded; without, the tests hold them on PipeWire 0.3 only.
bool notesNotYetExactThrough(ServerKind kind, const SoundServer& server);
inline constexpr const char* notesNotYetExactWhy =
    "notes not yet exact through PipeWire 1.x without real-time threads";

// The folder of pipewire-alsa's ALSA plugins: the system's own where the package is
// installed, else the copy unpacked into the build tree (pipewire-alsa/ there; it
// cannot be installed beside PulseAudio). Empty when there is neither.
std::filesystem::path pipewireAlsaPlugins();
// The major version of the PipeWire on this machine; 0 when it does not say.
int pipewireMajorVersion();
// Whether a private PipeWire comes up here as a desktop's would: its session
// manager links the null sink, and the sink's monitor sends data. Asked once.
// (In a bare Debian 12 root as root, WirePlumber 0.4 loses its PipeWire and
// the sink cannot be made the default.)
bool pipewireWorksHere();

// parec on the null sink's monitor, read by a thread of its own.
class MonitorRecorder {
public:
    static constexpr int rate = 48000;
    // At the given latency: the graph of a PipeWire runs on a cycle no longer.
    explicit MonitorRecorder(const SoundServer& server, int latencyMilliseconds = 2);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // An idle null sink sends a new recorder nothing for about 1.9 s: no note may
    // be played before the recorder has data.
    bool waitForData(std::chrono::milliseconds timeout, SteadyTime after = {});
    std::vector<std::int16_t> samples();
    // When sample `index` reached the sink, from the chunks that came after `from`:
    // the earliest arrival less the samples before it, which is the least delayed.
    SteadyTime timeOfSample(std::size_t index, SteadyTime from);
    void stop();

private:
    struct Chunk {
        SteadyTime arrived;
        std::size_t totalSamples;  // with this chunk
    };
    void read();

    pid_t pid_ = -1;
    int pipe_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<char> bytes_;
    std::vector<Chunk> chunks_;
};

// tone_player with its arguments through ALSA's default device, started now; the
// times it notes ('@') come back from its descriptor 3.
class TonePlayer {
public:
    TonePlayer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
               const std::filesystem::path& folder);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Waits for the end; exit status as waitChild gives it.
    int wait(std::chrono::milliseconds timeout);
    std::vector<SteadyTime> marks() const { return marks_; }
    std::string standardOutput() const;
    std::string standardError() const;
    SteadyTime ended() const { return ended_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int marks_pipe_ = -1;
    std::filesystem::path folder_;
    std::vector<SteadyTime> marks_;
    SteadyTime ended_{};
};

}  // namespace triviast
