#include "doses/controller_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

TEST(GridStep, IsTheDecimalTheTechnicianTyped)
{
    struct StepCase {
        double step;
        std::int64_t units;
        int decimals;
    };
    const StepCase cases[] = {
        {0.01, 1, 2}, {0.05, 5, 2}, {0.1, 1, 1},         {0.0001, 1, 4},  {0.25, 25, 2}, {1.0, 1, 0},   {5.0, 5, 0},
        {0.5, 5, 1},  {2.5, 25, 1}, {0.000000001, 1, 9}, {1000, 1000, 0}, {0.3, 3, 1},   {0.001, 1, 3},
    };
    for (const StepCase& c : cases) {
        const std::optional<GridStep> step = gridStepOf(c.step);
        ASSERT_TRUE(step.has_value()) << c.step;
        EXPECT_EQ(step->units, c.units) << c.step;
        EXPECT_EQ(step->decimals, c.decimals) << c.step;
    }
    // Not above 0, too many decimals, not finite, too large a count.
    for (const double step : {0.0, -0.01, 1e-10, 0.0000000015, std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), 1e16}) {
        EXPECT_FALSE(gridStepOf(step).has_value()) << step;
    }
}

GridStep stepOf(double step)
{
    const std::optional<GridStep> grid = gridStepOf(step);
    EXPECT_TRUE(grid.has_value()) << step;
    return grid.value_or(GridStep{});
}

// Hard cases: the doubles nearest a midpoint lie on one side of it, and only
// an exact midpoint is a tie.
TEST(NearestOnGrid, JudgesTheExactValueOfTheDouble)
{
    struct NearestCase {
        double target;
        double step;
        const char* text;
    };
    const NearestCase cases[] = {
        {2.572694729941668, 0.01, "2,57"},
        // The double nearest 2.675 is 2.67499999999999982236...: below the
        // midpoint; 2.575 is 2.57500000000000017763...: above it.
        {2.675, 0.01, "2,67"},
        {std::nextafter(2.675, 3.0), 0.01, "2,68"},
        {2.575, 0.01, "2,58"},
        {std::nextafter(2.575, 2.0), 0.01, "2,57"},
        // The double nearest 0.125 is 0.125 itself: an exact tie, to the even
        // multiple.
        {0.125, 0.25, "0,00"},
        {0.375, 0.25, "0,50"},
        {0.625, 0.25, "0,50"},
        {2.5, 1, "2"},
        {3.5, 1, "4"},
        {-2.5, 1, "-2"},
        {-3.5, 1, "-4"},
        {0.5, 1, "0"},
        // 0.45 is 0.450000000000000011102...: above the midpoint of 0.4 and 0.5.
        {0.45, 0.1, "0,5"},
        // 0.35 is 0.34999999999999997780...: below.
        {0.35, 0.1, "0,3"},
        {-0.35, 0.1, "-0,3"},
        {0.4053, 0.1, "0,4"},
        {974.918, 0.01, "974,92"},
        {1.0257269, 0.0001, "1,0257"},
        // A step of 0,05: the midpoints are the odd multiples of 0,025.
        {0.025, 0.05, "0,05"},  // 0.025000000000000001387...
        {0.075, 0.05, "0,05"},  // 0.07499999999999999722...
        {0.0, 0.01, "0,00"},
        {-0.0, 0.01, "0,00"},
        {-0.004, 0.01, "0,00"},
        {1e-300, 0.01, "0,00"},
        {9999.994999, 0.01, "9999,99"},
        {123.0, 5, "125"},
        {122.5, 5, "120"},
        {127.5, 5, "130"},
    };
    for (const NearestCase& c : cases) {
        const std::optional<GridValue> nearest = nearestOnGrid(c.target, stepOf(c.step));
        ASSERT_TRUE(nearest.has_value()) << c.target;
        EXPECT_EQ(gridText(*nearest), c.text) << c.target << " on " << c.step;
    }
    // Beyond the grid's counts, and not a number.
    EXPECT_FALSE(nearestOnGrid(1e14, stepOf(0.01)).has_value());
    EXPECT_FALSE(nearestOnGrid(-1e14, stepOf(0.01)).has_value());
    EXPECT_FALSE(nearestOnGrid(std::numeric_limits<double>::infinity(), stepOf(0.01)).has_value());
    EXPECT_FALSE(nearestOnGrid(std::numeric_limits<double>::quiet_NaN(), stepOf(0.01)).has_value());
    EXPECT_TRUE(nearestOnGrid(9e12, stepOf(0.01)).has_value());
}

TEST(GridAround, GivesTheMultiplesOnEitherSide)
{
    struct AroundCase {
        double target;
        double step;
        const char* below;
        const char* above;
    };
    const AroundCase cases[] = {
        {2.3996, 0.01, "2,39", "2,40"},
        {-2.3996, 0.01, "-2,40", "-2,39"},
        {2.5, 0.1, "2,5", "2,5"},
        {0.0, 0.05, "0,00", "0,00"},
        {0.001, 0.05, "0,00", "0,05"},
        {-0.001, 0.05, "-0,05", "0,00"},
        {976.566, 0.01, "976,56", "976,57"},
        {1.0, 0.0001, "1,0000", "1,0000"},
        // 2.4 is 2.399999999999999911182...: just below 2,4, between 2,3
        // and 2,4 on a step of 0,1 and between 2,39 and 2,40 on one of 0,01.
        {2.4, 0.1, "2,3", "2,4"},
        {2.4, 0.01, "2,39", "2,40"},
    };
    for (const AroundCase& c : cases) {
        const std::optional<GridNeighbours> around = gridAround(c.target, stepOf(c.step));
        ASSERT_TRUE(around.has_value()) << c.target;
        EXPECT_EQ(gridText(around->below), c.below) << c.target << " on " << c.step;
        EXPECT_EQ(gridText(around->above), c.above) << c.target << " on " << c.step;
    }
}

