/*
 * Predicts one dose's percentage error under a trial correction, first filtering out doses that
 * ownCorrection leaves undefined.
 */
#include "doses/dose_errors.h"

#include <cmath>

#include "doses/own_corrections.h"

std::optional<double> doseError(const RefuelPair& pair, double correction)
{
    if (!ownCorrection(pair)) return std::nullopt;
    const double reference = pair.reference;
    return (pair.raw * (1.0 + correction / 100.0) - reference) * 100.0 / reference;
}
