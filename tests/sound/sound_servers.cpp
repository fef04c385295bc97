/*
 * Starts private sound servers and the programs that play into and record from them, as children
 * of the test process. A server object keeps its configuration, sockets and logs in one folder,
 * and the environment it hands out leads clients to those sockets. Its start() comes first; then
 * MonitorRecorder collects what reaches the null sink while TonePlayer runs the player, and both
 * put their times on the steady clock so that they can be compared. startChild, waitChild and
 * endChild carry the process handling, with a pid of -1 standing for no child. notHere and the
 * probe behind it tell beforehand whether a PipeWire can be tested at all.
 */
#include "sound/sound_servers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace triviast {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Returns the child's pid to the caller, or fork's -1 when no child was made. A program that
// cannot be executed shows only later, as exit status 127 from waitChild.
pid_t startChild(const ChildOptions& options) {
    // Everything exec needs is made before fork: the child only calls what is safe
    // after a fork in a program with threads.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    // Given entries come second, so they replace inherited ones of the same name: with
    // HOME=/home/a inherited and HOME=/tmp/t given, the child sees only /tmp/t. An entry such as
    // "DISPLAY=" leaves the variable set but empty.
    for (const std::string& text : options.environment) {
        const auto equals = text.find('=');
        variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::vector<std::string> environment;
    for (const auto& [key, value] : variables) environment.push_back(key + "=" + value);
    // These pointers lead into the strings of `environment`, which must neither grow nor go away
    // before exec. The same holds for argv and `arguments`.
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string out = options.standardOutput.string();
    const std::string err = options.standardError.string();

    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, STDIN_FILENO);
    // A pipe takes the place of the output file, which is then not even opened.
    const int outFd = options.outputPipe >= 0 ? options.outputPipe
                                              : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    if (options.descriptorThree >= 0) {
        ::dup2(options.descriptorThree, 3);
    } else {
        ::close(3);
    }
    // Descriptors inherited from the tests go here. A stray copy of a pipe's write end in some
    // child would keep the pipe's reader from ever seeing its end.
    for (int fd = 4; fd < 1024; ++fd) ::close(fd);
    // The signal mask outlives both fork and exec, so a signal blocked in the calling thread would
    // stay blocked in the program.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

// Polls every millisecond, since waitpid has no timeout of its own. A status that was returned has
// also reaped the child, so its pid must not be used again.
int waitChild(pid_t pid, milliseconds timeout) {
    const auto giveUp = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // With no such child to wait for, the answer is -1 at once, the same as for a timeout.
        if (done < 0 && errno != EINTR) return -1;
        // Tested after waitpid, so that even a timeout of zero looks once.
        if (Clock::now() >= giveUp) return -1;
        std::this_thread::sleep_for(milliseconds(1));
    }
}

// `command -v` is built into the shell, hence the call through one. The name goes into the command
// line unquoted and has to be a plain program name.
bool programInstalled(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Reads to the end of the stream instead of asking for a size, which matters for /proc, whose
// files report a size of 0. A file that cannot be opened gives an empty string.
std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

namespace {

// Ends and reaps the child, then sets the caller's pid to -1, so that a second call does nothing.
// SIGCONT goes first because a child stopped by signalStall would not act on SIGTERM until
// continued. One that is still there after 3 s gets SIGKILL.
void endChild(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, SIGCONT);
    ::kill(pid, signal);
    if (waitChild(pid, milliseconds(3000)) < 0) {
        ::kill(pid, SIGKILL);
        waitChild(pid, milliseconds(3000));
    }
    pid = -1;
}

// Whether a thread of the process is scheduled SCHED_FIFO or SCHED_RR: the
// policy is field 41 of /proc/PID/task/TID/stat.
bool hasRealTimeThread(pid_t pid) {
    // With an error code the iterator does not throw when the process is gone: the loop is empty
    // and the answer false.
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        const std::string text = fileText(task.path() / "stat");
        // The thread's name stands in parentheses as field 2 and may itself hold spaces or a ')',
        // so counting starts behind the last one. In "12 (a b) S 1 ..." the text from close + 2
        // begins at "S", which is field 3, hence i = 3 below.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        for (int i = 3; fields >> field; ++i) {
            if (i == 41) {
                if (field == "1" || field == "2") return true;
                break;
            }
        }
    }
    return false;
}

}  // namespace

