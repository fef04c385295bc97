// The jingles with every core of the machine busy: a thread of this test spins on
// each core while tone_player plays the fanfare and then every jingle on a turn of
// its own, through ALSA's file plugin, a private PulseAudio and a private PipeWire.
// Every note and every gap must be within a millisecond of the table: the notes
// are laid on the device's own timeline, so no lateness of the player's threads
// may show in what is heard. Run alone (RUN_SERIAL): the load would be every
// other test's too.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound/jingles.h"
#include "sound/sound_analysis.h"
#include "sound/sound_servers.h"

namespace triviast {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int rate = 48000;
constexpr int perMs = rate / 1000;
constexpr int rampSamples = 2 * perMs;
constexpr int clickThreshold = 200;
constexpr int tolerance = perMs;  // a millisecond, lengths and gaps alike

// One spinning thread a core, for as long as it lives.
class CpuHogs {
public:
    CpuHogs() {
        const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            threads_.emplace_back([this] {
                std::uint64_t spins = 0;
                while (!stop_.load(std::memory_order_relaxed)) ++spins;
                sink_.fetch_add(spins, std::memory_order_relaxed);
            });
        }
    }
    ~CpuHogs() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }
    CpuHogs(const CpuHogs&) = delete;
    CpuHogs& operator=(const CpuHogs&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
    std::vector<std::thread> threads_;
};

// What is played: the fanfare (TRIVIAST_FANFARES times, each after a key wait;
// once unless told, ten for the benchmark figures), then each jingle after a key
// wait of its own.
struct Expected {
    std::vector<Note> notes;
    std::vector<int> gapBefore;  // ms before each note; -1 where a key wait comes first
};

int fanfares() {
    const char* told = std::getenv("TRIVIAST_FANFARES");
    const int count = told != nullptr ? std::atoi(told) : 1;
    return std::clamp(count, 1, 20);
}

Expected fanfareThenEveryJingle(std::vector<std::string>& arguments) {
    Expected expected;
    for (int fanfare = 0; fanfare < fanfares(); ++fanfare) {
        if (fanfare > 0) arguments.emplace_back("~300");
        int finalGap = -1;
        for (const Jingle& jingle : jingles()) {
            addJingle(arguments, jingle);
            for (int i = 0; i < jingle.noteCount; ++i) {
                expected.notes.push_back(jingle.notes[static_cast<std::size_t>(i)]);
                expected.gapBefore.push_back(i > 0 ? 1 : finalGap);
            }
            finalGap = jingle.finalGap;
        }
    }
    for (const Jingle& jingle : jingles()) {
        arguments.emplace_back("~300");
        addJingle(arguments, jingle);
        for (int i = 0; i < jingle.noteCount; ++i) {
            expected.notes.push_back(jingle.notes[static_cast<std::size_t>(i)]);
            expected.gapBefore.push_back(i > 0 ? 1 : -1);
        }
    }
    return expected;
}

// Every note's length and every gap within a play against the table; returns the
// worst errors in samples, for the report.
struct Errors {
    std::size_t worstLength = 0;
    std::size_t worstGap = 0;
};
Errors expectExact(const std::vector<std::int16_t>& samples, const Expected& expected, const char* where) {
    SCOPED_TRACE(where);
    Errors errors;
    const std::vector<HeardTone> heard = findTones(samples, rate, rampSamples);
    if (heard.size() != expected.notes.size()) {
        std::string lengths;
        for (const HeardTone& tone : heard) lengths += std::to_string(tone.length / perMs) + " ";
        ADD_FAILURE() << "a note cut, lost or added: " << heard.size() << " heard, " << expected.notes.size()
                      << " played; their lengths in ms: " << lengths;
        return errors;
    }
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i + 1));
        const HeardTone& tone = heard[i];
        const auto wantedLength = static_cast<std::size_t>(expected.notes[i].milliseconds * perMs);
        const std::size_t lengthError =
            std::max(tone.length, wantedLength) - std::min(tone.length, wantedLength);
        errors.worstLength = std::max(errors.worstLength, lengthError);
        EXPECT_LE(lengthError, static_cast<std::size_t>(tolerance));
        EXPECT_NEAR(tone.frequency, expected.notes[i].frequency, 1.0);
        EXPECT_LE(tone.rampExcess, clickThreshold);
        if (i == 0 || expected.gapBefore[i] < 0) continue;
        const std::size_t gap = tone.first - heard[i - 1].end();
        const auto wantedGap = static_cast<std::size_t>(expected.gapBefore[i] * perMs);
        const std::size_t gapError = std::max(gap, wantedGap) - std::min(gap, wantedGap);
        errors.worstGap = std::max(errors.worstGap, gapError);
        EXPECT_LE(gapError, static_cast<std::size_t>(tolerance));
    }
    return errors;
}

