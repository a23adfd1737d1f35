// The sweep's mean, meanDeviationFast, against meanDeviation bit for bit (NaN
// payloads and the sign of zero included) on random tables of every kind,
// each swept as the program sweeps: from a start by single-precision
// additions of a step. FUELSWEEP_FAST_MEAN_ROWS=N compares about N rows
// instead of 48 million (and N / 8 with subnormals flushed).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "number_text/number_text.h"
#include "refuel_tables.h"
#include "sweep/mean_deviation.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kSmallestNormal = std::numeric_limits<float>::min();
constexpr float kSmallestSubnormal = std::numeric_limits<float>::denorm_min();

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

std::string show(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a (0x%08x)", static_cast<double>(value), bitsOf(value));
    return text;
}

std::string show(const RefuelTable& table)
{
    std::string text;
    for (const RefuelPair& pair : table) text += "\n  reference " + show(pair.reference) + ", raw " + show(pair.raw);
    return text;
}

long long rowsToCompare()
{
    const char* text = std::getenv("FUELSWEEP_FAST_MEAN_ROWS");
    return text != nullptr && *text != '\0' ? std::atoll(text) : 48'000'000;
}

// The corrections of a sweep as the program makes them: from start by float
// additions of step while the end is not passed, and no further once an
// addition no longer moves the correction.
std::vector<float> sweep(float start, float end, float step, std::size_t mostRows)
{
    std::vector<float> corrections;
    for (float correction = start; end >= correction && corrections.size() < mostRows; correction += step) {
        corrections.push_back(correction);
        if (correction + step == correction) break;
    }
    return corrections;
}

// The same steps with every extended one carried in double and no bound: it
// prints another float than the 64-bit steps wherever the bound matters.
float meanInDoublesAlone(const RefuelTable& table, float correction)
{
    float deviationSum = 0.0f;
    for (const RefuelPair& pair : table) {
        const double raw = pair.raw;
        deviationSum = static_cast<float>(pair.reference - (raw + raw * correction * 0.01) + deviationSum);
    }
    return static_cast<float>(deviationSum * 0.2);
}

class RandomTables {
public:
    explicit RandomTables(std::uint64_t seed) : random_(seed) {}

    std::uint64_t next() { return random_(); }
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(random_() % count); }
    bool oneIn(unsigned n) { return random_() % n == 0; }

    float anyBits() { return std::bit_cast<float>(static_cast<std::uint32_t>(random_())); }

    // Up to 99999.99 with two decimals, as operators write them; now and
    // then negative.
    float operatorValue()
    {
        const float value = static_cast<float>(static_cast<double>(random_() % 10'000'000) / 100.0);
        return oneIn(20) ? -value : value;
    }

    // A normal float of the given binades, either sign.
    float normalBetween(int lowestExponent, int highestExponent)
    {
        const int span = highestExponent - lowestExponent + 1;
        const int exponent = lowestExponent + static_cast<int>(random_() % static_cast<unsigned>(span));
        const float value = std::ldexp(1.0f + static_cast<float>(random_() & 0x7FFFFF) * 0x1p-23f, exponent);
        return oneIn(2) ? -value : value;
    }

    float subnormal()
    {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(1 + random_() % 0x7FFFFF));
        return oneIn(2) ? -value : value;
    }

    float special()
    {
        const float values[] = {0.0f,
                                -0.0f,
                                kInfinity,
                                -kInfinity,
                                std::numeric_limits<float>::quiet_NaN(),
                                -std::numeric_limits<float>::quiet_NaN(),
                                std::bit_cast<float>(0x7F800001u),  // a signalling NaN's bits
                                std::bit_cast<float>(0xFFC12345u),  // a NaN with a payload
                                kLargest,
                                -kLargest,
                                kSmallestNormal,
                                -kSmallestNormal,
                                kSmallestSubnormal,
                                std::nextafter(kSmallestNormal, 0.0f)};
        return values[random_() % std::size(values)];
    }

    // Any kind of value, the rare ones often.
    float anyKind()
    {
        switch (random_() % 7) {
        case 0:
            return operatorValue();
        case 1:
            return anyBits();
        case 2:
            return special();
        case 3:
            return subnormal();
        case 4:
            return normalBetween(100, 127);  // huge: sums overflow
        case 5:
            return normalBetween(-126, -100);  // tiny: results fall below the normal range
        default:
            return normalBetween(-20, 20);
        }
    }

    // A refuelling as operators record it: a reference and a raw value a
    // few per cent away, both with two decimals (412,50 and 408,94).
    RefuelPair operatorPair()
    {
        const float reference = operatorValue();
        const double share = 1.0 + static_cast<double>(static_cast<int>(random_() % 6001) - 3000) / 100'000.0;
        const float raw = static_cast<float>(std::round(reference * share * 100.0) / 100.0);
        return {reference, raw};
    }

    // A meter that is exact at the correction given: the reference is the
    // raw value corrected by it (at the sweep's residues near 0, the raw
    // value itself), so that the difference nearly cancels there.
    RefuelPair exactPair(float correction)
    {
        const float raw = oneIn(4) ? normalBetween(-10, 20) : operatorValue();
        return {static_cast<float>(raw * (1.0 + static_cast<double>(correction) / 100.0)), raw};
    }

    // A step as an operator may answer it, or any positive float.
    float step()
    {
        const float steps[] = {0.1f, 0.01f, 0.001f, 0.5f, 1.0f, 0.3f, 0.0001f};
        if (oneIn(4)) return std::fabs(normalBetween(-20, 6));
        return steps[random_() % std::size(steps)];
    }

    float start()
    {
        if (oneIn(2))
            return static_cast<float>(static_cast<int>(random_() % 11) - 10);  // through the corrections near 0
        return static_cast<float>(static_cast<std::int16_t>(random_()));
    }

