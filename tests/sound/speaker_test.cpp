// The speaker end to end: tone_player plays notes through a real Speaker, driven
// as the terminal console drives it, into ALSA's default device, which these tests
// make a WAV file over a null device (ALSA_CONFIG_PATH names the configuration),
// or a device that fails, and what it writes to the log TRIVIAST_LOG names.
// The null device takes samples as fast as they come, so wall time proves nothing
// there: the notes are measured in the file, by sample count.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sound/jingles.h"
#include "sound/log_lines.h"
#include "sound/sound_analysis.h"

extern char** environ;

namespace triviast {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int playedRate = 48000;
constexpr int samplesPerMillisecond = playedRate / 1000;
// Notes within this many samples of their length, and within this of their pitch.
constexpr int lengthTolerance = 2 * samplesPerMillisecond;
constexpr double pitchTolerance = 1.0;
// A gap between notes of a jingle is 1 ms; this much short and it is not that gap.
constexpr int gapTolerance = samplesPerMillisecond / 2;
// The sound follows the game's clock: a gap also holds the time the game took
// beyond its waits (its waits end a little late, a loaded or sanitized build is
// slower), well under this.
constexpr int gapLateTolerance = 10 * samplesPerMillisecond;
// The ramps of every note last this long; a sample near a note's end rising this
// far above a straight ramp is a click (one rises by thousands).
constexpr int rampSamples = 2 * samplesPerMillisecond;
constexpr int clickThreshold = 200;

struct PlayerRun {
    int exitStatus = -1;
    std::string standardOutput;
    std::string standardError;
    std::chrono::milliseconds took{};
};

std::string fileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string text(file ? static_cast<std::size_t>(file.tellg()) : 0, '\0');
    file.seekg(0);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

class SpeakerThroughAlsa : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "triviast-sound-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!directory_.empty()) fs::remove_all(directory_, ignored);
    }

    fs::path wavPath() const { return directory_ / "heard.wav"; }

    // Makes the default device a WAV file over the null device, at the rate the
    // speaker plays, so that nothing is resampled on the way.
    void useWavFile() { useConfiguration(fileConfiguration(wavPath())); }
    // The device is opened anew for every stream, and a WAV file would be written
    // over: raw samples appended through a pipe instead, every stream in turn.
    fs::path rawPath() const { return directory_ / "heard.raw"; }
    void useAppendedRawFile() {
        useConfiguration("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"|cat >> " +
                         rawPath().string() + "\"\n  format \"raw\"\n}\n");
    }
    WavSound rawSound() const {
        const std::string bytes = fileText(rawPath());
        WavSound sound{1, playedRate, 16, std::vector<std::int16_t>(bytes.size() / 2)};
        std::memcpy(sound.samples.data(), bytes.data(), sound.samples.size() * 2);
        return sound;
    }
    static std::string fileConfiguration(const fs::path& file) {
        return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + file.string() +
               "\"\n  format \"wav\"\n}\n";
    }
    void useConfiguration(const std::string& text) {
        configuration_ = directory_ / "asound.conf";
        std::ofstream(configuration_) << text;
    }

    // The player runs in the test's directory, in this environment without its
    // own TRIVIAST_LOG, if any, and with the variables of `added` (NAME=VALUE).
    PlayerRun play(const std::vector<std::string>& arguments, const std::vector<std::string>& added = {}) {
        const fs::path outPath = directory_ / "stdout.txt";
        const fs::path errPath = directory_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, directory_.c_str());

        std::vector<std::string> environment;
        const auto replaced = [&added](std::string_view variable) {
            const std::string_view name = variable.substr(0, variable.find('=') + 1);
            return name == "ALSA_CONFIG_PATH=" || name == "TRIVIAST_LOG=" ||
                   std::any_of(added.begin(), added.end(),
                               [name](const std::string& other) { return other.starts_with(name); });
        };
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!replaced(*entry)) environment.emplace_back(*entry);
        }
        environment.push_back("ALSA_CONFIG_PATH=" + configuration_.string());
        environment.insert(environment.end(), added.begin(), added.end());
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = TONE_PLAYER_PATH;
        std::vector<std::string> argumentCopies = arguments;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : argumentCopies) argv.push_back(argument.data());
        argv.push_back(nullptr);

        PlayerRun run;
        const auto started = Clock::now();
        pid_t child = 0;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << program;
            return run;
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        run.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.standardOutput = fileText(outPath);
        run.standardError = fileText(errPath);
        return run;
    }

    static void expectQuietSuccess(const PlayerRun& run, int playedMilliseconds) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.standardError, "");
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_GE(run.took.count(), playedMilliseconds);  // the game's timing holds, sound or not
    }

    fs::path directory_;
    fs::path configuration_;
};

