#include "doses/controller_grid.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <system_error>

#include "number_text/number_text.h"

namespace {

// A count of digits the program cut from a number of its own: at most 18
// digits, which std::int64_t holds. One that does not read whole is a fault
// of the program, said and stopped, as readBackCommaText does.
std::int64_t readCount(const std::string& digits)
{
    std::int64_t count = 0;
    if (digits.empty()) return count;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        std::fprintf(stderr, "fuelsweep: internal error: the count \"%s\" does not read back\n", digits.c_str());
        std::abort();
    }
    return count;
}

// A double's exact decimal expansion: every double is a binary fraction
// whose decimal digits end, at the latest at 10^-1074.
struct ExactDecimal {
    bool negative = false;
    std::string integer;   // without leading zeros ("" for 0)
    std::string fraction;  // every digit to the last nonzero one
};

constexpr int kDoubleFractionDigits = 1074;

ExactDecimal exactDecimal(double value)
{
    // A sign, the integer digits of any double, the point and 1074 digits.
    char text[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kDoubleFractionDigits];
    const auto written =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, kDoubleFractionDigits);
    const std::string_view digits(text, static_cast<std::size_t>(written.ptr - text));
    const std::size_t point = digits.find('.');
    ExactDecimal exact;
    exact.negative = std::signbit(value) && value != 0.0;
    exact.integer = std::string(digits.substr(0, point));
    exact.fraction = std::string(digits.substr(point + 1));
    exact.integer.erase(0, exact.integer.find_first_not_of('0'));
    if (exact.integer.find_first_not_of('0') == std::string::npos) exact.integer.clear();
    exact.fraction.erase(exact.fraction.find_last_not_of('0') + 1);
    return exact;
}

// Where a target falls between two multiples of the step, on its magnitude:
// `steps` whole steps below it, and the part of a step that remains.
struct Position {
    bool negative = false;
    std::int64_t steps = 0;
    enum class Rest { none, belowHalf, half, aboveHalf } rest = Rest::none;
};

std::optional<Position> positionOf(double target, GridStep step)
{
    if (!std::isfinite(target)) return std::nullopt;
    const ExactDecimal exact = exactDecimal(target);
    // The magnitude counted in the step's last decimal place: the integer
    // digits and the first `decimals` fraction digits; the rest is a fraction
    // of one count.
    const auto decimals = static_cast<std::size_t>(step.decimals);
    std::string counted = exact.integer + exact.fraction.substr(0, decimals);
    if (exact.fraction.size() < decimals) counted.append(decimals - exact.fraction.size(), '0');
    const std::string restOfCount = exact.fraction.size() > decimals ? exact.fraction.substr(decimals) : "";
    counted.erase(0, counted.find_first_not_of('0'));
    if (counted.find_first_not_of('0') == std::string::npos) counted.clear();
    if (counted.size() > std::numeric_limits<std::int64_t>::digits10) return std::nullopt;
    const std::int64_t count = readCount(counted);
    if (count > kLargestGridCount) return std::nullopt;

    Position position;
    position.negative = exact.negative;
    position.steps = count / step.units;
    const std::int64_t remainder = count % step.units;  // whole counts past the multiple
    // The part of a step past the multiple, (remainder + rest) / units,
    // against one half: 2 * remainder + 2 * rest against units, where rest
    // is the fraction of a count (0 <= rest < 1).
    const bool restIsZero = restOfCount.empty();
    const int restAgainstHalf = restIsZero               ? -1
                                : restOfCount[0] < '5'   ? -1
                                : restOfCount[0] > '5'   ? 1
                                : restOfCount.size() > 1 ? 1
                                                         : 0;
    if (remainder == 0 && restIsZero) {
        position.rest = Position::Rest::none;
    } else if (2 * remainder + 2 <= step.units) {
        position.rest = Position::Rest::belowHalf;
    } else if (2 * remainder > step.units) {
        position.rest = Position::Rest::aboveHalf;
    } else if (2 * remainder == step.units) {
        // Exactly half a step of whole counts, and a rest above it.
        position.rest = restIsZero ? Position::Rest::half : Position::Rest::aboveHalf;
    } else {
        // One count short of half a step: the rest against half a count.
        position.rest = restAgainstHalf < 0   ? Position::Rest::belowHalf
                        : restAgainstHalf > 0 ? Position::Rest::aboveHalf
                                              : Position::Rest::half;
    }
    return position;
}

GridValue valueOf(bool negative, std::int64_t steps, GridStep step)
{
    const std::int64_t count = steps * step.units;
    return {negative ? -count : count, step.decimals};
}

}  // namespace

std::optional<GridStep> gridStepOf(double step)
{
    if (!(step > 0.0) || !std::isfinite(step)) return std::nullopt;
    // The shortest text that reads back as the step, in fixed notation:
    // "0.05", "0.0001", "5".
    char text[1 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + kDoubleFractionDigits];
    const auto written = std::to_chars(text, text + sizeof text, step, std::chars_format::fixed);
    std::string digits(text, written.ptr);
    const std::size_t point = digits.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : digits.size() - point - 1;
    if (decimals > static_cast<std::size_t>(kMostStepDecimals)) return std::nullopt;
    if (point != std::string::npos) digits.erase(point, 1);
    digits.erase(0, digits.find_first_not_of('0'));
    if (digits.size() > std::numeric_limits<std::int64_t>::digits10) return std::nullopt;
    const std::int64_t units = readCount(digits);
    if (units <= 0 || units > kLargestGridCount) return std::nullopt;
    return GridStep{units, static_cast<int>(decimals)};
}

std::optional<GridValue> nearestOnGrid(double target, GridStep step)
{
    const std::optional<Position> position = positionOf(target, step);
    if (!position) return std::nullopt;
    std::int64_t steps = position->steps;
    switch (position->rest) {
    case Position::Rest::none:
    case Position::Rest::belowHalf:
        break;
    case Position::Rest::aboveHalf:
        ++steps;
        break;
    case Position::Rest::half:
        steps += steps % 2;  // to the even multiple
        break;
    }
    return valueOf(position->negative, steps, step);
}

std::optional<GridNeighbours> gridAround(double target, GridStep step)
{
    const std::optional<Position> position = positionOf(target, step);
    if (!position) return std::nullopt;
    const std::int64_t nearer = position->steps;  // toward zero
    const std::int64_t farther = position->rest == Position::Rest::none ? nearer : nearer + 1;
    if (position->negative) return GridNeighbours{valueOf(true, farther, step), valueOf(true, nearer, step)};
    return GridNeighbours{valueOf(false, nearer, step), valueOf(false, farther, step)};
}

std::string gridText(GridValue value)
{
    const bool negative = value.count < 0;
    std::string digits = std::to_string(negative ? -value.count : value.count);
    const auto decimals = static_cast<std::size_t>(value.decimals);
    if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, 1, ',');
    return negative ? "-" + digits : digits;
}

double gridDouble(GridValue value) { return readBackCommaText(gridText(value)); }
