// The sweep on arbitrary refuelling values and parameters, with at most a few
// hundred rows a run: out.txt holds exactly the rows the sweep says it wrote,
// each whole and of the table's form, and the sweep ends for the reason it
// gives.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_folder.h"
#include "fuzz_values.h"
#include "platform/line_end.h"
#include "sweep/correction_sweep.h"

namespace {

constexpr float kMaxRows = 256;

bool isRow(const std::string& row)
{
    const std::size_t tab = row.find('\t');
    return row.size() <= kMaxRowLength && tab != std::string::npos && tab > 0 &&
           row.find('\t', tab + 1) == std::string::npos && row.find('\n') == row.size() - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const RefuelTable table = anyRefuelTable(input);

    // Only parameters that the dialogue lets through: start below end, a
    // positive step. The step is raised where the range would need more rows.
    SweepParameters parameters;
    parameters.start = input.ConsumeIntegral<std::int16_t>();
    parameters.end = input.ConsumeIntegral<std::int16_t>();
    parameters.step = anyFloat(input);
    if (!(parameters.start < parameters.end) || !(parameters.step > 0)) return -1;
    const float span = static_cast<float>(parameters.end - parameters.start);
    parameters.step = std::max(parameters.step, span / kMaxRows);

    const std::string path = fuzzFolder() + "/out.txt";
    const SweepOutcome outcome = runCorrectionSweep(parameters, table, path.c_str());

    // The sweep ends where it says it ended. Rounded to the float grid, each
    // step moves the correction by more than half the step, so the range
    // takes at most twice the rows it would take exactly.
    const float last = outcome.lastCorrection;
    if (outcome.rowsWritten < 1 || outcome.rowsWritten > 2 * static_cast<long long>(kMaxRows) + 1) abort();
    if (last < parameters.start || last > parameters.end) abort();
    if (outcome.end == SweepEnd::reachedEnd) {
        if (!(last + parameters.step > parameters.end)) abort();
    } else if (outcome.end == SweepEnd::stepTooSmall) {
        if (last + parameters.step != last) abort();
    } else {
        abort();  // out.txt in a folder of the harness's own is always writable
    }

    // out.txt: exactly those rows, whole, the first for the start of the range.
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    long long rows = 0;
    for (std::size_t begin = 0; begin < bytes.size(); ++rows) {
        const std::size_t end = bytes.find('\n', begin);
        if (end == std::string::npos || !isRow(bytes.substr(begin, end + 1 - begin))) abort();
        begin = end + 1;
    }
    if (rows != outcome.rowsWritten) abort();
    if (bytes.compare(0, bytes.find('\t'), fToStrWithComma(static_cast<float>(parameters.start))) != 0) abort();
    return 0;
}
