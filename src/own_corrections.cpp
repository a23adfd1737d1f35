/*
 * Turns each refuelling into the percentage that would zero its own difference, takes the median
 * of the defined ones, then reports those too far from it, in table order, with the range of the
 * others.
 */
#include "own_corrections.h"

#include <algorithm>
#include <cmath>

std::optional<float> ownCorrection(const RefuelPair& pair)
{
    if (pair.raw == 0.0f) return std::nullopt;
    const double raw = pair.raw;
    const auto own = static_cast<float>((pair.reference - raw) * 100.0 / raw);
    // A NaN let through would break the ordering that std::sort needs below.
    if (!std::isfinite(own)) return std::nullopt;
    return own;
}

std::vector<StandingApart> refuellingsStandingApart(const RefuelTable& table)
{
    std::optional<float> own[kRefuelCount];
    std::vector<double> defined;
    for (int i = 0; i < kRefuelCount; ++i) {
        own[i] = ownCorrection(table[static_cast<std::size_t>(i)]);
        if (own[i]) defined.push_back(*own[i]);
    }
    std::vector<StandingApart> apart;
    // With two values the median lies midway, so neither could be singled out.
    if (defined.size() < 3) return apart;

    std::sort(defined.begin(), defined.end());
    const std::size_t middle = defined.size() / 2;
    // Sorted 0.1, 0.2, 0.3, 5.0 give 0.25, so only 5.0 stands apart.
    const double median = defined.size() % 2 != 0 ? defined[middle] : (defined[middle - 1] + defined[middle]) / 2;

    for (int i = 0; i < kRefuelCount; ++i) {
        if (!own[i] || std::fabs(*own[i] - median) <= kStandApartPoints) continue;
        StandingApart found;
        found.refuelling = i + 1;
        found.own = *own[i];
        // Seeds the range from a real value; the 0.0 defaults would distort it.
        bool first = true;
        for (int other = 0; other < kRefuelCount; ++other) {
            if (other == i || !own[other]) continue;
            found.othersLow = first ? *own[other] : std::min(found.othersLow, *own[other]);
            found.othersHigh = first ? *own[other] : std::max(found.othersHigh, *own[other]);
            first = false;
        }
        apart.push_back(found);
    }
    return apart;
}
