#pragma once

#include <optional>
#include <string>

// How a dispenser's controller takes its correction. The program's answer is
// a change of the readings in percent; the controller holds a value of its
// own form, and the technician types that value.
enum class ControllerForm {
    percent,         // the readings are multiplied by 1 + value / 100
    factor,          // the readings are multiplied by the value
    pulsesPerLitre,  // the readings are the meter's pulses divided by the value
};

// The step each form takes when kolonka.txt names none: hundredths of a
// percent or of a pulse per litre, and a factor to four decimals.
constexpr double kPercentStep = 0.01;
constexpr double kFactorStep = 0.0001;
constexpr double kPulsesPerLitreStep = 0.01;
constexpr double defaultStep(ControllerForm form)
{
    switch (form) {
    case ControllerForm::percent:
        return kPercentStep;
    case ControllerForm::factor:
        return kFactorStep;
    case ControllerForm::pulsesPerLitre:
        return kPulsesPerLitreStep;
    }
    return kPercentStep;
}

struct Controller {
    ControllerForm form = ControllerForm::percent;
    // The value set in it now, in its form; always there for the factor and
    // the pulses forms. Without it the percent form's values are changes on
    // top of whatever is set.
    std::optional<double> setValue;
    std::string setValueText;  // as typed in kolonka.txt, for the operator
    double step = kPercentStep;
};

// The change of the readings, in percent, that the controller value `value`
// gives against the value set now:
// - percent with the value set c: ((1 + value / 100) / (1 + c / 100) - 1) * 100;
// - percent without it: the value itself;
// - factor k: (value / k - 1) * 100;
// - pulses per litre K: (K / value - 1) * 100.
// Each operation in double, rounded to nearest. None where the value gives no
// reading a meter can show: a change that is not finite or not above -100 %
// (0 or less for the factor and pulses forms, -100 or less for percent).
std::optional<double> changeOfReadings(const Controller& controller, double value);

// The controller value that gives the change `change` (the inverse of the
// above, in double); not finite where none does.
double controllerValueFor(const Controller& controller, double change);
