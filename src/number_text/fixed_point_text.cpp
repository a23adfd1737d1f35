#include "number_text/fixed_point_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "number_text/float_bits.h"
#include "number_text/number_text_layout.h"
#include "platform/decimal_digits.h"

// The text keeps the digits of the value cut after the integer part and
// kFractionDigits fraction digits (below 0.1: after kSmallValueDigits
// significant digits). A float is significand * 2^exponent exactly, so those
// digits are floor(|value| * 10^k) for the right k, computed exactly with
// shifts. The table's text is made from the value's 19 significant digits
// correctly rounded; rounding differs from cutting only where it carries into
// the kept digits, that is where the value lies no more than half a unit of
// the 19th digit below the next number with that many kept digits. That case
// is detected from the remainder of the shift and handed back.

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1'000,
                                          10'000,
                                          100'000,
                                          1'000'000,
                                          10'000'000,
                                          100'000'000,
                                          1'000'000'000,
                                          10'000'000'000,
                                          100'000'000'000,
                                          1'000'000'000'000,
                                          10'000'000'000'000,
                                          100'000'000'000'000,
                                          1'000'000'000'000'000,
                                          10'000'000'000'000'000,
                                          100'000'000'000'000'000,
                                          1'000'000'000'000'000'000,
                                          10'000'000'000'000'000'000u};  // the last below 2^64
constexpr int kPowerCount = static_cast<int>(std::size(kPowersOfTen));

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// floor(n * log10 2) and floor(n * log2 10), for the small n here.
constexpr int floorLog10OfTwoTo(int n) { return (n * 78913) >> 18; }
constexpr int floorLog2OfTenTo(int n) { return (n * 1701) >> 9; }

// Whole numbers below this have their integer digits and the fraction among
// the 19 digits of the exact conversion, so that they are exact there too: 1e15
// at four fraction digits.
constexpr int kMostIntegerDigits = kSignificantDigits - kFractionDigits;
static_assert(kMostIntegerDigits < kPowerCount, "the powers of ten must reach the first uncut integer");
constexpr std::uint64_t kFirstUncutInteger = kPowersOfTen[kMostIntegerDigits];

// Whether a significand (below 2^24) times 10^power stays below 2^64.
constexpr bool scalesWithin64Bits(int power)
{
    return power < kPowerCount && kPowersOfTen[power] <= std::uint64_t{1} << (64 - kFloatSignificandBits);
}

// Below 0.1 the kept digits are floor(|value| * 10^k), k bringing the first
// significant digit to the kSmallValueDigits-th place before the point. For a
// value of 2^binaryPower or more, k is at most this.
constexpr int largestSmallValuePower(int binaryPower) { return kSmallValueDigits - 1 - floorLog10OfTwoTo(binaryPower); }

// The smallest exponent (|value| = significand * 2^exponent) whose values the
// fast path scales within 64 bits: -52 at four digits, 2^-29 (about 1.9e-9).
constexpr int smallestExponentThatScales()
{
    int exponent = -kFloatSignificandBits;  // below 1, where the search starts
    while (scalesWithin64Bits(largestSmallValuePower(exponent - 1 + kFloatFractionBits))) --exponent;
    return exponent;
}
constexpr int kSmallestExponent = smallestExponentThatScales();

static_assert(scalesWithin64Bits(kFractionDigits), "the significand times 10^kFractionDigits overflows 64 bits");
static_assert(scalesWithin64Bits(largestSmallValuePower(kSmallestExponent + kFloatFractionBits)),
              "below 0.1 the significand times the largest power of ten overflows 64 bits");
static_assert(kSmallestExponent < 0 && -kSmallestExponent < 64, "the shifts need 1 to 63 bits");
// The kept digits are written from 32 bits.
static_assert(kFractionDigits <= 9 && kSmallValueDigits <= 9, "more kept digits than 32 bits hold");
// A value with a fraction is below 2^23, so it has at most 7 integer digits:
// they and the fraction must be among the 19 digits the rounding test counts.
constexpr int kMostFractionalIntegerDigits = floorLog10OfTwoTo(kFloatFractionBits) + 1;
static_assert(kMostFractionalIntegerDigits + kFractionDigits <= kSignificantDigits &&
                  kSmallValueDigits <= kSignificantDigits,
              "more kept digits than the exact conversion gives");

// The digits of the integer part of a value with a fraction. (The bound
// lets the compiler unroll the search into a few comparisons.)
int decimalLength(std::uint64_t integer)
{
    int length = 1;
    while (length < kMostFractionalIntegerDigits && integer >= kPowersOfTen[length]) ++length;
    return length;
}

