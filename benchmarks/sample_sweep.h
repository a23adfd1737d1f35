#pragma once

#include <vector>

#include "reading/refuel_data.h"

// The sample in.txt of the repository.
RefuelTable sampleTable();

// The correction values of a sweep from start to end, by single-precision
// additions of step, as the program makes them.
std::vector<float> sweepCorrections(float start, float end, float step);
