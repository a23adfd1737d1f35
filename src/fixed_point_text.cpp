#include "fixed_point_text.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

// The text keeps the digits of the value cut after the integer part and four
// fraction digits (below 0.1: after four significant digits). A float is
// significand * 2^exponent exactly, so those digits are floor(|value| * 10^k)
// for the right k, computed exactly with shifts. The table's text is made
// from the value's 19 significant digits correctly rounded; rounding differs
// from cutting only where it carries into the kept digits, that is where the
// value lies no more than half a unit of the 19th digit below the next number
// with four kept digits. That case is detected from the remainder of the
// shift and handed back.

namespace {

constexpr int kFloatSignificandBits = 23;
constexpr int kFloatExponentBias = 127 + kFloatSignificandBits;
// 2^-29 (about 1.9e-9) and above: significand * 10^k stays below 2^64.
constexpr int kSmallestExponent = -52;
constexpr std::uint64_t kFirstUncutInteger = 1'000'000'000'000'000;  // 1e15: 16 digits
constexpr int kSignificantDigits = 19;
constexpr int kFractionDigits = 4;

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
                                          10'000'000'000'000'000};

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int decimalLength(std::uint64_t integer)
{
    int length = 1;
    while (length < 20 && integer >= kPowersOfTen[length]) ++length;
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
    if (remainder == 0) return false;                                     // exactly on a kept digit
    const int tenBits = ((kSignificantDigits - keptDigits) * 1701) >> 9;  // floor(m * log2 10) for small m
    const int bound = shift - 1 - tenBits;
    if (bound < 0) return false;  // every distance is at least 1
    const std::uint64_t distance = (std::uint64_t{1} << shift) - remainder;
    return distance < (std::uint64_t{1} << bound);
}

char* appendFourDigits(char* out, std::uint32_t digits)
{
    std::memcpy(out, kDigitPairs + 2 * (digits / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (digits % 100), 2);
    return out + 4;
}

}  // namespace

char* writeFixedPointText(char* out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const auto biasedExponent = static_cast<int>((bits >> kFloatSignificandBits) & 0xFF);
    const std::uint32_t fraction = bits & ((1u << kFloatSignificandBits) - 1);

    if (biasedExponent == 0 && fraction == 0) {
        if (negative) *out++ = '-';
        std::memcpy(out, "0,0000", 6);
        return out + 6;
    }
    if (biasedExponent == 0 || biasedExponent == 0xFF) return nullptr;  // subnormal, inf, nan

    const std::uint64_t significand = fraction | (1u << kFloatSignificandBits);
    const int exponent = biasedExponent - kFloatExponentBias;  // |value| = significand * 2^exponent
    if (exponent < kSmallestExponent) return nullptr;

    if (exponent >= 0) {
        // A whole number, exact in its digits as long as they are few enough.
        // (The 24-bit significand shifted by more than 40 would leave 64 bits.)
        if (exponent > 64 - 24 || (significand << exponent) >= kFirstUncutInteger) return nullptr;
        if (negative) *out++ = '-';
        out = std::to_chars(out, out + 16, significand << exponent).ptr;
        std::memcpy(out, ",0000", 5);
        return out + 5;
    }

    const int shift = -exponent;
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    // Units of the fourth fraction digit: floor(|value| * 10^4).
    std::uint64_t scaled = significand * kPowersOfTen[kFractionDigits];
    std::uint64_t kept = scaled >> shift;

    if (kept >= 1000) {
        // 0.1 and above: the integer part and four fraction digits.
        const std::uint64_t integer = kept / 10'000;
        const int integerDigits = integer == 0 ? 0 : decimalLength(integer);
        if (roundingMayCarry(scaled & mask, shift, integerDigits + kFractionDigits)) return nullptr;
        if (negative) *out++ = '-';
        out = std::to_chars(out, out + 16, integer).ptr;
        *out++ = ',';
        return appendFourDigits(out, static_cast<std::uint32_t>(kept % 10'000));
    }

    // Below 0.1: four significant digits, floor(|value| * 10^k) with k the
    // power that brings them to 1000..9999. |value| < 2^(binaryPower + 1), so
    // its first significant digit sits at 10^d with d <= floor((binaryPower+1)
    // * log10(2)) and at least floor(binaryPower * log10(2)): the start below
    // is right or one short.
    const int binaryPower = exponent + kFloatSignificandBits;  // floor(log2 |value|)
    int power = 3 - (((binaryPower + 1) * 78913) >> 18);       // floor(n * log10 2) for the small n here
    if (power <= kFractionDigits) power = kFractionDigits + 1;
    scaled = significand * kPowersOfTen[power];
    kept = scaled >> shift;
    if (kept < 1000) {
        ++power;
        scaled = significand * kPowersOfTen[power];
        kept = scaled >> shift;
    }
    if (roundingMayCarry(scaled & mask, shift, kFractionDigits)) return nullptr;
    if (negative) *out++ = '-';
    std::memcpy(out, "0,", 2);
    out += 2;
    const int leadingZeros = power - kFractionDigits;
    std::memset(out, '0', static_cast<std::size_t>(leadingZeros));
    return appendFourDigits(out + leadingZeros, static_cast<std::uint32_t>(kept));
}
