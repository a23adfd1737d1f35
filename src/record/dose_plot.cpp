#include "record/dose_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "answer/dose_table_text.h"
#include "doses/controller.h"
#include "doses/controller_grid.h"
#include "doses/dose_errors.h"
#include "doses/own_corrections.h"
#include "record/html_text.h"

namespace {

// The drawing, in the SVG's own units: the frame of the plot, room for three
// rows of mark labels above it, the dose numbers right of it, the limits'
// numbers left of it, and the controller's values, the axis's name and the
// legend below it.
constexpr double kWidth = 680;
constexpr double kHeight = 270;
constexpr double kLeft = 58;
constexpr double kRight = 592;
constexpr double kTop = 42;
constexpr double kBottom = 232;
constexpr double kLabelRow = 11;
constexpr double kBottomRow = kHeight - 6;

// The size of the plot's texts, as the page's style sets it too. A text's
// width is estimated from its characters: DejaVu Sans's digits take 0.64 of
// the size and most letters less, so that texts kept apart by the estimate
// stay apart on paper.
constexpr double kFontSize = 9;
constexpr double kCharWidth = 0.64 * kFontSize;
constexpr double kAscent = 0.8 * kFontSize;
constexpr double kDescent = 0.25 * kFontSize;
constexpr double kTextGap = 3;

// Across: the smallest span of the crossings shown (one dose's crossing of a
// band of ±0,25 % is half a percent wide), the margin on either side, and how
// many crossing spans the marks may stretch the range to before a far mark
// stands at the edge instead (a typo puts the value set now tens of percent
// away, and the doses' lines would shrink to a point).
constexpr double kSmallestChangeSpan = 0.5;
constexpr double kChangeMargin = 0.08;  // of the span, on either side
constexpr double kFarthestStretch = 10;

// Up and down: the margin beyond the errors, the room above the widest limit
// so that its dashes stay clear of the frame, and the tallest range, in
// widths of the band: under 5 so that the band keeps a fifth of the height
// after the coordinates' rounding.
constexpr double kErrorMargin = 0.08;  // of the span, above and below
constexpr double kAboveTheWidestLimit = 1.2;
constexpr double kTallestInBands = 4.9;

// Lines this close at both ends of the range, in the drawing's units, look
// like one line: one label names their doses.
constexpr double kCoincident = 1.5;

// The dash of each dose's line, so that black and white tells them apart.
constexpr std::string_view kDashes[] = {"", "7 3", "2 2", "9 3 2 3", "4 2 1 2"};

std::string number(double value, int decimals)
{
    char digits[64];
    const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    std::string shown(digits, written.ptr);
    if (shown.find_first_not_of("-0.") == std::string::npos) shown = shown.substr(shown.front() == '-' ? 1 : 0);
    return shown;
}

// A coordinate of the drawing: one decimal is a tenth of a unit.
std::string at(double coordinate) { return number(coordinate, 1); }

double textWidth(std::string_view utf8)
{
    // Each character once: the bytes that are not a UTF-8 continuation.
    const auto characters = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return static_cast<double>(characters) * kCharWidth;
}

bool drawable(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestPlotValue; }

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

// A mark: the value set now, A or B, with the change it gives and its errors.
struct Mark {
    double change;
    const ErrorColumn* column;
    std::string label;
    std::string_view style;
};

std::vector<Mark> marksOf(const DoseTable& table)
{
    const Controller& controller = table.settings.controller;
    const std::string setNow = table.setValueText.empty() ? "нынешнее значение" : table.setValueText;
    std::vector<Mark> marks{
        {0.0, &table.now, "сейчас: " + setNow, "stroke=\"#555555\" stroke-width=\"1\" stroke-dasharray=\"4 2\""}};
    if (table.a) {
        marks.push_back({table.a->change.value, &table.a->column,
                         "А: " + controllerValueText(controller, table.a->value),
                         "stroke=\"#000000\" stroke-width=\"1\" stroke-dasharray=\"1.5 2\""});
    }
    if (table.b) {
        marks.push_back({table.b->change.value, &table.b->column,
                         "Б: " + controllerValueText(controller, table.b->value),
                         "stroke=\"#000000\" stroke-width=\"1.6\""});
    }
    return marks;
}

bool inside(double change, const PlotRange& range) { return change >= range.changeLow && change <= range.changeHigh; }

// From `low` to `high`: at least `smallest` about their middle.
void atLeast(double& low, double& high, double smallest)
{
    if (high - low >= smallest) return;
    const double middle = (low + high) / 2;
    low = middle - smallest / 2;
    high = middle + smallest / 2;
}

void withMargin(double& low, double& high, double margin)
{
    const double span = high - low;
    low -= margin * span;
    high += margin * span;
}

// The changes between which the defined doses' lines cross the band of
// `limit`: each dose's own correction, where its error is 0, plus or minus
// limit * reference / raw, where it is ±limit. None without a defined dose
// or where one is not drawable.
struct Span {
    double low;
    double high;
};
std::optional<Span> bandCrossings(const RefuelTable& refuellings, double limit)
{
    std::optional<Span> span;
    for (const RefuelPair& pair : refuellings) {
        const std::optional<double> own = ownCorrection(pair);
        if (!own) continue;
        const double reach = limit * std::fabs(static_cast<double>(pair.reference) / static_cast<double>(pair.raw));
        const double low = *own - reach;
        const double high = *own + reach;
        if (!drawable(low) || !drawable(high)) return std::nullopt;
        span = span ? Span{std::min(span->low, low), std::max(span->high, high)} : Span{low, high};
    }
    return span;
}

// Ticks of the controller's values: round multiples of its step, each at
// the change it gives.
struct Tick {
    double x;
    std::string label;
};

std::string tickText(const Controller& controller, GridValue value)
{
    const ControllerFormRow& form = formRow(controller.form);
    // Without the value set, a change on top of it, with its sign.
    const bool onTop = !controller.setValue && !form.needsSetValue;
    std::string shown = onTop && value.count > 0 ? "+" : "";
    shown += gridText(value);
    shown += form.unit;
    return shown;
}

// The spacings of ticks to try, finest first, in counts of the step's last
// place: 1, 2 and 5 times a power of ten times the step's units, from the
// first at least `finest`, as far as the grid counts.
std::vector<std::int64_t> tickSpacings(double finest, std::int64_t units)
{
    std::vector<std::int64_t> spacings;
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t multiple : {1, 2, 5}) {
            if (units > kLargestGridCount / (multiple * power)) return spacings;
            const std::int64_t count = multiple * power * units;
            if (static_cast<double>(count) >= finest) spacings.push_back(count);
        }
    }
}

