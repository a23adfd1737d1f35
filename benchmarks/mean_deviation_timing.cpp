// ns per mean deviation on the sample in.txt, for -32768 to 32767 by 0.1,
// without Google Benchmark: for builds that have no such library for their
// target (the cross builds, run under qemu). Prints the best of five passes.
#include <chrono>
#include <cstdio>
#include <vector>

#include "mean_deviation.h"
#include "sample_sweep.h"

int main()
{
    const RefuelTable table = sampleTable();
    const std::vector<float> corrections = sweepCorrections(-32768, 32767, 0.1f);
    double best = 0;
    volatile float sink = 0;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        float checksum = 0;
        for (const float correction : corrections) checksum += meanDeviation(table, correction);
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        sink = checksum;
        const double perMean = spent.count() / static_cast<double>(corrections.size());
        if (pass == 0 || perMean < best) best = perMean;
    }
    std::printf("meanDeviation: %.1f ns per mean (best of 5 passes over %zu corrections)\n", best, corrections.size());
    (void)sink;
    return 0;
}