// runtime_ is built from folder_, not from the parameter, which has been moved from by then. This
// relies on folder_ being declared first in the class.
SoundServer::SoundServer(fs::path folder) : folder_(std::move(folder)), runtime_(folder_ / "run") {
    fs::create_directories(runtime_);
    // A runtime directory is meant for its owner alone; the mode is set outright so that the umask
    // has no say in it.
    fs::permissions(runtime_, fs::perms::owner_all, fs::perm_options::replace);
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // client can read them.
    std::ofstream(folder_ / "client.conf") << "autospawn = no\n";
    std::ofstream(folder_ / "asound.conf") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
}

SoundServer::~SoundServer() = default;

// The socket and the cookie named here must stay the ones serverEnvironment gives the server: its
// PULSE_RUNTIME_PATH is runtime/pulse, and clients look for "native" in it.
std::vector<std::string> SoundServer::clientEnvironment() const {
    return {"PULSE_SERVER=unix:" + (runtime_ / "pulse" / "native").string(),
            "PULSE_CLIENTCONFIG=" + (folder_ / "client.conf").string(),
            "PULSE_COOKIE=" + (folder_ / "cookie").string(),
            "ALSA_CONFIG_PATH=" + (folder_ / "asound.conf").string(),
            "HOME=" + folder_.string(),
            "XDG_RUNTIME_DIR=" + runtime_.string(),
            "XDG_CONFIG_HOME=" + (folder_ / "config").string()};
}

// True only for exit status 0 within 5 s; a client that fails and one that hangs look the same to
// the caller.
bool SoundServer::runClient(const std::vector<std::string>& arguments) {
    ChildOptions options;
    options.arguments = arguments;
    options.environment = clientEnvironment();
    const pid_t pid = startChild(options);
    if (waitChild(pid, milliseconds(5000)) == 0) return true;
    ::kill(pid, SIGKILL);
    waitChild(pid, milliseconds(1000));
    return false;
}

// The output goes by way of client.out, which each call truncates, so calls on one server must not
// overlap. The exit status is dropped: a client that failed or was killed still gives back what it
// had written.
std::string SoundServer::clientOutput(const std::vector<std::string>& arguments) {
    ChildOptions options;
    options.arguments = arguments;
    options.environment = clientEnvironment();
    options.standardOutput = folder_ / "client.out";
    const pid_t pid = startChild(options);
    if (waitChild(pid, milliseconds(5000)) < 0) {
        ::kill(pid, SIGKILL);
        waitChild(pid, milliseconds(1000));
    }
    return fileText(folder_ / "client.out");
}