private:
    std::mt19937_64 random_;
};

// What a table's pairs are.
enum class TableKind { operatorLike, exactMeters, mixed, anyBits, count };

const char* nameOf(TableKind kind)
{
    switch (kind) {
    case TableKind::operatorLike:
        return "operator-like";
    case TableKind::exactMeters:
        return "exact meters";
    case TableKind::mixed:
        return "mixed kinds";
    default:
        return "any bits";
    }
}

// Seven tables in eight of every kind but the exact meters get a long
// sweep; those are hard around one correction only, and come most often.
TableKind kindOfTable(long long number)
{
    switch (number % 8) {
    case 0:
        return TableKind::operatorLike;
    case 6:
        return TableKind::mixed;
    case 7:
        return TableKind::anyBits;
    default:
        return TableKind::exactMeters;
    }
}

// A table whose running sum nearly cancels from refuelling `place` on at the
// correction `meeting`, and around it, where the bound decides: the
// refuellings before it are operator values, the one at `place` cancels
// their running sum there, and the later ones are mostly meters exact there.
RefuelTable cancellingFrom(RandomTables& random, std::size_t place, float meeting)
{
    RefuelTable table;
    float deviationSum = 0.0f;
    for (std::size_t i = 0; i < place; ++i) {
        table[i] = random.operatorPair();
        deviationSum = deviationStep(deviationSum, table[i], meeting);
    }
    const RefuelPair exact = random.exactPair(meeting);
    table[place] = {static_cast<float>(static_cast<double>(exact.reference) - deviationSum), exact.raw};
    for (std::size_t i = place + 1; i < table.size(); ++i) {
        table[i] = random.oneIn(8) ? random.operatorPair() : random.exactPair(meeting);
    }
    return table;
}

RefuelTable tableOfKind(RandomTables& random, TableKind kind, const std::vector<float>& corrections)
{
    RefuelTable table;
    for (RefuelPair& pair : table) {
        if (kind == TableKind::operatorLike) {
            pair = random.operatorPair();
        } else if (kind == TableKind::anyBits) {
            pair = {random.anyBits(), random.anyBits()};
        } else if (random.oneIn(3)) {
            const float someCorrection = corrections[random.below(corrections.size())];
            pair = random.oneIn(2) ? random.operatorPair() : random.exactPair(someCorrection);
        } else {
            pair = {random.anyKind(), random.anyKind()};
        }
    }
    return table;
}

// A sweep for a table of the kind: 1000 to 3000 rows, or for exact meters
// 20 to 80 rows, half of those through the residues near 0 that float
// additions leave (7.45e-8 for -1 by 0.1).
std::vector<float> sweepFor(RandomTables& random, TableKind kind)
{
    if (kind != TableKind::exactMeters) {
        return sweep(random.start(), 32767.0f, random.step(), 1000 + static_cast<std::size_t>(random.next() % 2001));
    }
    if (random.oneIn(2)) {
        const float steps[] = {0.1f, 0.2f, 0.3f, 0.7f, 0.05f, 0.03f, 0.25f, 0.01f};
        const float step = steps[random.next() % std::size(steps)];
        const auto start = static_cast<float>(-1 - static_cast<int>(random.next() % 3));
        return sweep(start, 32767.0f, step, static_cast<std::size_t>(-start / step) + 20);
    }
    return sweep(random.start(), 32767.0f, random.step(), 20 + static_cast<std::size_t>(random.next() % 61));
}

