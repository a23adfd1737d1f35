#include "record/dose_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "answer/dose_table_text.h"
#include "doses/dose_errors.h"
#include "record/html_text.h"

namespace {

// The drawing, in the SVG's own units: the frame of the plot, room for three
// rows of mark labels above it, the dose numbers right of it and the axes'
// texts left of and below it.
constexpr double kWidth = 680;
constexpr double kHeight = 270;
constexpr double kLeft = 52;
constexpr double kRight = 636;
constexpr double kTop = 42;
constexpr double kBottom = 236;
constexpr double kLabelRow = 11;

// The smallest spans shown: a tenth of a percent would leave no room.
constexpr double kSmallestChangeSpan = 1.0;
constexpr double kSmallestErrorSpan = 0.5;
constexpr double kChangeMargin = 0.2;  // of the span, on either side
constexpr double kErrorMargin = 0.12;

// The dash of each dose's line, so that black and white tells them apart.
constexpr std::string_view kDashes[] = {"", "7 3", "2 2", "9 3 2 3", "4 2 1 2"};

std::string number(double value, int decimals)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    std::string shown(text, written.ptr);
    if (shown.find_first_not_of("-0.") == std::string::npos) shown = shown.substr(shown.front() == '-' ? 1 : 0);
    return shown;
}

// A coordinate of the drawing: one decimal is a tenth of a unit.
std::string at(double coordinate) { return number(coordinate, 1); }

std::string withComma(std::string text)
{
    for (char& c : text) c = c == '.' ? ',' : c;
    return text;
}

struct Scale {
    PlotRange range;
    double x(double change) const
    {
        return kLeft + (change - range.changeLow) / (range.changeHigh - range.changeLow) * (kRight - kLeft);
    }
    double y(double error) const
    {
        return kBottom - (error - range.errorLow) / (range.errorHigh - range.errorLow) * (kBottom - kTop);
    }
};

// Ticks at 1, 2 or 5 times a power of ten, about six across the span.
struct Ticks {
    double step = 1.0;
    int decimals = 0;
};

Ticks ticksFor(double low, double high)
{
    const double rough = (high - low) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    Ticks ticks;
    ticks.step = power;
    for (const double multiple : {1.0, 2.0, 5.0, 10.0}) {
        ticks.step = multiple * power;
        if (ticks.step >= rough) break;
    }
    ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(ticks.step) + 1e-9)));
    return ticks;
}

std::vector<double> tickValues(double low, double high, const Ticks& ticks)
{
    std::vector<double> values;
    for (double k = std::ceil(low / ticks.step); k * ticks.step <= high; k += 1) values.push_back(k * ticks.step);
    return values;
}

// The errors at the marks: now, after A and after B.
std::vector<const ErrorColumn*> columnsAtTheMarks(const DoseTable& table)
{
    std::vector<const ErrorColumn*> columns{&table.now};
    if (table.a) columns.push_back(&table.a->column);
    if (table.b) columns.push_back(&table.b->column);
    return columns;
}

std::vector<double> marksOf(const DoseTable& table)
{
    std::vector<double> marks{0.0};
    if (table.a) marks.push_back(table.a->change.value);
    if (table.b) marks.push_back(table.b->change.value);
    return marks;
}

bool drawable(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestPlotValue; }

// A dose's line within the range, as its two ends; none where it passes
// outside.
struct Segment {
    double change0, error0, change1, error1;
};

std::optional<Segment> clipped(double error0, double error1, const PlotRange& range)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double rise = error1 - error0;
    if (rise == 0.0) {
        if (error0 < range.errorLow || error0 > range.errorHigh) return std::nullopt;
    } else {
        const double toLow = (range.errorLow - error0) / rise;
        const double toHigh = (range.errorHigh - error0) / rise;
        t0 = std::max(t0, std::min(toLow, toHigh));
        t1 = std::min(t1, std::max(toLow, toHigh));
        if (t0 > t1) return std::nullopt;
    }
    const double span = range.changeHigh - range.changeLow;
    auto errorAt = [&](double t) { return std::clamp(error0 + t * rise, range.errorLow, range.errorHigh); };
    return Segment{range.changeLow + t0 * span, errorAt(t0), range.changeLow + t1 * span, errorAt(t1)};
}