// The socket file is looked for first, which spares starting pactl in vain, but a file alone does
// not show that anyone answers. The 10 s are checked between tries, so a pactl that hangs in the
// last one adds its own timeout.
bool SoundServer::waitUntilAnswering() {
    const auto giveUp = Clock::now() + milliseconds(10000);
    while (Clock::now() < giveUp) {
        if (fs::exists(runtime_ / "pulse" / "native") && runClient({"pactl", "info"})) return true;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return false;
}

namespace {

// startChild lays these over the inherited environment. The empty DISPLAY and the bus address in
// the runtime folder replace those of the user's session, which the server would otherwise
// inherit.
std::vector<std::string> serverEnvironment(const fs::path& folder, const fs::path& runtime) {
    return {"HOME=" + folder.string(),
            "XDG_RUNTIME_DIR=" + runtime.string(),
            "PULSE_RUNTIME_PATH=" + (runtime / "pulse").string(),
            "PULSE_STATE_PATH=" + (folder / "state").string(),
            "PULSE_COOKIE=" + (folder / "cookie").string(),
            "PIPEWIRE_RUNTIME_DIR=" + runtime.string(),
            "XDG_CONFIG_HOME=" + (folder / "config").string(),
            "XDG_STATE_HOME=" + (folder / "state").string(),
            "XDG_DATA_HOME=" + (folder / "data").string(),
            "DISPLAY=",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runtime / "bus").string()};
}

// A single process does everything here: it serves clients, mixes and runs the null sink, so one
// pid is enough for stalling, killing and the real-time check.
class PulseAudio final : public SoundServer {
public:
    explicit PulseAudio(fs::path folder) : SoundServer(std::move(folder)) {
        // The sink has to be called "null", because MonitorRecorder records from "null.monitor".
        // Rate, channels and format match what it asks parec for.
        std::ofstream(folder_ / "server.pa")
            << "load-module module-native-protocol-unix auth-anonymous=1\n"
               "load-module module-null-sink sink_name=null rate=48000 channels=1 format=s16le\n"
               "set-default-sink null\n";
    }
    ~PulseAudio() override { endChild(pid_, SIGTERM); }
    const char* name() const override { return "PulseAudio"; }

    bool start() override {
        ChildOptions options;
        // Without a daemon's fork the child is the server itself, so pid_ can be signalled and
        // reaped. The idle time of -1 keeps it from leaving while no client is connected.
        options.arguments = {"pulseaudio",
                             "-n",
                             "-F",
                             (folder_ / "server.pa").string(),
                             "--daemonize=no",
                             "--exit-idle-time=-1",
                             "--use-pid-file=no",
                             "--log-target=stderr"};
        options.environment = serverEnvironment(folder_, runtime_);
        options.standardError = folder_ / "pulseaudio.log";
        pid_ = startChild(options);
        return waitUntilAnswering();
    }
    // Leaves pid_ at -1, so the destructor after it has nothing left to end.
    void kill() override { endChild(pid_, SIGKILL); }
    void signalStall(int signal) override { ::kill(pid_, signal); }
    bool runsRealTime() const override { return hasRealTimeThread(pid_); }

private:
    pid_t pid_ = -1;
};

// Runs as four processes that find each other through sockets in runtime_: the bus, the graph, the
// session manager and the PulseAudio front end. start() brings them up in the order they depend on
// each other, and kill() takes them down from the clients' side.
class PipeWire final : public SoundServer {
public:
    PipeWire(fs::path folder, const fs::path& alsaPlugins)
        : SoundServer(std::move(folder)), throughPipewireAlsa_(!alsaPlugins.empty()) {
        // Without plugins the asound.conf written by the base constructor stays, and ALSA goes
        // through the pulse plugin. Otherwise that file is written over below.
        if (!throughPipewireAlsa_) return;
        // As pipewire-alsa sets up a desktop's default device, with the plugins
        // named by path since they are not in ALSA's own folder here. The PCM finds
        // the server through XDG_RUNTIME_DIR, like any PipeWire client.
        std::ofstream(folder_ / "asound.conf")
            << "pcm_type.pipewire { lib \"" << (alsaPlugins / "libasound_module_pcm_pipewire.so").string()
            << "\" }\n"
               "ctl_type.pipewire { lib \""
            << (alsaPlugins / "libasound_module_ctl_pipewire.so").string()
            << "\" }\n"
               "pcm.!default { type pipewire playback_node \"-1\" capture_node \"-1\" }\n"
               "ctl.!default { type pipewire }\n";
    }
    // The virtual call is sound in a destructor here: the class is final and its members are still
    // alive.
    ~PipeWire() override { kill(); }
    const char* name() const override {
        return throughPipewireAlsa_ ? "PipeWire through pipewire-alsa" : "PipeWire";
    }

    bool start() override {
        // What a killed server left behind (its sockets, the bus's) would satisfy the
        // waits below before the new ones exist: every start begins afresh.
        std::vector<fs::path> leftovers;
        std::error_code ignored;
        // Paths are gathered first and removed afterwards, since removing entries from a directory
        // while iterating over it may upset the iteration.
        for (const auto& entry : fs::directory_iterator(runtime_, ignored)) leftovers.push_back(entry.path());
        for (const fs::path& path : leftovers) fs::remove_all(path, ignored);
        const auto environment = serverEnvironment(folder_, runtime_);
        const auto launch = [&](std::vector<std::string> arguments, const char* log) {
            ChildOptions options;
            options.arguments = std::move(arguments);
            options.environment = environment;
            options.standardError = folder_ / log;
            options.standardOutput = folder_ / log;
            return startChild(options);
        };
        bus_ = launch({"dbus-daemon", "--session", "--nofork", "--nopidfile",
                       "--address=unix:path=" + (runtime_ / "bus").string()},
                      "dbus.log");
        // At most 500 waits of 10 ms, so 5 s. Running out is not an error here: the start goes on,
        // and waitUntilAnswering decides in the end.
        for (int i = 0; i < 500 && !fs::exists(runtime_ / "bus"); ++i)
            std::this_thread::sleep_for(milliseconds(10));
        pipewire_ = launch({"pipewire"}, "pipewire.log");
        for (int i = 0; i < 500 && !fs::exists(runtime_ / "pipewire-0"); ++i) {
            std::this_thread::sleep_for(milliseconds(10));
        }
        // Both of these connect to the pipewire-0 socket, hence the wait before them.
        wireplumber_ = launch({"wireplumber"}, "wireplumber.log");
        pulse_ = launch({"pipewire-pulse"}, "pipewire-pulse.log");
        // The sink can be loaded only once pipewire-pulse answers, and it gets the name and format
        // of PulseAudio's. On failure the processes stay up until kill() or the destructor ends
        // them.
        if (!waitUntilAnswering() || !runClient({"pactl", "load-module", "module-null-sink", "sink_name=null",
                                                 "rate=48000", "channels=1", "format=s16le"})) {
            return false;
        }
        // The sink's node is made after load-module returns: until the graph has it,
        // the name is unknown to set-default-sink.
        const auto giveUp = Clock::now() + milliseconds(3000);
        while (!runClient({"pactl", "set-default-sink", "null"})) {
            if (Clock::now() >= giveUp) return false;
            std::this_thread::sleep_for(milliseconds(20));
        }
        return true;
    }
    // Each pid is back at -1 afterwards, so start() may be called again on the same object.
    void kill() override {
        endChild(pulse_, SIGKILL);
        endChild(wireplumber_, SIGKILL);
        endChild(pipewire_, SIGKILL);
        endChild(bus_, SIGKILL);
    }
    // The graph itself stops: nothing is played or recorded.
    void signalStall(int signal) override {
        ::kill(pipewire_, signal);
        ::kill(pulse_, signal);
    }
    // Only the process that runs the graph counts; a real-time thread in pipewire-pulse would not
    // make this true.
    bool runsRealTime() const override { return hasRealTimeThread(pipewire_); }

private:
    pid_t bus_ = -1;
    pid_t pipewire_ = -1;
    pid_t wireplumber_ = -1;
    pid_t pulse_ = -1;
    bool throughPipewireAlsa_ = false;
};

}  // namespace