// The ticks every `spacing` counts of the step's last place from `lowest` to
// `highest` (in those counts), within the range, left to right.
std::vector<Tick> ticksEvery(std::int64_t spacing, double lowest, double highest, int decimals,
                             const Controller& controller, const Scale& scale)
{
    const auto first = static_cast<std::int64_t>(std::ceil(lowest / static_cast<double>(spacing)));
    const auto last = static_cast<std::int64_t>(std::floor(highest / static_cast<double>(spacing)));
    std::vector<Tick> ticks;
    for (std::int64_t k = first; k <= last && k - first < 40; ++k) {
        const GridValue value{k * spacing, decimals};
        const std::optional<double> change = changeOfReadings(controller, gridDouble(value));
        if (!change || !inside(*change, scale.range)) continue;
        const Tick tick{scale.x(*change), tickText(controller, value)};
        const double halfWidth = textWidth(tick.label) / 2;
        if (tick.x - halfWidth < kTextGap || tick.x + halfWidth > kWidth - kTextGap) continue;
        ticks.push_back(tick);
    }
    std::sort(ticks.begin(), ticks.end(), [](const Tick& a, const Tick& b) { return a.x < b.x; });
    return ticks;
}

bool labelsApart(const std::vector<Tick>& ticks)
{
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const double room = (textWidth(ticks[i - 1].label) + textWidth(ticks[i].label)) / 2 + 2 * kTextGap;
        if (ticks[i].x - ticks[i - 1].x < room) return false;
    }
    return true;
}

