// ns per row of the sweep without the file: the mean deviation on the sample
// in.txt and the row text, for -32768 to 32767 by 0.1.
#include <benchmark/benchmark.h>

#include <vector>

#include "sample_sweep.h"
#include "sweep/correction_sweep.h"

namespace {

template <typename Row>
void eachRow(benchmark::State& state, Row row)
{
    const RefuelTable table = sampleTable();
    const std::vector<float> corrections = sweepCorrections(-32768, 32767, 0.1f);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(row(table, corrections[next]));
        benchmark::ClobberMemory();
        if (++next == corrections.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_SweepRow(benchmark::State& state)
{
    char text[kMaxRowLength];
    eachRow(state, [&](const RefuelTable& table, float correction) {
        return formatTableRow(text, correction, meanDeviation(table, correction));
    });
}
BENCHMARK(BM_SweepRow);

void BM_SweepRowFast(benchmark::State& state)
{
    const MeanDeviationTable prepared = prepareMeanDeviation(sampleTable());
    char text[kMaxRowLength];
    eachRow(state, [&](const RefuelTable&, float correction) {
        return formatTableRow(text, correction, meanDeviationFast(prepared, correction));
    });
}
BENCHMARK(BM_SweepRowFast);

void BM_MeanDeviation(benchmark::State& state) { eachRow(state, meanDeviation); }
BENCHMARK(BM_MeanDeviation);

// The sweep's own: the table prepared once, the same floats.
void BM_MeanDeviationFast(benchmark::State& state)
{
    const MeanDeviationTable prepared = prepareMeanDeviation(sampleTable());
    eachRow(state,
            [&prepared](const RefuelTable&, float correction) { return meanDeviationFast(prepared, correction); });
}
BENCHMARK(BM_MeanDeviationFast);

// The integer arithmetic alone, which the program falls back on where
// doubles do not settle the float.
void BM_MeanDeviationInIntegers(benchmark::State& state)
{
    eachRow(state, [](const RefuelTable& table, float correction) {
        float deviationSum = 0.0f;
        for (const RefuelPair& pair : table) deviationSum = deviationStepInIntegers(deviationSum, pair, correction);
        return meanOfSumInIntegers(deviationSum);
    });
}
BENCHMARK(BM_MeanDeviationInIntegers);

}  // namespace