std::unique_ptr<SoundServer> makePulseAudio(const fs::path& folder) {
    return std::make_unique<PulseAudio>(folder);
}

std::unique_ptr<SoundServer> makePipeWire(const fs::path& folder, const fs::path& alsaPlugins) {
    return std::make_unique<PipeWire>(folder, alsaPlugins);
}

fs::path pipewireAlsaPlugins() {
    const fs::path system = ALSA_PLUGIN_FOLDER;
    // relative_path() drops the leading slash: /usr/lib/alsa-lib below /build/root becomes
    // /build/root/usr/lib/alsa-lib. Joined as an absolute path it would replace the root
    // altogether. The system's folder is tried first.
    for (const fs::path& folder : {system, fs::path(PIPEWIRE_ALSA_ROOT) / system.relative_path()}) {
        if (fs::exists(folder / "libasound_module_pcm_pipewire.so")) return folder;
    }
    return {};
}

MonitorRecorder::MonitorRecorder(const SoundServer& server, int latencyMilliseconds) {
    int ends[2];
    // Without a pipe the recorder stays empty: waitForData runs into its timeout and stop() finds
    // nothing to do.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    ChildOptions options;
    options.arguments = {"parec",          "-d",
                         "null.monitor",   "--raw",
                         "--format=s16le", "--rate=48000",
                         "--channels=1",   "--latency-msec=" + std::to_string(latencyMilliseconds)};
    options.environment = server.clientEnvironment();
    options.outputPipe = ends[1];
    options.standardError = server.folder() / "parec.log";
    // The parent's copy of the write end is closed straight after, so that parec holds the only
    // one and its exit ends the reader's loop.
    pid_ = startChild(options);
    ::close(ends[1]);
    pipe_ = ends[0];
    // Started last, since the thread uses pipe_ from its first step.
    reader_ = std::thread([this] { read(); });
}

MonitorRecorder::~MonitorRecorder() {
    stop();
}

// Runs on reader_ until the pipe ends or fails. bytes_ and chunks_ are shared with the calling
// thread and touched only under mutex_; the blocking read stays outside it.
void MonitorRecorder::read() {
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t got = ::read(pipe_, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        // Taken before the lock, so that waiting for another thread does not make the chunk look
        // late.
        const auto arrived = Clock::now();
        const std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), buffer.data(), buffer.data() + got);
        // Counts all samples so far, two bytes each. A read may end inside a sample: 4801 bytes
        // count as 2400 samples, and the odd byte is completed by the next read.
        chunks_.push_back({arrived, bytes_.size() / 2});
    }
}