// As many ticks as their labels leave room for, at round values.
std::vector<Tick> controllerTicks(const Controller& controller, const Scale& scale)
{
    const PlotRange& range = scale.range;
    // A form's values stop where the readings would: no value gives -100 %.
    const double low = std::max(range.changeLow, -99.0);
    if (!(low < range.changeHigh)) return {};
    const double valueAtLow = controllerValueFor(controller, low);
    const double valueAtHigh = controllerValueFor(controller, range.changeHigh);
    if (!std::isfinite(valueAtLow) || !std::isfinite(valueAtHigh)) return {};
    const GridStep step = gridStepOf(controller.step).value_or(GridStep{1, 2});
    const double lastPlace = std::pow(10.0, -step.decimals);
    const double lowest = std::min(valueAtLow, valueAtHigh) / lastPlace;
    const double highest = std::max(valueAtLow, valueAtHigh) / lastPlace;
    if (std::fabs(lowest) > static_cast<double>(kLargestGridCount) ||
        std::fabs(highest) > static_cast<double>(kLargestGridCount)) {
        return {};
    }
    // Pulses per litre are not evenly spaced in the change: the spacing is
    // the finest at which no two labels meet anywhere.
    for (const std::int64_t spacing : tickSpacings((highest - lowest) / 12, step.units)) {
        std::vector<Tick> ticks = ticksEvery(spacing, lowest, highest, step.decimals, controller, scale);
        if (labelsApart(ticks)) return ticks;
    }
    return {};
}

// A dose's line within the range, as its two ends, and the edge its right
// end lies on; none where it passes outside.
enum class Edge { right, top, bottom };
struct Segment {
    double change0, error0, change1, error1;
    Edge end;
};

std::optional<Segment> clipped(double error0, double error1, const PlotRange& range)
{
    double t0 = 0.0;
    double t1 = 1.0;
    const double rise = error1 - error0;
    Edge end = Edge::right;
    if (rise == 0.0) {
        if (error0 < range.errorLow || error0 > range.errorHigh) return std::nullopt;
    } else {
        const double toLow = (range.errorLow - error0) / rise;
        const double toHigh = (range.errorHigh - error0) / rise;
        t0 = std::max(t0, std::min(toLow, toHigh));
        const double out = std::max(toLow, toHigh);
        if (out < t1) {
            t1 = out;
            end = rise > 0 ? Edge::top : Edge::bottom;
        }
        if (t0 > t1) return std::nullopt;
    }
    const double span = range.changeHigh - range.changeLow;
    auto errorAt = [&](double t) { return std::clamp(error0 + t * rise, range.errorLow, range.errorHigh); };
    return Segment{range.changeLow + t0 * span, errorAt(t0), range.changeLow + t1 * span, errorAt(t1), end};
}

std::string text(std::string_view kind, double x, double y, std::string_view anchor, std::string_view content)
{
    return "<text class=\"" + std::string(kind) + "\" x=\"" + at(x) + "\" y=\"" + at(y) + "\" text-anchor=\"" +
           std::string(anchor) + "\">" + htmlText(content) + "</text>\n";
}

std::string line(std::string_view kind, double x0, double y0, double x1, double y1, std::string_view style)
{
    return "<line class=\"" + std::string(kind) + "\" x1=\"" + at(x0) + "\" y1=\"" + at(y0) + "\" x2=\"" + at(x1) +
           "\" y2=\"" + at(y1) + "\" " + std::string(style) + "/>\n";
}

std::string rect(std::string_view kind, double x, double y, double width, double height, std::string_view style)
{
    return "<rect class=\"" + std::string(kind) + "\" x=\"" + at(x) + "\" y=\"" + at(y) + "\" width=\"" + at(width) +
           "\" height=\"" + at(height) + "\" " + std::string(style) + "/>\n";
}

constexpr std::string_view kBandStyle = "fill=\"#dddddd\"";
constexpr std::string_view kWiderLimitStyle = "stroke=\"#777777\" stroke-width=\"0.8\" stroke-dasharray=\"5 3\"";

