#pragma once

#include <optional>
#include <string>

#include "answer/dose_table.h"

// The plot of the protocol: each defined dose's error against the change of
// the readings, in percent. A dose's error is a straight line in the change
// (dose_errors.h), labelled with the dose's number at its end; the band of
// the tighter limit is shaded, the wider one is marked; vertical marks stand
// at 0 (the value set now), at A and at B, each labelled with its value in
// the controller's form. Black and grey only, the lines told apart by their
// dashes: it prints in black and white.

// The part of the plane the plot shows: the marks with a margin on either
// side, and the errors at the marks and the limits with a margin above and
// below. Every coordinate of the plot lies within it.
struct PlotRange {
    double changeLow = 0.0;
    double changeHigh = 0.0;
    double errorLow = 0.0;
    double errorHigh = 0.0;
};

// None without a defined dose, or where a value at the marks or at the ends
// of the range is not finite or too large to draw (beyond kLargestPlotValue).
std::optional<PlotRange> plotRange(const DoseTable& table);

// The plot as inline SVG (UTF-8), or none as above. No coordinate is NaN or
// infinite, and none lies outside the range.
std::optional<std::string> dosePlotSvg(const DoseTable& table);

// Values beyond this, in percent, are no dispenser's: a typo in in.txt.
constexpr double kLargestPlotValue = 1e6;
