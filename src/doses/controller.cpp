#include "doses/controller.h"

#include <cmath>

std::optional<double> changeOfReadings(const Controller& controller, double value)
{
    double change = value;
    switch (controller.form) {
    case ControllerForm::percent:
        if (controller.setValue) change = ((1.0 + value / 100.0) / (1.0 + *controller.setValue / 100.0) - 1.0) * 100.0;
        break;
    case ControllerForm::factor:
        change = (value / controller.setValue.value_or(1.0) - 1.0) * 100.0;
        break;
    case ControllerForm::pulsesPerLitre:
        change = (controller.setValue.value_or(1.0) / value - 1.0) * 100.0;
        break;
    }
    // NaN fails the comparison too.
    if (!std::isfinite(change) || !(change > -100.0)) return std::nullopt;
    return change;
}

double controllerValueFor(const Controller& controller, double change)
{
    switch (controller.form) {
    case ControllerForm::percent:
        if (!controller.setValue) return change;
        return ((1.0 + *controller.setValue / 100.0) * (1.0 + change / 100.0) - 1.0) * 100.0;
    case ControllerForm::factor:
        return controller.setValue.value_or(1.0) * (1.0 + change / 100.0);
    case ControllerForm::pulsesPerLitre:
        return controller.setValue.value_or(1.0) / (1.0 + change / 100.0);
    }
    return change;
}