std::string text(double x, double y, std::string_view anchor, const std::string& content)
{
    return "<text x=\"" + at(x) + "\" y=\"" + at(y) + "\" text-anchor=\"" + std::string(anchor) + "\">" + content +
           "</text>\n";
}

std::string line(double x0, double y0, double x1, double y1, std::string_view style)
{
    return "<line x1=\"" + at(x0) + "\" y1=\"" + at(y0) + "\" x2=\"" + at(x1) + "\" y2=\"" + at(y1) + "\" " +
           std::string(style) + "/>\n";
}

// From `low` to `high`: at least `smallest` about their middle, then a
// `margin` of the span on either side.
void widen(double& low, double& high, double smallest, double margin)
{
    double span = high - low;
    if (span < smallest) {
        const double middle = (low + high) / 2;
        low = middle - smallest / 2;
        high = middle + smallest / 2;
        span = smallest;
    }
    low -= margin * span;
    high += margin * span;
}

// A mark's label: within the frame, centred on its mark.
double labelX(double x) { return std::clamp(x, kLeft + 45, kRight - 45); }

}  // namespace

std::optional<PlotRange> plotRange(const DoseTable& table)
{
    if (!table.anyDefined) return std::nullopt;
    const std::vector<double> marks = marksOf(table);
    PlotRange range;
    range.changeLow = *std::min_element(marks.begin(), marks.end());
    range.changeHigh = *std::max_element(marks.begin(), marks.end());
    if (!drawable(range.changeLow) || !drawable(range.changeHigh)) return std::nullopt;
    widen(range.changeLow, range.changeHigh, kSmallestChangeSpan, kChangeMargin);

    const double widest = *std::max_element(table.limits.begin(), table.limits.end());
    range.errorLow = -widest;
    range.errorHigh = widest;
    for (const ErrorColumn* column : columnsAtTheMarks(table)) {
        for (const std::optional<AnswerNumber>& error : column->errors) {
            if (!error) continue;
            if (!drawable(error->value)) return std::nullopt;
            range.errorLow = std::min(range.errorLow, error->value);
            range.errorHigh = std::max(range.errorHigh, error->value);
        }
    }
    widen(range.errorLow, range.errorHigh, kSmallestErrorSpan, kErrorMargin);
    // Each dose's line must be a number at both ends of the range.
    for (const RefuelPair& pair : table.refuellings) {
        for (const double change : {range.changeLow, range.changeHigh}) {
            const std::optional<double> error = doseError(pair, change);
            if (error && !std::isfinite(*error)) return std::nullopt;
        }
    }
    return range;
}