struct ExpectedTone {
    Note note;
    int gapBefore;      // milliseconds of silence before it; -1 for the first in the file
    bool gapAtLeast;    // the gap may be longer (the stream stopped and started again)
    std::string where;  // for failure messages
};

std::vector<ExpectedTone> expectedTones(const std::vector<char>& played, bool restartBetween) {
    std::vector<ExpectedTone> tones;
    int previousFinalGap = -1;
    for (const char setting : played) {
        const Jingle& jingle = *std::find_if(jingles().begin(), jingles().end(),
                                             [setting](const Jingle& j) { return j.setting == setting; });
        for (int i = 0; i < jingle.noteCount; ++i) {
            ExpectedTone tone{jingle.notes[static_cast<std::size_t>(i)], i > 0 ? 1 : previousFinalGap,
                              i == 0 && restartBetween,
                              std::string("jingle ") + setting + " note " + std::to_string(i + 1)};
            tones.push_back(tone);
        }
        previousFinalGap = jingle.finalGap;
    }
    return tones;
}

// Every note of the file against the table: pitch, length, the gap before it, and
// no click where it starts or stops. After the last note, only silence.
void expectTones(const WavSound& sound, const std::vector<ExpectedTone>& expected, int finalGap) {
    const std::vector<HeardTone> heard = findTones(sound.samples, sound.sampleRate, rampSamples);
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(expected[i].where);
        const HeardTone& tone = heard[i];
        EXPECT_NEAR(tone.frequency, expected[i].note.frequency, pitchTolerance);
        EXPECT_NEAR(static_cast<double>(tone.length), expected[i].note.milliseconds * samplesPerMillisecond,
                    lengthTolerance);
        EXPECT_NEAR(tone.rmsDb, -20, 1);  // the level of the desktop's own sounds
        EXPECT_LE(tone.rampExcess, clickThreshold);
        if (i > 0) {
            const auto gap = static_cast<double>(tone.first - heard[i - 1].end());
            const double wanted = expected[i].gapBefore * samplesPerMillisecond;
            if (expected[i].gapAtLeast) {
                EXPECT_GE(gap, wanted - gapTolerance);
            } else {
                EXPECT_GE(gap, wanted - gapTolerance);
                EXPECT_LE(gap, wanted + gapLateTolerance);
            }
        }
    }
    const std::size_t after = sound.samples.size() - heard.back().end();
    EXPECT_GE(after + gapTolerance, static_cast<std::size_t>(finalGap * samplesPerMillisecond));
}

void expectFormat(const WavSound& sound) {
    EXPECT_EQ(sound.sampleRate, playedRate);
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.bitsPerSample, 16);
}

// The final standings: all eight jingles in a row, note for note.
TEST_F(SpeakerThroughAlsa, PlaysTheFanfareNoteForNote) {
    useWavFile();
    std::vector<std::string> arguments;
    std::vector<char> played;
    int milliseconds = 0;
    for (const Jingle& jingle : jingles()) {
        addJingle(arguments, jingle);
        played.push_back(jingle.setting);
        milliseconds += jingleMilliseconds(jingle);
    }
    const PlayerRun run = play(arguments);
    expectQuietSuccess(run, milliseconds);
    const std::optional<WavSound> sound = readWav(wavPath().string());
    ASSERT_TRUE(sound.has_value()) << "no complete WAV file: the device was not opened or not closed";
    expectFormat(*sound);
    expectTones(*sound, expectedTones(played, false), jingles().back().finalGap);
}

