#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "text/program_text.h"

// How a dispenser's controller takes its correction. The program's answer is
// a change of the readings in percent; the controller holds a value of its
// own form, and the technician types that value. Every form is one row of
// kControllerForms: what the program knows of it is there and nowhere else.
enum class ControllerForm {
    percent,         // the readings are multiplied by 1 + value / 100
    factor,          // the readings are multiplied by the value
    pulsesPerLitre,  // the readings are the meter's pulses divided by the value
};

// How the readings follow a value of the controller: the multiplier m(v) of
// what the meter counts. A value v against the value set c changes the
// readings by (m(v) / m(c) - 1) * 100 percent.
enum class ReadingsScale {
    onePlusPercent,  // m(v) = 1 + v / 100
    byTheValue,      // m(v) = v
    byItsInverse,    // m(v) = 1 / v
};

// The step each form takes when kolonka.txt names none: hundredths of a
// percent or of a pulse per litre, and a factor to four decimals.
constexpr double kPercentStep = 0.01;
constexpr double kFactorStep = 0.0001;
constexpr double kPulsesPerLitreStep = 0.01;

struct ControllerFormRow {
    ControllerForm form;
    std::string_view word;    // in kolonka.txt, lower case; the name the record gives the form
    std::string_view before;  // the text before a value's number: "коэффициент "
    std::string_view unit;    // the text after it: " %", " имп/л"
    double defaultStep;
    ReadingsScale scale;
    // Whether a value of the form needs the value set now: one of the percent
    // form without it is a change on top of whatever is set.
    bool needsSetValue;
    // The values set that a controller of the form has, both ends taken: a
    // value outside them in kolonka.txt is a slip, not a setting.
    double lowestSetValue;
    double highestSetValue;
    // The coarsest step a controller of the form has: `largestStep` in its
    // units, or, where `largestStepPerSetValue`, that share of the value set
    // in force (pulses per litre are counted finer the more there are).
    double largestStep;
    bool largestStepPerSetValue;
};

inline constexpr ControllerFormRow kControllerForms[] = {
    {ControllerForm::percent, "процент", "", " %", kPercentStep, ReadingsScale::onePlusPercent, false, -50.0, 50.0, 1.0,
     false},
    {ControllerForm::factor, "коэффициент", "коэффициент ", "", kFactorStep, ReadingsScale::byTheValue, true, 0.5, 2.0,
     0.01, false},
    {ControllerForm::pulsesPerLitre, "импульсов на литр", "", " имп/л", kPulsesPerLitreStep,
     ReadingsScale::byItsInverse, true, 1.0, 100000.0, 0.01, true},
};

// Each form's ranges hold its default step and keep the readings above 0.
constexpr bool formsAreWithinThemselves()
{
    for (const ControllerFormRow& row : kControllerForms) {
        const bool givesReadings =
            row.scale == ReadingsScale::onePlusPercent ? row.lowestSetValue > -100.0 : row.lowestSetValue > 0.0;
        const double coarsest = row.largestStep * (row.largestStepPerSetValue ? row.lowestSetValue : 1.0);
        if (!givesReadings || !(row.lowestSetValue < row.highestSetValue) || row.defaultStep > coarsest) return false;
    }
    return true;
}
static_assert(formsAreWithinThemselves(), "a form's default step and values set lie within its own ranges");

constexpr bool formsFitTheCodePage()
{
    for (const ControllerFormRow& row : kControllerForms) {
        if (!fitsTheCodePage(row.word) || !fitsTheCodePage(row.before) || !fitsTheCodePage(row.unit)) return false;
    }
    return true;
}
static_assert(formsFitTheCodePage(), "the forms' words are words the console can show");

// The form taken where kolonka.txt names none, or one the program cannot
// use: changes in percent on top of whatever is set.
constexpr ControllerForm kFallbackForm = ControllerForm::percent;

// The row of a form.
constexpr const ControllerFormRow& formRow(ControllerForm form)
{
    for (const ControllerFormRow& row : kControllerForms) {
        if (row.form == form) return row;
    }
    return kControllerForms[0];
}

// The form whose word is `word` (lower case, blanks collapsed); none for a
// word no form has.
constexpr std::optional<ControllerForm> formNamed(std::string_view word)
{
    for (const ControllerFormRow& row : kControllerForms) {
        if (row.word == word) return row.form;
    }
    return std::nullopt;
}

constexpr std::string_view controllerFormName(ControllerForm form) { return formRow(form).word; }
constexpr double defaultStep(ControllerForm form) { return formRow(form).defaultStep; }

// The lowest value set a form takes is above this: the readings stay above
// 0 (-100 % of the percent form, 0 of the others).
constexpr double lowestSetValueAbove(ControllerForm form)
{
    return formRow(form).scale == ReadingsScale::onePlusPercent ? -100.0 : 0.0;
}

struct Controller {
    ControllerForm form = kFallbackForm;
    // The value set in it now, in its form; always there for the forms that
    // need it. Without it the percent form's values are changes on top of
    // whatever is set.
    std::optional<double> setValue;
    std::string setValueText;  // as typed in kolonka.txt, for the operator
    double step = kPercentStep;
};

// The change of the readings, in percent, that the controller value `value`
// gives against the value set now: (m(value) / m(set) - 1) * 100, the ratio
// taken as its form gives it ((1 + value / 100) / (1 + set / 100), value /
// set, set / value); the percent form without a value set gives the value
// itself, a change on top. Each operation in double, rounded to nearest. None where the value gives no reading a meter
// can show: a change that is not finite or not above -100 %.
std::optional<double> changeOfReadings(const Controller& controller, double value);

// The controller value that gives the change `change` (the inverse of the
// above, in double); not finite where none does.
double controllerValueFor(const Controller& controller, double change);