// False where rounding |value| to 19 significant digits surely stays below
// the next multiple of the last kept digit. The value is kept + remainder /
// 2^shift units of that digit; keptDigits is how many digits the text keeps,
// counted from the first significant one. A carry needs the distance to the
// next multiple, in 1/2^shift of a unit, to be at most half a unit of the
// 19th digit: distance <= 2^(shift-1) / 10^m with m = 19 - keptDigits. As
// 10^m >= 2^floor(m * log2 10), a distance of 2^(shift-1-floor(m * log2 10))
// or more rules it out; the few values closer than that take the exact path.
bool roundingMayCarry(std::uint64_t remainder, int shift, int keptDigits)
{
    if (remainder == 0) return false;  // exactly on a kept digit
    const int tenBits = floorLog2OfTenTo(kSignificantDigits - keptDigits);
    const int bound = shift - 1 - tenBits;
    if (bound < 0) return false;  // every distance is at least 1
    const std::uint64_t distance = (std::uint64_t{1} << shift) - remainder;
    return distance < (std::uint64_t{1} << bound);
}

// The Count decimal digits of `digits` (below 10^Count), leading zeros
// included, two at a time.
template <int Count>
char* appendDigits(char* out, std::uint32_t digits)
{
    char* pair = out + Count;
    for (int left = Count; left > 2; left -= 2) {
        pair -= 2;
        std::memcpy(pair, kDigitPairs + 2 * (digits % 100), 2);
        digits /= 100;
    }
    if constexpr (Count % 2 == 0) {
        std::memcpy(out, kDigitPairs + 2 * digits, 2);
    } else {
        *out = static_cast<char>('0' + digits);
    }
    return out + Count;
}

// The text of zero, "0,0000" at four digits; from its comma on, the fraction of
// a whole number.
constexpr auto kZeroText = [] {
    std::array<char, 2 + kFractionDigits> text{};
    text.fill('0');
    text[1] = ',';
    return text;
}();

}  // namespace

char* writeFixedPointText(char* out, float value)
{
    const std::uint32_t bits = floatBits(value);
    const bool negative = signOf(bits);
    const std::uint32_t field = exponentFieldOf(bits);
    const std::uint32_t fraction = fractionOf(bits);

    if (field == 0 && fraction == 0) {
        if (negative) *out++ = '-';
        std::memcpy(out, kZeroText.data(), kZeroText.size());
        return out + kZeroText.size();
    }
    if (!isNormalField(field)) return nullptr;  // subnormal, inf, nan

    const std::uint64_t significand = normalSignificand(fraction);
    const int exponent = normalExponent(field);  // |value| = significand * 2^exponent
    if (exponent < kSmallestExponent) return nullptr;

    if (exponent >= 0) {
        // A whole number, exact in its digits as long as they are few enough.
        // (The significand shifted by more than this would leave 64 bits.)
        if (exponent > 64 - kFloatSignificandBits || (significand << exponent) >= kFirstUncutInteger) return nullptr;
        if (negative) *out++ = '-';
        out = std::to_chars(out, out + kMostIntegerDigits, significand << exponent).ptr;
        std::memcpy(out, kZeroText.data() + 1, kZeroText.size() - 1);
        return out + kZeroText.size() - 1;
    }

    const int shift = -exponent;
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    // Units of the last fraction digit: floor(|value| * 10^kFractionDigits).
    constexpr std::uint64_t kFractionUnit = kPowersOfTen[kFractionDigits];
    std::uint64_t scaled = significand * kFractionUnit;
    std::uint64_t kept = scaled >> shift;

    if (kept >= kFractionUnit / 10) {
        // 0.1 and above: the integer part and the fraction digits.
        const std::uint64_t integer = kept / kFractionUnit;
        const int integerDigits = integer == 0 ? 0 : decimalLength(integer);
        if (roundingMayCarry(scaled & mask, shift, integerDigits + kFractionDigits)) return nullptr;
        if (negative) *out++ = '-';
        out = std::to_chars(out, out + kMostIntegerDigits, integer).ptr;
        *out++ = ',';
        return appendDigits<kFractionDigits>(out, static_cast<std::uint32_t>(kept % kFractionUnit));
    }

    // Below 0.1: kSmallValueDigits significant digits, floor(|value| * 10^k)
    // with k the power that brings them to 10^(kSmallValueDigits-1) and more.
    // |value| < 2^(binaryPower + 1), so its first significant digit sits at
    // 10^d with d <= floor((binaryPower+1) * log10(2)) and at least
    // floor(binaryPower * log10(2)): the start below is right or one short.
    // Below 0.1, d is -2 or less.
    constexpr std::uint64_t kSmallestKept = kPowersOfTen[kSmallValueDigits - 1];
    const int binaryPower = exponent + kFloatFractionBits;  // floor(log2 |value|)
    int power = largestSmallValuePower(binaryPower + 1);
    if (power <= kSmallValueDigits) power = kSmallValueDigits + 1;
    scaled = significand * kPowersOfTen[power];
    kept = scaled >> shift;
    if (kept < kSmallestKept) {
        ++power;
        scaled = significand * kPowersOfTen[power];
        kept = scaled >> shift;
    }
    if (roundingMayCarry(scaled & mask, shift, kSmallValueDigits)) return nullptr;
    if (negative) *out++ = '-';
    std::memcpy(out, "0,", 2);
    out = appendZeros(out + 2, power - kSmallValueDigits);
    return appendDigits<kSmallValueDigits>(out, static_cast<std::uint32_t>(kept));
}