// Right answers on two turns: a jingle, the key waits with no sound at all, the
// next jingle, and the program ends straight after its final gap. The second
// stream starts whole and the last note is not cut at exit.
TEST_F(SpeakerThroughAlsa, PlaysJinglesOfSeparateTurnsWhole) {
    useAppendedRawFile();
    std::vector<std::string> arguments;
    addJingle(arguments, jingles()[0]);
    arguments.emplace_back("~300");
    addJingle(arguments, jingles()[1]);
    const PlayerRun run = play(arguments);
    expectQuietSuccess(run, jingleMilliseconds(jingles()[0]) + 300 + jingleMilliseconds(jingles()[1]));
    expectTones(rawSound(), expectedTones({'Y', '2'}, true), jingles()[1].finalGap);
}

// The program ends in the middle of a note (a signal during a jingle): the note
// is not cut off with a click, it ends on its ramp.
TEST_F(SpeakerThroughAlsa, EndsANoteLeftOnAtExitWithoutAClick) {
    useWavFile();
    const PlayerRun run = play({"^880", "+200"});
    expectQuietSuccess(run, 200);
    const std::optional<WavSound> sound = readWav(wavPath().string());
    ASSERT_TRUE(sound.has_value()) << "no complete WAV file: the device was not opened or not closed";
    const std::vector<HeardTone> heard = findTones(sound->samples, sound->sampleRate, rampSamples);
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_NEAR(static_cast<double>(heard[0].length), 200 * samplesPerMillisecond, lengthTolerance);
    EXPECT_NEAR(heard[0].frequency, 880, pitchTolerance);
    EXPECT_LE(heard[0].rampExcess, clickThreshold);
}

// Sound off: waits but never a tone, and the device is never opened.
TEST_F(SpeakerThroughAlsa, NeverOpensTheDeviceWithoutATone) {
    useWavFile();
    const PlayerRun run = play({"+100", "+625", "~50", "+20"});
    expectQuietSuccess(run, 795);
    EXPECT_FALSE(fs::exists(wavPath()));
}

struct UnusableDevice {
    const char* name;
    const char* configuration;  // %DIR% is the test's directory
};
constexpr std::array<UnusableDevice, 3> unusableDevices{{
    {"NoDefaultDevice", ""},
    {"NoSoundCard", "pcm.!default { type hw card 31 }\n"},
    // Opens, then every write of the file fails: a device that fails mid-game.
    {"DeviceFailsWhilePlaying",
     "pcm.!default { type file slave.pcm { type null } file \"%DIR%/missing/heard.wav\" format \"wav\" }\n"},
}};

void PrintTo(const UnusableDevice& device, std::ostream* out) {
    *out << device.name;
}

class SpeakerWithoutDevice : public SpeakerThroughAlsa, public testing::WithParamInterface<UnusableDevice> {};

// Without a usable device the game goes on silent: nothing is printed, and a
// jingle still takes its time.
TEST_P(SpeakerWithoutDevice, StaysSilentAndKeepsTime) {
    std::string configuration = GetParam().configuration;
    if (const auto at = configuration.find("%DIR%"); at != std::string::npos) {
        configuration.replace(at, 5, directory_.string());
    }
    useConfiguration(configuration);
    std::vector<std::string> arguments;
    addJingle(arguments, jingles()[7]);
    const PlayerRun run = play(arguments);
    expectQuietSuccess(run, jingleMilliseconds(jingles()[7]));
}

INSTANTIATE_TEST_SUITE_P(Devices, SpeakerWithoutDevice, testing::ValuesIn(unusableDevices),
                         [](const testing::TestParamInfo<UnusableDevice>& tested) {
                             return tested.param.name;
                         });

// Devices that break or stall under the game. A pipe whose reader dies must not
// end the game by SIGPIPE; a pipe nobody reads holds the audio thread in a write
// for good, and neither way out may wait for it: each leaves within 200 ms of the
// end of the jingle.
struct HostileDevice {
    const char* name;
    bool stalls;       // the reader of a FIFO is stopped; otherwise the pipe's reader dies
    bool leaveAtOnce;  // closeAtOnce, as on a signal; otherwise the normal close
};
constexpr std::array<HostileDevice, 4> hostileDevices{{
    {"PipeWhoseReaderDies", false, false},
    {"PipeWhoseReaderDiesLeftAtOnce", false, true},
    {"StalledFifo", true, false},
    {"StalledFifoLeftAtOnce", true, true},
}};