std::string reportLine(const char* where, const Errors& errors) {
    return std::string(where) + " under load: worst note length error " +
           std::to_string(static_cast<double>(errors.worstLength) / perMs) + " ms, worst gap error " +
           std::to_string(static_cast<double>(errors.worstGap) / perMs) + " ms";
}

class UnderLoad : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "triviast-load-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        recorder_.reset();
        server_.reset();
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    std::unique_ptr<SoundServer> server_;
    std::unique_ptr<MonitorRecorder> recorder_;
};

// Through ALSA's file plugin: every stream of the run appended to one raw file.
TEST_F(UnderLoad, EveryJingleIsExactThroughAlsasFilePlugin) {
    const fs::path raw = folder_ / "heard.raw";
    const fs::path configuration = folder_ / "asound.conf";
    std::ofstream(configuration)
        << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"|cat >> " << raw.string()
        << "\"\n  format \"raw\"\n}\n";
    std::vector<std::string> arguments;
    const Expected expected = fanfareThenEveryJingle(arguments);
    {
        const CpuHogs hogs;
        TonePlayer player(arguments, {"ALSA_CONFIG_PATH=" + configuration.string()}, folder_);
        EXPECT_EQ(player.wait(milliseconds(90000 + 20000 * fanfares())), 0);
        EXPECT_EQ(player.standardError(), "");
    }
    const std::string bytes = fileText(raw);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const Errors errors = expectExact(samples, expected, "ALSA's file plugin");
    std::cout << reportLine("ALSA's file plugin", errors) << "\n";
}

class UnderLoadThroughAServer : public UnderLoad, public testing::WithParamInterface<ServerKind> {};

// Through a sound server's null sink, its monitor recorded. The recorder asks for
// a cycle of 20 ms, as a desktop's own players do, not the 2 to 6 ms of the tests
// that time the sound: what is checked here is the notes, not when they came.
TEST_P(UnderLoadThroughAServer, EveryJingleIsExact) {
    if (const std::optional<NotHere> absent = notHere(GetParam())) {
        if (absent->required) FAIL() << absent->why;
        GTEST_SKIP() << absent->why;
    }
    server_ = makeServer(GetParam(), folder_);
    ASSERT_TRUE(server_->start()) << server_->name() << " did not start";
    if (notesNotYetExactThrough(GetParam(), *server_)) GTEST_SKIP() << notesNotYetExactWhy;
    recorder_ = std::make_unique<MonitorRecorder>(*server_, 20);
    ASSERT_TRUE(recorder_->waitForData(milliseconds(8000))) << "the monitor sent nothing";
    std::vector<std::string> arguments;
    const Expected expected = fanfareThenEveryJingle(arguments);
    {
        const CpuHogs hogs;
        TonePlayer player(arguments, server_->clientEnvironment(), folder_);
        EXPECT_EQ(player.wait(milliseconds(90000 + 20000 * fanfares())), 0);
        EXPECT_EQ(player.standardError(), "");
        std::this_thread::sleep_for(milliseconds(200));
    }
    const char* where = server_->name();
    const Errors errors = expectExact(recorder_->samples(), expected, where);
    std::cout << reportLine(where, errors) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Servers, UnderLoadThroughAServer,
                         testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire,
                                         ServerKind::PipeWireAlsa),
                         [](const testing::TestParamInfo<ServerKind>& tested) {
                             return nameOf(tested.param);
                         });

}  // namespace
}  // namespace triviast