TEST(GridText, HasTheStepsDecimalsAndReadsBackAsTheNearestDouble)
{
    struct TextCase {
        GridValue value;
        const char* text;
        double read;
    };
    const TextCase cases[] = {
        {{240, 2}, "2,40", 2.4},        {{-5, 1}, "-0,5", -0.5},
        {{0, 2}, "0,00", 0.0},          {{10240, 4}, "1,0240", 1.024},
        {{97657, 2}, "976,57", 976.57}, {{125, 0}, "125", 125.0},
        {{1, 9}, "0,000000001", 1e-9},  {{-100000, 2}, "-1000,00", -1000.0},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(gridText(c.value), c.text);
        EXPECT_EQ(gridDouble(c.value), c.read) << c.text;
    }
}

#ifdef __SIZEOF_INT128__

// An independent judge of which multiple is nearest: the double's exact
// binary value against the exact midpoints (2n + 1) units / (2 * 10^d), in
// 128-bit integers. For magnitudes from 2^-10 to 2^20 and steps of up to six
// decimals every product fits.
__extension__ using Wide = unsigned __int128;

// The sign of |t| - (2n + 1) * units / (2 * 10^decimals), n >= 0.
int againstMidpoint(double magnitude, std::int64_t n, GridStep step)
{
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // magnitude = mantissa / 2^shift, shift > 0 here
    Wide tenToDecimals = 1;
    for (int i = 0; i < step.decimals; ++i) tenToDecimals *= 10;
    const Wide left = static_cast<Wide>(mantissa) * 2 * tenToDecimals;
    const Wide right = (static_cast<Wide>(2 * n + 1) * static_cast<Wide>(step.units)) << shift;
    return left < right ? -1 : left > right ? 1 : 0;
}

// The nearest multiple's count of the step's last place, searched.
std::int64_t searchedNearest(double target, GridStep step)
{
    const double magnitude = std::fabs(target);
    const double scale = std::pow(10.0, step.decimals) / static_cast<double>(step.units);
    auto n = static_cast<std::int64_t>(std::floor(magnitude * scale)) - 2;
    if (n < 0) n = 0;
    // The first midpoint at or above the magnitude closes its interval.
    while (againstMidpoint(magnitude, n, step) > 0) ++n;
    // On an exact midpoint, the even multiple of the two.
    if (againstMidpoint(magnitude, n, step) == 0 && n % 2 != 0) ++n;
    const std::int64_t count = n * step.units;
    return std::signbit(target) ? -count : count;
}

TEST(NearestOnGrid, AgreesWithAnExactJudgeOnRandomAndNearMidpointTargets)
{
    const unsigned seed = std::random_device{}();
    std::printf("random seed: %u\n", seed);
    std::mt19937_64 random(seed);
    const double steps[] = {0.01, 0.05, 0.1, 0.0001, 0.25, 1, 5, 0.001, 0.000001, 2.5};
    std::uniform_real_distribution<double> magnitude(-10.0, 20.0);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(steps)) - 1);
    for (int i = 0; i < 200'000; ++i) {
        const GridStep step = stepOf(steps[pick(random)]);
        double target = std::exp2(magnitude(random)) * (random() % 2 ? 1 : -1);
        if (i % 2 == 0) {
            // The double nearest a midpoint, or one of its neighbours.
            const std::int64_t n = static_cast<std::int64_t>(std::fabs(target) * std::pow(10.0, step.decimals) /
                                                             static_cast<double>(step.units));
            char text[64];
            std::snprintf(
                text, sizeof text, "%.*f", step.decimals + 1,
                (static_cast<double>(2 * n + 1) * static_cast<double>(step.units) / 2) / std::pow(10.0, step.decimals));
            target = std::copysign(std::strtod(text, nullptr), target);
            if (i % 3 == 1) target = std::nextafter(target, 0.0);
            if (i % 3 == 2) target = std::nextafter(target, 2 * target);
        }
        if (std::fabs(target) < std::exp2(-10.0)) continue;
        const std::optional<GridValue> nearest = nearestOnGrid(target, step);
        ASSERT_TRUE(nearest.has_value()) << target;
        ASSERT_EQ(nearest->count, searchedNearest(target, step))
            << "target " << target << " (" << std::hexfloat << target << std::defaultfloat << "), step " << step.units
            << "e-" << step.decimals;
        // The neighbours hold it between them.
        const std::optional<GridNeighbours> around = gridAround(target, step);
        ASSERT_TRUE(around.has_value());
        ASSERT_TRUE(nearest->count == around->below.count || nearest->count == around->above.count) << target;
        ASSERT_LE(around->above.count - around->below.count, step.units) << target;
    }
}

#else

TEST(NearestOnGrid, AgreesWithAnExactJudgeOnRandomAndNearMidpointTargets)
{
    GTEST_SKIP() << "the exact judge needs 128-bit integers, which this target's compiler lacks";
}

#endif

}  // namespace