// The correction where an exact-meter table cancels: the sweep's nearest to
// 0 if it passes there, else any of its corrections.
float meetingFor(RandomTables& random, const std::vector<float>& corrections)
{
    const float nearest = *std::min_element(corrections.begin(), corrections.end(),
                                            [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    if (std::fabs(nearest) < 1e-3f) return nearest;
    return corrections[random.below(corrections.size())];
}

struct Comparison {
    long long rows[static_cast<int>(TableKind::count)] = {};
    // Rows of the sweeps where doubles without the bound give another
    // number (NaN and infinities aside): there only the steps after a check
    // give the right float. For the exact meters, by the place of the
    // refuelling where the sum starts to cancel.
    long long hardRows[static_cast<int>(TableKind::count)] = {};
    long long hardRowsByPlace[kRefuelCount] = {};
    int failures = 0;

    void compare(const RefuelTable& table, const MeanDeviationTable& prepared, float correction, TableKind kind,
                 int place = -1)
    {
        const float fast = meanDeviationFast(prepared, correction);
        const float reference = meanDeviation(table, correction);
        ++rows[static_cast<int>(kind)];
        if (std::isfinite(reference) && bitsOf(meanInDoublesAlone(table, correction)) != bitsOf(reference)) {
            ++hardRows[static_cast<int>(kind)];
            if (place >= 0) ++hardRowsByPlace[place];
        }
        if (bitsOf(fast) == bitsOf(reference)) return;
        ++failures;
        ADD_FAILURE() << nameOf(kind) << " table, correction " << show(correction) << ": meanDeviationFast "
                      << show(fast) << ", meanDeviation " << show(reference) << show(table);
    }
};

TEST(MeanDeviationFast, EqualsMeanDeviationBitForBitOnRandomSweeps)
{
    RandomTables random(27);
    Comparison comparison;
    const long long wanted = rowsToCompare();
    long long compared = 0;
    const float specialCorrections[] = {0.0f,
                                        -0.0f,
                                        kInfinity,
                                        -kInfinity,
                                        std::numeric_limits<float>::quiet_NaN(),
                                        kSmallestSubnormal,
                                        -kSmallestNormal,
                                        kLargest};
    for (long long number = 0; compared < wanted && comparison.failures < 10; ++number) {
        const TableKind kind = kindOfTable(number);
        const std::vector<float> corrections = sweepFor(random, kind);
        const int place = kind == TableKind::exactMeters ? static_cast<int>(random.next() % kRefuelCount) : -1;
        const RefuelTable table =
            place >= 0 ? cancellingFrom(random, static_cast<std::size_t>(place), meetingFor(random, corrections))
                       : tableOfKind(random, kind, corrections);
        const MeanDeviationTable prepared = prepareMeanDeviation(table);
        for (const float correction : corrections) comparison.compare(table, prepared, correction, kind, place);
        for (const float correction : specialCorrections) comparison.compare(table, prepared, correction, kind);
        comparison.compare(table, prepared, random.anyBits(), kind);
        compared += static_cast<long long>(corrections.size() + std::size(specialCorrections) + 1);
    }

    for (int kind = 0; kind < static_cast<int>(TableKind::count); ++kind) {
        std::printf("%-14s %11lld rows compared, %6lld where doubles without the bound give another number\n",
                    nameOf(static_cast<TableKind>(kind)), comparison.rows[kind], comparison.hardRows[kind]);
    }
    std::printf("exact meters, those rows by the refuelling where the sum starts to cancel:");
    for (const long long rows : comparison.hardRowsByPlace) std::printf(" %lld", rows);
    std::printf("\n");
    // The tables must reach the rows where the bound decides, at every place
    // of the five, or the comparison would prove little about the way back to
    // the steps.
    if (compared >= 1'000'000) {
        for (const long long rows : comparison.hardRowsByPlace) EXPECT_GT(rows, compared / 1'000'000);
    }
}

#if defined(__SSE2__)

// A table near the subnormals: half of them of tiny values alone (their
// means are often subnormal), the others with tiny values, meters that read
// huge values exactly, operator values and values of any kind.
RefuelTable tableNearSubnormals(RandomTables& random)
{
    auto tiny = [&random] { return random.oneIn(4) ? random.subnormal() : random.normalBetween(-126, -120); };
    const bool tinyAlone = random.oneIn(2);
    RefuelTable table;
    for (RefuelPair& pair : table) {
        switch (tinyAlone ? 0 : random.next() % 4) {
        case 0:
            pair = {tiny(), tiny()};
            break;
        case 1: {
            const float huge = random.normalBetween(100, 127);
            pair = {huge, huge};
            break;
        }
        case 2:
            pair = random.operatorPair();
            break;
        default:
            pair = {random.anyKind(), random.anyKind()};
            break;
        }
    }
    return table;
}

// The sweep's rows, prepared and computed out of line, so that the compiler
// cannot move their arithmetic across a change of the processor's mode.
[[gnu::noinline]] std::vector<float> sweepRows(const RefuelTable& table, const std::vector<float>& corrections)
{
    const MeanDeviationTable prepared = prepareMeanDeviation(table);
    std::vector<float> rows;
    for (const float correction : corrections) rows.push_back(meanDeviationFast(prepared, correction));
    return rows;
}

// Where subnormal results are flushed to zero and subnormal operands read as
// zero (the FTZ and DAZ bits of SSE, which some libraries set), only the
// checks of normal operands and results keep the doubles from another float.
// The rows must still be those of meanDeviation in the processor's usual
// mode: on tables near the subnormals, swept by a subnormal step from 0 or as
// an operator sweeps, and at subnormal corrections.
TEST(MeanDeviationFast, SameFloatsWithSubnormalsFlushedToZero)
{
    constexpr unsigned kFlushToZero = 0x8000;
    constexpr unsigned kDenormalsAreZero = 0x0040;
    RandomTables random(2727);
    long long compared = 0;
    int failures = 0;
    const long long wanted = rowsToCompare() / 8;
    while (compared < wanted && failures < 10) {
        std::vector<float> corrections = random.oneIn(2) ? sweep(0.0f, 1.0f, std::fabs(random.subnormal()), 100)
                                                         : sweep(random.start(), 32767.0f, random.step(), 100);
        for (int i = 0; i < 20; ++i) corrections.push_back(random.subnormal());
        const RefuelTable table = tableNearSubnormals(random);
        std::vector<float> expected;
        for (const float correction : corrections) expected.push_back(meanDeviation(table, correction));

        const unsigned usual = _mm_getcsr();
        _mm_setcsr(usual | kFlushToZero | kDenormalsAreZero);
        const std::vector<float> flushed = sweepRows(table, corrections);
        _mm_setcsr(usual);

        for (std::size_t i = 0; i < corrections.size() && failures < 10; ++i) {
            ++compared;
            if (bitsOf(flushed[i]) == bitsOf(expected[i])) continue;
            ++failures;
            ADD_FAILURE() << "correction " << show(corrections[i]) << ": with subnormals flushed " << show(flushed[i])
                          << ", meanDeviation " << show(expected[i]) << show(table);
        }
    }
    std::printf("rows compared with subnormals flushed: %lld\n", compared);
}

#endif

// The worked example of five meters that read exactly, at the correction that
// ten float additions of 0.1 leave near 0: doubles without the bound print
// -0,00004591 there.
TEST(MeanDeviationFast, AnExactMeterNearZeroShowsTheSixtyFourBitResult)
{
    const RefuelTable& exactMeters = tables::kExactMeters;
    const MeanDeviationTable prepared = prepareMeanDeviation(exactMeters);
    for (float correction = -1.0f; correction < 1.05f; correction += 0.1f) {
        EXPECT_EQ(bitsOf(meanDeviationFast(prepared, correction)), bitsOf(meanDeviation(exactMeters, correction)))
            << show(correction);
    }
    const float nearZero = sweep(-1.0f, 1.0f, 0.1f, 11).back();
    ASSERT_STREQ(fToStrWithComma(nearZero), "0,00000007450");
    EXPECT_STREQ(fToStrWithComma(meanDeviationFast(prepared, nearZero)), "-0,00004590");
    EXPECT_STREQ(fToStrWithComma(meanInDoublesAlone(exactMeters, nearZero)), "-0,00004591");
}

}  // namespace
