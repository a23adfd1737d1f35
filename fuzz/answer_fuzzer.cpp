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
#include <optional>
#include <string>

#include "correction_sweep.h"
#include "dose_errors.h"
#include "fuzz_values.h"
#include "own_corrections.h"
#include "reading_warnings.h"
#include "sweep_answer.h"

namespace {

// Line ends and printable Windows-1251 only: nothing that steers a terminal.
void checkPrintable(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const RefuelTable table = anyRefuelTable(input);
    ReadingNotes notes;
    notes.lineCount = kValueLineCount;

    const DoseWarnings warnings = doseWarnings(table, notes);
    checkPrintable(warnings.text);
    if (!warnings.text.empty() && warnings.text.front() != '\n') abort();
    if (warnings.asksToMend && warnings.text.empty()) abort();

    SweepOutcome outcome;
    outcome.rowsWritten = input.ConsumeIntegralInRange<long long>(1, 2'000'000);
    outcome.firstCorrection = anyFloat(input);
    outcome.lastCorrection = anyFloat(input);
    outcome.closestRowFound = input.ConsumeBool();
    outcome.closestCorrection = anyFloat(input);
    outcome.closestMean = anyFloat(input);
    const std::string answer = sweepAnswer(outcome, table, input.ConsumeIntegral<std::int16_t>(), input.ConsumeBool());
    checkPrintable(answer);
    if (!answer.empty() && answer.back() != '\n') abort();

    // Every own correction is one of the corners weighed.
    if (const std::optional<double> even = evenCorrection(table)) {
        const double largest = largestDoseError(table, *even);
        if (std::isnan(largest)) abort();
        for (const RefuelPair& pair : table) {
            const std::optional<double> own = ownCorrection(pair);
            if (own && largestDoseError(table, *own) < largest) abort();
        }
    }
    return 0;
}
