// Building and shuffling questions with the real clock, whose reading reseeds the
// generator inside every pickTwoOthers. Per category (fifty questions an iteration)
// and over all 400; the per_question counter is the time of one build and shuffle.

#include <benchmark/benchmark.h>

#include "categories/category_table.h"
#include "console/clock.h"
#include "questions/question.h"

namespace triviast {
namespace {

constexpr const char* categoryNames[] = {"capitals", "borders", "nicknames", "flowers",
                                         "birds",    "trees",   "dates",     "sizes"};

void buildRange(benchmark::State& state, int first, int last) {
    SystemClock clock;
    RandomNumbers random(clock);
    random.reseedFromClock();
    Question question;
    for (auto _ : state) {
        for (int n = first; n <= last; ++n) {
            buildQuestion(random, static_cast<QuestionNumber>(n),
                          blockCategory(static_cast<QuestionNumber>(n)), question);
            shuffleChoices(random, question);
            benchmark::DoNotOptimize(question);
        }
    }
    state.counters["per_question"] = benchmark::Counter(
        last - first + 1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Category(benchmark::State& state) {
    const auto block = static_cast<int>(state.range(0));
    state.SetLabel(categoryNames[block]);
    buildRange(state, block * 50 + 1, block * 50 + 50);
}
BENCHMARK(BM_Category)->DenseRange(0, 7)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_AllQuestions(benchmark::State& state) {
    buildRange(state, 1, 400);
}
BENCHMARK(BM_AllQuestions)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace triviast

BENCHMARK_MAIN();
