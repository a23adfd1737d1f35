// ns per number text over the values a sweep formats: the correction values
// of -32768 to 32767 by 0.1 and their mean deviations on the sample in.txt,
// interleaved as in the rows.
#include <benchmark/benchmark.h>

#include <vector>

#include "number_text/exact_number_text.h"
#include "number_text/number_text.h"
#include "sample_sweep.h"
#include "sweep/correction_sweep.h"

namespace {

const std::vector<float>& sweepValues()
{
    static const std::vector<float> values = [] {
        const RefuelTable table = sampleTable();
        std::vector<float> mixed;
        for (const float correction : sweepCorrections(-32768, 32767, 0.1f)) {
            mixed.push_back(correction);
            mixed.push_back(meanDeviation(table, correction));
        }
        return mixed;
    }();
    return values;
}

template <typename Format>
void formatEachValue(benchmark::State& state, Format format)
{
    const std::vector<float>& values = sweepValues();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(values[next]));
        benchmark::ClobberMemory();
        if (++next == values.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_fToStrWithComma(benchmark::State& state) { formatEachValue(state, fToStrWithComma); }
BENCHMARK(BM_fToStrWithComma);

// The 19-digit decimal conversion every value took before the fixed-point path.
void BM_ExactNumberText(benchmark::State& state)
{
    char text[kMaxNumberTextLength];
    formatEachValue(state, [&](float value) { return writeExactNumberText(text, value); });
}
BENCHMARK(BM_ExactNumberText);

}  // namespace