void PrintTo(const HostileDevice& device, std::ostream* out) {
    *out << device.name;
}

class SpeakerOnAHostileDevice : public SpeakerThroughAlsa, public testing::WithParamInterface<HostileDevice> {
protected:
    void TearDown() override {
        if (reader_ > 0) {
            ::kill(reader_, SIGKILL);
            ::kill(reader_, SIGCONT);
            while (::waitpid(reader_, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        SpeakerThroughAlsa::TearDown();
    }
    pid_t reader_ = -1;
};

TEST_P(SpeakerOnAHostileDevice, NeitherDiesNorHoldsTheWayOut) {
    const HostileDevice& device = GetParam();
    if (device.stalls) {
        const fs::path fifo = directory_ / "sound.fifo";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::string shell = "/bin/sh";
        std::string flag = "-c";
        std::string command = "exec cat > /dev/null < '" + fifo.string() + "'";
        std::array<char*, 4> argv{shell.data(), flag.data(), command.data(), nullptr};
        ASSERT_EQ(posix_spawn(&reader_, shell.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Stopped once it has the FIFO open: the writer's open goes through, its
        // writes fill the pipe and then wait for good.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(::kill(reader_, SIGSTOP), 0);
        useConfiguration("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + fifo.string() +
                         "\"\n  format \"raw\"\n}\n");
    } else {
        useConfiguration(
            "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"|head -c 20000 > /dev/null\"\n"
            "  format \"raw\"\n}\n");
    }
    std::vector<std::string> arguments;
    addJingle(arguments, jingles()[7]);
    // At once once the jingle has been heard, as on a signal at the next key read.
    if (device.leaveAtOnce) arguments.insert(arguments.end(), {"~0", "!"});
    const PlayerRun run = play(arguments);
    expectQuietSuccess(run, jingleMilliseconds(jingles()[7]));
    // The jingle's own time, the program's start and end, and the 200 ms bound.
    EXPECT_LE(run.took.count(), jingleMilliseconds(jingles()[7]) + 200 + 150);
}

INSTANTIATE_TEST_SUITE_P(Devices, SpeakerOnAHostileDevice, testing::ValuesIn(hostileDevices),
                         [](const testing::TestParamInfo<HostileDevice>& tested) {
                             return tested.param.name;
                         });

// The sound's troubles go to the file TRIVIAST_LOG names, one line each with the
// local date and time to the millisecond, never to the screen; where all is well
// the log stays empty. The player runs in a time zone 5:30 ahead of UTC, so that
// a time written in UTC shows.
struct LoggedTrouble {
    const char* name;
    const char* configuration;  // %DIR% is the test's directory
    const char* tune;
    std::vector<const char*> lines;  // what lines of the log hold, in order; none for an empty log
};
const std::vector<LoggedTrouble>& loggedTroubles() {
    static const std::vector<LoggedTrouble> troubles{
        {"NoDefaultDevice",
         "",
         "880/100",
         {"ALSA: ", "Unknown PCM default",
          "cannot open the ALSA device \"default\": No such file or directory"}},
        {"NoSoundCard",
         "pcm.!default { type hw card 31 }\n",
         "880/100",
         {"cannot open the ALSA device \"default\": No such file or directory"}},
        {"DeviceFailsWhilePlaying",
         "pcm.!default { type file slave.pcm { type null } file \"%DIR%/missing/heard.wav\" format \"wav\" "
         "}\n",
         "880/100",
         {"ALSA: ", "the ALSA device \"default\" failed ("}},
        {"PipeWhoseReaderDies",
         "pcm.!default { type file slave.pcm { type null } file \"|head -c 20000 > /dev/null\" format "
         "\"raw\" }\n",
         "880/1000",
         {"Broken pipe", "the ALSA device \"default\" failed ("}},
        {"AllIsWell",
         "pcm.!default { type file slave.pcm { type null } file \"%DIR%/heard.wav\" format \"wav\" }\n",
         "880/400",
         {}},
    };
    return troubles;
}

void PrintTo(const LoggedTrouble& trouble, std::ostream* out) {
    *out << trouble.name;
}

constexpr const char* aheadOfUtc = "TZ=TRV-5:30";
constexpr long aheadOfUtcSeconds = 5 * 3600 + 30 * 60;

class SpeakerLog : public SpeakerThroughAlsa, public testing::WithParamInterface<LoggedTrouble> {};

TEST_P(SpeakerLog, WritesEachTroubleOnALineOfItsOwnWithTheLocalTime) {
    const LoggedTrouble& trouble = GetParam();
    std::string configuration = trouble.configuration;
    if (const auto at = configuration.find("%DIR%"); at != std::string::npos) {
        configuration.replace(at, 5, directory_.string());
    }
    useConfiguration(configuration);
    const fs::path log = directory_ / "sound.log";
    const std::time_t started = std::time(nullptr);
    const PlayerRun run = play({trouble.tune}, {"TRIVIAST_LOG=" + log.string(), aheadOfUtc});
    const std::time_t ended = std::time(nullptr);
    expectQuietSuccess(run, 100);
    ASSERT_TRUE(fs::exists(log)) << "the log named is made even when there is nothing to write";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat made {};
    ASSERT_EQ(::stat(log.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0644 & ~mask);

    const std::string text = fileText(log);
    EXPECT_TRUE(text.empty() || text.back() == '\n') << text;
    std::istringstream lines(text);
    auto wanted = trouble.lines.begin();
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        std::optional<LogLine> read = readLogLine(line);
        ASSERT_TRUE(read.has_value());
        // Read as if in UTC, a local time 5:30 ahead is that much later.
        const std::time_t at = ::timegm(&read->written) - aheadOfUtcSeconds;
        EXPECT_GE(at, started);
        EXPECT_LE(at, ended);
        const std::string& message = read->message;
        for (std::size_t from = 0; wanted != trouble.lines.end(); ++wanted) {
            const std::size_t found = message.find(*wanted, from);
            if (found == std::string::npos) break;
            from = found + std::strlen(*wanted);
        }
    }
    EXPECT_EQ(wanted, trouble.lines.end()) << "not in the log, in this order after what came before: "
                                           << (wanted != trouble.lines.end() ? *wanted : "") << "\n"
                                           << text;
    if (trouble.lines.empty()) {
        EXPECT_EQ(text, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, SpeakerLog, testing::ValuesIn(loggedTroubles()),
                         [](const testing::TestParamInfo<LoggedTrouble>& tested) {
                             return tested.param.name;
                         });

// A log named on a terminal would be the screen: refused, nothing is written
// there, and the game plays on.
TEST_F(SpeakerThroughAlsa, WritesNoLogToATerminal) {
    const int controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(controller, 0);
    ASSERT_EQ(::grantpt(controller), 0);
    ASSERT_EQ(::unlockpt(controller), 0);
    const std::string terminal = ::ptsname(controller);
    // Held open, so that the controller reads "nothing yet" rather than an error.
    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    useConfiguration("pcm.!default { type hw card 31 }\n");  // a trouble to write
    const PlayerRun run = play({"880/100"}, {"TRIVIAST_LOG=" + terminal});
    expectQuietSuccess(run, 100);
    char byte = 0;
    EXPECT_EQ(::read(controller, &byte, 1), -1) << "written on the terminal";
    EXPECT_EQ(errno, EAGAIN);
    ::close(held);
    ::close(controller);
}

// Without TRIVIAST_LOG, or with it empty, the troubles go nowhere: no file is made,
// in the directory the game runs in or its HOME, and nothing is printed.
TEST_F(SpeakerThroughAlsa, WritesNoLogUnlessOneIsNamed) {
    useConfiguration("pcm.!default { type hw card 31 }\n");
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "TRIVIAST_LOG empty" : "no TRIVIAST_LOG");
        std::vector<std::string> added{"HOME=" + directory_.string()};
        if (named) added.emplace_back("TRIVIAST_LOG=");
        const PlayerRun run = play({"880/100"}, added);
        expectQuietSuccess(run, 100);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(directory_)) files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"asound.conf", "stderr.txt", "stdout.txt"}));
    }
}

}  // namespace
}  // namespace triviast