// Chunks are stored in order of arrival, so the last one alone decides. The default for `after` is
// the clock's epoch, which any chunk passes. A timeout of zero gives false without a look at the
// data.
bool MonitorRecorder::waitForData(milliseconds timeout, SteadyTime after) {
    const auto giveUp = Clock::now() + timeout;
    while (Clock::now() < giveUp) {
        {
            const std::lock_guard lock(mutex_);
            if (!chunks_.empty() && chunks_.back().arrived >= after) return true;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return false;
}

// Returns a copy, so the recording may go on meanwhile. Half a sample at the end is left out, and
// the bytes are taken in the machine's own order, which must be little-endian as in s16le.
std::vector<std::int16_t> MonitorRecorder::samples() {
    const std::lock_guard lock(mutex_);
    std::vector<std::int16_t> result(bytes_.size() / 2);
    std::memcpy(result.data(), bytes_.data(), result.size() * 2);
    return result;
}

// Every chunk gives a guess at when sample 0 was due: its arrival less the length of all samples
// up to its end. Delays only make a guess later, so the earliest is best. With 4800 samples at 110
// ms and 5280 at 125 ms the guesses are 10 and 15 ms; 10 wins, and sample 2400, 50 ms in, is put
// at 60 ms.
SteadyTime MonitorRecorder::timeOfSample(std::size_t index, SteadyTime from) {
    const std::lock_guard lock(mutex_);
    auto best = SteadyTime::max();
    for (const Chunk& chunk : chunks_) {
        if (chunk.arrived < from) continue;
        // Multiplied before dividing, to keep whole nanoseconds: 4800 samples give 100,000,000. In
        // 64 bits this holds for about 53 hours of sound.
        const auto before =
            std::chrono::nanoseconds(static_cast<std::int64_t>(chunk.totalSamples) * 1'000'000'000 / rate);
        best = std::min(best, chunk.arrived - before);
    }
    // No chunk since `from`: the maximum is handed on as the sign of it, because adding to it
    // would overflow.
    if (best == SteadyTime::max()) return best;
    return best + std::chrono::nanoseconds(static_cast<std::int64_t>(index) * 1'000'000'000 / rate);
}

// The order matters. Ending parec closes the pipe's write end, which lets the blocked read return
// 0; only then can the thread be joined, and only after that is the descriptor no longer in use.
// May be called more than once, and the recorded samples remain available.
void MonitorRecorder::stop() {
    endChild(pid_, SIGTERM);
    if (reader_.joinable()) reader_.join();
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
}

// The player's output files have fixed names and are truncated at the start, so two players at the
// same time need different folders.
TonePlayer::TonePlayer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       const fs::path& folder)
    : folder_(folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    ChildOptions options;
    options.arguments = {TONE_PLAYER_PATH};
    options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
    options.environment = environment;
    options.standardOutput = folder_ / "player.out";
    options.standardError = folder_ / "player.err";
    options.descriptorThree = ends[1];
    // As in MonitorRecorder, the parent gives up its write end right after this; otherwise the
    // loop in wait() would never reach the end of the pipe.
    pid_ = startChild(options);
    ::close(ends[1]);
    marks_pipe_ = ends[0];
}

TonePlayer::~TonePlayer() {
    // Still positive only if wait() was not called or timed out; a child already reaped must not
    // be signalled.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitChild(pid_, milliseconds(3000));
    }
    if (marks_pipe_ >= 0) ::close(marks_pipe_);
}

// On a timeout pid_ and the pipe are kept, so the call can be repeated or the destructor can end
// the player. The marks are read only after the exit and lie in the pipe until then, so they have
// to fit into it.
int TonePlayer::wait(milliseconds timeout) {
    const int status = waitChild(pid_, timeout);
    // Set after a timeout too, when it is merely the time of giving up. For a real end it can be
    // late by waitChild's polling step of about 1 ms.
    ended_ = Clock::now();
    if (status < 0) return status;
    pid_ = -1;
    std::string text;
    std::array<char, 4096> buffer{};
    for (ssize_t got = 0; (got = ::read(marks_pipe_, buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(got));
    }
    std::istringstream lines(text);
    // The numbers are nanoseconds on the steady clock, which on Linux is the same for all
    // processes, so marks compare directly with the recorder's times. Reading stops at the first
    // word that is not a number.
    for (std::int64_t nanoseconds = 0; lines >> nanoseconds;) {
        marks_.push_back(SteadyTime(std::chrono::nanoseconds(nanoseconds)));
    }
    return status;
}

std::string TonePlayer::standardOutput() const {
    return fileText(folder_ / "player.out");
}

std::string TonePlayer::standardError() const {
    return fileText(folder_ / "player.err");
}

// The major version of the PipeWire on this machine; 0 when it does not say.
int pipewireMajorVersion() {
    FILE* out = ::popen("pipewire --version 2>/dev/null", "r");
    if (out == nullptr) return 0;
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
    ::pclose(out);
    // The 12 is the length of "libpipewire " with its space, and atoi stops at the dot: 1.x gives
    // 1. A 0.3 gives 0, just like a missing program.
    const std::size_t at = text.find("libpipewire ");
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 12);
}

// Whether a private PipeWire comes up here as a desktop's would: its session
// manager links the null sink, and the sink's monitor sends data. Asked once.
// (In a bare Debian 12 root as root, WirePlumber 0.4 loses its PipeWire and
// the sink cannot be made the default.)
bool pipewireWorksHere() {
    // A static's initializer runs once even with several threads, so the slow probe is paid for by
    // the first caller and its answer holds for the whole process.
    static const bool works = [] {
        // mkdtemp writes the real name over the X's in this string, which afterwards is the
        // folder's path.
        std::string pattern = (fs::temp_directory_path() / "triviast-probe-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return false;
        bool answered = false;
        {
            // The inner block ends the server before its folder is removed. The recorder is a
            // temporary and is gone, parec with it, at the end of the statement below, while the
            // server still runs.
            const std::unique_ptr<SoundServer> server = makePipeWire(pattern);
            if (server->start()) answered = MonitorRecorder(*server).waitForData(milliseconds(8000));
        }
        std::error_code ignored;
        fs::remove_all(pattern, ignored);
        return answered;
    }();
    return works;
}

const char* nameOf(ServerKind kind) {
    switch (kind) {
        case ServerKind::PulseAudio:
            return "PulseAudio";
        case ServerKind::PipeWire:
            return "PipeWire";
        case ServerKind::PipeWireAlsa:
            return "PipeWireAlsa";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

std::ostream& operator<<(std::ostream& out, ServerKind kind) {
    return out << nameOf(kind);
}

bool isPipeWire(ServerKind kind) {
    // A kind added to ServerKind counts as PipeWire unless it is excluded here.
    return kind != ServerKind::PulseAudio;
}

std::optional<NotHere> notHere(ServerKind kind) {
    if (!isPipeWire(kind)) return std::nullopt;
    // The cheap look for programs goes before the probe, which would otherwise wait out its
    // timeouts and could not name what is missing.
    for (const char* program : {"pipewire", "wireplumber", "pipewire-pulse", "dbus-daemon"}) {
        if (!programInstalled(program)) return NotHere{std::string(program) + " is not installed"};
    }
    if (!pipewireWorksHere()) return NotHere{"a private PipeWire does not come up here"};
    if (kind == ServerKind::PipeWireAlsa && pipewireAlsaPlugins().empty()) {
        // The test command unpacks the plugin first, and a run of it must not pass
        // without this road.
        const char* required = std::getenv("TRIVIAST_PIPEWIRE_ALSA_REQUIRED");
        // A variable set to an empty value counts as not set.
        return NotHere{
            "pipewire-alsa's plugin is neither installed nor unpacked into the build tree; "
            "`bash -c 'source scripts/lib.sh && unpack_pipewire_alsa BUILD'` gets it",
            required != nullptr && *required != '\0'};
    }
    return std::nullopt;
}

// For PipeWireAlsa an empty plugin folder would quietly give the server that goes through the
// pulse plugin; notHere rules that out when it is asked first.
std::unique_ptr<SoundServer> makeServer(ServerKind kind, const fs::path& folder) {
    switch (kind) {
        case ServerKind::PulseAudio:
            return makePulseAudio(folder);
        case ServerKind::PipeWire:
            return makePipeWire(folder);
        case ServerKind::PipeWireAlsa:
            return makePipeWire(folder, pipewireAlsaPlugins());
    }
    return nullptr;
}

// The server must be running, since its threads are looked up in /proc. An unknown version counts
// as 0, so the answer is then false.
bool notesNotYetExactThrough(ServerKind kind, const SoundServer& server) {
    return isPipeWire(kind) && pipewireMajorVersion() >= 1 && !server.runsRealTime();
}

}  // namespace triviast