std::optional<std::string> dosePlotSvg(const DoseTable& table)
{
    const std::optional<PlotRange> range = plotRange(table);
    if (!range) return std::nullopt;
    const Scale scale{*range};
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + at(kWidth) + " " + at(kHeight) +
                      "\" role=\"img\" aria-label=\"погрешность доз от изменения показаний\">\n";

    // The band of the tighter limit, shaded; the wider limit as dashed lines.
    const double tighter = table.limits.front();
    const double bandTop = scale.y(std::min(tighter, range->errorHigh));
    const double bandBottom = scale.y(std::max(-tighter, range->errorLow));
    svg += "<rect x=\"" + at(kLeft) + "\" y=\"" + at(bandTop) + "\" width=\"" + at(kRight - kLeft) + "\" height=\"" +
           at(bandBottom - bandTop) + "\" fill=\"#dddddd\"/>\n";
    for (std::size_t i = 1; i < table.limits.size(); ++i) {
        for (const double sign : {1.0, -1.0}) {
            const double y = scale.y(sign * table.limits[i]);
            svg += line(kLeft, y, kRight, y, "stroke=\"#777777\" stroke-width=\"0.8\" stroke-dasharray=\"5 3\"");
        }
    }

    // The grid and the axes' numbers.
    const Ticks errorTicks = ticksFor(range->errorLow, range->errorHigh);
    for (const double value : tickValues(range->errorLow, range->errorHigh, errorTicks)) {
        const double y = scale.y(value);
        svg +=
            line(kLeft, y, kRight, y,
                 value == 0.0 ? "stroke=\"#555555\" stroke-width=\"0.8\"" : "stroke=\"#bbbbbb\" stroke-width=\"0.4\"");
        svg += text(kLeft - 4, y + 3, "end", withComma(number(value, errorTicks.decimals)));
    }
    const Ticks changeTicks = ticksFor(range->changeLow, range->changeHigh);
    for (const double value : tickValues(range->changeLow, range->changeHigh, changeTicks)) {
        const double x = scale.x(value);
        svg += line(x, kTop, x, kBottom, "stroke=\"#bbbbbb\" stroke-width=\"0.4\"");
        svg += text(x, kBottom + 12, "middle", withComma(number(value, changeTicks.decimals)));
    }
    svg += text((kLeft + kRight) / 2, kHeight - 4, "middle", "изменение показаний, %");
    svg += "<text x=\"12\" y=\"" + at((kTop + kBottom) / 2) + "\" text-anchor=\"middle\" transform=\"rotate(-90 12 " +
           at((kTop + kBottom) / 2) + ")\">погрешность дозы, %</text>\n";

    // Each defined dose's line, its number at its right end; numbers that
    // would overlap are moved apart.
    struct Label {
        double x;
        double y;
        int dose;
    };
    std::vector<Label> labels;
    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        const std::optional<double> low = doseError(table.refuellings[i], range->changeLow);
        const std::optional<double> high = doseError(table.refuellings[i], range->changeHigh);
        if (!low || !high) continue;
        const std::optional<Segment> segment = clipped(*low, *high, *range);
        if (!segment) continue;
        std::string style = "stroke=\"#000000\" stroke-width=\"1.3\"";
        if (!kDashes[i].empty()) style += " stroke-dasharray=\"" + std::string(kDashes[i]) + "\"";
        svg += line(scale.x(segment->change0), scale.y(segment->error0), scale.x(segment->change1),
                    scale.y(segment->error1), style);
        labels.push_back({scale.x(segment->change1) + 3, scale.y(segment->error1) + 3, static_cast<int>(i) + 1});
    }
    std::sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) { return a.y < b.y; });
    constexpr double kLabelGap = 9;
    for (std::size_t i = 1; i < labels.size(); ++i) labels[i].y = std::max(labels[i].y, labels[i - 1].y + kLabelGap);
    for (const Label& label : labels) {
        svg += text(std::min(label.x, kWidth - 8), std::min(label.y, kHeight - 2), "start", std::to_string(label.dose));
    }

    // The marks, each with its label on a row of its own above the frame.
    const Controller& controller = table.settings.controller;
    struct Mark {
        double change;
        std::string label;
        std::string_view style;
    };
    std::vector<Mark> marks;
    const std::string setNow = table.setValueText.empty() ? "нынешнее значение" : table.setValueText;
    marks.push_back({0.0, "сейчас: " + setNow, "stroke=\"#555555\" stroke-width=\"1\" stroke-dasharray=\"4 2\""});
    if (table.a) {
        marks.push_back({table.a->change.value, "А: " + controllerValueText(controller, table.a->value),
                         "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"1.5 2\""});
    }
    if (table.b) {
        marks.push_back({table.b->change.value, "Б: " + controllerValueText(controller, table.b->value),
                         "stroke=\"#000000\" stroke-width=\"1.6\""});
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double x = scale.x(marks[i].change);
        const double labelY = kTop - 4 - kLabelRow * static_cast<double>(marks.size() - 1 - i);
        svg += line(x, kTop, x, kBottom, marks[i].style);
        svg += text(labelX(x), labelY, "middle", htmlText(marks[i].label));
    }
    svg += "<rect x=\"" + at(kLeft) + "\" y=\"" + at(kTop) + "\" width=\"" + at(kRight - kLeft) + "\" height=\"" +
           at(kBottom - kTop) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.8\"/>\n";
    svg += "</svg>\n";
    return svg;
}
