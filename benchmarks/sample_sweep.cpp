/*
 * Supplies benchmark inputs, ending the process when the sample cannot be opened.
 */
#include "sample_sweep.h"

#include <cstdio>
#include <cstdlib>

RefuelTable sampleTable()
{
    RefuelTable table;
    ReadingNotes notes;
    if (readRefuelFile(table, notes, FUELSWEEP_SAMPLE_IN) != FileOpening::opened) {
        std::fprintf(stderr, "cannot read %s\n", FUELSWEEP_SAMPLE_IN);
        std::exit(1);
    }
    return table;
}

std::vector<float> sweepCorrections(float start, float end, float step)
{
    std::vector<float> corrections;
    // The end is included: 0 to 1 by 0.5 gives three values. The step must be large enough to
    // change every correction.
    for (float correction = start; end >= correction; correction += step) corrections.push_back(correction);
    return corrections;
}
