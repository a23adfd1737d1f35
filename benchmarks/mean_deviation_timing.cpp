// ns per mean deviation on the sample in.txt, for -32768 to 32767 by 0.1,
// without Google Benchmark: for builds that have no such library for their
// target (the cross builds, timed under qemu). Prints the best of five passes
// for the sweep's mean (the table prepared once), meanDeviation and the
// integer arithmetic alone, which both fall back on where doubles do not
// settle the float.
#include <chrono>
#include <cstdio>
#include <vector>

#include "sample_sweep.h"
#include "sweep/mean_deviation.h"

namespace {

float meanInIntegers(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) deviationSum = deviationStepInIntegers(deviationSum, pair, correction);
    return meanOfSumInIntegers(deviationSum);
}

template <typename Mean>
void time(const char* name, Mean mean, const RefuelTable& table, const std::vector<float>& corrections)
{
    double best = 0;
    volatile float sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        float checksum = 0;
        for (const float correction : corrections) checksum += mean(table, correction);
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        sink = checksum;
        const double perMean = spent.count() / static_cast<double>(corrections.size());
        if (pass == 0 || perMean < best) best = perMean;
    }
    (void)sink;
    std::printf("%-32s %8.1f ns per mean (best of 5 passes over %zu corrections)\n", name, best, corrections.size());
}

}  // namespace

int main()
{
    const RefuelTable table = sampleTable();
    const std::vector<float> corrections = sweepCorrections(-32768, 32767, 0.1f);
    const MeanDeviationTable prepared = prepareMeanDeviation(table);
    auto fast = [&prepared](const RefuelTable&, float correction) { return meanDeviationFast(prepared, correction); };
    time("meanDeviationFast", fast, table, corrections);
    time("meanDeviation", meanDeviation, table, corrections);
    time("integer arithmetic alone", meanInIntegers, table, corrections);
    return 0;
}
