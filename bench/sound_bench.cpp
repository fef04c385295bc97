// The sound as a desktop user hears it: BM_ToneToFirstSample/<server> plays 20
// short tunes through a private sound server with a null sink (PipeWire through
// pipewire-pulse, or through pipewire-alsa's own ALSA plugin), as the game plays
// a jingle after a right answer (a key wait with no sound between them), records
// the sink's monitor and reports the time from the call that starts each tune to
// its first sample on the clock: the median as the benchmark's time, and the
// first (the stream set up), the fastest and the slowest as counters.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_analysis.h"
#include "sound/sound_servers.h"

namespace triviast {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr int tunes = 20;

void toneToFirstSample(benchmark::State& state, ServerKind kind) {
    std::string pattern = (fs::temp_directory_path() / "triviast-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path folder = pattern;
    for (auto _ : state) {
        std::unique_ptr<SoundServer> server = makeServer(kind, folder);
        if (!server->start()) {
            state.SkipWithError("the sound server did not start");
            break;
        }
        MonitorRecorder recorder(*server);
        if (!recorder.waitForData(milliseconds(8000))) {
            state.SkipWithError("the monitor sent nothing");
            break;
        }
        std::vector<std::string> arguments;
        for (int i = 0; i < tunes; ++i) {
            for (const char* step : {"@", "784/150", "+1", "1047/150", "+20", "~400"})
                arguments.emplace_back(step);
        }
        const auto started = std::chrono::steady_clock::now();
        TonePlayer player(arguments, server->clientEnvironment(), folder);
        if (player.wait(milliseconds(60000)) != 0) {
            state.SkipWithError("tone_player failed");
            break;
        }
        std::this_thread::sleep_for(milliseconds(100));
        const std::vector<std::int16_t> samples = recorder.samples();
        const std::vector<HeardTone> tones = findTones(samples, MonitorRecorder::rate, 96);
        std::vector<double> latencies;
        for (const SteadyTime mark : player.marks()) {
            for (const HeardTone& tone : tones) {
                const SteadyTime heard = recorder.timeOfSample(tone.first, started);
                if (heard >= mark - milliseconds(5)) {
                    latencies.push_back(std::chrono::duration<double>(heard - mark).count());
                    break;
                }
            }
        }
        if (latencies.size() != static_cast<std::size_t>(tunes)) {
            state.SkipWithError("not every tune was heard");
            break;
        }
        const double first = latencies.front();
        std::sort(latencies.begin(), latencies.end());
        state.SetIterationTime(latencies[latencies.size() / 2]);
        state.counters["first_ms"] = first * 1000;
        state.counters["fastest_ms"] = latencies.front() * 1000;
        state.counters["slowest_ms"] = latencies.back() * 1000;
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

void toneToFirstSampleWhereTestable(benchmark::State& state, ServerKind kind) {
    if (const std::optional<NotHere> absent = notHere(kind)) {
        state.SkipWithError(absent->why.c_str());
        return;
    }
    toneToFirstSample(state, kind);
}
void BM_ToneToFirstSample_PulseAudio(benchmark::State& state) {
    toneToFirstSampleWhereTestable(state, ServerKind::PulseAudio);
}
void BM_ToneToFirstSample_PipeWire(benchmark::State& state) {
    toneToFirstSampleWhereTestable(state, ServerKind::PipeWire);
}
void BM_ToneToFirstSample_PipeWireAlsa(benchmark::State& state) {
    toneToFirstSampleWhereTestable(state, ServerKind::PipeWireAlsa);
}
BENCHMARK(BM_ToneToFirstSample_PulseAudio)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneToFirstSample_PipeWire)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToneToFirstSample_PipeWireAlsa)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace triviast

BENCHMARK_MAIN();
