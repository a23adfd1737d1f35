// The answer after the table and the warnings about doses, on arbitrary
// refuelling values (any float bit patterns) and notes of a file whose ten
// lines were each read as their number: every warning starts on a line of its
// own, every text is printable, and the correction that keeps every dose
// closest to zero does no worse than any dose's own correction.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "answer/dose_table.h"
#include "answer/exact_doses.h"
#include "answer/sweep_answer.h"
#include "doses/controller_grid.h"
#include "doses/dose_errors.h"
#include "doses/own_corrections.h"
#include "fuzz_values.h"
#include "number_text/number_text.h"
#include "reading/reading_warnings.h"
#include "sweep/correction_sweep.h"

namespace {

// Line ends and printable Windows-1251 only: nothing that steers a terminal.
void checkPrintable(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) abort();
    }
}

// A controller and a limit as kolonka.txt may give them: any value set that
// gives readings, any step the grid takes.
DispenserSettings anySettings(FuzzedDataProvider& input)
{
    DispenserSettings settings;
    Controller& controller = settings.controller;
    controller.form =
        kControllerForms[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kControllerForms) - 1)].form;
    const double set = input.ConsumeFloatingPoint<double>();
    const double above = lowestSetValueAbove(controller.form);
    if (set > above && std::isfinite(set)) {
        controller.setValue = set;
        controller.setValueText = "1";
    } else if (formRow(controller.form).needsSetValue) {
        controller.setValue = 1.0;
        controller.setValueText = "1";
    }
    const double step = input.ConsumeFloatingPoint<double>();
    controller.step = gridStepOf(step) ? step : defaultStep(controller.form);
    const double limit = input.ConsumeFloatingPoint<double>();
    if (limit > 0.0 && limit < kLimitBelowPercent) settings.limit = limit;
    return settings;
}

// The values every view writes: A and B give readings, B only beside an A
// that it beats, and the value to enter is one of them.
void checkDoseTable(const DoseTable& table)
{
    if (table.b && !table.a) abort();
    for (const std::optional<GridChoice>* choice : {&table.a, &table.b}) {
        if (!*choice) continue;
        if (std::isnan((*choice)->change.value) || !((*choice)->change.value > -100.0)) abort();
        if (std::isnan((*choice)->column.largest.value)) abort();
    }
    // B only where it shows smaller than A.
    if (table.b && !(table.b->column.largest.value <= table.a->column.largest.value)) abort();
    if (table.limits.empty() || !(table.limits.front() > 0.0)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const RefuelTable table = anyRefuelTable(input);
    ReadingNotes notes;
    notes.lineCount = kValueLineCount;

    const RefuellingWarnings warnings = refuellingWarnings(table, notes);
    for (const Warning& warning : warnings.items) {
        checkPrintable(warning.text);
        if (warning.text.empty() || warning.text.front() != '\n') abort();
    }
    if (warnings.asksToMend && warnings.items.empty()) abort();

    SweepOutcome outcome;
    outcome.rowsWritten = input.ConsumeIntegralInRange<long long>(1, 2'000'000);
    outcome.firstCorrection = anyFloat(input);
    outcome.lastCorrection = anyFloat(input);
    outcome.closestRowFound = input.ConsumeBool();
    outcome.closestCorrection = anyFloat(input);
    outcome.closestMean = anyFloat(input);
    const DispenserSettings settings = anySettings(input);
    // Typed as the shortest texts of their floats, which are their exact values.
    TypedRefuelTable typed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        typed[i] = {fToValueAsReadStrWithComma(table[i].reference), fToValueAsReadStrWithComma(table[i].raw)};
    }
    const SweepAnswer values = sweepAnswer(outcome, table, typed, input.ConsumeIntegral<std::int16_t>(), settings);
    const std::string answer = sweepAnswerText(values, input.ConsumeBool());
    checkPrintable(answer);
    if (!answer.empty() && answer.back() != '\n') abort();
    if (values.doseTable) checkDoseTable(*values.doseTable);

    // The correction that keeps every dose closest to zero is never worse
    // than a dose's own.
    const ExactDoses doses = exactDoses(table, typed);
    if (const std::optional<ExactEvenCorrection> even = exactEvenCorrection(doses)) {
        if (*exactLargestError(doses, even->value) != even->largest) abort();
        for (std::size_t i = 0; i < doses.compared.size(); ++i) {
            if (!doses.compared[i]) continue;
            const ExactNumber own = (doses.reference[i] - doses.raw[i]) * 100 / doses.raw[i];
            if (*exactLargestError(doses, own) < even->largest) abort();
        }
    }
    return 0;
}
