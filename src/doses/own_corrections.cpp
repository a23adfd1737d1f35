/*
 * Finds the refuellings whose own correction is out of line with the rest, and the ranges to
 * report beside them. refuellingsStandingApart passes each pair through ownCorrection, takes the
 * median of the defined results, and marks each dose with the side of the median it stands apart
 * on. A second pass turns these marks into results, one for a whole side when its doses agree,
 * otherwise one per dose. rangeOf skips undefined doses, whose side stays 0, so its callers need
 * not filter them.
 */
#include "doses/own_corrections.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::optional<double> ownCorrection(const RefuelPair& pair)
{
    if (pair.reference == 0.0f || pair.raw == 0.0f) return std::nullopt;
    const double raw = pair.raw;
    const double own = (pair.reference - raw) * 100.0 / raw;
    if (!(std::fabs(own) <= std::numeric_limits<float>::max())) return std::nullopt;  // NaN fails too
    return own;
}

namespace {

// Sorts its own copy, so the caller's order survives. Needs at least one value, which the caller's
// minimum of three ensures.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The range of the own corrections of the refuellings for which `counts` says
// yes.
template <typename Counts>
void rangeOf(const std::optional<double> (&own)[kRefuelCount], Counts counts, double& low, double& high)
{
    bool first = true;
    for (int i = 0; i < kRefuelCount; ++i) {
        if (!own[i] || !counts(i)) continue;
        low = first ? *own[i] : std::min(low, *own[i]);
        high = first ? *own[i] : std::max(high, *own[i]);
        first = false;
    }
}

}  // namespace

std::vector<StandingApart> refuellingsStandingApart(const RefuelTable& table)
{
    std::optional<double> own[kRefuelCount];
    std::vector<double> defined;
    double rawSum = 0.0;
    for (int i = 0; i < kRefuelCount; ++i) {
        own[i] = ownCorrection(table[static_cast<std::size_t>(i)]);
        if (own[i]) defined.push_back(*own[i]);
        rawSum += table[static_cast<std::size_t>(i)].raw;
    }
    std::vector<StandingApart> apart;
    if (defined.size() < 3) return apart;
    const double median = medianOf(defined);

    // The side of the median that each stands apart on: -1 below, 1 above, 0
    // where it does not stand apart.
    int side[kRefuelCount] = {};
    for (int i = 0; i < kRefuelCount; ++i) {
        if (!own[i]) continue;
        const double distance = *own[i] - median;
        const bool farOff = std::fabs(distance) > kStandApartPoints;
        // A heavy dose can count well inside the one-point limit: raw 500 of a sum of 1000, 0.5
        // from the median, pulls by 0.25, above 0.2.
        const bool pullsTheZero =
            rawSum > 0.0 &&
            std::fabs(table[static_cast<std::size_t>(i)].raw * distance) / rawSum > kStandApartPullPoints;
        if (farOff || pullsTheZero) side[i] = distance < 0 ? -1 : 1;
    }
    const auto apartCount = std::count_if(std::begin(side), std::end(side), [](int s) { return s != 0; });
    // Happens only with four defined doses, since an odd count has its median dose at distance 0:
    // own corrections -2, -2, 2, 2 have median 0 and all stand apart.
    const bool everyDoseApart = apartCount == static_cast<std::ptrdiff_t>(defined.size());

    bool named[kRefuelCount] = {};
    for (int i = 0; i < kRefuelCount; ++i) {
        if (side[i] == 0 || named[i]) continue;
        // All on its side, when they are two or more and alike.
        const auto onItsSide = [&](int j) { return side[j] == side[i]; };
        double sideLow = 0.0;
        double sideHigh = 0.0;
        rangeOf(own, onItsSide, sideLow, sideHigh);
        const bool alike =
            std::count(std::begin(side), std::end(side), side[i]) >= 2 && sideHigh - sideLow <= kStandApartPoints;

        StandingApart found;
        bool inThisWarning[kRefuelCount] = {};
        // Starting at i misses none: an earlier dose of an alike side would already have named
        // this one.
        for (int j = i; j < kRefuelCount; ++j) {
            if (j != i && !(alike && onItsSide(j))) continue;
            found.refuellings.push_back(j + 1);
            inThisWarning[j] = true;
            named[j] = true;
        }
        rangeOf(
            own, [&](int j) { return inThisWarning[j]; }, found.ownLow, found.ownHigh);
        rangeOf(
            own, [&](int j) { return everyDoseApart ? !inThisWarning[j] : side[j] == 0; }, found.othersLow,
            found.othersHigh);
        apart.push_back(found);
    }
    return apart;
}