std::string signedLimitText(double value)
{
    if (value == 0.0) return "0";
    std::string shown = value > 0 ? "+" : "-";
    shown += limitText(std::fabs(value));
    return shown;
}

// The name of the horizontal axis: what the technician types, in its form.
std::string controllerAxisName(const Controller& controller)
{
    const ControllerFormRow& form = formRow(controller.form);
    if (!controller.setValue && !form.needsSetValue) return "изменение к нынешнему значению контроллера, %";
    if (form.unit.empty()) return "значение в контроллере (" + std::string(form.word) + ")";
    return "значение в контроллере," + std::string(form.unit);
}

// The numbers at the lines' right ends. Coincident lines share one label;
// the others are moved apart: down the right of the frame for the lines that
// reach it, along the top or the bottom, inside, for those that leave first.
struct Label {
    double x;  // where the text starts
    double y;  // its baseline
    std::string doses;
    Edge edge;
};

void spreadDown(std::vector<Label*>& labels, double highest, double lowest)
{
    std::sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) { return a->y < b->y; });
    constexpr double kRowGap = kAscent + kDescent + 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->y = std::max(labels[i]->y, i == 0 ? highest : labels[i - 1]->y + kRowGap);
    }
    for (std::size_t i = labels.size(); i-- > 0;) {
        labels[i]->y = std::min(labels[i]->y, i + 1 == labels.size() ? lowest : labels[i + 1]->y - kRowGap);
    }
}

void spreadAcross(std::vector<Label*>& labels, double leftmost, double rightmost)
{
    std::sort(labels.begin(), labels.end(), [](const Label* a, const Label* b) { return a->x < b->x; });
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const double after = i == 0 ? leftmost : labels[i - 1]->x + textWidth(labels[i - 1]->doses) + 2 * kTextGap;
        labels[i]->x = std::max(labels[i]->x, after);
    }
    for (std::size_t i = labels.size(); i-- > 0;) {
        const double before = i + 1 == labels.size() ? rightmost : labels[i + 1]->x - 2 * kTextGap;
        labels[i]->x = std::min(labels[i]->x, before - textWidth(labels[i]->doses));
    }
}

void spreadLabels(std::vector<Label>& labels)
{
    std::vector<Label*> right;
    std::vector<Label*> top;
    std::vector<Label*> bottom;
    for (Label& label : labels) {
        (label.edge == Edge::right ? right : label.edge == Edge::top ? top : bottom).push_back(&label);
    }
    // Right of the frame, clear of the mark labels above and the values below.
    spreadDown(right, kTop + kAscent + 1, kBottom + 2);
    spreadAcross(top, kLeft + kTextGap, kRight - kTextGap);
    spreadAcross(bottom, kLeft + kTextGap, kRight - kTextGap);
}

