#pragma once

#include <optional>
#include <string>

#include "answer/dose_table.h"

// The plot of the protocol: each defined dose's error against the value of
// the controller. A dose's error is a straight line in the change of the
// readings (dose_errors.h), so the plot is drawn in the change, and the
// horizontal axis is labelled with the controller's values in its form,
// each at the change it gives: the technician reads off the value to type.
// Each line carries the dose's number at its end (one label for lines that
// coincide); the band of the tighter limit is shaded, the wider limit dashed,
// both named in a legend; vertical marks stand at the value set now, at A and
// at B, each labelled with its value. Black and grey only, the lines told
// apart by their dashes: it prints in black and white.

// The part of the plane the plot shows. Across: where the doses' lines cross
// the band of the tighter limit, and the marks, with a margin; where the
// marks would stretch that more than tenfold, the crossings alone, and a mark
// outside stands at the edge. Up and down: the widest limit and the errors at
// the marks inside, with a margin, but never so tall that the band is thinner
// than a fifth of the plot: a band of a sliver reads as nothing.
struct PlotRange {
    double changeLow = 0.0;
    double changeHigh = 0.0;
    double errorLow = 0.0;
    double errorHigh = 0.0;
};

// None without a defined dose, or where a crossing, a mark or an error at a
// mark is not finite or too large to draw (beyond kLargestPlotValue).
std::optional<PlotRange> plotRange(const DoseTable& table);

// The plot as inline SVG (UTF-8), or none as above. No coordinate is NaN or
// infinite, and none lies outside the drawing.
std::optional<std::string> dosePlotSvg(const DoseTable& table);

// Values beyond this, in percent, are no dispenser's: a typo in in.txt.
constexpr double kLargestPlotValue = 1e6;
