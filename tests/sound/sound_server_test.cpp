// The speaker through real sound servers, as a desktop user hears it: tone_player
// plays through ALSA's pulse plugin into a private PulseAudio or PipeWire, or
// through pipewire-alsa's plugin into that PipeWire, each with a null sink whose
// monitor is recorded and put on the clock. Checked: every note, the level and the
// aliasing as recorded; the time from the call that starts a jingle to its first
// sample; a server killed and started again, absent at first, stopped for a
// second (and the player's log saying so); and that no way out waits on a stopped
// server.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/jingles.h"
#include "sound/sound_analysis.h"
#include "sound/sound_servers.h"

namespace triviast {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int rate = MonitorRecorder::rate;
constexpr int perMs = rate / 1000;
constexpr int rampSamples = 2 * perMs;
constexpr int clickThreshold = 200;
// From the call that starts a jingle to its first sample: the median at most this,
// and never later than the no-lag bound. (PulseAudio gives 1 to 2 ms, PipeWire
// 14 to 22 ms through pipewire-pulse and 4 to 7 ms through pipewire-alsa, with a
// first jingle of 40 to 55 ms, as it opens the device and leads with the largest
// lead.)
constexpr double medianLatencyLimit = 40;
constexpr double latencyLimit = 65;
// Through PulseAudio, once a stream has played, the lead of the next is what the
// server was seen to hold (2 ms with this recorder) and a little: every jingle but
// the first within this. A fixed lead as long as the largest gave 22 to 27 ms.
constexpr double followingLatencyLimitPulseAudio = 15;
// A quiet player over a second. The pulse plugin's own thread wakes a few times
// (0.4 to 0.9 ms and 4 to 8 switches); an audio thread that woke every 5 ms, as a
// stream of silence would, used 6.3 ms and 201 switches.
constexpr double quietProcessorLimitMs = 3;
constexpr long long quietSwitchLimit = 50;

// Three short notes, as a jingle of the game plays them.
void addShortTune(std::vector<std::string>& arguments) {
    for (const char* note : {"784/250", "+1", "880/250", "+1", "1047/250", "+20"})
        arguments.emplace_back(note);
}
const std::vector<int> shortTune{784, 880, 1047};

double millisecondsBetween(SteadyTime from, SteadyTime to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::vector<Note> notesOf(const Jingle& jingle) {
    return {jingle.notes.begin(), jingle.notes.begin() + jingle.noteCount};
}
std::vector<Note> shortTuneNotes() {
    std::vector<Note> notes;
    for (const int frequency : shortTune) notes.push_back({frequency, 250});
    return notes;
}

// What the threads of a process have done so far: processor time to the
// nanosecond, the scheduler's own figure (utime and stime count whole ticks, each
// charged to whatever thread was on the processor when it came), and switches
// away from the processor, each a wakeup before it.
struct Activity {
    long long runNanoseconds = 0;
    long long switches = 0;
};
Activity activityOf(pid_t pid) {
    Activity total;
    std::error_code missing;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", missing)) {
        long long nanoseconds = 0;
        std::istringstream(fileText(task.path() / "schedstat")) >> nanoseconds;
        total.runNanoseconds += nanoseconds;
        std::istringstream status(fileText(task.path() / "status"));
        for (std::string line; std::getline(status, line);) {
            if (line.find("ctxt_switches:") != std::string::npos)
                total.switches += std::stoll(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

class ThroughASoundServer : public testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        if (const std::optional<NotHere> absent = notHere(GetParam())) {
            if (absent->required) FAIL() << absent->why;
            GTEST_SKIP() << absent->why;
        }
        for (const char* program : {"pactl", "parec"}) {
            ASSERT_TRUE(programInstalled(program)) << program << " is not installed";
        }
        std::string pattern = (fs::temp_directory_path() / "triviast-server-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        server_ = makeServer(GetParam(), folder_);
    }
    void TearDown() override {
        // What went wrong with the sound, by the player's own account.
        if (HasFailure() && !folder_.empty()) std::cout << "the player's sound log:\n" << fileText(logPath());
        recorder_.reset();
        server_.reset();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    void startServer() { ASSERT_TRUE(server_->start()) << server_->name() << " did not start"; }
    // PipeWire runs its graph on the shortest cycle a client asks for: the recorder
    // asks no shorter than the game's own (5.3 ms), as at 2.7 ms a real-time
    // PipeWire 1.4 still missed a cycle now and then (a cycle of silence in a
    // note, in one of some 35 runs), which no player's game would ask of it.
    void startRecorder() {
        recorder_ = std::make_unique<MonitorRecorder>(*server_, isPipeWire(GetParam()) ? 6 : 2);
        ASSERT_TRUE(recorder_->waitForData(milliseconds(8000))) << "the monitor sent nothing";
    }
    std::unique_ptr<TonePlayer> play(const std::vector<std::string>& arguments) {
        std::vector<std::string> environment = server_->clientEnvironment();
        environment.push_back("TRIVIAST_LOG=" + logPath().string());
        return std::make_unique<TonePlayer>(arguments, environment, folder_);
    }
    // The player's sound log.
    fs::path logPath() const { return folder_ / "sound.log"; }
    // The cue a player waits for with ?PATH.
    std::string cueArgument(const std::string& name) const { return "?" + (folder_ / name).string(); }
    void cue(const std::string& name) const { std::ofstream(folder_ / name) << "go\n"; }

    // Waits until the recording holds sound, and returns when it did.
    bool waitForSound(milliseconds timeout) {
        const auto giveUp = Clock::now() + timeout;
        while (Clock::now() < giveUp) {
            const auto samples = recorder_->samples();
            if (std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }))
                return true;
            std::this_thread::sleep_for(milliseconds(10));
        }
        return false;
    }

    static void expectQuiet(TonePlayer& player, int status) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(player.standardOutput(), "");
        EXPECT_EQ(player.standardError(), "");
    }

    // The tones heard from `from` on: when each starts on the clock, and each note
    // checked against `frequencies` as the game plays them.
    struct Heard {
        std::vector<HeardTone> tones;
        std::vector<std::int16_t> samples;
    };
    Heard heardTones() {
        Heard heard;
        heard.samples = recorder_->samples();
        heard.tones = findTones(heard.samples, rate, rampSamples);
        return heard;
    }
    // The first tone starting at or after `time`; -1 when none.
    int firstToneFrom(const Heard& heard, SteadyTime time, SteadyTime calibrateFrom) {
        for (std::size_t i = 0; i < heard.tones.size(); ++i) {
            if (recorder_->timeOfSample(heard.tones[i].first, calibrateFrom) >= time - milliseconds(5)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // What a player waiting at its cue plays after it: the player is let go, ends
    // quietly, and the short tune is heard whole from its one mark on.
    struct CuedTune {
        Heard heard;
        int first = -1;  // the tune's first tone in heard.tones; -1 when none
        SteadyTime mark{};
        SteadyTime calibrateFrom{};
    };
    CuedTune cueShortTune(TonePlayer& player, const std::string& name) {
        CuedTune tune;
        tune.calibrateFrom = Clock::now();
        cue(name);
        expectQuiet(player, player.wait(milliseconds(10000)));
        std::this_thread::sleep_for(milliseconds(100));
        tune.heard = heardTones();
        EXPECT_EQ(player.marks().size(), 1U);
        if (player.marks().empty()) return tune;
        tune.mark = player.marks()[0];
        tune.first = firstToneFrom(tune.heard, tune.mark, tune.calibrateFrom);
        expectNotes(tune.heard, tune.first, shortTuneNotes());
        return tune;
    }
    // The tune's first sample within the latency limit of its mark.
    void expectOnTime(const CuedTune& tune) {
        ASSERT_GE(tune.first, 0);
        EXPECT_LE(
            millisecondsBetween(tune.mark, recorder_->timeOfSample(
                                               tune.heard.tones[static_cast<std::size_t>(tune.first)].first,
                                               tune.calibrateFrom)),
            latencyLimit);
    }

    static void expectNotes(const Heard& heard, int first, const std::vector<Note>& notes) {
        ASSERT_GE(first, 0) << "no sound after the call";
        ASSERT_GE(heard.tones.size(), static_cast<std::size_t>(first) + notes.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE("note " + std::to_string(i + 1) + " of " + std::to_string(notes.size()));
            const HeardTone& tone = heard.tones[static_cast<std::size_t>(first) + i];
            EXPECT_NEAR(tone.frequency, notes[i].frequency, 0.5);
            EXPECT_NEAR(static_cast<double>(tone.length), notes[i].milliseconds * perMs, 2);
            EXPECT_NEAR(tone.rmsDb, -20, 3);
            EXPECT_LE(tone.rampExcess, clickThreshold);
            if (i > 0) {
                const HeardTone& before = heard.tones[static_cast<std::size_t>(first) + i - 1];
                // The 1 ms gap, and the time the game took beyond its waits.
                EXPECT_GE(tone.first - before.end(), static_cast<std::size_t>(perMs / 2)) << "the 1 ms gap";
                EXPECT_LE(tone.first - before.end(), static_cast<std::size_t>(11 * perMs)) << "the 1 ms gap";
            }
        }
    }

    fs::path folder_;
    std::unique_ptr<SoundServer> server_;
    std::unique_ptr<MonitorRecorder> recorder_;
};

// Three jingles on three turns, with the key waits between them: every note exact,
// at -20 dBFS, band-limited, and the first sample soon after the call.
TEST_P(ThroughASoundServer, PlaysJinglesOnTimeExactAndClean) {
    startServer();
    if (notesNotYetExactThrough(GetParam(), *server_)) GTEST_SKIP() << notesNotYetExactWhy;
    startRecorder();
    const std::vector<const Jingle*> played{&jingles()[3], &jingles()[4], &jingles()[0], &jingles()[3],
                                            &jingles()[1]};
    std::vector<std::string> arguments;
    for (const Jingle* jingle : played) {
        arguments.emplace_back("@");
        addJingle(arguments, *jingle);
        arguments.emplace_back("~300");  // the verdict's key wait: no sound at all
    }
    const SteadyTime started = Clock::now();
    auto player = play(arguments);
    expectQuiet(*player, player->wait(milliseconds(30000)));
    std::this_thread::sleep_for(milliseconds(100));
    const Heard heard = heardTones();
    const std::vector<SteadyTime> marks = player->marks();
    ASSERT_EQ(marks.size(), played.size());

    std::vector<double> latencies;
    for (std::size_t j = 0; j < played.size(); ++j) {
        SCOPED_TRACE(std::string("jingle ") + played[j]->setting);
        const int first = firstToneFrom(heard, marks[j], started);
        expectNotes(heard, first, notesOf(*played[j]));
        if (first < 0) continue;
        latencies.push_back(millisecondsBetween(
            marks[j], recorder_->timeOfSample(heard.tones[static_cast<std::size_t>(first)].first, started)));
        EXPECT_LE(latencies.back(), latencyLimit);
        // Every note long enough for a clean spectrum: nothing folded back.
        for (int i = 0; i < played[j]->noteCount; ++i) {
            const HeardTone& tone = heard.tones.at(static_cast<std::size_t>(first + i));
            if (tone.length < 8192 + 4 * rampSamples) continue;
            const Aliasing aliasing =
                measureAliasing(heard.samples, tone.first + 2 * rampSamples, tone.end() - 2 * rampSamples,
                                rate, played[j]->notes[static_cast<std::size_t>(i)].frequency);
            EXPECT_LE(aliasing.strongestDb, -50)
                << "note " << i + 1 << ", at " << aliasing.strongestAtHz << " Hz";
        }
    }
    ASSERT_EQ(latencies.size(), played.size());
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    std::string all;
    for (const double latency : latencies) all += std::to_string(static_cast<int>(latency)) + " ";
    EXPECT_LE(sorted[sorted.size() / 2], medianLatencyLimit) << "latencies in ms: " << all;
    if (GetParam() == ServerKind::PulseAudio) {
        const double slowestFollowing = *std::max_element(latencies.begin() + 1, latencies.end());
        EXPECT_LE(slowestFollowing, followingLatencyLimitPulseAudio) << "latencies in ms: " << all;
    }
    RecordProperty("latencies_ms", all);
    std::cout << GetParam() << " latencies in ms: " << all << "\n";
}

// The final standings' eight jingles in a row, 16 seconds of one stream: not one
// note cut, however the game's waits run late against the sound's own clock.
TEST_P(ThroughASoundServer, PlaysTheFanfareWithoutADropout) {
    startServer();
    if (notesNotYetExactThrough(GetParam(), *server_)) GTEST_SKIP() << notesNotYetExactWhy;
    startRecorder();
    std::vector<std::string> arguments{"@"};
    std::vector<Note> notes;
    for (const Jingle& jingle : jingles()) {
        addJingle(arguments, jingle);
        const std::vector<Note> these = notesOf(jingle);
        notes.insert(notes.end(), these.begin(), these.end());
    }
    const SteadyTime started = Clock::now();
    auto player = play(arguments);
    expectQuiet(*player, player->wait(milliseconds(40000)));
    std::this_thread::sleep_for(milliseconds(100));
    const Heard heard = heardTones();
    ASSERT_EQ(player->marks().size(), 1U);
    const int first = firstToneFrom(heard, player->marks()[0], started);
    EXPECT_EQ(heard.tones.size(), static_cast<std::size_t>(first) + notes.size());
    // Between jingles the final gap is 20 ms where it is not 1 ms: checked as the
    // notes' own, the gaps only as at least half a millisecond.
    ASSERT_GE(first, 0);
    ASSERT_GE(heard.tones.size(), static_cast<std::size_t>(first) + notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i + 1) + " of the fanfare");
        const HeardTone& tone = heard.tones[static_cast<std::size_t>(first) + i];
        EXPECT_NEAR(tone.frequency, notes[i].frequency, 0.5);
        EXPECT_NEAR(static_cast<double>(tone.length), notes[i].milliseconds * perMs, 2);
        EXPECT_LE(tone.rampExcess, clickThreshold);
    }
}

// The server killed after a jingle, a tune played while it is gone (silent), the
// server started again: the next tune is heard, on time.
TEST_P(ThroughASoundServer, IsHeardAgainOnceAKilledServerIsBack) {
    startServer();
    startRecorder();
    std::vector<std::string> arguments;
    addShortTune(arguments);
    arguments.push_back(cueArgument("killed"));
    addShortTune(arguments);  // nobody hears it
    arguments.push_back(cueArgument("back"));
    arguments.emplace_back("@");
    addShortTune(arguments);
    auto player = play(arguments);
    ASSERT_TRUE(waitForSound(milliseconds(3000)));
    std::this_thread::sleep_for(milliseconds(900));
    recorder_.reset();
    server_->kill();
    cue("killed");
    std::this_thread::sleep_for(milliseconds(1000));
    startServer();
    startRecorder();
    // A server just started may take a while over its first stream (WirePlumber
    // still setting up), and a tune that cannot start on time is dropped: back
    // means settled, as when a player answers after it came back.
    std::this_thread::sleep_for(milliseconds(500));
    expectOnTime(cueShortTune(*player, "back"));
    // The server gone is written down, where a player can look.
    const std::string log = fileText(logPath());
    EXPECT_NE(log.find("ALSA device \"default\""), std::string::npos) << log;
}

// The server stopped for a second in the middle of a jingle: what could not play
// on time is dropped, and the next tune starts on time, whole, with nothing of the
// old one after it.
TEST_P(ThroughASoundServer, KeepsNoBacklogAfterTheServerStalls) {
    startServer();
    startRecorder();
    std::vector<std::string> arguments;
    addJingle(arguments, jingles()[0]);
    arguments.push_back(cueArgument("resumed"));
    arguments.emplace_back("@");
    addShortTune(arguments);
    auto player = play(arguments);
    ASSERT_TRUE(waitForSound(milliseconds(3000)));
    std::this_thread::sleep_for(milliseconds(500));
    server_->signalStall(SIGSTOP);
    std::this_thread::sleep_for(milliseconds(1000));
    server_->signalStall(SIGCONT);
    std::this_thread::sleep_for(milliseconds(800));  // the jingle's own time is over by then
    const CuedTune tune = cueShortTune(*player, "resumed");
    expectOnTime(tune);
    ASSERT_GE(tune.first, 0);
    EXPECT_EQ(tune.heard.tones.size(), static_cast<std::size_t>(tune.first) + shortTune.size())
        << "sound after the tune";
    const std::string log = fileText(logPath());
    EXPECT_NE(log.find("ALSA device \"default\" has taken no sound"), std::string::npos) << log;
}

// After a tune, while the game waits for a key: the stream corked (stopped), not a
// stream of silence, and no processor time.
TEST_P(ThroughASoundServer, UsesNoProcessorAndSendsNothingOnceQuiet) {
    startServer();
    startRecorder();
    std::vector<std::string> arguments;
    addShortTune(arguments);
    arguments.emplace_back("~3000");
    auto player = play(arguments);
    ASSERT_TRUE(waitForSound(milliseconds(3000)));
    // The tune lasts 772 ms; its stream ends at most some 500 ms later (its last
    // sound played out, or given up on a server whose figure never settles).
    const auto corked = [](const std::string& inputs) {
        return inputs.find("Corked: yes") != std::string::npos &&
               inputs.find("Corked: no") == std::string::npos;
    };
    const SteadyTime soundAt = Clock::now();
    std::string inputs = server_->clientOutput({"pactl", "list", "sink-inputs"});
    while (!corked(inputs) && Clock::now() < soundAt + milliseconds(1800)) {
        std::this_thread::sleep_for(milliseconds(50));
        inputs = server_->clientOutput({"pactl", "list", "sink-inputs"});
    }
    EXPECT_TRUE(corked(inputs)) << inputs;
    std::this_thread::sleep_for(milliseconds(100));  // the audio thread back in its wait
    const Activity before = activityOf(player->pid());
    std::this_thread::sleep_for(milliseconds(1000));
    const Activity after = activityOf(player->pid());
    const double usedMs = static_cast<double>(after.runNanoseconds - before.runNanoseconds) / 1e6;
    const long long wakeups = after.switches - before.switches;
    std::cout << GetParam() << " while quiet, over 1 s: " << usedMs << " ms of processor, " << wakeups
              << " switches\n";
    EXPECT_LE(usedMs, quietProcessorLimitMs) << "processor time used while quiet";
    EXPECT_LE(wakeups, quietSwitchLimit) << "wakeups while quiet";
    inputs = server_->clientOutput({"pactl", "list", "sink-inputs"});
    EXPECT_TRUE(corked(inputs)) << "still corked a second later: " << inputs;
    expectQuiet(*player, player->wait(milliseconds(10000)));
}

INSTANTIATE_TEST_SUITE_P(Servers, ThroughASoundServer,
                         testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire,
                                         ServerKind::PipeWireAlsa),
                         [](const testing::TestParamInfo<ServerKind>& tested) {
                             return nameOf(tested.param);
                         });

class ThroughPulseAudio : public ThroughASoundServer {};

// No server at the first tune (silent, nothing printed); started afterwards, the
// next tune is heard.
TEST_P(ThroughPulseAudio, IsHeardOnceAServerMissingAtFirstStarts) {
    std::vector<std::string> arguments;
    addShortTune(arguments);
    arguments.push_back(cueArgument("started"));
    arguments.emplace_back("@");
    addShortTune(arguments);
    auto player = play(arguments);
    std::this_thread::sleep_for(milliseconds(1200));
    startServer();
    startRecorder();
    cueShortTune(*player, "started");
}

// A server stopped while a note sounds: neither way out waits for it. The close
// itself returns within 200 ms and the program ends straight after.
TEST_P(ThroughPulseAudio, LeavesAtOnceWhateverAStoppedServerDoes) {
    for (const bool atOnce : {true, false}) {
        SCOPED_TRACE(atOnce ? "closeAtOnce" : "close");
        startServer();
        startRecorder();
        std::vector<std::string> arguments{"^880", "+400", cueArgument(atOnce ? "stopped1" : "stopped2"),
                                           "@"};
        if (atOnce) arguments.insert(arguments.end(), {"!", "@"});
        auto player = play(arguments);
        ASSERT_TRUE(waitForSound(milliseconds(3000)));
        server_->signalStall(SIGSTOP);
        cue(atOnce ? "stopped1" : "stopped2");
        expectQuiet(*player, player->wait(milliseconds(5000)));
        const std::vector<SteadyTime> marks = player->marks();
        ASSERT_EQ(marks.size(), atOnce ? 2U : 1U);
        if (atOnce) {
            EXPECT_LE(millisecondsBetween(marks[0], marks[1]), 200);
        }
        EXPECT_LE(millisecondsBetween(marks[0], player->ended()), 400) << "from the last call to the end";
        recorder_.reset();
        server_->kill();
    }
}

// Another program holds the device (pasuspender suspends every sink): the tune
// then is silent and does not hold the player, and the next one is heard.
TEST_P(ThroughPulseAudio, IsHeardAgainOnceAnotherProgramLetsTheDeviceGo) {
    ASSERT_TRUE(programInstalled("pasuspender"));
    startServer();
    startRecorder();
    std::vector<std::string> arguments;
    addShortTune(arguments);
    arguments.push_back(cueArgument("held"));
    addShortTune(arguments);
    arguments.push_back(cueArgument("free"));
    arguments.emplace_back("@");
    addShortTune(arguments);
    auto player = play(arguments);
    ASSERT_TRUE(waitForSound(milliseconds(3000)));
    std::this_thread::sleep_for(milliseconds(900));
    ChildOptions holder;
    holder.arguments = {"pasuspender", "--", "sleep", "2"};
    holder.environment = server_->clientEnvironment();
    const pid_t holding = startChild(holder);
    std::this_thread::sleep_for(milliseconds(300));
    cue("held");
    EXPECT_EQ(waitChild(holding, milliseconds(5000)), 0);
    const SteadyTime freed = Clock::now();
    ASSERT_TRUE(recorder_->waitForData(milliseconds(5000), freed + milliseconds(50)));
    cueShortTune(*player, "free");
}

INSTANTIATE_TEST_SUITE_P(Server, ThroughPulseAudio, testing::Values(ServerKind::PulseAudio),
                         [](const testing::TestParamInfo<ServerKind>&) { return "PulseAudio"; });

}  // namespace
}  // namespace triviast