std::vector<Label> doseLabels(const DoseTable& table, const Scale& scale, std::string& svg)
{
    struct Drawn {
        int dose;
        double yLow;  // the line's height at either end of the range, unclipped
        double yHigh;
        Segment segment;
    };
    std::vector<Drawn> drawn;
    const PlotRange& range = scale.range;
    for (std::size_t i = 0; i < table.refuellings.size(); ++i) {
        const std::optional<double> low = doseError(table.refuellings[i], range.changeLow);
        const std::optional<double> high = doseError(table.refuellings[i], range.changeHigh);
        if (!low || !high) continue;
        const std::optional<Segment> segment = clipped(*low, *high, range);
        if (!segment) continue;
        std::string style = "fill=\"none\" stroke=\"#000000\" stroke-width=\"1.3\"";
        if (!kDashes[i].empty()) style += " stroke-dasharray=\"" + std::string(kDashes[i]) + "\"";
        svg += line("dose-line", scale.x(segment->change0), scale.y(segment->error0), scale.x(segment->change1),
                    scale.y(segment->error1), style);
        drawn.push_back({static_cast<int>(i) + 1, scale.y(*low), scale.y(*high), *segment});
    }

    // Each line joins the first group whose first line it runs along.
    std::vector<std::vector<const Drawn*>> groups;
    for (const Drawn& dose : drawn) {
        auto along = [&](const std::vector<const Drawn*>& group) {
            return std::fabs(group.front()->yLow - dose.yLow) <= kCoincident &&
                   std::fabs(group.front()->yHigh - dose.yHigh) <= kCoincident;
        };
        const auto group = std::find_if(groups.begin(), groups.end(), along);
        if (group == groups.end()) {
            groups.push_back({&dose});
        } else {
            group->push_back(&dose);
        }
    }
    std::vector<Label> labels;
    for (const std::vector<const Drawn*>& group : groups) {
        std::string doses;
        for (const Drawn* dose : group) doses += (doses.empty() ? "" : ", ") + std::to_string(dose->dose);
        const Segment& end = group.front()->segment;
        const double x = scale.x(end.change1);
        // A line that leaves through the top or the bottom too near the
        // right for its label is labelled right of the frame, at that edge.
        const bool roomInside = x + 2 * kTextGap + textWidth(doses) <= kRight - kTextGap;
        const Edge edge = roomInside ? end.end : Edge::right;
        switch (edge) {
        case Edge::right:
            labels.push_back({kRight + kTextGap, scale.y(end.error1) + kAscent / 2 - 0.5, doses, Edge::right});
            break;
        case Edge::top:
            labels.push_back({x + kTextGap, kTop + kAscent + 2, doses, Edge::top});
            break;
        case Edge::bottom:
            labels.push_back({x + kTextGap, kBottom - kDescent - 2, doses, Edge::bottom});
            break;
        }
    }
    spreadLabels(labels);
    return labels;
}

// The legend, right-aligned on the bottom row: the band and the dashes.
std::string legend(const std::vector<double>& limits)
{
    constexpr double kSample = 18;
    std::string svg;
    double x = kWidth - kTextGap;
    for (std::size_t i = limits.size(); i-- > 0;) {
        const std::string words = withinLabel(limits[i]);
        x -= textWidth(words);
        svg += text("legend", x, kBottomRow, "start", words);
        x -= kTextGap + kSample;
        if (i == 0) {
            svg += rect("legend", x, kBottomRow - kAscent, kSample, kAscent + 1,
                        std::string(kBandStyle) + " stroke=\"#999999\" stroke-width=\"0.4\"");
        } else {
            svg += line("legend", x, kBottomRow - 3, x + kSample, kBottomRow - 3, kWiderLimitStyle);
        }
        x -= 4 * kTextGap;
    }
    return svg;
}

}  // namespace

