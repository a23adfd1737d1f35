/*
 * Converts between a controller's value and the percent change of the readings, in both
 * directions, through the ratio of new readings to present ones. The form's row picks the formula,
 * and the two switches mirror each other, so a new scale needs a case in both.
 */
#include "doses/controller.h"

#include <cmath>

std::optional<double> changeOfReadings(const Controller& controller, double value)
{
    double change = value;
    // A form that needs its value set has one; a test may leave it out, and
    // then it stands at 1.
    if (controller.setValue || formRow(controller.form).needsSetValue) {
        const double set = controller.setValue.value_or(1.0);
        double ratio = 1.0;
        switch (formRow(controller.form).scale) {
        case ReadingsScale::onePlusPercent:
            ratio = (1.0 + value / 100.0) / (1.0 + set / 100.0);
            break;
        case ReadingsScale::byTheValue:
            ratio = value / set;
            break;
        case ReadingsScale::byItsInverse:
            // A set value of 100 and a new one of 80 give 1.25, so the readings rise by 25 %.
            ratio = set / value;
            break;
        }
        change = (ratio - 1.0) * 100.0;
    }
    // NaN fails the comparison too.
    if (!std::isfinite(change) || !(change > -100.0)) return std::nullopt;
    return change;
}

double controllerValueFor(const Controller& controller, double change)
{
    // Must stay the exact opposite of the condition in changeOfReadings, or the two stop being
    // inverses.
    if (!controller.setValue && !formRow(controller.form).needsSetValue) return change;
    const double set = controller.setValue.value_or(1.0);
    const double ratio = 1.0 + change / 100.0;
    switch (formRow(controller.form).scale) {
    case ReadingsScale::onePlusPercent:
        // With 1 % set, a change of 2 % gives 1.01 * 1.02 = 1.0302, so about 3.02, not 3.
        return ((1.0 + set / 100.0) * ratio - 1.0) * 100.0;
    case ReadingsScale::byTheValue:
        return set * ratio;
    case ReadingsScale::byItsInverse:
        return set / ratio;
    }
    return change;
}
