#pragma once

#include <optional>
#include <vector>

#include "doses/refuel_table.h"

// Each refuelling on its own: the correction that would zero its difference,
// reference - (raw + raw * c / 100) = 0, that is c = (reference - raw) * 100 /
// raw, each operation in double, rounded to nearest. A refuelling has one only
// when both of its values are not 0 (a 0 is a value missing or mistyped, not a
// dose) and c is within the range of a float (no correction a dispenser
// takes lies beyond). Such a refuelling is a defined dose: the comparisons of
// the doses and their errors (dose_errors.h) count only those.
//
// The correction that zeroes the mean is the refuellings' own corrections
// averaged with the raw values as weights.
std::optional<double> ownCorrection(const RefuelPair& pair);

// How far a refuelling's own correction may lie from the others' median
// before the operator is asked to check its lines, in percentage points.
// One dispenser's doses at different flows differ by tenths of a percent and
// its tolerances are 0.25 to 0.5 %; a digit dropped, slipped or swapped in
// in.txt moves a refuelling by several percent. Doses whose own corrections
// lie within this of each other also count as alike.
constexpr double kStandApartPoints = 1.0;

// How far one refuelling may move the zero correction, in percentage points,
// by lying apart from the median. A large dose weighs most in the zero, so a
// typo in it that stays within kStandApartPoints still moves the answer by
// most of the tighter tolerance of 0.25 %; a sound dispenser's spread moves
// it by hundredths.
constexpr double kStandApartPullPoints = 0.2;

// Refuellings that stand apart from the others, judged only when at least
// three are defined doses. A defined dose stands apart when its own
// correction lies more than kStandApartPoints from the median of the defined
// ones (its own included), or when giving it the median's correction would
// move the zero correction by more than kStandApartPullPoints:
// |raw * (own - median)| / (sum of the five raw values) > kStandApartPullPoints,
// where that sum is above 0.
//
// Two or more of them that lie on the same side of the median, with their own
// corrections within kStandApartPoints of each other and no other on that
// side, stand apart alike: no typo makes two doses agree, a meter whose error
// depends on the flow does.
struct StandingApart {
    std::vector<int> refuellings;  // 1 to 5, ascending; more than one when they stand apart alike
    double ownLow = 0.0;           // the smallest of their own corrections
    double ownHigh = 0.0;          // the largest
    // The range of the own corrections of the defined doses that do not stand
    // apart; where all of them do, of every other defined dose.
    double othersLow = 0.0;
    double othersHigh = 0.0;
};

// In the order of the first refuelling that each names.
std::vector<StandingApart> refuellingsStandingApart(const RefuelTable& table);
