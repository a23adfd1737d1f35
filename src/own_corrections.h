#pragma once

#include <optional>
#include <vector>

#include "refuel_data.h"

// Each refuelling on its own: the correction that would zero its difference,
// reference - (raw + raw * c / 100) = 0, that is c = (reference - raw) * 100 /
// raw, each operation in double, rounded to single precision. None where raw
// is 0 or c is not a finite float. The correction that zeroes the mean is
// their mean weighted by the raw values.
std::optional<float> ownCorrection(const RefuelPair& pair);

// How far a refuelling's own correction may lie from the others' median
// before the operator is asked to check its lines, in percentage points.
// One dispenser's doses at different flows differ by tenths of a percent and
// its tolerances are 0.25 to 0.5 %; a digit dropped, slipped or swapped in
// in.txt moves a refuelling by several percent.
constexpr double kStandApartPoints = 1.0;

// A refuelling whose own correction lies more than kStandApartPoints from the
// median of all defined own corrections (its own included); judged only when
// at least three are defined.
struct StandingApart {
    int refuelling = 0;       // 1 to 5
    float own = 0.0f;         // its own correction
    float othersLow = 0.0f;   // the smallest defined own correction of the others
    float othersHigh = 0.0f;  // the largest
};
std::vector<StandingApart> refuellingsStandingApart(const RefuelTable& table);