std::optional<PlotRange> plotRange(const DoseTable& table)
{
    if (!table.anyDefined || table.limits.empty()) return std::nullopt;
    const double tighter = table.limits.front();
    const double widest = *std::max_element(table.limits.begin(), table.limits.end());
    const std::optional<Span> crossings = bandCrossings(table.refuellings, tighter);
    if (!crossings) return std::nullopt;

    PlotRange range;
    range.changeLow = crossings->low;
    range.changeHigh = crossings->high;
    atLeast(range.changeLow, range.changeHigh, kSmallestChangeSpan);
    const double crossingSpan = range.changeHigh - range.changeLow;
    const std::vector<Mark> marks = marksOf(table);
    double withMarksLow = range.changeLow;
    double withMarksHigh = range.changeHigh;
    for (const Mark& mark : marks) {
        if (!drawable(mark.change)) return std::nullopt;
        withMarksLow = std::min(withMarksLow, mark.change);
        withMarksHigh = std::max(withMarksHigh, mark.change);
    }
    if (withMarksHigh - withMarksLow <= kFarthestStretch * crossingSpan) {
        range.changeLow = withMarksLow;
        range.changeHigh = withMarksHigh;
    }
    withMargin(range.changeLow, range.changeHigh, kChangeMargin);

    range.errorLow = -widest;
    range.errorHigh = widest;
    for (const Mark& mark : marks) {
        if (!inside(mark.change, range)) continue;
        for (const std::optional<AnswerNumber>& error : mark.column->errors) {
            if (!error) continue;
            if (!drawable(error->value)) return std::nullopt;
            range.errorLow = std::min(range.errorLow, error->value);
            range.errorHigh = std::max(range.errorHigh, error->value);
        }
    }
    withMargin(range.errorLow, range.errorHigh, kErrorMargin);
    const double clear = kAboveTheWidestLimit * widest;
    range.errorLow = std::min(range.errorLow, -clear);
    range.errorHigh = std::max(range.errorHigh, clear);
    // Too tall: the tallest range that keeps the dashes in, as near the
    // middle of the errors as that lets it.
    const double tallest = std::max(kTallestInBands * 2 * tighter, 2 * clear);
    if (range.errorHigh - range.errorLow > tallest) {
        const double middle = (range.errorLow + range.errorHigh) / 2;
        range.errorLow = std::clamp(middle - tallest / 2, clear - tallest, -clear);
        range.errorHigh = range.errorLow + tallest;
    }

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
                      "\" font-size=\"" + at(kFontSize) +
                      "\" role=\"img\" aria-label=\"погрешность доз от значения в контроллере\">\n";

    // The band of the tighter limit, shaded; the wider limit as dashed lines;
    // the numbers of 0 and of each limit left of the frame.
    const double tighter = table.limits.front();
    const double bandTop = scale.y(tighter);
    svg += rect("band", kLeft, bandTop, kRight - kLeft, scale.y(-tighter) - bandTop, kBandStyle);
    for (std::size_t i = 1; i < table.limits.size(); ++i) {
        for (const double sign : {1.0, -1.0}) {
            const double y = scale.y(sign * table.limits[i]);
            svg += line("wider-limit", kLeft, y, kRight, y, kWiderLimitStyle);
        }
    }
    svg += line("zero", kLeft, scale.y(0), kRight, scale.y(0), "stroke=\"#555555\" stroke-width=\"0.8\"");
    std::vector<double> levels{0.0};
    for (const double limit : table.limits) {
        levels.push_back(limit);
        levels.push_back(-limit);
    }
    for (const double level : levels) {
        svg += text("tick-y", kLeft - kTextGap, scale.y(level) + kAscent / 2 - 0.5, "end", signedLimitText(level));
    }

    // The controller's values below the frame, each at the change it gives.
    const Controller& controller = table.settings.controller;
    for (const Tick& tick : controllerTicks(controller, scale)) {
        svg += line("grid", tick.x, kTop, tick.x, kBottom, "stroke=\"#bbbbbb\" stroke-width=\"0.4\"");
        svg += text("tick-x", tick.x, kBottom + 12, "middle", tick.label);
    }
    svg += text("axis", kLeft, kBottomRow, "start", controllerAxisName(controller));
    svg += "<text class=\"axis\" x=\"12\" y=\"" + at((kTop + kBottom) / 2) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 12 " + at((kTop + kBottom) / 2) +
           ")\">погрешность дозы, %</text>\n";
    svg += legend(table.limits);

    for (const Label& label : doseLabels(table, scale, svg)) {
        svg += text("dose-label", label.x, label.y, "start", label.doses);
    }

    // The marks, each with its label on a row of its own above the frame; a
    // mark beyond the range at the edge it lies past, its label pointing on.
    const std::vector<Mark> marks = marksOf(table);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const Mark& mark = marks[i];
        std::string words = mark.label;
        double x = scale.x(mark.change);
        // Just inside the frame, so that its dashes show.
        if (mark.change < range->changeLow) {
            x = kLeft + 2;
            words = "← " + words;
        } else if (mark.change > range->changeHigh) {
            x = kRight - 2;
            words += " →";
        }
        const double labelY = kTop - 4 - kLabelRow * static_cast<double>(marks.size() - 1 - i);
        const double halfWidth = textWidth(words) / 2;
        svg += line("mark", x, kTop, x, kBottom, mark.style);
        svg += text("mark-label", std::clamp(x, kLeft + halfWidth, std::max(kLeft + halfWidth, kRight - halfWidth)),
                    labelY, "middle", words);
    }
    svg += rect("frame", kLeft, kTop, kRight - kLeft, kBottom - kTop,
                "fill=\"none\" stroke=\"#000000\" stroke-width=\"0.8\"");
    svg += "</svg>\n";
    return svg;
}
