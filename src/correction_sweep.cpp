#include "correction_sweep.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "number_text.h"
#include "platform/line_end.h"

float meanDeviation(const RefuelTable& table, float correction)
{
    // Each difference is carried in extended precision until it is added;
    // the running sum is rounded to single precision after each addition.
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) {
        const long double raw = pair.raw;
        const long double corrected = raw + raw * correction / 100;
        deviationSum = static_cast<float>(pair.reference - corrected + deviationSum);
    }
    return static_cast<float>(static_cast<long double>(deviationSum) / 5);
}

std::size_t formatTableRow(char* row, float correction, float mean)
{
    // Both texts go straight into the row; the shared area of fToStrWithComma
    // would cost a copy of the first text and two strlen per row.
    char* out = writeNumberText(row, correction);
    *out++ = '\t';
    out = writeNumberText(out, mean);
    std::memcpy(out, kTableLineEnd, sizeof kTableLineEnd - 1);
    out += sizeof kTableLineEnd - 1;
    return static_cast<std::size_t>(out - row);
}

SweepOutcome runCorrectionSweep(const SweepParameters& parameters, const RefuelTable& table, const char* path)
{
    SweepOutcome outcome;
    // Binary mode with the platform's own line end gives the bytes of a
    // text-mode file while the program knows each row's size on disk, so a
    // row that fails halfway can be cut off again.
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        outcome.end = SweepEnd::cannotCreate;
        outcome.error = errno;
        return outcome;
    }

    long long committedBytes = 0;
    float correction = static_cast<float>(parameters.start);  // exact for every 16-bit value
    while (parameters.end >= correction) {
        char row[kMaxRowLength];
        const std::size_t length = formatTableRow(row, correction, meanDeviation(table, correction));
        errno = 0;
        if (std::fwrite(row, 1, length, out) != length || std::fflush(out) != 0) {
            outcome.end = SweepEnd::writeFailed;
            outcome.error = errno != 0 ? errno : EIO;
            std::fclose(out);
            std::error_code ignored;
            std::filesystem::resize_file(path, static_cast<std::uintmax_t>(committedBytes), ignored);
            return outcome;
        }
        committedBytes += static_cast<long long>(length);
        ++outcome.rowsWritten;
        outcome.lastCorrection = correction;

        const float next = correction + parameters.step;
        if (next == correction) {
            outcome.end = SweepEnd::stepTooSmall;
            break;
        }
        correction = next;
    }

    errno = 0;
    if (std::fclose(out) != 0) {
        outcome.end = SweepEnd::writeFailed;
        outcome.error = errno != 0 ? errno : EIO;
    }
    return outcome;
}
