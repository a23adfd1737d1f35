#include "doses/dose_errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "doses/own_corrections.h"

std::optional<double> doseError(const RefuelPair& pair, double correction)
{
    if (!ownCorrection(pair)) return std::nullopt;
    const double reference = pair.reference;
    return (pair.raw * (1.0 + correction / 100.0) - reference) * 100.0 / reference;
}

double largestDoseError(const RefuelTable& table, double correction)
{
    // A defined dose's values are finite and not 0, so that its error at a
    // finite correction is a number (infinite at worst), never NaN.
    bool any = false;
    double largest = 0.0;
    for (const RefuelPair& pair : table) {
        const std::optional<double> error = doseError(pair, correction);
        if (!error) continue;
        largest = std::max(largest, std::fabs(*error));
        any = true;
    }
    return any ? largest : std::numeric_limits<double>::quiet_NaN();
}

std::optional<EvenCorrection> evenCorrection(const RefuelTable& table)
{
    struct Line {
        double a;
        double b;
        double zero;
        int dose;
    };
    std::vector<Line> lines;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const RefuelPair& pair = table[i];
        const std::optional<double> own = ownCorrection(pair);
        if (!own) continue;
        const double reference = pair.reference;
        lines.push_back(
            {pair.raw / reference, (pair.raw - reference) * 100.0 / reference, *own, static_cast<int>(i) + 1});
    }
    struct Corner {
        double value;
        int firstDose;
        int secondDose;
    };
    std::vector<Corner> corners;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        corners.push_back({lines[i].zero, lines[i].dose, lines[i].dose});
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const Line& p = lines[i];
            const Line& q = lines[j];
            if (p.a + q.a != 0.0) corners.push_back({-(p.b + q.b) / (p.a + q.a), p.dose, q.dose});
            if (p.a - q.a != 0.0) corners.push_back({(q.b - p.b) / (p.a - q.a), p.dose, q.dose});
        }
    }
    std::optional<EvenCorrection> best;
    for (const Corner& corner : corners) {
        if (!(std::fabs(corner.value) <= std::numeric_limits<float>::max())) continue;
        const double largest = largestDoseError(table, corner.value);
        if (std::isnan(largest)) continue;
        if (!best || largest < best->largest || (largest == best->largest && corner.value < best->value)) {
            best = EvenCorrection{corner.value, largest, corner.firstDose, corner.secondDose};
        }
    }
    return best;
}
